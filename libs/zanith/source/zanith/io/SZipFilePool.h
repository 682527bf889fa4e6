#pragma once

#include "zanith/io/IReadFile.h"

#include "brum/Mutex.h"

#include <string>
#include <vector>

namespace zanith {
namespace io {

// The archive handles of a reader in pooled mode: a window reads through the
// first free handle (slot 0 is the archive file itself, slot n the clone
// pool[n - 1]); a clone is added only when every handle is taken. Each handle
// is marked taken while its window lives, so two live windows never share one,
// whatever order they are dropped in.
struct SZipFilePool
{
    IReadFilePtr file;               // the archive file itself
    std::vector<IReadFilePtr> pool;  // the extra handles; null once trimmed
    std::vector<bool> taken;         // per slot, 0 for the file itself
    std::uint32_t poolInUse = 0;     // pooled windows alive
    // Windows are opened and dropped on loading threads as well as the main thread.
    brum::Mutex lock;

    // A window of size bytes at offset on a free handle; it keeps owner alive
    // and gives its handle back when it goes. Null when no handle can be had.
    IReadFilePtr open(IReferenceCounted* owner, std::uint32_t offset, std::int32_t size, const char* name);
    void release(std::uint32_t slot);
    // Releases the clones no live window is using (none while fewer than two
    // windows live); answers how many.
    std::uint32_t trim();
};

} // namespace io
} // namespace zanith
