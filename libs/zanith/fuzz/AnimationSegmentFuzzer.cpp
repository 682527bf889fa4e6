// Streamed animation segments from raw bytes: the segment record's fix-up
// count, file offset and size (three 32-bit words), then the streaming file.
// A segment that loads must have every self-relative reference of its key
// data resolve inside the key data.

#include "SceneDatabaseBuilder.h"
#include "zanith/collada/animation/CAnimationSegmentData.h"
#include "zanith/res/File.h"
#include "zanith/res/onDemandReader.h"

#include <cstring>
#include <vector>

using namespace zanith;

namespace {

// Serves the streaming file from memory it does not own, so the bytes must outlive the reader.
class MemoryReader : public res::onDemandReader
{
public:
    MemoryReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::int32_t read(std::uint32_t size, std::uint32_t offset, void* buffer) override
    {
        // An offset past the end is an error, while one exactly at the end reads 0 bytes. A read
        // that crosses the end is cut short: with 10 bytes held, asking for 4 at offset 8 returns
        // 2.
        if (offset > m_size)
            return -1;
        const std::size_t count = std::min<std::size_t>(size, m_size - offset);
        if (count)
            std::memcpy(buffer, m_data + offset, count);
        return static_cast<std::int32_t>(count);
    }
    std::int32_t readAt(std::uint32_t size, std::uint32_t offset, void* buffer) override
    {
        return read(size, offset, buffer);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// A database with one streamed segment; answers where its record lies in the file.
const test::Bytes& database(std::uint32_t& recordAt)
{
    // Filled in by the initialiser of bytes, which runs once on the first call, so recordAt can be
    // assigned only after it.
    static std::uint32_t at = 0;
    static const test::Bytes bytes = [] {
        test::SceneDatabaseBuilder b;
        test::AnimationSegment s;
        s.end = 99;
        s.keyData.assign(16, 0);
        const test::AnimationStream stream({s});
        const test::SceneDatabaseBuilder::Record first = b.animationSegments({s}, stream, "fuzz.stream");
        at = b.fileOffset(first);
        return b.build();
    }();
    recordAt = at;
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 12)
        return 0;
    std::uint32_t recordAt = 0;
    // A copy, because the patch below must not reach the static bytes that later runs share.
    test::Bytes bytes = database(recordAt);
    std::memcpy(bytes.data() + recordAt + 12, data, 12);
    test::BytesReader reader(bytes);
    res::File file;
    if (file.load(reader, nullptr) != 0)
        __builtin_trap();
    const res::SRecord segment = file.getRoot().relative(48, 8).table(0, 28)[0];
    if (!segment)
        __builtin_trap();

    boost::intrusive_ptr<collada::CAnimationSegmentData> holder(new collada::CAnimationSegmentData(segment));
    MemoryReader stream(data + 12, size - 12);
    // Refusing the segment is a valid outcome; the checks below apply only to one that loads.
    if (!holder->acquireFromFile(&stream, static_cast<std::uint32_t>(size - 12), "fuzz.stream"))
        return 0;
    const std::uint8_t* keys = holder->getData();
    const std::uint32_t keySize = holder->getDataSize();
    if (!keys)
        __builtin_trap();
    // Being volatile, it keeps the compiler from dropping the reads, so the resolved bytes are
    // really touched.
    volatile std::uint8_t sink = 0;
    // Tries every aligned whole word as a reference: a keySize of 10 gives fields 0 and 4. Null
    // results are skipped.
    for (std::uint32_t field = 0; field + 4 <= keySize; field += 4)
        if (const std::uint8_t* to = holder->resolve(field, 4)) {
            if (to < keys || to + 4 > keys + keySize)
                __builtin_trap();
            sink = sink + to[0] + to[3];
        }
    // After this the key data must be gone, so keys may no longer be read.
    holder->releaseHold();
    if (holder->getData())
        __builtin_trap();
    return 0;
}
