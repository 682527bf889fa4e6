#pragma once

#include "keynav/KeyNavHost.h"
#include "keynav/VantleMenuClipPort.h"

// The game's host of the key-navigation handlers: the top menu movie is the
// menu manager's current movie entry, and only while that entry is a
// component movie with its player.
class MenuKeyNavHost : public KeyNavHost
{
public:
    MenuClipPort* GetTopMenu() override;

private:
    VantleMenuClipPort m_port;
};
