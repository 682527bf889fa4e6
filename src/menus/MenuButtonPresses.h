#pragma once

#include "vantle/render/RenderFX.h"

#include <string>

// What the pointer presses in a menu movie: the movie player shows its
// listener every input event it derives from the pointer, and a click on a
// button (a release on the clip where the press began) is kept as the
// button's name and its parent's, the menu it belongs to. The host acts on
// it once the pointer's input has been handled: a menu popped inside the
// player's delivery would change the display list under it.
class MenuButtonPresses : public vantle::RenderFX::EventListener
{
public:
    struct Click
    {
        std::string menu;
        std::string button;
    };

    void onInputEvent(vantle::RenderFX::InputEvent& event, int reserved) override;
    // A script class of a component movie is initialised: the notice goes on
    // to the movie itself, which wires its natives and event listeners.
    void onClassInitialized(vantle::ASClass* cls) override;
    // The click since the last call (the last one when there were several);
    // empty names for none.
    Click TakeClick();

private:
    Click m_click;
};
