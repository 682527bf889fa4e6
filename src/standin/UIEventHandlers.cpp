#include "standin/UIEventHandlers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "kolvane/LeaderboardRecords.h"
#include "online/MenuAnswer.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

namespace {

constexpr std::size_t kTopFriendsShown = 10;

// A leaderboard value read as a whole number: its text's number, cut
// toward zero and held to 32 bits; 0 for text that is no number.
double WholeNumber(const webmoor::CustomArgument& value)
{
    if (!value.IsValid() || value.IsJson())
        return 0.0;
    const double number = std::strtod(value.GetText().c_str(), nullptr);
    if (!std::isfinite(number))
        return 0.0;
    const double lowest = std::numeric_limits<std::int32_t>::min();
    const double highest = std::numeric_limits<std::int32_t>::max();
    return std::trunc(number < lowest ? lowest : (number > highest ? highest : number));
}

void SetText(vantle::ASObject& object, const char* name, const std::string& text)
{
    vantle::ASValue value;
    value.setString(vantle::String(text.c_str()));
    object.setMember(vantle::String(name), value);
}

void SetNumber(vantle::ASObject& object, const char* name, double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    object.setMember(vantle::String(name), value);
}

} // namespace

void sendUserTopFriends(const kolvane::leaderboard::EntryPage& page)
{
    vantle::RenderFX* movie = TopMenuMovie();
    if (movie == nullptr)
        return;
    vantle::Player* player = movie->getPlayer();
    vantle::ASArray* friends = vantle::ASArray::create(player);
    vantle::ASValue data;
    data.setObject(friends);
    const std::size_t count = page.entries.size() < kTopFriendsShown ? page.entries.size() : kTopFriendsShown;
    for (std::size_t i = 0; i < count; ++i) {
        const kolvane::leaderboard::Entry& entry = page.entries[i];
        auto* item = new vantle::ASObject(player);
        vantle::ASValue value;
        value.setObject(item);
        SetText(*item, "id", entry.credential);
        SetText(*item, "friendName", entry.display_name.isSet ? entry.display_name.value : std::string());
        SetNumber(*item, "score", WholeNumber(entry.score));
        SetNumber(*item, "rank", entry.rank);
        const auto veteran = entry.attributes.Find("VeteranRank");
        SetNumber(*item, "rankIcon", veteran == entry.attributes.end() ? 0.0 : WholeNumber(veteran->second));
        friends->setAt(static_cast<std::int32_t>(i), value);
    }
    DispatchMenuAnswer(*movie, "USER_TOP_FRIENDS_READY", data);
}
