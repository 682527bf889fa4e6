// A zip file read through its local headers (or a pack file, when it has a
// trailer), with lookups of names from the input.
#include "tymp_zip_reader.h"

#include "FuzzArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tymp::FileSystemInterface* fs = tymp::FileSystemInterface::GetInstance();
    const char* name = WriteFuzzInput(data, size);
    std::int32_t offset = 0, length = 0;
    for (int flags = 0; flags < 4; ++flags) {
        tymp::CZipReader zip(fs, name, flags & 1, flags & 2);
        for (const std::string& n : FuzzNames(data, size))
            zip.FindFile(n.c_str(), &offset, &length);
    }
    return 0;
}
