// Writes sound-script resources (a lip-sync run, one with an entry of an
// unknown type, an empty one, one cut inside its last entry) as the starting
// corpus of the sound-script fuzz target.

#include <string>
#include <vector>

#include "contentkit/RecordWriter.h"
#include "support/SeedFile.h"
#include "support/SoundScriptWriter.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::uint8_t> run = gametest::SoundScriptBytes({{0, 1}, {400, 2}, {900, 0}, {1000, 3}});
    const std::vector<std::uint8_t> unknown =
        contentkit::RecordWriter().Word(1).String("x").Word(3).Word(0).Word(0).Word(1).Word(50).Word(1).Word(0).Word(2).Get();
    const std::vector<std::uint8_t> empty = gametest::SoundScriptBytes({});
    const std::vector<std::uint8_t> cut(run.begin(), run.end() - 3);
    bool ok = gametest::WriteSeedFile(folder, "run", run);
    ok &= gametest::WriteSeedFile(folder, "unknown", unknown);
    ok &= gametest::WriteSeedFile(folder, "empty", empty);
    ok &= gametest::WriteSeedFile(folder, "cut", cut);
    return ok ? 0 : 1;
}
