// The content tool: reads the game's readable sources and writes the data
// folder the game starts from, with the desktop entry and the icon.
//   arkwarden_makecontent <sources> <data folder> [<share folder>]
// Every source that is refused is named with its line on standard error;
// then nothing is written and the status is 1.
#include "makecontent/MakeContent.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s <sources> <data folder> [<share folder>]\n", argc > 0 ? argv[0] : "makecontent");
        return 1;
    }
    std::vector<std::string> errors;
    const bool made = MakeContent(argv[1], argv[2], argc == 4 ? argv[3] : "", errors);
    for (const std::string& error : errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!made)
        return 1;
    std::printf("The game's content made in %s\n", argv[2]);
    return 0;
}
