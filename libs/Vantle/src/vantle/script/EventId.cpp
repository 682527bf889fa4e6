/*
 * Turns an event code into the name of its handler member. The strings are built together on the
 * first lookup and shared until clearFunctionNames; a later lookup builds them again.
 */
#include "vantle/script/EventId.h"

#include "vantle/core/String.h"

namespace vantle {

namespace {

// Indexed by event code, so the order must match EventId::Code: code 8 gives "onKeyPress".
const char* const kHandlerNames[EventId::EVENT_COUNT] = {
    "INVALID", "onPress", "onRelease", "onRelease_Outside", "onRoll_Over", "onRoll_Out", "onDrag_Over",
    "onDrag_Out", "onKeyPress", "onInitialize", "onLoad", "onUnload", "onEnterFrame", "onMouseDown", "onMouseUp",
    "onMouseMove", "onKeyDown", "onKeyUp", "onData", "onConstruct", "onSetFocus", "onKillFocus",
    "onLoadComplete", "onLoadError", "onLoadInit", "onLoadProgress", "onLoadStart",
};

String* s_names = nullptr;

} // namespace

const String& EventId::getFunctionName() const
{
    static const String s_empty;
    if (id >= EVENT_COUNT)
        return s_empty;
    if (!s_names) {
        s_names = new String[EVENT_COUNT];
        for (int i = 0; i < EVENT_COUNT; ++i)
            s_names[i] = kHandlerNames[i];
    }
    return s_names[id];
}

// References handed out by getFunctionName end here.
void EventId::clearFunctionNames()
{
    delete[] s_names;
    s_names = nullptr;
}

} // namespace vantle
