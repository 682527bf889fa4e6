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
    taken.resize(pool.size() + 1, false);
    std::uint32_t slot = 0;
    while (slot < taken.size() && taken[slot])
        ++slot;
    if (slot == taken.size()) {
        pool.push_back(IReadFilePtr());
        taken.push_back(false);
    }
    if (slot != 0 && !pool[slot - 1]) {
        pool[slot - 1] = file->clone(false);
        if (!pool[slot - 1])
            return IReadFilePtr();
    }
    const IReadFilePtr& handle = slot == 0 ? file : pool[slot - 1];
    // The window starts where its handle stands.
    if (!handle->seek(static_cast<std::int32_t>(offset)))
        return IReadFilePtr();
    taken[slot] = true;
    ++poolInUse;
    return IReadFilePtr(new CZipPoolReadFile(handle, size, name, owner, this, slot));
}

void SZipFilePool::release(std::uint32_t slot)
{
    brum::ScopedLock<brum::Mutex> guard(lock);
    if (slot < taken.size() && taken[slot]) {
        taken[slot] = false;
        --poolInUse;
    }
}

std::uint32_t SZipFilePool::trim()
{
    brum::ScopedLock<brum::Mutex> guard(lock);
    if (poolInUse < 2)
        return 0;
    std::uint32_t released = 0;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (pool[i] && !(i + 1 < taken.size() && taken[i + 1])) {
            pool[i].reset();
            ++released;
        }
    }
    while (!pool.empty() && !pool.back() && !(pool.size() < taken.size() && taken[pool.size()])) {
        pool.pop_back();
        taken.resize(pool.size() + 1);
    }
    return released;
}

} // namespace io
} // namespace zanith
