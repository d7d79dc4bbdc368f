#pragma once
// Base of every loaded asset: its name (file name without extension), its address and kind.
// Assets are shared (std::shared_ptr) between the caches that hold them.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Name() const { return name_; }
    const std::string& Address() const { return address_; }
    // "TextAsset", "DataAsset", "NodeTemplate", "SceneAsset", "SpriteAtlas", "AudioClip", "Font", ...
    virtual std::string_view Kind() const = 0;

    // Set by the asset store when it makes the asset.
    void SetIdentity(std::string name, std::string address) {
        name_ = std::move(name);
        address_ = std::move(address);
    }

private:
    std::string name_;
    std::string address_;
};

// The text of a file (tables, localisation).
class TextAsset final : public Asset {
public:
    static constexpr std::string_view kKind = "TextAsset";
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    std::string_view Kind() const override { return kKind; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace engine
