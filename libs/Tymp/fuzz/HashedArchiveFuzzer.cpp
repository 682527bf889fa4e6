// A hashed archive with its optional tables, with lookups of names from the
// input and the tool operations.
#include "tymp_archive.h"

#include "FuzzArchive.h"

// The name lookups all run against one file written once, so both archives below read the same
// bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tymp::FileSystemInterface* fs = tymp::FileSystemInterface::GetInstance();
    const char* name = WriteFuzzInput(data, size);
    tymp::TympArchive::IsTympArchive(fs, name);
    // One archive has all three switches off and the other has them all on, so each name is looked
    // up in both set-ups.
    tymp::TympArchive plain(fs, name, false, false, false);
    tymp::TympArchive full(fs, name, true, true, true);
    std::int32_t offset = 0, length = 0;
    for (const std::string& n : FuzzNames(data, size)) {
        plain.FindFile(n.c_str(), &offset, &length);
        std::uint32_t index = 0;
        // GetName is asked only for an index that FindEntry has just filled in.
        if (full.FindEntry(n.c_str(), &index))
            full.GetName(index);
        full.SetOpenedFlag(n.c_str(), 1);
        full.FindFile(n.c_str(), &offset, &length);
    }
    full.MatchesSeeds(full.GetSeed1(), full.GetSeed2());
    full.ContainsEntry(0x80000000u, 0);
    full.SharesEntriesWith(plain);
    return 0;
}
