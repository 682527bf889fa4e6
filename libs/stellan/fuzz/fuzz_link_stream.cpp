// The byte stream of a game-controller link as a server sends it, cut into
// reads where the input says: a "`" ends a read, two in a row end a reading
// pass. The bytes run through the framer into the connection phase (nonce,
// login), then the controller's messages ("connect game") and, once in the game
// phase, into the ring. A failed link is opened again and goes on. No message
// handed on and nothing kept may pass the link's message limit, and the ring
// never holds more than nine messages.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/ControllerCore.h"
#include "webmoor/limits.h"

namespace {

class StreamController : public kolvane::ControllerCore
{
public:
    using TCPBase::EndReadingPass;
    using TCPBase::TakeBytes;

protected:
    kolvane::Result HandleMessage(const char* bytes, std::uint32_t size) override
    {
        if (size > webmoor::kMaxLinkMessageBytes)
            std::abort();
        return ControllerCore::HandleMessage(bytes, size);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StreamController link;
    link.Initialize(kolvane::Token(), kolvane::Host(), nullptr);
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && bytes[i] != '`')
            continue;
        if (link.HasError())
            link.Open();
        if (i > start)
            link.TakeBytes(bytes + start, static_cast<std::uint32_t>(i - start));
        if (i + 1 < size && bytes[i + 1] == '`') {
            link.EndReadingPass();
            ++i;
        }
        start = i + 1;
    }
    link.EndReadingPass();
    // Whatever the link kept can be read back; nine messages at most.
    std::string buffer;
    int kept = 0;
    std::uint32_t length = 0;
    for (;;) {
        kolvane::Result result = link.Receive(nullptr, 0, length);
        if (result == kolvane::kErrorOutOfMemory) {
            if (length > webmoor::kMaxLinkMessageBytes)
                std::abort();
            buffer.resize(length);
            result = link.Receive(&buffer[0], length, length);
        }
        if (result != kolvane::kSuccess)
            break;
        if (++kept > 9)
            std::abort();
    }
    link.Terminate();
    return 0;
}
