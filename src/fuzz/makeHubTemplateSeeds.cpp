// Writes hub templates as the starting corpus of the hub template fuzz
// target: every placeholder, shortened and unknown keys, unclosed brackets
// and empty lines.
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::string> templates = {
        "Kills: [KILLS]|Deaths: [DEATHS]",
        "[TIME_PLAYED]\n[LIFETIME_XP]|[CURRENT_RANK] [CURRENT_TITLE]|[XP_NEEDED]",
        "[KD_RATIO]|[ASSISTS]|[TOTAL_MATCHES]|[TOTAL_WINS]|[PLAYERS_ONLINE]",
        "[KILL] [KILLSX] [] [OTHER]", "a[KILLS", "a||b\r\n", "x[OTHER]y[KILLS]", ""};
    bool ok = true;
    int n = 0;
    for (const std::string& text : templates)
        ok &= gametest::WriteSeedFile(folder, "template" + std::to_string(n++), static_cast<const void*>(text.data()),
                                      text.size());
    return ok ? 0 : 1;
}
