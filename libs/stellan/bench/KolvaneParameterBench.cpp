// The parameter data of one backend call: 20 parameters whose keys and values
// are 8 to 200 bytes long, a third of them holding bytes that must be escaped,
// added to a request with api::Service::AddParameter (both encoded as form
// values, appended under the request's lock), beside libcurl's
// curl_easy_escape building the same "key=value&..." text (the ParameterHelpers
// tests check on the wire that both give the same bytes).

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/api/Service.h"
#include "webmoor/UrlRequest.h"
#include "webmoor/Webmoor.h"

namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Deterministic texts: lengths from 8 to 200 bytes, every third pair with
// spaces, "&", "=", "%" and UTF-8 bytes among its letters.
const Parameters& Inputs()
{
    static const Parameters parameters = [] {
        Parameters made;
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFFu;
        };
        const std::string plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~";
        const std::string escaped = "a b&c=d%e/f?g\xC3\xA9h+i:j";
        for (int i = 0; i < 20; ++i) {
            const std::string& alphabet = i % 3 == 0 ? escaped : plain;
            std::string texts[2];
            for (std::string& text : texts) {
                const std::size_t length = 8 + next() % 193;
                for (std::size_t k = 0; k < length; ++k)
                    text += alphabet[next() % alphabet.size()];
            }
            made.emplace_back(texts[0], texts[1]);
        }
        return made;
    }();
    return parameters;
}

std::string CurlData(CURL* easy)
{
    std::string data;
    for (const auto& parameter : Inputs()) {
        if (!data.empty())
            data += '&';
        char* key = curl_easy_escape(easy, parameter.first.data(), static_cast<int>(parameter.first.size()));
        char* value = curl_easy_escape(easy, parameter.second.data(), static_cast<int>(parameter.second.size()));
        data += key;
        data += '=';
        data += value;
        curl_free(key);
        curl_free(value);
    }
    return data;
}

void BM_AddParameters(benchmark::State& state)
{
    state.SetLabel("peer=BM_CurlEscapeParameters");
    webmoor::Webmoor library;
    webmoor::Webmoor::CreationSettings settings;
    kolvane::api::Service api;
    webmoor::UrlRequest request;
    if (library.Initialize(settings) != webmoor::kSuccess || api.Initialize(library) != kolvane::kSuccess ||
        api.CreateRequest(request) != kolvane::kSuccess) {
        state.SkipWithError("no web library");
        return;
    }
    for (auto _ : state) {
        request.Reset();
        for (const auto& parameter : Inputs())
            benchmark::DoNotOptimize(api.AddParameter(request, parameter.first, parameter.second));
    }
}
BENCHMARK(BM_AddParameters);

void BM_CurlEscapeParameters(benchmark::State& state)
{
    CURL* easy = curl_easy_init();
    for (auto _ : state) {
        std::string data = CurlData(easy);
        benchmark::DoNotOptimize(data.data());
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_CurlEscapeParameters);

} // namespace
