#pragma once

#include "zanith/io/CLimitReadFile.h"

namespace zanith {
namespace io {

struct SZipFilePool;

// A window handed out by an archive reader in pooled mode. It reads like any
// window; going, it gives its handle back to the reader's pool.
class CZipPoolReadFile : public CLimitReadFile
{
public:
    CZipPoolReadFile(const IReadFilePtr& handle, std::int32_t size, const char* name, IReferenceCounted* owner,
                     SZipFilePool* pool, std::uint32_t poolSlot);
    ~CZipPoolReadFile() override;

    std::uint32_t getPoolSlot() const { return m_poolSlot; }

private:
    boost::intrusive_ptr<IReferenceCounted> m_owner;
    SZipFilePool* m_pool;
    std::uint32_t m_poolSlot;
};

} // namespace io
} // namespace zanith
