// A lobby server's description of a full 64-member room, as the lobby applies
// it: parse plus RoomCore::UpdateFromJson, beside the plain parse of the same
// text, which is only the first part of the work (a self-check: both times,
// no ratio). The member order changes every round (32 shuffles taken in turn), so
// the slot matching does real work each time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kolvane/RoomCore.h"
#include "support/FakeRoomLobby.h"
#include "webmoor/Json.h"

namespace {

std::vector<std::string> ShuffledRoomTexts()
{
    std::vector<int> order(64);
    for (int k = 0; k < 64; ++k)
        order[k] = k;
    std::mt19937 random(162);
    std::vector<std::string> texts;
    for (int round = 0; round < 32; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        std::string text = R"({"success":true,"action":"get_room_info","room_id":"room-42","name":"Docks",)"
                           R"("lobby_host":"lobby.example:7001","lobby_port":7001,"capacity":64,"full":true,)"
                           R"("game_started":false,"IsReady":true,"map":"docks","mode":"ctf",)"
                           R"("owner":{"credential":"player-0","name":"Owner"},"members":[)";
        for (int k = 0; k < 64; ++k) {
            const std::string id = std::to_string(order[k]);
            text += (k ? "," : "") + std::string(R"({"credential":"player-)") + id + R"(","name":"Player )" + id +
                    R"(","client_id":"client-)" + id + R"(","team":")" + (order[k] % 2 ? "red" : "blue") + "\"}";
        }
        texts.push_back(text + "]}");
    }
    return texts;
}

void BM_RoomParseAndUpdate(benchmark::State& state)
{
    const std::vector<std::string> texts = ShuffledRoomTexts();
    kolvanetest::FakeRoomLobby lobby;
    lobby.LogIn("player-7");
    kolvane::RoomCore* room = lobby.rooms.CreateRoom(&lobby);
    std::size_t round = 0;
    for (auto _ : state) {
        Json::Value object;
        webmoor::ParseJson(texts[round++ % texts.size()], object);
        if (room->UpdateFromJson(object) != kolvane::kSuccess)
            state.SkipWithError("update failed");
        benchmark::DoNotOptimize(room);
    }
    state.SetLabel("check=BM_RoomPlainParse");
}
BENCHMARK(BM_RoomParseAndUpdate);

void BM_RoomPlainParse(benchmark::State& state)
{
    const std::vector<std::string> texts = ShuffledRoomTexts();
    std::size_t round = 0;
    for (auto _ : state) {
        Json::Value object;
        webmoor::ParseJson(texts[round++ % texts.size()], object);
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_RoomPlainParse);

} // namespace
