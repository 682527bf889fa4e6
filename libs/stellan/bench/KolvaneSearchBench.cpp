// A listing search's answer of 1,000 rooms as the lobby takes it (parse, one
// room core per room, the listing replaced), beside the plain parse of the
// same body, which is only the first part of the work (a self-check: both
// times, no ratio). The case is the worst frame of a room listing.

#include <benchmark/benchmark.h>

#include <string>

#include "kolvane/RoomSearch.h"
#include "support/OfflineLobby.h"
#include "support/RoomJsonBuilder.h"
#include "webmoor/Json.h"

namespace {

std::string ThousandRooms()
{
    std::string body = "[";
    for (int n = 0; n < 1000; ++n) {
        const std::string id = std::to_string(n);
        body += (n ? "," : "") + kolvanetest::RoomJsonBuilder("room-" + id)
                                     .Server("lobby" + std::to_string(n % 8) + ".example", 7001)
                                     .Owner("x:owner" + id)
                                     .Member("x:owner" + id)
                                     .Member("x:guest" + id)
                                     .Set("name", "Docks " + id)
                                     .Set("capacity", 8)
                                     .Set("map", "docks")
                                     .Text();
    }
    return body + "]";
}

void BM_ProcessSearchResult(benchmark::State& state)
{
    const std::string body = ThousandRooms();
    kolvanetest::OfflineLobby lobby;
    lobby.Initialize(kolvane::LobbySettings(), kolvane::Token(), kolvane::Host(), kolvane::Host(), kolvane::Host(),
                     "cid", "x:abc", nullptr);
    for (auto _ : state) {
        lobby.ListRooms(kolvane::Optional<kolvane::RoomFilter>());
        lobby.ApplySearchAnswer(body);
        benchmark::DoNotOptimize(lobby.GetRoomList().size());
        // Deletes the listing replaced by this one, as the next frame would.
        state.PauseTiming();
        lobby.Update();
        state.ResumeTiming();
    }
    state.SetLabel("check=BM_SearchAnswerPlainParse");
}
BENCHMARK(BM_ProcessSearchResult);

void BM_SearchAnswerPlainParse(benchmark::State& state)
{
    const std::string body = ThousandRooms();
    for (auto _ : state) {
        Json::Value parsed;
        benchmark::DoNotOptimize(webmoor::ParseJson(body, parsed));
    }
}
BENCHMARK(BM_SearchAnswerPlainParse);

} // namespace
