/*
 * Passes the movie's input and script callbacks straight to a MenuButtonPresses that it holds by
 * reference and does not own, so that object must outlive the movie.
 */
#include "menus/HostedMenuMovie.h"

#include "menus/MenuButtonPresses.h"

HostedMenuMovie::HostedMenuMovie(MenuButtonPresses& presses) : m_presses(presses) { setEventListener(this); }

void HostedMenuMovie::onInputEvent(InputEvent& event, int reserved) { m_presses.onInputEvent(event, reserved); }

bool HostedMenuMovie::onBeforeEvent(const InputEvent& event) { return m_presses.onBeforeEvent(event); }

void HostedMenuMovie::onClassInitialized(vantle::ASClass* cls) { m_presses.onClassInitialized(cls); }
