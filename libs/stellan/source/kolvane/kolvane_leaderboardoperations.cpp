// The leaderboard service's operations and the readers of its entry pages.
#include "kolvane/LeaderboardRequests.h"
#include "kolvane/MemberReaders.h"
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"

namespace kolvane {

namespace {

template <typename Request, typename Options>
Result RunList(const Leaderboard& handle, const std::string& name, std::uint32_t sortOrder, const Options& options)
{
    return RunOperation<Request>(handle, [&](Request& request) { request.Set(name, sortOrder, options); });
}

} // namespace

Result Leaderboard::RetrieveTop(const std::string& name, std::uint32_t sortOrder)
{
    return RetrieveTop(name, sortOrder, leaderboard::RangeOptions());
}

Result Leaderboard::RetrieveTop(const std::string& name, std::uint32_t sortOrder,
                                const leaderboard::RangeOptions& options)
{
    return RunList<leaderboard::RetrieveTop>(*this, name, sortOrder, options);
}

Result Leaderboard::RetrieveFriends(const std::string& name, std::uint32_t sortOrder)
{
    return RetrieveFriends(name, sortOrder, leaderboard::RangeOptions());
}

Result Leaderboard::RetrieveFriends(const std::string& name, std::uint32_t sortOrder,
                                    const leaderboard::RangeOptions& options)
{
    return RunList<leaderboard::RetrieveFriends>(*this, name, sortOrder, options);
}

Result Leaderboard::RetrieveAround(const std::string& name, std::uint32_t sortOrder)
{
    return RetrieveAround(name, sortOrder, leaderboard::RetrievalOptions());
}

Result Leaderboard::RetrieveAround(const std::string& name, std::uint32_t sortOrder,
                                   const leaderboard::RetrievalOptions& options)
{
    return RunList<leaderboard::RetrieveAround>(*this, name, sortOrder, options);
}

Result Leaderboard::Retrieval(const std::string& name, std::uint32_t sortOrder)
{
    return Retrieval(name, sortOrder, leaderboard::RetrievalOptions());
}

Result Leaderboard::Retrieval(const std::string& name, std::uint32_t sortOrder,
                              const leaderboard::RetrievalOptions& options)
{
    return RunList<leaderboard::Retrieval>(*this, name, sortOrder, options);
}

Result Leaderboard::PostEntry(const std::string& name, std::uint32_t sortOrder, const webmoor::CustomArgument& score)
{
    return PostEntry(name, sortOrder, score, leaderboard::PostEntryOptions());
}

Result Leaderboard::PostEntry(const std::string& name, std::uint32_t sortOrder, const webmoor::CustomArgument& score,
                              const leaderboard::PostEntryOptions& options)
{
    return RunOperation<leaderboard::PostEntry>(
        *this, [&](leaderboard::PostEntry& request) { request.Set(name, sortOrder, score, options); });
}

Result Leaderboard::Updating(const std::string& name, const std::string& account, std::uint32_t sortOrder,
                             const webmoor::CustomArgument& score)
{
    return Updating(name, account, sortOrder, score, leaderboard::UpdatingOptions());
}

Result Leaderboard::Updating(const std::string& name, const std::string& account, std::uint32_t sortOrder,
                             const webmoor::CustomArgument& score, const leaderboard::UpdatingOptions& options)
{
    return RunOperation<leaderboard::Updating>(
        *this, [&](leaderboard::Updating& request) { request.Set(name, account, sortOrder, score, options); });
}

namespace leaderboard {

Result ReadEntry(const webmoor::Json::Value& object, Entry& entry)
{
    Result result = ReadIntMember(object, {"index", &entry.index});
    if (result == kSuccess)
        result = ReadIntMember(object, {"rank", &entry.rank});
    if (result == kSuccess)
        result = ReadTypedTextMember(object, {"score", &entry.score});
    if (result == kSuccess)
        result = ReadOptionalStringMember(object, {"display_name", &entry.display_name});
    if (result == kSuccess)
        result = ReadStringMember(object, {"credential", &entry.credential});
    if (result != kSuccess)
        return result;
    static const char* const kFixed[] = {"index", "rank", "score", "display_name", "credential"};
    for (auto it = webmoor::JsonBegin(object); it != webmoor::JsonEnd(object); ++it) {
        const std::string name = webmoor::JsonIteratorName(it);
        bool fixed = false;
        for (const char* key : kFixed)
            fixed = fixed || name == key;
        webmoor::CustomArgument value;
        if (fixed || webmoor::FromJson(*it, value) != kSuccess)
            continue;
        // A value read again replaces the one held: nothing stale is shown.
        entry.attributes.Remove(name);
        entry.attributes.Add(name, value);
    }
    return kSuccess;
}

Result ReadEntryList(const webmoor::Json::Value& value, std::vector<Entry>& entries)
{
    entries.clear();
    for (auto it = webmoor::JsonBegin(value); it != webmoor::JsonEnd(value); ++it) {
        if (it->isNull())
            return kErrorInvalidState;
        Entry entry{};
        const Result read = ReadEntry(*it, entry);
        if (read != kSuccess)
            return read;
        entries.push_back(std::move(entry));
    }
    return kSuccess;
}

Result ReadEntryPage(const webmoor::Json::Value& object, EntryPage& page)
{
    Result result = ReadStringMember(object, {"id", &page.id});
    if (result == kSuccess)
        result = ReadStringMember(object, {"created", &page.created});
    if (result == kSuccess)
        result = ReadIntMember(object, {"total_entries", &page.total_entries});
    const webmoor::Json::Value* data = nullptr;
    if (result == kSuccess)
        result = detail::FindMember(object, "data", data);
    if (result != kSuccess)
        return result;
    return data->isNull() ? kErrorInvalidState : ReadEntryList(*data, page.entries);
}

} // namespace leaderboard
} // namespace kolvane
