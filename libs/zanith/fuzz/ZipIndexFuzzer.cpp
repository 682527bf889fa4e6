// Opens arbitrary bytes as an indexed zip archive, unpooled and pooled, and
// reads every member it lists.
#include "fuzzArchive.h"

#include "zanith/io/CZipReader.h"

#include <string>
#include <vector>

using namespace zanith;

// Runs the input through an unpooled and then a pooled reader over one shared in-memory archive,
// opening members first by index and then by a name built from the first entry's id.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    io::IReadFilePtr archive = fuzz::archiveFromInput(data, size);
    for (std::uint32_t poolCount : {0u, 2u}) {
        boost::intrusive_ptr<io::CZipReader> reader(new io::CZipReader(archive, true, true, poolCount));
        std::vector<io::IReadFilePtr> open;
        for (std::uint32_t i = 0; i < reader->getFileCount() && i < 64; ++i) {
            io::IReadFilePtr member = reader->openFileByIndex(i, "member");
            fuzz::exerciseMember(member.get());
            // Odd-numbered members stay referenced across later opens and the trim below, while
            // even ones are released as their iteration ends.
            if (i % 2)
                open.push_back(member);
        }
        const std::string name = std::to_string(reader->getFileCount() ? reader->getFileEntry(0)->id : 0) + ".bin";
        fuzz::exerciseMember(reader->createAndOpenFile(name.c_str()).get());
        reader->trimFilePool();
    }
    io::isZipFile(archive.get());
    return 0;
}
