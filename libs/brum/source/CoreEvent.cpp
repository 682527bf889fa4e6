#include "brum/CoreEvent.h"

#include <cstring>

namespace brum {

const char* const gAppEventNames[4] = {"AET_ORIENTATION", "AET_SYSTEM", "AET_DISPLAY", nullptr};

const char* const gInputEventNames[17] = {
    "IET_MOUSE_BTN_DOWN",
    "IET_MOUSE_BTN_UP",
    "IET_MOUSE_MOVED",
    "IET_MOUSE_WHEEL",
    "IET_KEY_PRESSED",
    "IET_KEY_RELEASED",
    "IET_GAMEPAD_BUTTON_PRESSED",
    "IET_GAMEPAD_BUTTON_RELEASED",
    "IET_GAMEPAD_CURSOR_IN",
    "IET_GAMEPAD_CURSOR_MOVED",
    "IET_GAMEPAD_CURSOR_OUT",
    "IET_GAMEPAD_SENSOR_STICK_CHANGED",
    "IET_GAMEPAD_SENSOR_ACCELEROMETER_CHANGED",
    "IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED",
    "IET_TOUCHPAD_BEGAN",
    "IET_TOUCHPAD_MOVED",
    "IET_TOUCHPAD_ENDED",
};

const char* const gUserEvent = "UserEvent";

const char* GetCoreEventTypeName(std::int32_t type)
{
    if (type >= AET_ORIENTATION && type <= AET_DISPLAY)
        return gAppEventNames[type - AET_ORIENTATION];
    if (type >= IET_MOUSE_BTN_DOWN && type <= IET_TOUCHPAD_ENDED)
        return gInputEventNames[type - IET_MOUSE_BTN_DOWN];
    if (type >= FIRST_USER_EVENT_TYPE)
        return gUserEvent;
    return "Unknown";
}

std::int32_t GetCoreEventTypeFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    for (std::int32_t i = 0; gAppEventNames[i] != nullptr; ++i)
        if (std::strcmp(name, gAppEventNames[i]) == 0)
            return AET_ORIENTATION + i;
    for (std::int32_t i = 0; i < 17; ++i)
        if (std::strcmp(name, gInputEventNames[i]) == 0)
            return IET_MOUSE_BTN_DOWN + i;
    if (std::strcmp(name, gUserEvent) == 0)
        return FIRST_USER_EVENT_TYPE;
    return -1;
}

const char* GetEventFlagsName(std::int32_t flags)
{
    switch (flags)
    {
    case 0: return "none";
    case EVENT_FLAG_EXTERNAL: return "external";
    case EVENT_FLAG_POSTED: return "posted";
    case EVENT_FLAG_EXTERNAL | EVENT_FLAG_POSTED: return "external+posted";
    default: return "unknown";
    }
}

} // namespace brum
