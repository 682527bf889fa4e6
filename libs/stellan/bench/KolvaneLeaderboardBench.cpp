// One leaderboard list answer of 1,000 entries with three further members
// each (about 150 KB, the largest list the game reads in one frame): parsed and
// read by ReadEntryPage, beside JsonCpp's own parse and a hand-written loop
// that copies the same members into the same records with no checks beyond
// the member types.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "kolvane/LeaderboardRecords.h"
#include "support/LeaderboardPageBuilder.h"
#include "webmoor/Json.h"

namespace {

const std::string& Page()
{
    static const std::string page = kolvanetest::LeaderboardPage(1000, 3);
    return page;
}

webmoor::CustomArgument Argument(const Json::Value& value)
{
    if (value.isString())
        return webmoor::CustomArgument(value.asString());
    if (value.isInt())
        return webmoor::CustomArgument(static_cast<std::int32_t>(value.asInt()));
    if (value.isDouble())
        return webmoor::CustomArgument(value.asDouble());
    return webmoor::CustomArgument(value.toStyledString(), webmoor::CustomArgument::kJson);
}

void BM_ReadEntryPage(benchmark::State& state)
{
    state.SetLabel("peer=BM_JsonCppEntryLoop");
    for (auto _ : state) {
        webmoor::Json::Value value;
        kolvane::leaderboard::EntryPage page;
        if (webmoor::ParseJson(Page(), value) != webmoor::kSuccess ||
            kolvane::leaderboard::ReadEntryPage(value, page) != kolvane::kSuccess || page.entries.size() != 1000) {
            state.SkipWithError("the page did not read");
            return;
        }
        benchmark::DoNotOptimize(page.entries.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Page().size()));
}
BENCHMARK(BM_ReadEntryPage);

void BM_JsonCppEntryLoop(benchmark::State& state)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value value;
        std::string errors;
        if (!reader->parse(Page().data(), Page().data() + Page().size(), &value, &errors)) {
            state.SkipWithError("the page did not parse");
            return;
        }
        kolvane::leaderboard::EntryPage page;
        page.id = value["id"].asString();
        page.created = value["created"].asString();
        page.total_entries = value["total_entries"].asInt();
        for (const Json::Value& element : value["data"]) {
            kolvane::leaderboard::Entry entry;
            entry.index = element["index"].asInt();
            entry.rank = element["rank"].asInt();
            entry.score = Argument(element["score"]);
            if (element["display_name"].isString())
                entry.display_name.Set(element["display_name"].asString());
            entry.credential = element["credential"].asString();
            for (auto it = element.begin(); it != element.end(); ++it) {
                const std::string name = it.name();
                if (name != "index" && name != "rank" && name != "score" && name != "display_name" &&
                    name != "credential" && !it->isNull())
                    entry.attributes.Add(name, Argument(*it));
            }
            page.entries.push_back(std::move(entry));
        }
        benchmark::DoNotOptimize(page.entries.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Page().size()));
}
BENCHMARK(BM_JsonCppEntryLoop);

} // namespace
