/*
 * Writes and reads the name in bytes 0 to 15, leaving the packed fields behind it untouched.
 */
#include "progression/PlayerInfo.h"

#include <cstring>

void PlayerInfo::SetName(const char* name)
{
    std::memset(bytes, 0, kMaxName + 1);
    if (name != nullptr)
        std::memcpy(bytes, name, strnlen(name, kMaxName));
}

const char* PlayerInfo::GetName()
{
    bytes[kMaxName] = 0;
    return reinterpret_cast<const char*>(bytes);
}
