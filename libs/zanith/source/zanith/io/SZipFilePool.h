#pragma once

#include "zanith/io/IReadFile.h"

#include "brum/Mutex.h"

#include <string>
#include <vector>

namespace zanith {
namespace io {

// The archive handles of a reader in pooled mode: the first live window reads
// through the archive file itself, later concurrent windows through clones of
// it, and a clone is added only when every handle is taken.
struct SZipFilePool
{
    IReadFilePtr file;               // the archive file itself
    std::vector<IReadFilePtr> pool;  // the extra handles
    std::uint32_t poolInUse = 0;     // pooled windows alive
    // Windows are opened and dropped on loading threads as well as the main thread.
    brum::Mutex lock;

    // A window of size bytes at offset on a free handle; it keeps owner alive
    // and gives its handle back when it goes. Null when no handle can be had.
    IReadFilePtr open(IReferenceCounted* owner, std::uint32_t offset, std::int32_t size, const char* name);
    void release(std::uint32_t slot);
    // Releases the handles no live window can be using; answers how many.
    std::uint32_t trim();
};

} // namespace io
} // namespace zanith
