#pragma once

// A key, and the mouse's left button at a window pixel, pressed or let go
// as the window system gives them, into SDL's queue (the program reads them
// with its next input pump).

#include <SDL2/SDL.h>

#include <cstdint>

namespace gametest {

inline void PushKey(SDL_Keycode key, bool down)
{
    SDL_Event sdl = {};
    sdl.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    sdl.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    sdl.key.keysym.sym = key;
    SDL_PushEvent(&sdl);
}

inline void PushMouseButton(std::int32_t x, std::int32_t y, bool down)
{
    SDL_Event sdl = {};
    sdl.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    sdl.button.button = SDL_BUTTON_LEFT;
    sdl.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    sdl.button.x = x;
    sdl.button.y = y;
    SDL_PushEvent(&sdl);
}

} // namespace gametest
