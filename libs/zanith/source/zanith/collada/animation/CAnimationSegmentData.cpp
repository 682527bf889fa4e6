#include "zanith/collada/animation/CAnimationSegmentData.h"

#include "zanith/collada/CResFile.h"
#include "zanith/os/Printer.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/res/File.h"
#include "zanith/res/onDemandReader.h"

#include <cstring>

namespace zanith {
namespace collada {

namespace {

constexpr const char* Refused = "Animation segment";

bool isResidentRecord(const res::SRecord& segment)
{
    return segment.i32(8) == 1 && segment.u32(16) == 0 && segment.u32(20) == 0;
}

// The resident key data: from where the field at +24 points to the end of the image.
const std::uint8_t* residentData(const res::SRecord& segment, std::uint32_t& size)
{
    size = 0;
    const res::SRecord data = segment.relative(24);
    const res::File* file = data.getFile();
    if (!data || !file || !file->getImage())
        return nullptr;
    size = static_cast<std::uint32_t>(file->getImage() + file->getImageSize() - data.getData());
    return data.getData();
}

} // namespace

boost::intrusive_ptr<CAnimationSegmentData> CAnimationSegmentData::getShared(const CResFile& file,
                                                                             const res::SRecord& segment)
{
    if (!segment)
        return nullptr;
    res::CRuntimeSlots& slots = file.getRuntimeSlots();
    res::CRuntimeSlots::Object existing = slots.get(segment.getData(), res::ERS_ANIMATION_SEGMENT);
    if (!existing)
        existing = slots.set(segment.getData(), res::ERS_ANIMATION_SEGMENT, new CAnimationSegmentData(segment));
    return boost::static_pointer_cast<CAnimationSegmentData>(existing);
}

CAnimationSegmentData::CAnimationSegmentData(const res::SRecord& segment)
    : m_resident(isResidentRecord(segment)), m_fixups(segment.i32(12)), m_fileOffset(segment.u32(16)),
      m_holds(m_resident ? 1 : 0), m_sizeWord(segment.u32(20))
{
    if (m_resident) {
        std::uint32_t size = 0;
        m_data.store(residentData(segment, size), std::memory_order_relaxed);
        m_dataSize.store(size, std::memory_order_relaxed);
    }
}

bool CAnimationSegmentData::acquireHeld()
{
    std::int32_t holds = m_holds.load(std::memory_order_acquire);
    while (holds > 0) {
        if (m_holds.compare_exchange_weak(holds, holds + 1, std::memory_order_acq_rel)) {
            if (m_resident) {
                // The first take of a resident segment marks it taken, once even
                // when two threads take it together.
                std::uint32_t untaken = 0;
                m_sizeWord.compare_exchange_strong(untaken, 1, std::memory_order_acq_rel);
            }
            return true;
        }
    }
    return false;
}

bool CAnimationSegmentData::acquireFromFile(res::onDemandReader* reader, std::uint32_t fileSize,
                                            const char* fileName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (acquireHeld())
        return true;
    const char* name = fileName ? fileName : "";
    const std::uint32_t size = m_sizeWord.load(std::memory_order_acquire);
    if (!reader) {
        os::Printer::logf(3, "%s refused: no streaming file \"%s\" (%u)", Refused, name, m_fileOffset);
        return false;
    }
    if (size % 4 != 0) {
        os::Printer::logf(3, "%s refused: size not a multiple of 4 in \"%s\" (%u)", Refused, name, size);
        return false;
    }
    if (std::uint64_t(m_fileOffset) + size > fileSize) {
        os::Printer::logf(3, "%s refused: outside the streaming file \"%s\" (%u)", Refused, name, m_fileOffset);
        return false;
    }
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t dataSize = 0;
    // References must land inside the key data: the streaming file holds no other records.
    if (!res::COnDemandBlock::readRelocated(*reader, Refused, m_fixups, m_fileOffset, size, nullptr, data, dataSize))
        return false;
    m_owned = std::move(data);
    m_dataSize.store(dataSize, std::memory_order_relaxed);
    m_data.store(m_owned.get(), std::memory_order_release);
    m_holds.store(1, std::memory_order_release);
    return true;
}

void CAnimationSegmentData::releaseHold()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::int32_t holds = m_holds.load(std::memory_order_acquire);
    // A resident segment keeps the hold of the image.
    const std::int32_t floor = m_resident ? 1 : 0;
    while (holds > floor) {
        if (m_holds.compare_exchange_weak(holds, holds - 1, std::memory_order_acq_rel)) {
            if (holds == 1 && !m_resident) {
                m_data.store(nullptr, std::memory_order_release);
                m_dataSize.store(0, std::memory_order_relaxed);
                m_owned.reset();
            }
            return;
        }
    }
}

const std::uint8_t* CAnimationSegmentData::resolve(std::uint32_t fieldOffset, std::uint32_t size) const
{
    const std::uint8_t* data = getData();
    const std::uint32_t dataSize = getDataSize();
    if (!data || fieldOffset > dataSize || dataSize - fieldOffset < 4)
        return nullptr;
    std::int32_t value;
    std::memcpy(&value, data + fieldOffset, 4);
    if (value == 0)
        return nullptr;
    const std::int64_t at = static_cast<std::int64_t>(fieldOffset) + value;
    if (at < 0 || at > dataSize || size > dataSize - static_cast<std::uint64_t>(at))
        return nullptr;
    return data + at;
}

} // namespace collada
} // namespace zanith
