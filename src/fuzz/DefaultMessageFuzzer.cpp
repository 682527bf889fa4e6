// Sets arbitrary bytes as a message's data, then reads it with every read
// kind in turn, the first input byte choosing the order. No read may leave
// the message, and a refused SetData leaves the empty message.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "multiplayer/CDefaultMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 16384)
        return 0;
    const std::uint8_t order = data[0];
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    CDefaultMessage message;
    message.SetData(bytes.empty() ? nullptr : bytes.data(), static_cast<std::int16_t>(bytes.size()));
    const std::int16_t messageSize = message.GetSize();
    if (messageSize != 0 && messageSize != static_cast<std::int16_t>(bytes.size()))
        std::abort();
    for (int step = 0; step < 4096; ++step) {
        std::uint8_t byte = 0;
        std::int32_t integer = 0;
        float real = 0.0f;
        std::uint16_t ushort = 0;
        std::int16_t sshort = 0;
        char* text = nullptr;
        std::int16_t length = 0;
        bool more = false;
        switch ((order + step) % 7) {
        case 0:
            message.ReadByte(&byte);
            more = messageSize != 0;
            break;
        case 1:
            more = message.ReadInt(&integer);
            break;
        case 2:
            more = message.ReadFloat(&real);
            break;
        case 3:
            more = message.ReadUShort(&ushort);
            break;
        case 4:
            more = message.ReadShort(&sshort);
            break;
        case 5:
            more = message.ReadString(&text, &length);
            delete[] text;
            break;
        default:
            more = message.ReadData(&text, &length);
            if (more && (length < 0 || text == nullptr))
                std::abort();
            delete[] text;
            break;
        }
        if (!more && step > 64)
            break;
    }
    CDefaultMessage copy(static_cast<CMessage&>(message));
    return 0;
}
