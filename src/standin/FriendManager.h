#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Client.h"
#include "standin/CallLog.h"

// Stand-in for the friend manager the online services own: its set-up,
// reset and the requests it is given are recorded (its per-frame step is
// not, as it runs every frame).
class FriendManager
{
public:
    void Init(const kolvane::Client&) { CallLog::Record("FriendManager::Init"); }
    void Reset() { CallLog::Record("FriendManager::Reset"); }
    void Update(std::int32_t) {}
    void AddRequest(std::int32_t type, const char* first, const char* second, bool flag)
    {
        CallLog::Record("FriendManager::AddRequest " + std::to_string(type) + " " + (first != nullptr ? first : "-") +
                        " " + (second != nullptr ? second : "-") + " " + (flag ? "1" : "0"));
    }
};
