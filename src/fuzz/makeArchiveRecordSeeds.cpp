// Writes archives' records (a whole one, one cut inside its last line, one
// naming an archive twice and one with a name that leaves the folder) as the
// starting corpus of the record's fuzz target.

#include <string>
#include <vector>

#include "resources/ArchiveRecord.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    std::vector<ArchiveRecord::Entry> entries;
    for (const std::string& name : ArchiveRecord::GameArchives())
        entries.push_back(ArchiveRecord::Of(name, name.data(), name.size()));
    const std::string whole = ArchiveRecord::Text(entries);
    const std::string cut = whole.substr(0, whole.size() - 3);
    const std::string twice = whole + whole.substr(0, whole.find('\n') + 1);
    const std::string outside = "../data_1 6 1\n" + whole.substr(whole.find('\n') + 1);
    bool ok = gametest::WriteSeedFile(folder, "whole", whole);
    ok &= gametest::WriteSeedFile(folder, "cut", cut);
    ok &= gametest::WriteSeedFile(folder, "twice", twice);
    ok &= gametest::WriteSeedFile(folder, "outside", outside);
    return ok ? 0 : 1;
}
