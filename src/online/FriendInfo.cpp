#include "online/FriendInfo.h"

std::string FriendInfo::Cut(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // Back to the first byte of the character the cut would split (at most
    // three continuation bytes in UTF-8).
    std::size_t cut = bytes;
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    return text.substr(0, cut);
}
