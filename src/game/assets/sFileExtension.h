#pragma once
// The file extensions callers pass to the resource station, leading dot included.
#include <string_view>

namespace sudsy {

struct sFileExtension {
    static constexpr std::string_view Prefab = ".prefab";
    static constexpr std::string_view Json = ".json";
    static constexpr std::string_view PNG = ".png";
    static constexpr std::string_view JPG = ".jpg";
    static constexpr std::string_view SrpiteAtlas = ".spriteatlas";
    static constexpr std::string_view Audio_wav = ".wav";
    static constexpr std::string_view Audio_mp3 = ".mp3";
    static constexpr std::string_view Material = ".mat";
    static constexpr std::string_view Font = ".ttf";
    static constexpr std::string_view Asset = ".asset";
};

}  // namespace sudsy
