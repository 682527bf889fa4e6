// Writes the starting corpus of the leaderboard pages' fuzz target:
// sequences of friends pages, each page's JSON ended by a zero byte (full
// pages that overlap, a short page, a repeated page, an empty one, text
// that is not JSON, a page whose entries lack members).

#include <cstdint>
#include <string>
#include <vector>

#include "support/OnlinePages.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::string end(1, '\0');
    const std::string seeds[] = {
        gametest::FriendsPage(0, 99) + end + gametest::FriendsPage(95, 99) + end + gametest::FriendsPage(190, 12),
        gametest::FriendsPage(0, 99) + end + gametest::FriendsPage(0, 99) + end + gametest::FriendsPage(0, 99),
        gametest::FriendsPage(0, 12),
        gametest::FriendsPage(0, 0),
        "<html>busy</html>",
        R"({"id":"x","created":"y","total_entries":1,"data":[{"rank":"a","credential":7,"VeteranRank":"9"}]})",
    };
    bool ok = true;
    int index = 0;
    for (const std::string& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, "pages" + std::to_string(index++),
                                      std::vector<std::uint8_t>(seed.begin(), seed.end()));
    return ok ? 0 : 1;
}
