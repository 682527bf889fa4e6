// What a whole-asset download through the online-services layer costs: a
// 16 MiB asset fetched with the asset front end's synchronous GetAsset (the
// queue, the layer's 100 ms tick, and the copies from the answer to a string
// and on to the caller's malloc'd block), beside the web library's connection
// downloading the same body from the same loopback TLS server.

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "orrel/Orrel_Quelm.h"
#include "orrel/Vardis.h"
#include "support/FakeOrrelBackend.h"
#include "webmoor/UrlResponse.h"
#include "webmoor/Webmoor.h"

namespace {

constexpr std::size_t kAssetBytes = 16u * 1024u * 1024u;

orreltest::FakeOrrelBackend& Backend()
{
    static orreltest::FakeOrrelBackend* backend = [] {
        orreltest::FakeOrrelBackend* b = orreltest::StartTrustedBackend();
        b->Script("/config/bench", 200, "{\"vardis\":\"" + b->Url("") + "\"}");
        b->Script("/locate", 200, b->Address());
        b->Script("/assets/bench/big", 200, std::string(kAssetBytes, 'a'));
        return b;
    }();
    return *backend;
}

void BM_OrrelQuelmGetAsset16MiB(benchmark::State& state)
{
    state.SetLabel("peer=BM_UrlConnectionGetAsset16MiB");
    orreltest::FakeOrrelBackend& backend = Backend();
    // The device identity the layer makes on its first start stays out of the home folder.
    const std::string home = "/tmp/orrel_asset_bench";
    mkdir(home.c_str(), 0700);
    orrel::DeviceIdentity::SetFolder(home);
    orrel::Vardis::SetLocatorEndpoint(backend.Url(""));
    orrel::Orrel* facade = orrel::Orrel::GetInstance();
    if (facade->Init("bench", false, nullptr, nullptr) != 0) {
        state.SkipWithError("the layer did not start");
        return;
    }
    // The asset service is located once, outside the timed downloads.
    if (facade->GetQuelmFrontEnd().StartQuelm() != 0)
        state.SkipWithError("the asset service was not located");
    for (auto _ : state) {
        void* data = nullptr;
        int size = -1;
        const int result = facade->GetQuelmFrontEnd().GetAsset("big", data, size, -1, -1, false, nullptr, nullptr);
        if (result != 0 || size != static_cast<int>(kAssetBytes))
            state.SkipWithError("the download failed");
        benchmark::DoNotOptimize(data);
        std::free(data);
    }
    orrel::Orrel::DestroyInstance();
    orrel::DeviceIdentity::SetFolder("");
}
BENCHMARK(BM_OrrelQuelmGetAsset16MiB)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_UrlConnectionGetAsset16MiB(benchmark::State& state)
{
    const std::string url = Backend().Url("/assets/bench/big");
    webmoor::Webmoor library;
    library.Initialize();
    webmoor::UrlConnection connection = library.CreateUrlConnection();
    webmoor::UrlRequest request = library.CreateUrlRequest();
    request.SetUrl(url);
    for (auto _ : state) {
        connection.StartRequest(request);
        while (connection.IsRunning())
            webmoor::SleepMs(1);
        std::string body;
        const webmoor::UrlResponse answer = connection.GetUrlResponse();
        if (answer.IsValid())
            answer.GetDataAsString(body);
        if (body.size() != kAssetBytes)
            state.SkipWithError("the download failed");
        benchmark::DoNotOptimize(body.data());
    }
    library.Release();
}
BENCHMARK(BM_UrlConnectionGetAsset16MiB)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
