#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/res/SRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zanith {
namespace res {
class onDemandReader;
}
namespace collada {

class CResFile;

// The data holder of one animation segment: how many blocks and cache entries
// hold the segment's key data, the segment's size word and the key data itself.
// The segment record (28 bytes: start, end, count, fix-up count n, file offset,
// size, key data) stays as it is in the image; its run-time state lives here,
// one holder per record in the resource file's runtime slots.
//
// A resident segment (count 1, offset 0 and size 0 in the record) has its key
// data in the image, designated by the self-relative field at +24; it starts
// held once and is never freed. A streamed segment's key data is read from the
// streaming file when its first hold is taken and freed with the last one.
class CAnimationSegmentData : public IReferenceCounted
{
public:
    static constexpr std::uint32_t RecordSize = 28;

    // The holder of a segment record of file, made on first request.
    static boost::intrusive_ptr<CAnimationSegmentData> getShared(const CResFile& file, const res::SRecord& segment);
    // A holder of its own for a segment record (getShared shares one per record).
    explicit CAnimationSegmentData(const res::SRecord& segment);

    bool isResident() const { return m_resident; }
    // The holds taken (blocks and cache entries; 1 more for a resident segment).
    std::int32_t getHoldCount() const { return m_holds.load(std::memory_order_acquire); }
    // The segment's size word: its byte size in the streaming file; for a
    // resident segment 0 until first taken, 1 afterwards.
    std::uint32_t getSizeWord() const { return m_sizeWord.load(std::memory_order_acquire); }
    std::int32_t getFixupCount() const { return m_fixups; }
    std::uint32_t getFileOffset() const { return m_fileOffset; }

    // Takes one more hold when the data is held already (or resident): never
    // reads. False when nobody holds it, so that it must be read.
    bool acquireHeld();
    // Reads the key data through reader, whose file holds fileSize bytes (null:
    // there is no file), and takes the first hold; takes a hold without reading
    // when someone read it meanwhile. False with one level-3 line when the file
    // is missing or the segment does not check out: it must lie in the file, its
    // size be a multiple of 4 and at least 4n, every read be complete, and every
    // fix-up entry designate a field of the key data whose reference lands in it.
    bool acquireFromFile(res::onDemandReader* reader, std::uint32_t fileSize, const char* fileName);
    // Gives one hold back; the last one frees streamed key data.
    void releaseHold();

    // The key data, null while nobody holds it. References inside it stay
    // self-relative: resolve() follows one.
    const std::uint8_t* getData() const { return m_data.load(std::memory_order_acquire); }
    std::uint32_t getDataSize() const { return m_dataSize.load(std::memory_order_acquire); }
    // The size bytes of the key data that the self-relative reference in the
    // field at fieldOffset designates; null for 0 or when they do not lie
    // wholly inside the key data.
    const std::uint8_t* resolve(std::uint32_t fieldOffset, std::uint32_t size) const;

private:
    const bool m_resident;
    const std::int32_t m_fixups;
    const std::uint32_t m_fileOffset;
    std::atomic<std::int32_t> m_holds;
    std::atomic<std::uint32_t> m_sizeWord;
    std::atomic<const std::uint8_t*> m_data{nullptr};
    std::atomic<std::uint32_t> m_dataSize{0};
    // Guards the reads and frees of streamed data, so that a read never meets
    // the free of the data before it. Innermost of every lock.
    std::mutex m_lock;
    std::unique_ptr<std::uint8_t[]> m_owned;
};

} // namespace collada
} // namespace zanith
