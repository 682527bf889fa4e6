/*
 * Loads relocated data blocks from a scene database when first used and follows the references
 * inside them. getShared keeps one block object per descriptor in the runtime slots; acquire reads
 * the data through read and readRelocated, and the last release frees it. The resolving methods
 * take no lock, so a caller must hold a use while it calls them and for as long as it keeps a
 * pointer into the data.
 */
#include "zanith/res/COnDemandBlock.h"

#include "zanith/os/Printer.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/res/File.h"
#include "zanith/res/SRecord.h"
#include "zanith/res/onDemandReader.h"

#include <cstring>

namespace zanith {
namespace res {

namespace {

constexpr const char* OnDemandBlock = "On-demand block";

// Returns false so that a failed check can log and leave its caller in one statement.
bool refuse(const char* what, const char* reason, std::uint64_t value)
{
    os::Printer::logf(3, "%s refused: %s (%llu)", what, reason, static_cast<unsigned long long>(value));
    return false;
}

std::int32_t read32(const std::uint8_t* at)
{
    // Copied bytewise because the buffer is plain bytes and the offset need not be aligned.
    std::int32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// Where a reference stored in a field at file position `field` lands.
std::int64_t target(std::uint64_t field, std::int32_t value) { return static_cast<std::int64_t>(field) + value; }

// Whether size bytes at a file position lie in the file's image.
const std::uint8_t* inImage(const File& file, std::int64_t position, std::uint32_t size)
{
    // Without this check the cast below would cut the position to 32 bits and could turn it into a
    // different, valid-looking one.
    if (position < 0 || position > 0xFFFFFFFFll)
        return nullptr;
    const std::uint32_t stored = file.getBase() + static_cast<std::uint32_t>(position);
    return stored ? file.resolve(stored, size) : nullptr;
}

// Whether a file position holds a string of the file (in its image or its
// string table, which resolve() does not reach when it is extracted).
const char* stringInFile(const File& file, std::int64_t position)
{
    if (position < 0 || position > 0xFFFFFFFFll)
        return nullptr;
    const std::uint32_t stored = file.getBase() + static_cast<std::uint32_t>(position);
    return stored ? file.resolveString(stored) : nullptr;
}

} // namespace

boost::intrusive_ptr<COnDemandBlock> COnDemandBlock::getShared(CRuntimeSlots& slots, const File& file,
                                                               const void* descriptor)
{
    CRuntimeSlots::Object existing = slots.get(descriptor, ERS_ON_DEMAND_DATA);
    // Two threads can both miss here. Then set keeps the first object stored and returns it to
    // both, so they still share one block.
    if (!existing)
        existing = slots.set(descriptor, ERS_ON_DEMAND_DATA, new COnDemandBlock(file));
    return boost::static_pointer_cast<COnDemandBlock>(existing);
}

bool COnDemandBlock::read(onDemandReader& reader, const File& file, std::int32_t relocationCount,
                          std::uint32_t position, std::uint32_t size, std::unique_ptr<std::uint8_t[]>& data,
                          std::uint32_t& dataSize)
{
    // A negative or oversized count skips the tail check, because readRelocated refuses it with a
    // more exact reason. With a file of 1000 bytes and a tail of 200, a block must start at 800 or
    // later and end by 1000.
    if (relocationCount >= 0 && 4ull * static_cast<std::uint32_t>(relocationCount) <= size) {
        const std::uint64_t tailStart = file.getFileSize() - std::uint64_t(file.getTailSize());
        if (position < tailStart || std::uint64_t(position) + size > file.getFileSize())
            return refuse(OnDemandBlock, "block outside the file's tail", position);
    }
    // Only the first byte of an outside target is probed, as the size behind a reference is not
    // known yet; resolve checks the full size when it is given one.
    return readRelocated(reader, OnDemandBlock, relocationCount, position, size,
                         [&file](std::int64_t to) { return inImage(file, to, 1) || stringInFile(file, to); }, data,
                         dataSize);
}

bool COnDemandBlock::readRelocated(onDemandReader& reader, const char* what, std::int32_t relocationCount,
                                   std::uint32_t position, std::uint32_t size,
                                   const std::function<bool(std::int64_t position)>& outside,
                                   std::unique_ptr<std::uint8_t[]>& data, std::uint32_t& dataSize)
{
    if (relocationCount < 0)
        return refuse(what, "negative relocation count", static_cast<std::uint32_t>(relocationCount));
    const std::uint64_t entryBytes = 4ull * static_cast<std::uint32_t>(relocationCount);
    if (entryBytes > size)
        return refuse(what, "relocation entries larger than the block", entryBytes);

    // The size covers entries and data together: size 40 with 3 entries leaves 28 data bytes,
    // starting 12 bytes after position.
    const std::uint32_t bytes = size - static_cast<std::uint32_t>(entryBytes);
    const std::uint64_t dataPosition = position + entryBytes;
    // Keeps the later narrowing of file positions to 32 bits lossless.
    if (dataPosition + bytes > 0xFFFFFFFFull)
        return refuse(what, "block beyond 4 GB", position);
    // Never empty, so that a block of no bytes still reads as loaded.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[bytes ? bytes : 4]());
    if (bytes && reader.read(bytes, static_cast<std::uint32_t>(dataPosition), block.get()) !=
                     static_cast<std::int32_t>(bytes))
        return refuse(what, "short read of the block data", dataPosition);

    if (relocationCount > 0) {
        std::unique_ptr<std::uint8_t[]> entries(new std::uint8_t[entryBytes]);
        if (reader.read(static_cast<std::uint32_t>(entryBytes), position, entries.get()) !=
            static_cast<std::int32_t>(entryBytes))
            return refuse(what, "short read of the relocation entries", position);
        // With 3 entries, entry 0 lies 12 bytes before the data, so a stored 20 designates the
        // field at data offset 8.
        for (std::int32_t i = 0; i < relocationCount; ++i) {
            // The entry is relative to its own place, 4 (n - i) bytes before the data.
            const std::int64_t field =
                4ll * (i - static_cast<std::int64_t>(relocationCount)) + read32(entries.get() + 4 * i);
            if (field < 0 || field + 4 > bytes)
                return refuse(what, "relocated field outside the block", static_cast<std::uint64_t>(field));
            const std::int32_t value = read32(block.get() + field);
            if (value == 0)
                continue;
            // Compared as file positions, so one value serves both tests: data at 812, field 8 and
            // a stored 16 land at 836, which is data offset 24.
            const std::int64_t to = target(dataPosition + static_cast<std::uint64_t>(field), value);
            const bool inBlock = to >= static_cast<std::int64_t>(dataPosition) &&
                                 to < static_cast<std::int64_t>(dataPosition + bytes);
            if (!inBlock && !(outside && outside(to)))
                return refuse(what, "relocated reference outside the block and the image",
                              static_cast<std::uint64_t>(field));
        }
    }
    // The outputs are written only after every check has passed, so a refusal leaves the caller's
    // values as they were.
    data = std::move(block);
    dataSize = bytes;
    return true;
}

bool COnDemandBlock::acquire(const SRecord& descriptor,
                             const std::function<std::unique_ptr<onDemandReader>()>& openReader)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_data) {
        std::unique_ptr<onDemandReader> reader = openReader ? openReader() : nullptr;
        if (!reader) {
            os::Printer::log("On-demand block refused: the scene database cannot be reopened", 3);
            return false;
        }
        // The descriptor holds the relocation count at 4, the file position at 8 and the total
        // size at 12.
        const std::int32_t count = descriptor.i32(4);
        const std::uint32_t position = descriptor.u32(8);
        if (!read(*reader, m_file, count, position, descriptor.u32(12), m_data, m_size))
            return false;
        // Skips the entries, which are not kept; resolve needs this position to turn a reference
        // that leaves the data into a file position.
        m_dataPosition = position + 4 * static_cast<std::uint32_t>(count);
        ++m_loads;
    }
    ++m_uses;
    return true;
}

void COnDemandBlock::release(const std::function<void()>& beforeFree)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A release without a matching use changes nothing, so the count never drops below zero.
    if (m_uses <= 0 || --m_uses > 0)
        return;
    // The mutex is not recursive, so the callback must not call acquire, release or getUseCount on
    // this block.
    if (beforeFree)
        beforeFree();
    m_data.reset();
    m_size = 0;
}

