// The news feed's answer to a 1,000-entry Atom document (parsed, its
// entries read, sorted newest first and shaped into the menus' items on a
// menu movie), beside TinyXML's parse of the same document alone: the difference
// is what reading, sorting and shaping add to the parse.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "RegisterCase.h"
#include "online/FeedsManager.h"
#include "support/MenuStage.h"
#include "support/OnlinePages.h"

namespace {

const std::string& Document()
{
    static const std::string document = [] {
        // Summaries longer than the description, entries out of order.
        std::vector<gametest::AtomEntry> entries =
            gametest::AtomDay(2, 0, static_cast<int>(FeedsManager::kMaxEntries), std::string(200, 's'));
        std::reverse(entries.begin(), entries.begin() + entries.size() / 2);
        return gametest::AtomFeed(entries);
    }();
    return document;
}

void ShapedAnswer(benchmark::State& state)
{
    static gametest::MenuStage stage({});
    if (!stage.IsReady()) {
        state.SkipWithError("the menu movie did not load");
        return;
    }
    for (auto _ : state) {
        FeedsManager feeds;
        feeds.HandleAnswer(Document());
        benchmark::DoNotOptimize(feeds.GetOffset());
    }
}

void ParseAlone(benchmark::State& state)
{
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(Document().c_str(), nullptr, TIXML_ENCODING_UTF8);
        benchmark::DoNotOptimize(document.FirstChildElement("feed"));
    }
}

const bool registered = [] {
    // The parse alone is the first part of the answer's work: a self-check.
    benchsupport::RegisterCheck("Feeds/answer_of_a_1000_entry_feed", ShapedAnswer, "Feeds/TinyXML_parse_alone", nullptr,
                                benchmark::kMillisecond);
    benchsupport::Register("Feeds/TinyXML_parse_alone", ParseAlone, "", nullptr, benchmark::kMillisecond);
    return true;
}();

} // namespace
