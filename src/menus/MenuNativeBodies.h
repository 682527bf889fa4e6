#pragma once

#include "vantle/script/FunctionCall.h"

#include <cstddef>

// Every host function the menu movies can call, by the script name it is
// reached under: its function name, except "NativeTestWifi" (the component
// classes' name of NativeTestWiFi) and the extension classes' "getString"
// and "playSound". The registration lists of the menus and the component
// classes bind these same functions. Built once, never written; main thread
// only.
class MenuNativeBodies
{
public:
    struct Body
    {
        const char* name;
        vantle::NativeFunction function;
    };

    // The bodies, each script name once.
    static const Body* begin();
    static const Body* end();
    static std::size_t Count();
    // The body of a script name (exact case); null when none.
    static const Body* Find(const char* name);
};
