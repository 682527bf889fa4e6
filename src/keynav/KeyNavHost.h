#pragma once

class MenuClipPort;

// What the key-navigation handlers need of the game: the clips of the top
// menu movie. Null while no component movie is on top; every handler then
// returns without touching anything.
class KeyNavHost
{
public:
    virtual ~KeyNavHost() = default;

    virtual MenuClipPort* GetTopMenu() = 0;
};
