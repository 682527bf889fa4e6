#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kolvane/Enumerations.h"
#include "kolvane/Optional.h"
#include "kolvane/Result.h"
#include "webmoor/CustomArgument.h"
#include "webmoor/CustomAttributeList.h"
#include "webmoor/Json.h"

// The leaderboard service's option records, the entries of its list answers
// and their readers.
namespace kolvane {
namespace leaderboard {

struct RangeOptions
{
    // The index of the first entry wanted.
    Optional<std::uint32_t> offset;
    // The most entries wanted.
    Optional<std::uint32_t> limit;
};

struct RetrievalOptions
{
    Optional<std::uint32_t> offset;
    Optional<std::uint32_t> limit;
    // The credential of the account the call is about: the last path segment.
    Optional<std::string> account;
};

struct PostEntryOptions
{
    Optional<ReplaceScoreIf> replace_score_if;
    Optional<std::string> display_name;
    // The credential of the account whose entry is posted (unset: "me").
    Optional<std::string> account;
    // Sent as "credential" only when account names another account than "me".
    Optional<std::string> credential;
    Optional<std::string> expiration_date;
    Optional<std::uint32_t> expiration_duration;
    // Further values posted with the entry, one parameter each; a name the
    // call sends itself is refused.
    webmoor::CustomAttributeList attributes;
};

struct UpdatingOptions
{
    Optional<ReplaceScoreIf> replace_score_if;
    Optional<std::string> display_name;
    // Sent only when the updated account is not "me".
    Optional<std::string> credential;
    webmoor::CustomAttributeList attributes;
};

// One entry of a list answer.
struct Entry
{
    std::int32_t index = 0;
    std::int32_t rank = 0;
    webmoor::CustomArgument score;
    Optional<std::string> display_name;
    std::string credential;
    // Every other member that is not null, by its name.
    webmoor::CustomAttributeList attributes;
};

// The answer of every list call.
struct EntryPage
{
    std::string id;
    std::string created;
    // The number of entries of the whole leaderboard.
    std::int32_t total_entries = 0;
    // The page's entries, in answer order.
    std::vector<Entry> entries;
};

// The readers stop at the first member that fails and answer its code
// (0x80000003 for a value that is not an object or a required member that is
// null, 0x80000002 for one that is missing or of another type); what was read
// before stays in the record. None throws.

// "id", "created", "total_entries", then "data" through ReadEntryList.
Result ReadEntryPage(const webmoor::Json::Value& object, EntryPage& page);
// Empties entries, then reads the value's elements in order (an array's
// elements, an object's member values; any other value has none): a null
// element ends the list with 0x80000003, an entry that does not read with its
// code; the entries read before stay.
Result ReadEntryList(const webmoor::Json::Value& value, std::vector<Entry>& entries);
// "index", "rank", "score", "display_name", "credential", then every other
// member that is not null into attributes (a name met again replaces its
// value).
Result ReadEntry(const webmoor::Json::Value& object, Entry& entry);

} // namespace leaderboard
} // namespace kolvane
