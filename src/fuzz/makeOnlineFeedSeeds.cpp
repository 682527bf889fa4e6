// Writes the starting corpus of the news feed's fuzz target: Atom feeds of
// a page, of long and multibyte summaries, without links, an error page,
// a document without a feed and one nested deeply.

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
    std::vector<gametest::AtomEntry> mixed = gametest::AtomDay(5, 0, 3, std::string(146, 'x') + "\xC3\xA9\xE2\x82\xAC");
    mixed[1].link.clear();
    mixed[2].published = "2013-04-02";
    std::string deep;
    for (int i = 0; i < 66; ++i)
        deep += "<feed><entry>";
    const std::string seeds[] = {
        gametest::AtomFeed(gametest::AtomDay(2, 0)),
        gametest::AtomFeed(mixed),
        gametest::AtomFeed({}),
        "<html><body>404</body></html>",
        "<rss><entry><title>t</title></entry></rss>",
        deep,
    };
    bool ok = true;
    int index = 0;
    for (const std::string& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, "feed" + std::to_string(index++),
                                      std::vector<std::uint8_t>(seed.begin(), seed.end()));
    return ok ? 0 : 1;
}
