/*
 * Turns pending HUD messages into plain values. Posted walks the queues of a MenuMultiMessage and
 * passes each message to Describe, which reads the shared fields through the base class and the
 * rest through the concrete type. The results own their strings, so they stay usable after the
 * messages are gone.
 */
#pragma once

// What the HUD queued on its message state, read back from the messages
// themselves: queue, class, format (or title) text id, kind, icon, sounds,
// names and the lines they format, queue 0 first and each front first.

#include <cstdint>
#include <string>
#include <vector>

#include "menus/InGameMessage.h"
#include "menus/InGameMessageChallengeCompleted.h"
#include "menus/InGameMessageGameEvent.h"
#include "menus/InGameMessageKill.h"
#include "menus/InGameMessagePlayerGeneric.h"
#include "menus/InGameMessageStringGeneric.h"
#include "menus/InGameMessageXP.h"
#include "menus/MenuMultiMessage.h"

namespace gametest {

struct PostedMessage
{
    std::int32_t queue = -1;
    std::string type;
    // Stays -1 for kill messages and for a class that Describe does not list.
    std::int32_t formatId = -1;
    std::int32_t kind = 0;
    std::int32_t icon = -1;
    std::int32_t sound = -1;
    std::int32_t groupSound = -1;
    std::int32_t music = -1;
    std::string name;
    std::string otherName;
    std::string lines[3];
};

inline PostedMessage Describe(const InGameMessage& message, std::int32_t queue)
{
    PostedMessage posted;
    posted.queue = queue;
    posted.kind = message.GetKind();
    posted.icon = message.GetIcon();
    posted.sound = message.GetSound();
    posted.groupSound = message.GetGroupSound();
    posted.music = message.GetMusic();
    // The first cast that succeeds names the type, so a class derived from another listed one must
    // be tested before its base. When none succeeds, type stays empty.
    if (const auto* m = dynamic_cast<const InGameMessageChallengeCompleted*>(&message)) {
        posted.type = "InGameMessageChallengeCompleted";
        posted.formatId = m->GetTitleStringId();
    } else if (const auto* m = dynamic_cast<const InGameMessageXP*>(&message)) {
        posted.type = "InGameMessageXP";
        posted.formatId = m->GetTitleStringId();
    } else if (const auto* m = dynamic_cast<const InGameMessageKill*>(&message)) {
        posted.type = "InGameMessageKill";
        posted.name = m->GetKillerName();
        posted.otherName = m->GetVictimName();
    } else if (const auto* m = dynamic_cast<const InGameMessageGameEvent*>(&message)) {
        posted.type = "InGameMessageGameEvent";
        posted.formatId = m->GetFormatStringId();
        posted.name = m->GetPlayerName();
    } else if (const auto* m = dynamic_cast<const InGameMessagePlayerGeneric*>(&message)) {
        posted.type = "InGameMessagePlayerGeneric";
        posted.formatId = m->GetFormatStringId();
        posted.name = m->GetPlayerName();
    } else if (const auto* m = dynamic_cast<const InGameMessageStringGeneric*>(&message)) {
        posted.type = "InGameMessageStringGeneric";
        posted.formatId = m->GetFormatStringId();
    }
    // The buffer starts uninitialised and is copied up to its terminator, so GetText has to write
    // a terminated string for each of the three lines, even a blank one.
    for (std::int32_t line = 0; line < 3; ++line) {
        char buffer[InGameMessage::kLineBytes];
        message.GetText(buffer, line);
        posted.lines[line] = buffer;
    }
    return posted;
}

inline std::vector<PostedMessage> Posted(const MenuMultiMessage& state)
{
    std::vector<PostedMessage> posted;
    // A null from GetPending ends a queue, so no count is needed. Two messages in queue 0 and one
    // in queue 1 give entries with queue 0, 0, 1.
    for (std::int32_t queue = 0; queue < MenuMultiMessage::kQueueCount; ++queue)
        for (std::size_t i = 0; const InGameMessage* message = state.GetPending(queue, i); ++i)
            posted.push_back(Describe(*message, queue));
    return posted;
}

} // namespace gametest
