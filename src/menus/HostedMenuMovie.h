#pragma once

#include "vantle/render/MenuFX.h"

class MenuButtonPresses;

// A menu movie as the menu host plays it: the host's listener sees its
// pointer input first, and the "FSCommand:" requests of its scripts go to the
// state on top of its own menu stack. The movie is its own listener, so
// that a command never reaches a listener that went before the movie did.
class HostedMenuMovie : public vantle::MenuFX
{
public:
    explicit HostedMenuMovie(MenuButtonPresses& presses);

    void onInputEvent(InputEvent& event, int reserved) override;
    bool onBeforeEvent(const InputEvent& event) override;
    void onClassInitialized(vantle::ASClass* cls) override;

private:
    MenuButtonPresses& m_presses;
};
