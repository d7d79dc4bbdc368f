#pragma once
// A font the game asks for by name: an ordered chain of faces (a rounded Latin face, then a
// Japanese one, then a face with every CJK character...). Any size is opened on demand. Each
// character is drawn with the first face of the chain that has it.
//
// SDL_ttf is not thread-safe: sizes are opened and glyphs looked up on the main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"

struct _TTF_Font;

namespace engine {

class Font final : public Asset {
public:
    static constexpr std::string_view kKind = "Font";
    std::string_view Kind() const override { return kKind; }

    struct Face {
        std::string file;                          // where it was read from, for messages
        std::shared_ptr<const std::string> bytes;  // the font file, shared between fonts
    };
    explicit Font(std::vector<Face> faces);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    size_t FaceCount() const { return faces_.size(); }
    const std::string& FaceFile(size_t face) const { return faces_[face].file; }
    // The face opened at that pixel size; null when it does not open (logged once).
    _TTF_Font* FaceAt(size_t face, int pixelSize);
    // The first face of the chain that has the character; -1 when none has it.
    int FaceFor(char32_t codepoint);

private:
    std::vector<Face> faces_;
    std::unordered_map<uint64_t, _TTF_Font*> open_;  // (face, size)
    std::unordered_map<char32_t, int> faceOf_;
};

}  // namespace engine
