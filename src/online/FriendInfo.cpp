#include "online/FriendInfo.h"

#include "shell/StringTable.h"

std::string FriendInfo::Cut(const std::string& text, std::size_t bytes)
{
    std::string cut = text;
    StringTable::CutAtCharacter(cut, bytes);
    return cut;
}
