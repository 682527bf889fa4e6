// Writes link datagrams (an acknowledgement and a custom message in one, a
// reliable run with a gap, a ping, a connection-id answer, refusals, a
// handshake hello and a cut packet) as the starting corpus of the link
// datagram fuzz target, each behind its mode byte and length.

#include <string>
#include <vector>

#include "support/PipeDevice.h"
#include "support/SeedFile.h"

namespace {

using gametest::PacketWriter;

std::vector<std::uint8_t> Input(std::uint8_t mode, const std::vector<std::vector<std::uint8_t>>& datagrams)
{
    std::vector<std::uint8_t> input = {mode};
    for (const auto& datagram : datagrams) {
        input.push_back(static_cast<std::uint8_t>(datagram.size()));
        input.push_back(static_cast<std::uint8_t>(datagram.size() >> 8));
        input.insert(input.end(), datagram.begin(), datagram.end());
    }
    return input;
}

bool Write(const std::string& folder, const std::string& name, std::uint8_t mode,
           const std::vector<std::vector<std::uint8_t>>& datagrams)
{
    const std::vector<std::uint8_t> input = Input(mode, datagrams);
    return gametest::WriteSeedFile(folder, name, input);
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    PacketWriter both;
    both.Unreliable().U8(2).U32(0).U32(0).U32(1);
    both.Unreliable().Custom({1, 2, 3});
    const auto reliable = [](std::uint32_t sequence, std::uint8_t value) {
        return PacketWriter().Reliable(sequence, 0, 1).Custom({value}).bytes;
    };
    bool ok = Write(folder, "ack_and_custom", 0, {both.bytes});
    ok &= Write(folder, "reliable_gap", 0, {reliable(0, 1), reliable(2, 3), reliable(1, 2), reliable(1, 2)});
    ok &= Write(folder, "ping_to_client", 2, {PacketWriter().Unreliable().U8(1).U32(0).U32(40).bytes});
    ok &= Write(folder, "assign_online", 6,
                {PacketWriter().Reliable(0).U8(5).U8(3).U32(1700000000).U32(3400000000u).U8(3).bytes,
                 reliable(1, 60)});
    ok &= Write(folder, "requests", 0,
                {PacketWriter().Reliable(0).U8(3).bytes, PacketWriter().Reliable(1).U8(4).U32(77).bytes,
                 PacketWriter().Reliable(2).U8(8).bytes});
    ok &= Write(folder, "refusals", 2, {PacketWriter().Reliable(0).U8(6).bytes, PacketWriter().Reliable(1).U8(7).bytes});
    ok &= Write(folder, "hello", 1, {PacketWriter().Unreliable().U8(10).U8(1).U32(1).U32(2).U32(3).U32(4).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).bytes});
    ok &= Write(folder, "tagged_garbage", 1, {std::vector<std::uint8_t>(48, 0x5A)});
    ok &= Write(folder, "cut", 0, {PacketWriter().Unreliable().U8(9).U16(200).U8(1).bytes});
    return ok ? 0 : 1;
}
