#pragma once

#include "brum/PlatformEvent.h"

#include <cstdint>
#include <deque>

namespace brumtest {

// Platform events from a script: the pump takes them in order.
class ScriptedEventSource : public brum::PlatformEventSource
{
public:
    bool GetEvent(brum::PlatformEvent& event) override
    {
        if (events.empty())
            return false;
        event = events.front();
        events.pop_front();
        ++taken;
        return true;
    }

    ScriptedEventSource& Touch(std::int32_t type, std::int32_t id, std::int32_t x, std::int32_t y)
    {
        brum::PlatformEvent event;
        event.domain = brum::PlatformEvent::DOMAIN_SCREEN;
        event.screenType = type;
        event.touchId = id;
        event.position[0] = x;
        event.position[1] = y;
        events.push_back(event);
        return *this;
    }

    ScriptedEventSource& Key(std::int32_t symbol, std::int32_t flags = brum::PlatformEvent::KEY_DOWN)
    {
        brum::PlatformEvent event;
        event.domain = brum::PlatformEvent::DOMAIN_SCREEN;
        event.screenType = brum::PlatformEvent::SCREEN_KEYBOARD;
        event.keySymbol = symbol;
        event.keyFlags = flags;
        events.push_back(event);
        return *this;
    }

    ScriptedEventSource& Navigator(std::int32_t code, std::int32_t windowState = 0)
    {
        brum::PlatformEvent event;
        event.domain = brum::PlatformEvent::DOMAIN_NAVIGATOR;
        event.code = code;
        event.windowState = windowState;
        events.push_back(event);
        return *this;
    }

    ScriptedEventSource& Orientation(std::int32_t angle)
    {
        brum::PlatformEvent event;
        event.domain = brum::PlatformEvent::DOMAIN_ORIENTATION;
        event.angle = angle;
        events.push_back(event);
        return *this;
    }

    ScriptedEventSource& Sensor(std::int32_t code, float x, float y, float z, std::uint64_t timestamp = 0)
    {
        brum::PlatformEvent event;
        event.domain = brum::PlatformEvent::DOMAIN_SENSOR;
        event.code = code;
        event.xyz[0] = x;
        event.xyz[1] = y;
        event.xyz[2] = z;
        event.timestamp = timestamp;
        events.push_back(event);
        return *this;
    }

    std::deque<brum::PlatformEvent> events;
    int taken = 0;
};

} // namespace brumtest
