// The yardstick of the window benchmarks: the least an SDL2 program of ours does to show a frame.
// It opens a window of the game's size with the game's renderer choice (accelerated with vsync,
// else software; SDL_RENDER_DRIVER picks one as for the game), presents, and quits.
//   skirmora_minimal_sdl [--window WxH] [--frames N]
// --frames N presents N frames (a clear and one filled rectangle each), for a per-frame baseline.
// Prints "presented" once the first frame is presented.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    int width = 540, height = 960, frames = 1;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--window") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            continue;
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    }
    if (width < 1 || height < 1 || frames < 1)
    {
        std::fprintf(stderr, "usage: skirmora_minimal_sdl [--window WxH] [--frames N]\n");
        return 2;
    }
    // As the game does: the software renderer presents without going through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Skirmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
    {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
    {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    for (int f = 0; f < frames; ++f)
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
        }
        SDL_SetRenderDrawColor(renderer, 26, 28, 36, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect panel{width / 18, height / 4 + f % 8, width * 8 / 9, height / 2};
        SDL_SetRenderDrawColor(renderer, 36, 40, 52, 255);
        SDL_RenderFillRect(renderer, &panel);
        SDL_RenderPresent(renderer);
        // The moment the first frame is up, for bench/first_frame.py (the game answers its first
        // automation command at the same point).
        if (f == 0)
        {
            std::puts("presented");
            std::fflush(stdout);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
