#pragma once

#include "vantle/render/RenderFX.h"

// The menu host's listener of its menu movies: the movie player shows it
// every input event it derives from the pointer (a pushed menu's buttons
// act through the game's handlers and natives their movie's script calls,
// so it keeps none of them), and a component movie's script classes as they
// are initialised.
class MenuButtonPresses : public vantle::RenderFX::EventListener
{
public:
    // A script class of a component movie is initialised: the notice goes on
    // to the movie itself, which wires its natives and event listeners.
    void onClassInitialized(vantle::ASClass* cls) override;
};
