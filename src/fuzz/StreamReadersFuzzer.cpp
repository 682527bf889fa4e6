// Reads arbitrary bytes as game records: the first byte chooses the byte order,
// then each byte read chooses the next reader. No reader may read outside the
// input, hang, or ask for a block larger than the input could hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "resources/TextCursor.h"
#include "support/CountingAllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    // The stream reads a copy of exactly the input, so that the sanitizer sees
    // any byte read past it.
    std::vector<std::uint8_t> bytes(data, data + size);
    gametest::CountingAllocator counting;
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(size), bytes.data());
    DataStream stream(&buffer, bytes[0] & 1);
    stream.Skip(1);

    char name[16];
    for (int steps = 0; steps < 4096 && !stream.IsEOF(); ++steps) {
        switch (stream.ReadU8() % 10) {
        case 0: stream.ReadInt(); break;
        case 1: stream.ReadS16(); break;
        case 2: stream.ReadFloat(); break;
        case 3: stream.PeekInt(); break;
        case 4: stream.ReadString16(name, sizeof name); break;
        case 5: stream.ReadString32(name, sizeof name); break;
        case 6: CustomFree(stream.ReadStringAlloc()); break;
        case 7: {
            char* text = nullptr;
            if (buffer.ReadString8(&text) > 0 && std::strlen(text) > size)
                std::abort();
            CustomFree(text);
            break;
        }
        case 8: buffer.Skip(stream.ReadS8()); break;
        default: stream.Skip(stream.ReadS16()); break;
        }
        if (counting.Largest() > size + 1)
            std::abort();
    }

    // The same bytes as text, narrow and wide, ended by a 16-bit zero.
    std::vector<std::uint8_t> text(bytes);
    text.insert(text.end(), {0, 0, 0, 0});
    TextLength(text.data());
    TextFind(text.data(), 0x41);
    for (TextCursor wide(text.data(), true); wide.Current() != 0 && wide.GetPosition() < size; wide.Advance()) {
    }
    return 0;
}
