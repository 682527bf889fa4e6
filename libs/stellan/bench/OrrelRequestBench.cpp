// What a synchronous request of the online-services layer costs: 200 GETs of
// 1 KiB through a service manager's queue, ticked every 100 ms (the layer's
// period) and every 1 ms, beside plain libcurl doing the same GETs on one
// reused handle. The tick dominates; the ratio tells callers what they wait.

#include <benchmark/benchmark.h>

#include <string>

#include "CurlEasyPeer.h"
#include "orrel/BaseServiceManager.h"
#include "support/LoopbackHttpServer.h"
#include "support/OrrelThreadDriver.h"

namespace {

constexpr int kRequests = 200;

webmoortest::LoopbackHttpServer& Server()
{
    static webmoortest::LoopbackHttpServer* server = [] {
        auto* s = new webmoortest::LoopbackHttpServer();
        webmoortest::Route small;
        small.body = std::string(1024, 's');
        s->SetRoute("/data/small", small);
        return s;
    }();
    return *server;
}

class BenchServiceManager : public orrel::BaseServiceManager
{
public:
    BenchServiceManager() : BaseServiceManager("bench") {}
};

void SynchronousGets(benchmark::State& state, std::uint32_t tickMs)
{
    BenchServiceManager manager;
    orreltest::OrrelThreadDriver driver([&manager] { manager.Update(); }, tickMs);
    const std::string url = Server().Url("/data/small");
    std::string body;
    for (auto _ : state)
        for (int i = 0; i < kRequests; ++i) {
            auto* request = new orrel::ServiceRequest();
            request->url = url;
            if (manager.SendAndWaitForString(request, body) != 0 || body.size() != 1024)
                state.SkipWithError("a request failed");
        }
}

void BM_OrrelSynchronousGetsTick100ms(benchmark::State& state)
{
    state.SetLabel("peer=BM_CurlEasyGets");
    SynchronousGets(state, 100);
}
BENCHMARK(BM_OrrelSynchronousGetsTick100ms)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OrrelSynchronousGetsTick1ms(benchmark::State& state)
{
    state.SetLabel("peer=BM_CurlEasyGets");
    SynchronousGets(state, 1);
}
BENCHMARK(BM_OrrelSynchronousGetsTick1ms)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CurlEasyGets(benchmark::State& state)
{
    benchpeer::CurlEasyGets(state, Server().Url("/data/small"), kRequests);
}
BENCHMARK(BM_CurlEasyGets)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
