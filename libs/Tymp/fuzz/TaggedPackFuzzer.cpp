// A tagged pack file: the trailer, the index and lookups by number.
#include "tymp_zip_reader.h"

#include "FuzzArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tymp::FileSystemInterface* fs = tymp::FileSystemInterface::GetInstance();
    const char* name = WriteFuzzInput(data, size);
    tymp::CZipReader pack(fs, "", name, false, false, 0);
    std::int32_t offset = 0, length = 0;
    for (const std::string& n : FuzzNames(data, size))
        pack.FindFile(n.c_str(), &offset, &length);
    return 0;
}
