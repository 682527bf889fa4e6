// Writes the starting corpus of the UDP datagram fuzz target: discovery
// requests and answers (well-formed, cut, with a lying length), connect
// datagrams, handshake hellos and link packets, for each role.

#include <string>
#include <vector>

#include "multiplayer/CWlanIPhone.h"
#include "settings/MultiplayerMatchSettings.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/PipeDevice.h"
#include "support/SeedFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pairs one datagram with the number of the sender it comes from; a vector of these is a whole
// seed, in arrival order.
struct From
{
    std::uint8_t sender;
    Bytes bytes;
};

// Flattens the datagrams behind one role byte. Each gets its sender, a 16-bit length with the low
// byte first, then its bytes, so the 9-byte connect from sender 3 becomes 3, 9, 0 and the nine
// bytes. A datagram must stay below 65536 bytes, as higher length bits are dropped.
bool Write(const std::string& folder, const std::string& name, std::uint8_t role, const std::vector<From>& datagrams)
{
    Bytes input = {role};
    for (const From& datagram : datagrams) {
        input.push_back(datagram.sender);
        input.push_back(static_cast<std::uint8_t>(datagram.bytes.size()));
        input.push_back(static_cast<std::uint8_t>(datagram.bytes.size() >> 8));
        input.insert(input.end(), datagram.bytes.begin(), datagram.bytes.end());
    }
    return gametest::WriteSeedFile(folder, name, input);
}

// The declared length is passed apart from the text so that the two can disagree. The name follows
// the text with no separator, which leaves the declared length as the only mark of where it
// starts.
Bytes Answer(const std::string& text, std::uint32_t declared, const std::string& name)
{
    gametest::PacketWriter answer;
    answer.U32(0x00051280).U16(0).U32(declared);
    answer.bytes.insert(answer.bytes.end(), text.begin(), text.end());
    answer.bytes.insert(answer.bytes.end(), name.begin(), name.end());
    return answer.bytes;
}

// Fills all 16 nonce bytes with the same value, so two calls with equal arguments give identical
// datagrams.
Bytes Hello(std::uint8_t nonce)
{
    gametest::PacketWriter hello;
    hello.Unreliable().U8(10).U8(1);
    for (int i = 0; i < 16; ++i)
        hello.U8(nonce);
    // Zeros to the challenge's size, as the link pads it.
    for (int i = 0; i < 32; ++i)
        hello.U8(0);
    return hello.bytes;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    Bytes discovery(CWlanIPhone::kDiscoveryRequestSize, 0);
    discovery[0] = 0x80;
    discovery[1] = 0x12;
    discovery[2] = 0x05;
    const Bytes connect = {0, 0, 0, 0, 0, 0, 'A', 'd', 'a'};
    // The settings text as a server writes it.
    WorldSynchronizer::s_mapWorldIds = {MultiplayerMatchSettings::kDefaultWorldId};
    char text[256] = {};
    const std::int32_t textLength = MultiplayerMatchSettings().WriteToGameParam(text, sizeof(text));
    // A zero or negative result gives an empty text; cast directly, a negative one would turn into
    // a huge size.
    const std::string settings(text, textLength > 0 ? static_cast<std::size_t>(textLength) : 0);
    const Bytes ping = gametest::PacketWriter().Unreliable().U8(1).U32(0).U32(0).bytes;
    const Bytes custom = gametest::PacketWriter().Reliable(0).Custom({1, 2, 3}).bytes;
    // Sender 1 repeats the same hello after sender 2 has sent its own, and sender 2's custom
    // packet comes after its hello.
    bool ok = Write(folder, "server_discovery_and_hellos", 0,
                    {{1, discovery}, {1, Hello(1)}, {2, Hello(2)}, {1, Hello(1)}, {3, connect}, {2, custom}});
    // No sender says hello in this seed, so the packets come without a handshake before them.
    ok &= Write(folder, "server_requests", 0,
                {{0, gametest::PacketWriter().Reliable(0).U8(3).bytes}, {1, ping}, {2, Bytes(14, 0)}});
    // Two hosts answer with true lengths, then link packets come from sender 0 and from sender 2,
    // which never answered.
    ok &= Write(folder, "client_answer_then_link", 1,
                {{0, Answer(settings, static_cast<std::uint32_t>(settings.size()), "Host")},
                 {1, Answer(settings, static_cast<std::uint32_t>(settings.size()), "Other")},
                 {0, ping},
                 {0, custom},
                 {2, custom}});
    // In turn: a text without its closing zero, 4000 bytes declared over a text of two, a header
    // that stops inside the length field, and a text that is just a zero with no name.
    ok &= Write(folder, "client_bad_answers", 2,
                {{0, Answer("abc", 3, "no zero")},
                 {1, Answer(std::string("a\0", 2), 4000, "long")},
                 {2, Bytes{0x80, 0x12, 0x05, 0x00, 0, 0, 1}},
                 {3, Answer(std::string("\0", 1), 1, "")}});
    return ok ? 0 : 1;
}
