#pragma once

// Framework input records as the GUI receives them: mouse records (button,
// position, wheel) and key records (character, key code, modifiers), either
// posted through the event manager and dispatched, the normal path, or
// handed to a receiver directly.

#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/EventReceiver.h"

#include <cstdint>

namespace zanith {
namespace test {

inline brum::MouseEvent mouseRecord(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t button = -1,
                                    float wheel = 0.0f)
{
    brum::MouseEvent event;
    event.type = static_cast<std::uint16_t>(type);
    event.button = button;
    event.position.x = static_cast<std::int16_t>(x);
    event.position.y = static_cast<std::int16_t>(y);
    event.wheel = wheel;
    return event;
}

inline brum::KeyEvent keyRecord(std::int32_t type, std::uint32_t keyCode, std::int32_t modifiers = 0,
                                std::uint32_t character = 0)
{
    brum::KeyEvent event;
    event.type = static_cast<std::uint16_t>(type);
    event.keyCode = keyCode;
    event.modifiers = modifiers;
    event.character = character;
    return event;
}

class InputScript
{
public:
    // Posted records wait for dispatch(); sent ones go to the receiver at once.
    InputScript(brum::EventManager& events, brum::EventReceiver& receiver) : m_events(events), m_receiver(receiver) {}

    void post(const brum::CoreEvent& event) { m_events.PostEvent(event); }
    void dispatch() { m_events.DispatchEvents(); }
    bool send(const brum::CoreEvent& event) { return m_receiver.OnEvent(event); }

    bool click(std::int32_t x, std::int32_t y, std::int32_t button = 0)
    {
        return send(mouseRecord(brum::IET_MOUSE_BTN_DOWN, x, y, button));
    }
    bool moveTo(std::int32_t x, std::int32_t y) { return send(mouseRecord(brum::IET_MOUSE_MOVED, x, y)); }
    bool press(std::uint32_t keyCode, std::int32_t modifiers = 0)
    {
        return send(keyRecord(brum::IET_KEY_PRESSED, keyCode, modifiers));
    }

private:
    brum::EventManager& m_events;
    brum::EventReceiver& m_receiver;
};

} // namespace test
} // namespace zanith
