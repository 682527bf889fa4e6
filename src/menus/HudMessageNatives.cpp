/*
 * Turns the HUD movie's keywords into queue numbers and hands them to the current HUD. Both
 * keyword natives share QueueOf, each with its own table, and the HUD receives the table index.
 */
#include "menus/HudMessageNatives.h"

#include <cstdint>
#include <cstring>

#include "hud/Hud.h"
#include "menus/NativeCall.h"
#include "shell/Gameplay.h"

namespace {

// The queue a keyword names, by exact text; -1 for any other.
std::int32_t QueueOf(const char* keyword, const char* const (&names)[3])
{
    // The position in the table is the queue number, so "GameEvent" and "GameEventReady" both give
    // 1. The two tables must keep the same order.
    for (std::int32_t queue = 0; queue < 3; ++queue)
        if (std::strcmp(keyword, names[queue]) == 0)
            return queue;
    return -1;
}

} // namespace

void NativeSetMsgAvailable(const vantle::FunctionCall& fn)
{
    static const char* const kNames[3] = {"KilledEvent", "GameEvent", "TopScreenMessage"};
    const std::int32_t queue = QueueOf(NativeCall(fn).Text(0), kNames);
    Hud* hud = Gameplay::CurrentHud();
    // An unknown keyword arrives as -1 and is dropped here, before it could reach the HUD as a
    // queue number.
    if (hud && queue >= 0)
        hud->SetMessageAvailable(queue);
}

void NativeSetReadyState(const vantle::FunctionCall& fn)
{
    static const char* const kNames[3] = {"KilledEventReady", "GameEventReady", "TopScreenMessageReady"};
    const std::int32_t queue = QueueOf(NativeCall(fn).Text(0), kNames);
    Hud* hud = Gameplay::CurrentHud();
    if (hud && queue >= 0)
        hud->SetMessageReadyState(queue);
}

void NativeCloseHints(const vantle::FunctionCall&)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->CloseHints();
}
