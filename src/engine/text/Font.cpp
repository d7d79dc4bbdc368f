#include "engine/text/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Engine.h"

namespace engine {

namespace {

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    return TTF_Init() == 0;
}

}  // namespace

Font::Font(std::vector<Face> faces) : faces_(std::move(faces)) {}

Font::~Font() {
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
}

_TTF_Font* Font::FaceAt(size_t face, int pixelSize) {
    if (face >= faces_.size() || pixelSize <= 0) return nullptr;
    const uint64_t key = (static_cast<uint64_t>(face) << 32) | static_cast<uint32_t>(pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = nullptr;
    const auto& bytes = faces_[face].bytes;
    if (EnsureTtf() && bytes && !bytes->empty()) {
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
    faceOf_[codepoint] = found;
    return found;
}

}  // namespace engine
