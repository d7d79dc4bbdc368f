#pragma once
// The share sheet: offers one file to the system's sharing. A phone shows its share sheet; the
// desktop has none, so it opens the picture with the system's viewer through a file:// address
// (SDL's URL opener, never a shell). Reach it with ShareServiceOf(engine); tests install their
// own with engine.SetService<ShareService>(...).
#include <filesystem>
#include <string>

namespace engine {

class Engine;
class Device;

class ShareService {
public:
    virtual ~ShareService() = default;
    // Shares the file alone (no text, no subject); false when the system refused it.
    virtual bool ShareFile(const std::filesystem::path& file) = 0;
};

class DesktopShareService final : public ShareService {
public:
    explicit DesktopShareService(Device& device) : device_(device) {}
    bool ShareFile(const std::filesystem::path& file) override;

private:
    Device& device_;
};

// "file://" and the absolute path with every byte outside [A-Za-z0-9-._~/] percent-encoded, so
// no character of a path can end the address or start a query.
std::string FileUrl(const std::filesystem::path& file);

// The installed share service, or the desktop one (installed on first use).
ShareService& ShareServiceOf(Engine& engine);

}  // namespace engine
