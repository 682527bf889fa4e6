// The tests' loopback relay as a program of its own, between two programs
// of the game that a shell script starts: the client is told the relay's
// port for the host's, and the relay carries datagrams both ways, losing
// 10 %, duplicating 20 % and holding some back by up to 50 ms so that later
// ones overtake them (seeded, so that a run repeats its draws).
//
//   loopback_relay <host port> <seed>
//
// It prints its own port first, then relays until SIGTERM or SIGINT, and
// then prints what it did ("lost N duplicated N reordered N") and ends
// with 0. It gives up with 1 after ten minutes, should nobody stop it.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "support/LoopbackRelay.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void Stop(int) { g_stop = 1; }

constexpr std::uint64_t kGiveUpMs = 10 * 60 * 1000;

// The relay's clock: milliseconds of the steady wall clock.
std::uint64_t NowMs()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const unsigned long port = argc == 3 ? std::strtoul(argv[1], &end, 10) : 0;
    if (argc != 3 || *end != '\0' || port == 0 || port > 65535) {
        std::fprintf(stderr, "usage: loopback_relay <host port> <seed>\n");
        return 2;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    gametest::LoopbackRelay relay(static_cast<std::uint16_t>(port), seed);
    if (!relay.IsOpen()) {
        std::fprintf(stderr, "loopback_relay: no socket\n");
        return 3;
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    std::printf("%u\n", static_cast<unsigned>(relay.Port()));
    std::fflush(stdout);
    const std::uint64_t start = NowMs();
    while (!g_stop) {
        if (NowMs() - start > kGiveUpMs) {
            std::fprintf(stderr, "loopback_relay: nobody stopped it\n");
            return 1;
        }
        relay.Pump(NowMs());
        ::usleep(500);
    }
    std::printf("lost %u duplicated %u reordered %u\n", relay.lost, relay.duplicated, relay.reordered);
    return 0;
}
