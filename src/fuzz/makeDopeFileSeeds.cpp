// Writes dope files (every event kind, an unknown name, a cut file) as the
// starting corpus of the dope-file fuzz target.

#include <string>

#include "support/LevelKitDopes.h"
#include "support/SeedFile.h"

// Returns 2 if the folder can't be had, 1 if a write failed and 0 otherwise. The results are
// joined with &=, so one failed write does not keep the later seeds from being written.
int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    using namespace gametest;
    DopeSfxFields loop;
    loop.loop = true;
    const Bytes kinds = BuildDopeFile({
        {"Walk", {{0, DopeSfx(loop)}, {1, DopeSfxOnNode(2, true, "Hand", 40)}, {2, DopeKind(2)},
                  {3, DopeParticles("a", "b")}, {4, DopeFire(5, 6, false, true, "Gun")}, {5, DopeKind(5)},
                  {6, DopeKind(6)}, {7, DopeKind(8)}, {8, DopeKind(9)}}},
        {"idle", {{0, DopeCallScript("Door", 419, 0)}, {1, DopeQTE("", 50, 50, 3, true)},
                  {2, DopePlayVoice("Head", 7, 8)}, {3, DopeKind(13)}}},
    });
    bool ok = WriteSeedFile(folder, "every_kind", kinds);
    ok &= WriteSeedFile(folder, "empty_sheet", BuildDopeFile({{"run", {}}}));
    // Kind 7 is the number the sheets above skip between 6 and 8.
    ok &= WriteSeedFile(folder, "unknown_kind", BuildDopeFile({{"run", {{0, DopeKind(7)}}}}));
    // Drops the last five bytes of the full file, which must therefore hold at least five.
    ok &= WriteSeedFile(folder, "cut", Bytes(kinds.begin(), kinds.end() - 5));
    return ok ? 0 : 1;
}
