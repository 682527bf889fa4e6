#pragma once

// A key, and a button of the mouse (the left one unless named) at a window
// pixel, pressed or let go as the window system gives them, into SDL's queue
// (the program reads them with its next input pump).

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

inline void PushMouseButton(std::int32_t x, std::int32_t y, bool down, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event sdl = {};
    sdl.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    sdl.button.button = button;
    sdl.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    sdl.button.x = x;
    sdl.button.y = y;
    SDL_PushEvent(&sdl);
}

} // namespace gametest
