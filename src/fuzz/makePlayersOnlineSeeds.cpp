// Writes answers of the stats service's count of players online as the
// starting corpus of its fuzz target: counts of several sizes, negative,
// real, text and boolean counts, a missing count and texts that are no JSON
// object.
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::string> texts = {R"({"count":12345})", R"({"count":0})",       R"({"count":-3})",
                                            R"({"count":1e12})",  R"({"count":7.9})",     R"({"count":"12"})",
                                            R"({"count":true})",  R"({"players":4})",     R"([12345])",
                                            R"({"count":12)",     "12345",                ""};
    bool ok = true;
    int n = 0;
    for (const std::string& text : texts)
        ok &= gametest::WriteSeedFile(folder, "count" + std::to_string(n++), static_cast<const void*>(text.data()),
                                      text.size());
    return ok ? 0 : 1;
}
