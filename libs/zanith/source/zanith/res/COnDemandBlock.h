#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace zanith {
namespace res {

class CRuntimeSlots;
class File;
class SRecord;
class onDemandReader;

// A block of a scene database's on-demand tail, the part of the file left on
// disk: read when its first user needs it, shared by its users through a use
// count, freed with the last one and read again by the next.
//
// A block descriptor (20 bytes in the image) gives the number n of relocation
// entries, the block's file position and its size. At that position lie the n
// entries (32 bits each), then the block's data. Entry i designates, relative
// to itself, a 32-bit field of the data that holds a reference relative to the
// field. The references stay as stored: loading checks that every designated
// field lies inside the data and that its reference lands inside the data or
// the file's image, and resolve() follows one when it is used. The descriptor
// itself is never written; its run-time state (use count, data) lives here,
// one object per descriptor in the file's runtime slots.
class COnDemandBlock : public IReferenceCounted
{
public:
    static constexpr std::uint32_t DescriptorSize = 20;

    // The block state of a descriptor of file, made on first request.
    static boost::intrusive_ptr<COnDemandBlock> getShared(CRuntimeSlots& slots, const File& file,
                                                          const void* descriptor);

    // Reads and checks the block at position: relocationCount entries, then
    // size - 4 * relocationCount bytes of data. The block must lie in the
    // file's tail, every read must be complete and every entry must hold (see
    // above). False, with nothing kept and one level-3 line, when anything
    // does not.
    static bool read(onDemandReader& reader, const File& file, std::int32_t relocationCount, std::uint32_t position,
                     std::uint32_t size, std::unique_ptr<std::uint8_t[]>& data, std::uint32_t& dataSize);
    // The checked read behind read(), for any file of relocated blocks: the
    // entries, then the data, every read complete, every designated field wholly
    // inside the data, and every non-zero reference landing inside the data or
    // at a file position outside accepts (none when null). False, with nothing
    // kept and one level-3 line "<what> refused: <reason> (<value>)", otherwise.
    static bool readRelocated(onDemandReader& reader, const char* what, std::int32_t relocationCount,
                              std::uint32_t position, std::uint32_t size,
                              const std::function<bool(std::int64_t position)>& outside,
                              std::unique_ptr<std::uint8_t[]>& data, std::uint32_t& dataSize);

    // Takes one use. The first use reads the block the descriptor record names
    // through the reader openReader gives (asked only then; null means no
    // file); the check and the read are made under the block's lock, so
    // concurrent users load it once. False, without a use, when the block
    // could not be read.
    bool acquire(const SRecord& descriptor, const std::function<std::unique_ptr<onDemandReader>()>& openReader);
    // Gives one use back. With the last one, beforeFree runs (under the lock,
    // the data still there), then the data is freed.
    void release(const std::function<void()>& beforeFree = nullptr);

    std::int32_t getUseCount() const;
    bool isLoaded() const { return m_data != nullptr; }
    // How often the data was read so far.
    std::uint32_t getLoadCount() const { return m_loads; }
    const std::uint8_t* getData() const { return m_data.get(); }
    std::uint8_t* getData() { return m_data.get(); }
    std::uint32_t getSize() const { return m_size; }
    // The address of size bytes that the reference in the 32-bit field at
    // fieldOffset of the data designates, in the data or in the file's image;
    // null for none (0) or when they do not lie wholly in either.
    const std::uint8_t* resolve(std::uint32_t fieldOffset, std::uint32_t size) const;
    // The zero-terminated text the reference in the field designates, in the
    // data (terminated inside it) or in the file's image or string table; null
    // for none or when it is not there.
    const char* resolveString(std::uint32_t fieldOffset) const;
    const File& getFile() const { return m_file; }

private:
    explicit COnDemandBlock(const File& file) : m_file(file) {}

    const File& m_file;
    mutable std::mutex m_lock;
    std::int32_t m_uses = 0;
    std::unique_ptr<std::uint8_t[]> m_data;
    std::uint32_t m_size = 0;
    // File position of the data's first byte.
    std::uint32_t m_dataPosition = 0;
    std::uint32_t m_loads = 0;
};

} // namespace res
} // namespace zanith
