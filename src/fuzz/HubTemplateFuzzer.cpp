// Expands arbitrary texts as the multiplayer hub's template and splits them
// into lines. Nothing may read outside the input; the text stays within its
// limit, and no line is empty or holds a separator.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "menus/MultiplayerHubNatives.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    hub_natives::HubValues values;
    values.timePlayed = "01:02:03";
    values.kills = "12";
    values.title = "Warden [KILLS] |";
    values.playersOnline = "-1";
    const std::string text =
        hub_natives::ExpandHubTemplate(std::string(reinterpret_cast<const char*>(data), size), values);
    if (text.size() > hub_natives::kMaxHubText)
        std::abort();
    for (const std::string& line : hub_natives::SplitHubLines(text))
        if (line.empty() || line.find_first_of("|\r\n") != std::string::npos)
            std::abort();
    return 0;
}
