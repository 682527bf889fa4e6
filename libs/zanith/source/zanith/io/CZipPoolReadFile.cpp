#include "zanith/io/CZipPoolReadFile.h"

#include "zanith/io/SZipFilePool.h"

namespace zanith {
namespace io {

CZipPoolReadFile::CZipPoolReadFile(const IReadFilePtr& handle, std::int32_t size, const char* name,
                                   IReferenceCounted* owner, SZipFilePool* pool, std::uint32_t poolSlot)
    : CLimitReadFile(handle, size, name, nullptr, false), m_owner(owner), m_pool(pool), m_poolSlot(poolSlot)
{
}

CZipPoolReadFile::~CZipPoolReadFile()
{
    // The reader is still alive here: this window holds a reference to it.
    m_pool->release(m_poolSlot);
}

} // namespace io
} // namespace zanith
