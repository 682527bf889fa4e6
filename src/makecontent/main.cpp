// The content tool: reads the game's readable sources and writes the data
// folder the game starts from, with the desktop entry and the icon.
//   arkwarden_makecontent <sources> <data folder> [<share folder>]
//   arkwarden_makecontent --repair <sources> <data folder> [<share folder>]
// Every source that is refused is named with its line on standard error;
// then nothing is written and the status is 1. With --repair the content is
// made only when the data folder does not hold it whole: the archives its
// record names, at their sizes and checksums, and the record itself (a
// check that reads the few megabytes of the archives, and says nothing when
// they are whole). The build runs it each time, since the rule that makes
// the content goes by the files' times and would not see an archive cut or
// removed since.
#include "makecontent/MakeContent.h"
#include "resources/ArchiveRecord.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const bool repair = argc > 1 && std::strcmp(argv[1], "--repair") == 0;
    const int first = repair ? 2 : 1;
    const int given = argc - first;
    if (given < 2 || given > 3) {
        std::fprintf(stderr, "usage: %s [--repair] <sources> <data folder> [<share folder>]\n",
                     argc > 0 ? argv[0] : "makecontent");
        return 1;
    }
    const std::string sources = argv[first];
    const std::string data = argv[first + 1];
    const std::string share = given == 3 ? argv[first + 2] : "";
    if (repair) {
        std::string damage;
        const ArchiveRecord::Folder folder = ArchiveRecord::CheckFolder(data, damage);
        if (folder == ArchiveRecord::Folder::kGame)
            return 0;
        std::printf("The game's content in %s is not whole (%s): making it again\n", data.c_str(),
                    folder == ArchiveRecord::Folder::kDamaged ? damage.c_str() : "no game archive");
    }
    std::vector<std::string> errors;
    const bool made = MakeContent(sources, data, share, errors);
    for (const std::string& error : errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!made)
        return 1;
    std::printf("The game's content made in %s\n", data.c_str());
    return 0;
}
