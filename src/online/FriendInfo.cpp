/*
 * Shortens a copy of a text to a byte limit, whole characters only.
 */
#include "online/FriendInfo.h"

#include "resources/StringTable.h"

std::string FriendInfo::Cut(const std::string& text, std::size_t bytes)
{
    std::string cut = text;
    StringTable::CutAtCharacter(cut, bytes);
    return cut;
}
