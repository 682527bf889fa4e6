// Opens arbitrary bytes as a ZIP archive, unpooled and pooled, and opens every
// member it lists, inflating the deflated ones.
#include "fuzzArchive.h"

#include "zanith/io2/CZipReader.h"

#include <vector>

using namespace zanith;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Keeps a claimed size from allocating beyond the fuzzer's memory limit.
    io2::CZipReader::setMaxInflatedSize(1u << 20);
    io::IReadFilePtr archive = fuzz::archiveFromInput(data, size);
    for (std::uint32_t poolCount : {0u, 3u}) {
        boost::intrusive_ptr<io2::CZipReader> reader(
            new io2::CZipReader(archive, poolCount == 0, poolCount == 0, poolCount, 0, poolCount != 0));
        std::vector<io::IReadFilePtr> open;
        for (std::int32_t i = 0; i < reader->getFileCount() && i < 64; ++i) {
            const io2::SZipEntry* entry = reader->getFileEntry(static_cast<std::uint32_t>(i));
            io::IReadFilePtr member = reader->createAndOpenFile(entry->lookupName.c_str());
            fuzz::exerciseMember(member.get());
            if (i % 2)
                open.push_back(member);
        }
        reader->trimFilePool();
    }
    return 0;
}
