// sudsy_icon SVG PNG SIZE: draws the SVG as a SIZE x SIZE PNG (the icon theme's sizes are made
// from our one drawing at build time).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sudsy_icon SVG PNG SIZE\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[3], &end, 10);
    if (!end || *end != '\0' || size < 8 || size > 4096) {
        std::fprintf(stderr, "sudsy_icon: the size '%s' is not a whole number from 8 to 4096\n", argv[3]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "sudsy_icon: cannot read '%s': %s\n", argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(in, static_cast<int>(size), static_cast<int>(size));
    SDL_RWclose(in);
    if (!picture) {
        std::fprintf(stderr, "sudsy_icon: cannot draw '%s': %s\n", argv[1], IMG_GetError());
        return 1;
    }
    const bool ok = picture->w == size && picture->h == size && IMG_SavePNG(picture, argv[2]) == 0;
    if (!ok) std::fprintf(stderr, "sudsy_icon: cannot write '%s' at %ld px: %s\n", argv[2], size, IMG_GetError());
    SDL_FreeSurface(picture);
    return ok ? 0 : 1;
}
