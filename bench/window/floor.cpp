// The floor for whole-program measurements: the least an SDL program can do in a window of
// the game's size. Opens a 1080x1920 window with the renderer SDL picks first (as the game
// does, no vertical sync), clears and presents N frames, and says when the first was presented
// on the monotonic clock, as the game's log does.
//
//   sudsy_floor [FRAMES] [copy]   (default 1 frame)
//
// With "copy" each frame is cleared into a kept 1080x1920 texture and that texture copied to
// the screen: the least a window path that keeps its last frame pays.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sudsy_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1080, 1920,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "sudsy_floor: %s\n", SDL_GetError());
        return 1;
    }
    const bool copy = argc > 2 && std::strcmp(argv[2], "copy") == 0;
    SDL_Texture* kept = copy ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1080, 1920)
                             : nullptr;
    if (copy && !kept) {
        std::fprintf(stderr, "sudsy_floor: %s\n", SDL_GetError());
        return 1;
    }
    if (kept) {
        SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(kept, SDL_ScaleModeNearest);
    }
    for (long i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (kept) SDL_SetRenderTarget(renderer, kept);
        SDL_SetRenderDrawColor(renderer, 40, 90, 140, 255);
        SDL_RenderClear(renderer);
        if (kept) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, kept, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer);
        if (i == 0) {
            const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
            std::printf("first frame presented at %.4f s on the monotonic clock\n", now);
            std::fflush(stdout);
        }
    }
    if (kept) SDL_DestroyTexture(kept);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
