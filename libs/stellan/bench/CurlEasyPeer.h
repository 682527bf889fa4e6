#pragma once

// The plain-libcurl peer of the transfer benchmarks: GETs of one URL, one after
// another on one reused easy handle (keep-alive), each body collected.

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <string>

namespace benchpeer {

inline std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

inline void CurlEasyGets(benchmark::State& state, const std::string& url, int requests)
{
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (auto _ : state)
        for (int i = 0; i < requests; ++i) {
            body.clear();
            curl_easy_perform(easy);
        }
    curl_easy_cleanup(easy);
}

} // namespace benchpeer