std::int32_t COnDemandBlock::getUseCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_uses;
}

const std::uint8_t* COnDemandBlock::resolve(std::uint32_t fieldOffset, std::uint32_t size) const
{
    // The offset is compared first so that the unsigned subtraction cannot wrap.
    if (!m_data || fieldOffset > m_size || m_size - fieldOffset < 4)
        return nullptr;
    const std::int32_t value = read32(m_data.get() + fieldOffset);
    if (value == 0)
        return nullptr;
    const std::int64_t local = static_cast<std::int64_t>(fieldOffset) + value;
    // In data of 28 bytes, a reference landing at 24 resolves for size 4 but not for size 8, which
    // is then tried against the file's image.
    if (local >= 0 && local <= m_size && size <= m_size - local)
        return m_data.get() + local;
    return inImage(m_file, target(std::uint64_t(m_dataPosition) + fieldOffset, value), size);
}

const char* COnDemandBlock::resolveString(std::uint32_t fieldOffset) const
{
    if (!m_data || fieldOffset > m_size || m_size - fieldOffset < 4)
        return nullptr;
    const std::int32_t value = read32(m_data.get() + fieldOffset);
    if (value == 0)
        return nullptr;
    const std::int64_t local = static_cast<std::int64_t>(fieldOffset) + value;
    if (local >= 0 && local < m_size) {
        // Text that starts in the data must also end there; unlike resolve, there is no second try
        // in the file.
        const void* end = std::memchr(m_data.get() + local, 0, m_size - static_cast<std::uint32_t>(local));
        return end ? reinterpret_cast<const char*>(m_data.get() + local) : nullptr;
    }
    return stringInFile(m_file, target(std::uint64_t(m_dataPosition) + fieldOffset, value));
}

} // namespace res
} // namespace zanith
