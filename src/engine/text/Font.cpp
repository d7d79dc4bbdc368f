/*
 * Opens a font chain's faces lazily and picks the face that draws each character. FaceFor walks
 * the chain through FaceAt, which on first need gets a face's bytes from ReadFontFile and keeps an
 * SDL_ttf handle per face and size. Successes and failures are both remembered, so later lookups
 * are map reads.
 */
#include "engine/text/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/Engine.h"

namespace engine {

namespace {

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    return TTF_Init() == 0;
}

}  // namespace

// The cache holds weak pointers, so the bytes go away with their last user. The lock stays held
// during the read, so two threads asking for one file read it once. A failed read leaves the slot
// empty and the next call tries again.
std::shared_ptr<const std::string> ReadFontFile(const std::string& file) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::weak_ptr<const std::string>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[file];
    if (auto bytes = slot.lock()) return bytes;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in.good() && !in.eof()) return nullptr;
    auto bytes = std::make_shared<const std::string>(ss.str());
    slot = bytes;
    return bytes;
}

Font::Font(std::vector<Face> faces) : faces_(std::move(faces)), unreadable_(faces_.size(), false) {}

// The open handles read from the bytes in faces_, so they are closed here, before the members are
// destroyed.
Font::~Font() {
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
}

_TTF_Font* Font::FaceAt(size_t face, int pixelSize) {
    if (face >= faces_.size() || pixelSize <= 0) return nullptr;
    // Face in the high half, size in the low: face 1 at 16 px gives 4294967312.
    const uint64_t key = (static_cast<uint64_t>(face) << 32) | static_cast<uint32_t>(pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = nullptr;
    auto& bytes = faces_[face].bytes;
    if (unreadable_[face]) return nullptr;  // said already
    if (!bytes) {
        bytes = ReadFontFile(faces_[face].file);
        if (!bytes || bytes->empty()) {
            unreadable_[face] = true;
            if (Engine* e = Engine::TryCurrent())
                e->log().Error(fmt::format("Font '{}': cannot read face '{}'", Name(), faces_[face].file));
            return open_[key] = nullptr;
        }
    }
    if (EnsureTtf() && bytes && !bytes->empty()) {
        // The stream points into the bytes without copying them, so faces_ must hold them while
        // the handle is open. The 1 makes SDL_ttf close the stream itself, even when opening
        // fails.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        font = TTF_OpenFontRW(rw, 1, pixelSize);
    }
    if (!font) {
        if (Engine* e = Engine::TryCurrent())
            e->log().Error(fmt::format("Font '{}': cannot open face '{}' at {} px: {}", Name(), faces_[face].file,
                                       pixelSize, TTF_GetError()));
    }
    open_[key] = font;
    return font;
}

int Font::FaceFor(char32_t codepoint) {
    if (auto it = faceOf_.find(codepoint); it != faceOf_.end()) return it->second;
    int found = -1;
    for (size_t i = 0; i < faces_.size() && found < 0; ++i) {
        // Glyph coverage does not depend on the size; any opened size answers.
        TTF_Font* f = FaceAt(i, 16);
        if (f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(codepoint))) found = static_cast<int>(i);
    }
    // A miss is stored as -1 too, so a character no face has is searched for once.
    faceOf_[codepoint] = found;
    return found;
}

}  // namespace engine
