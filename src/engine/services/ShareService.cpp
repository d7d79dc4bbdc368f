/*
 * Turns a file path into a percent-encoded file address and hands it to the device's URL opener,
 * whose answer becomes the result of the share.
 */
#include "engine/services/ShareService.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace engine {

std::string FileUrl(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    // If the absolute path cannot be worked out, the path is used as given.
    if (ec) absolute = file;
    std::string url = "file://";
    // Unsigned, so bytes above 127 format as two hex digits and not as negative numbers: a space
    // becomes %20 and the byte 0xC3 becomes %C3.
    for (unsigned char c : absolute.lexically_normal().string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        url += plain ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
    }
    return url;
}

bool DesktopShareService::ShareFile(const std::filesystem::path& file) {
    LogInfo(fmt::format("Share: {}", file.string()));
    return device_.OpenURL(FileUrl(file));
}

ShareService& ShareServiceOf(Engine& engine) {
    if (ShareService* installed = engine.TryService<ShareService>()) return *installed;
    engine.SetService<ShareService>(std::make_unique<DesktopShareService>(engine.Service<Device>()));
    return *engine.TryService<ShareService>();
}

}  // namespace engine
