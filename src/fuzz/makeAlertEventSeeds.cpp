// Writes alert event data texts as the starting corpus of the alert event
// fuzz target: connection alerts in several cases, other types, a missing or
// non-text type, and texts that are no JSON object.
#include <string>
#include <vector>

#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::string> texts = {R"({"type":"Connection"})",
                                            R"({"type":"connection","reason":"kicked"})",
                                            R"({"type":"CONNECTION"})",
                                            R"({"type":"other"})",
                                            R"({"type":7})",
                                            R"({"kind":"connection"})",
                                            R"(["connection"])",
                                            R"({"type":"connection")",
                                            R"({"type":"conne\u0063tion"})",
                                            "connection",
                                            ""};
    bool ok = true;
    int n = 0;
    for (const std::string& text : texts)
        ok &= gametest::WriteSeedFile(folder, "alert" + std::to_string(n++), static_cast<const void*>(text.data()),
                                      text.size());
    return ok ? 0 : 1;
}
