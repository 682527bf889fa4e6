// A leaderboard service's list answer, turned into JSON text as GetResponse
// does for a JSON body, parsed and read by ReadEntryPage into one page that
// every run reuses. No exception may escape; a page that does not reach its
// list keeps the entries of the run before; one that does holds exactly the
// elements that read before the first failure; no entry's attributes hold one
// of the five members the entry reads itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kolvane/LeaderboardRecords.h"
#include "kolvane/MemberReaders.h"
#include "kolvane/api/Service.h"
#include "webmoor/Json.h"

namespace {

using kolvane::kSuccess;
using kolvane::Result;

const char kData[] = "data";

// Whether the page's readers get as far as a list that is not null.
bool ReachesList(const webmoor::Json::Value& value)
{
    std::string text;
    std::int32_t number = 0;
    if (kolvane::ReadStringMember(value, {"id", &text}) != kSuccess ||
        kolvane::ReadStringMember(value, {"created", &text}) != kSuccess ||
        kolvane::ReadIntMember(value, {"total_entries", &number}) != kSuccess)
        return false;
    const webmoor::Json::Value* data = value.find(kData, kData + 4);
    return data && !data->isNull();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static kolvane::leaderboard::EntryPage page;
    const std::string body(reinterpret_cast<const char*>(data), size);
    kolvane::api::Service api;
    std::string text;
    if (api.ConvertResponse("application/json", body, text) != kSuccess)
        return 0;
    webmoor::Json::Value parsed;
    if (webmoor::ParseJson(text, parsed) != webmoor::kSuccess)
        return 0;
    const std::size_t before = page.entries.size();
    const Result result = kolvane::leaderboard::ReadEntryPage(parsed, page);
    if (!ReachesList(parsed)) {
        if (result == kSuccess || page.entries.size() != before)
            std::abort();
    } else {
        const webmoor::Json::Value& list = *parsed.find(kData, kData + 4);
        std::size_t readable = 0;
        std::size_t elements = 0;
        bool failed = false;
        for (auto it = webmoor::JsonBegin(list); it != webmoor::JsonEnd(list); ++it, ++elements) {
            kolvane::leaderboard::Entry entry{};
            if (!failed && !it->isNull() && kolvane::leaderboard::ReadEntry(*it, entry) == kSuccess)
                ++readable;
            else
                failed = true;
        }
        if (page.entries.size() != readable || (result == kSuccess) != (readable == elements))
            std::abort();
    }
    static const char* const kFixed[] = {"index", "rank", "score", "display_name", "credential"};
    for (const kolvane::leaderboard::Entry& entry : page.entries)
        for (const char* name : kFixed)
            if (entry.attributes.Contains(name))
                std::abort();
    return 0;
}
