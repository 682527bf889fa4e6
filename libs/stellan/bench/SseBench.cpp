// Parsing an event stream: 8 MiB of events fed in pieces of 1 to 4 KiB, beside
// a baseline that only splits the same bytes at LF.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ServerSideEventParser.h"

namespace {

const std::vector<std::string>& Pieces()
{
    static const std::vector<std::string> pieces = [] {
        std::string stream;
        for (int i = 0; stream.size() < 8u * 1024u * 1024u; ++i)
            stream += "event: update\nid: " + std::to_string(i) + "\ndata: {\"score\":" + std::to_string(i * 7) +
                      ",\"name\":\"player name of some length\"}\n\n";
        std::vector<std::string> cut;
        std::uint32_t state = 99;
        for (std::size_t at = 0; at < stream.size();) {
            state = state * 1103515245u + 12345u;
            const std::size_t size = 1024 + (state >> 8) % 3073;
            cut.push_back(stream.substr(at, size));
            at += size;
        }
        return cut;
    }();
    return pieces;
}

void BM_ServerSideEventParserFeed(benchmark::State& state)
{
    state.SetLabel("check=BM_SplitAtLineFeed");
    for (auto _ : state) {
        webmoor::ServerSideEventParser parser;
        webmoor::ServerSideEvent event;
        for (const std::string& piece : Pieces()) {
            parser.Feed(piece);
            while (parser.PopEvent(event) == webmoor::kSuccess)
                benchmark::DoNotOptimize(event.GetData().size());
        }
    }
}
BENCHMARK(BM_ServerSideEventParserFeed)->Unit(benchmark::kMillisecond);

void BM_SplitAtLineFeed(benchmark::State& state)
{
    for (auto _ : state) {
        std::string line;
        std::size_t lines = 0;
        for (const std::string& piece : Pieces()) {
            std::size_t start = 0;
            for (std::size_t end; (end = piece.find('\n', start)) != std::string::npos; start = end + 1) {
                line.append(piece, start, end - start);
                ++lines;
                line.clear();
            }
            line.append(piece, start, std::string::npos);
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_SplitAtLineFeed)->Unit(benchmark::kMillisecond);

} // namespace
