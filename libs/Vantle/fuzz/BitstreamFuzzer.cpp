// Movie bodies are outside data: a sequence of bit-stream reads chosen by the
// input runs over the rest of it, read from memory, through the buffered
// reader and through the inflater; then the bounded decoder of encoded
// integers walks the whole input.
#include "BitstreamOps.h"

#include "vantle/core/String.h"
#include "vantle/io/BufferedFile.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/io/zlib_adapter.h"
#include "vantle/vantle.h"

#include <cstdint>
#include <memory>

namespace {

using namespace vantle_fuzz;

// Runs opCount operations over file, which stays owned by the caller; ops must hold two bytes for
// each. A new Stream is made per call, so the three sources start from the same state with the
// same operations.
void run(vantle::File* file, const std::uint8_t* ops, std::size_t opCount)
{
    vantle::Stream stream(file, false);
    vantle::String text;
    int depth = 0;
    for (std::size_t i = 0; i < opCount; ++i) {
        // The remainder maps every byte to a real operation: with 16 kinds, 18 becomes 2, kReadU8.
        const std::uint8_t kind = ops[2 * i] % kOpCount;
        const std::uint8_t arg = ops[2 * i + 1];
        switch (kind) {
        // Widths run from 0 to 39, so empty reads and reads wider than 32 bits are both asked for.
        case kReadUInt: stream.readUInt(arg % 40); break;
        case kReadSInt: stream.readSInt(arg % 40); break;
        case kReadU8: stream.readU8(); break;
        case kReadU16: stream.readU16(); break;
        case kReadU32: stream.readU32(); break;
        case kReadFixed: stream.readFixed(); break;
        case kReadFloat16: stream.readFloat16(); break;
        case kReadDouble: stream.readDouble(); break;
        case kReadEncodedU32: stream.readEncodedU32(); break;
        case kReadString: stream.readString(&text); break;
        case kReadCountedString: stream.readStringWithLength(&text); break;
        case kReadStringOfLength: stream.readStringWithLength(arg, &text); break;
        case kOpenTag:
            stream.openTag();
            ++depth;
            break;
        case kCloseTag:
            // A close with no open tag is skipped, so closeTag is called only to match an earlier
            // openTag.
            if (depth > 0) {
                stream.closeTag();
                --depth;
            }
            break;
        case kSetPosition: stream.setPosition(arg); break;
        case kSetEndPosition: stream.setEndPosition(arg * 8); break;
        default: break;
        }
        (void)stream.getTagEndPosition();
        (void)stream.isOverrun();
    }
    // Closes the tags the operations left open, so opens and closes balance before the stream is
    // destroyed.
    while (depth-- > 0)
        stream.closeTag();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        vantle::init(nullptr);
        return true;
    }();
    (void)started;
    if (size < 1)
        return 0;
    std::size_t opCount = data[0];
    // Cuts the count to the pairs that are present, which keeps bodySize from going negative. A
    // count of 200 in 11 bytes becomes 5 with an empty body; a count of 2 in 10 bytes stays and
    // leaves 5 body bytes.
    if (1 + 2 * opCount > size)
        opCount = (size - 1) / 2;
    const std::uint8_t* ops = data + 1;
    const std::uint8_t* body = ops + 2 * opCount;
    const int bodySize = int(size - 1 - 2 * opCount);

    {
        vantle::File memory(body, bodySize);
        run(&memory, ops, opCount);
    }
    {
        vantle::File memory(body, bodySize);
        // Declared after memory, so the reader is destroyed before the file it was made over; the
        // inflater below relies on the same order.
        std::unique_ptr<vantle::File> buffered(vantle::makeBufferedFile(&memory));
        run(buffered.get(), ops, opCount);
    }
    {
        vantle::File memory(body, bodySize);
        std::unique_ptr<vantle::File> inflater(vantle::zlib_adapter::make_inflater(&memory));
        run(inflater.get(), ops, opCount);
    }

    for (const std::uint8_t* p = data; p < data + size;) {
        std::uint32_t value;
        int count = vantle::decodeEncodedU32(&value, p, data + size);
        // When the decoder reports no bytes used, the walk still moves on by one, so the loop
        // always ends.
        p += count > 0 ? count : 1;
    }
    return 0;
}
