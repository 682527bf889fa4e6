#include "zanith/io/SZipFilePool.h"

#include "zanith/io/CZipPoolReadFile.h"

#include "brum/ScopedLock.h"

#include <utility>

namespace zanith {
namespace io {

IReadFilePtr SZipFilePool::open(IReferenceCounted* owner, std::uint32_t offset, std::int32_t size, const char* name)
{
    brum::ScopedLock<brum::Mutex> guard(lock);
    if (!file || offset > 0x7FFFFFFFu)
        return IReadFilePtr();
    const std::uint32_t slot = poolInUse;
    IReadFilePtr handle;
    if (slot == 0) {
        handle = file;
    } else {
        if (slot - 1 == pool.size()) {
            IReadFilePtr extra = file->clone(false);
            if (!extra)
                return IReadFilePtr();
            pool.push_back(extra);
        }
        handle = pool[slot - 1];
    }
    // The window starts where its handle stands.
    if (!handle->seek(static_cast<std::int32_t>(offset)))
        return IReadFilePtr();
    ++poolInUse;
    return IReadFilePtr(new CZipPoolReadFile(handle, size, name, owner, this, slot));
}

void SZipFilePool::release(std::uint32_t slot)
{
    brum::ScopedLock<brum::Mutex> guard(lock);
    // Move the freed handle behind the ones still taken, so that the next open
    // picks it up again.
    if (slot != 0) {
        if (slot - 1 < pool.size())
            std::swap(pool[slot - 1], pool.back());
    } else if (!pool.empty()) {
        std::swap(file, pool.back());
    }
    --poolInUse;
}

std::uint32_t SZipFilePool::trim()
{
    brum::ScopedLock<brum::Mutex> guard(lock);
    if (poolInUse < 2 || poolInUse - 1 >= pool.size())
        return 0;
    const std::uint32_t released = static_cast<std::uint32_t>(pool.size()) - (poolInUse - 1);
    pool.resize(poolInUse - 1);
    return released;
}

} // namespace io
} // namespace zanith
