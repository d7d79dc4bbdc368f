// The floor for whole-program measurements: the least an SDL program can do in a window of
// the game's size. Opens a 1080x1920 window with the renderer SDL picks first (as the game
// does, no vertical sync), clears and presents N frames, and says when the first was presented
// on the monotonic clock, as the game's log does.
//
//   sudsy_floor [FRAMES]   (default 1)
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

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
    for (long i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 40, 90, 140, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (i == 0) {
            const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
            std::printf("first frame presented at %.4f s on the monotonic clock\n", now);
            std::fflush(stdout);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
