// Arbitrary text as the feeds service's answer, taken in by the news feed
// on its first page and after a page of ten, with a menu movie listening:
// the entries held stay bounded, every answer's size matches its items,
// and a description is at most 150 bytes, valid UTF-8 whenever its summary
// is.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/FeedsManager.h"
#include "support/MenuStage.h"
#include "support/OnlinePages.h"

namespace {

bool IsUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || (length > 1 && lead < 0xC2) || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

void Check(gametest::MenuStage& stage, const FeedsManager& feeds)
{
    if (feeds.GetEntries().size() > FeedsManager::kMaxEntries)
        std::abort();
    for (const gametest::StageAnswers::Answer& answer : stage.Answers()) {
        const webmoor::Json::Value& items = answer.data["items"];
        if (answer.data["size"].asDouble() != static_cast<double>(items.size()) || !answer.success.asBool())
            std::abort();
        for (const webmoor::Json::Value& item : items)
            if (item["desc"].asString().size() > FeedsManager::kDescriptionBytes)
                std::abort();
    }
    for (const FeedEntry& entry : feeds.GetEntries())
        if (IsUtf8(entry.summary) && !IsUtf8(FeedsManager::Description(entry.summary)))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return 0;
    static gametest::MenuStage stage({"VANTOREL_FEED_READY"});
    if (!stage.IsReady())
        std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::string firstPage = gametest::AtomFeed(gametest::AtomDay(2, 0));

    stage.Clear();
    FeedsManager first;
    first.HandleAnswer(text);
    Check(stage, first);

    stage.Clear();
    FeedsManager later;
    later.HandleAnswer(firstPage);
    if (later.GetOffset() != 10)
        std::abort();
    later.HandleAnswer(text);
    Check(stage, later);
    if (later.GetOffset() < 10)
        std::abort();
    return 0;
}
