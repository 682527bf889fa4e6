#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "online/LinkAccountCredentials.h"

class PlayerProfileOnline;

// One queued game-portal operation: the online profile it concerns (not
// owned; null for an account link), its type (1 to 9, see ProfileOperations),
// its argument (preset slot, store item or lottery id; -1 for none), the
// portal's answer text, whether the profile is reloaded before an accepted
// answer is applied, and the accounts of a link request.
struct ProfileRequest
{
    PlayerProfileOnline* profile = nullptr;
    std::int32_t type = 0;
    std::int32_t argument = -1;
    std::string answer;
    bool reload = false;
    std::unique_ptr<LinkAccountCredentials> link;
};
