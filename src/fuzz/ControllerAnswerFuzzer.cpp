// The game controller's answer to the welcome, as the online services read
// it before the game transport starts: any bytes give one of the three
// readings, and only an accepted one sets a port (never 0) and an id (never
// the refusal's); its port and id written back read the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/MatchWelcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 12)
        return 0;
    std::uint16_t port = 0;
    std::uint32_t id = 0;
    const MatchWelcome::Answer answer = MatchWelcome::ReadAnswer(data, size, port, id);
    if (answer != MatchWelcome::Answer::Accepted) {
        if (port != 0 || id != 0)
            std::abort();
        return 0;
    }
    if (port == 0 || id == MatchWelcome::kRefusedConnection)
        std::abort();
    const std::string again = std::to_string(port) + "|" + std::to_string(id);
    std::uint16_t port2 = 0;
    std::uint32_t id2 = 0;
    if (MatchWelcome::ReadAnswer(again.data(), again.size(), port2, id2) != MatchWelcome::Answer::Accepted ||
        port2 != port || id2 != id)
        std::abort();
    return 0;
}
