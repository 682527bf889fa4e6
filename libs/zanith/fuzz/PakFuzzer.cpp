// Opens arbitrary bytes as a PAK archive and reads every member it lists.
#include "fuzzArchive.h"

#include "zanith/io/CPakReader.h"

using namespace zanith;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    io::IReadFilePtr archive = fuzz::archiveFromInput(data, size);
    // Both reader flags change together, so the archive is opened anew with both off, then with
    // both on.
    for (bool ignore : {false, true}) {
        boost::intrusive_ptr<io::CPakReader> reader(new io::CPakReader(archive, ignore, ignore));
        for (std::uint32_t i = 0; i < reader->getFileCount() && i < 64; ++i) {
            const io::SPakEntry* entry = reader->getFileEntry(i);
            // A listed member is opened by its stored name and then by its index, so both lookups
            // run, for at most 64 members.
            fuzz::exerciseMember(reader->createAndOpenFile(entry->storedName.c_str()).get());
            fuzz::exerciseMember(reader->openFileByIndex(i).get());
        }
    }
    return 0;
}
