#pragma once
// A font the game asks for by name: an ordered chain of faces (a rounded Latin face, then a
// Japanese one, then a face with every CJK character...). A face's file is read, and any size
// opened, when a text first needs it (most texts never reach the large fallback faces). Each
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

// A font file's bytes, read once and shared while any font holds them; null when unreadable.
std::shared_ptr<const std::string> ReadFontFile(const std::string& file);

class Font final : public Asset {
public:
    static constexpr std::string_view kKind = "Font";
    std::string_view Kind() const override { return kKind; }

    struct Face {
        std::string file;                          // where it is read from, for messages
        // The font file, shared between fonts; null until a text first needs the face, then
        // read from `file`.
        std::shared_ptr<const std::string> bytes;
    };
    explicit Font(std::vector<Face> faces);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    size_t FaceCount() const { return faces_.size(); }
    const std::string& FaceFile(size_t face) const { return faces_[face].file; }
    // Whether the face's file has been read (a text needed it).
    bool FaceRead(size_t face) const { return faces_[face].bytes != nullptr; }
    // The face opened at that pixel size; null when it does not open (logged once).
    _TTF_Font* FaceAt(size_t face, int pixelSize);
    // The first face of the chain that has the character; -1 when none has it.
    int FaceFor(char32_t codepoint);

private:
    std::vector<Face> faces_;
    std::vector<bool> unreadable_;  // by face: its file could not be read (logged once)
    std::unordered_map<uint64_t, _TTF_Font*> open_;  // (face, size)
    std::unordered_map<char32_t, int> faceOf_;
};

}  // namespace engine
