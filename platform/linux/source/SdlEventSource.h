#pragma once

#include "brum/PlatformEvent.h"

#include <SDL2/SDL.h>

namespace brum {
namespace platform {

// The platform events of SDL2's event loop: the mouse and touch screen as
// touches, typed text and the editing keys as key events, window close and
// termination signals as the exit request, minimise and restore as window
// states, display rotation as orientation, motion sensors as readings.
class SdlEventSource : public PlatformEventSource
{
public:
    bool GetEvent(PlatformEvent& event) override;

    // One SDL event in platform form; false for events the pump has no use
    // for. Text input may carry several characters: they come one at a time.
    bool Translate(const SDL_Event& sdl, PlatformEvent& event);

private:
    bool NextTextCharacter(PlatformEvent& event);

    char mPendingText[SDL_TEXTINPUTEVENT_TEXT_SIZE] = {};
    int mPendingIndex = 0;
    bool mMouseDown = false;
};

} // namespace platform
} // namespace brum
