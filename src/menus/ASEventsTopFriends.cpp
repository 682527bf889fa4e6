/*
 * Carries a menu's request for scores out and its result back in two separate steps.
 * askForUserTopFriends only starts the retrieval and hands nothing back to the script.
 * sendUserTopFriendsReady takes the page of entries, builds one script object per friend and sends
 * the list under USER_TOP_FRIENDS_READY. Scores and veteran ranks arrive as text, so both pass
 * through WholeNumber on the way.
 */
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"

#include "kolvane/LeaderboardRecords.h"
#include "online/LeaderboardManager.h"
#include "shell/Application.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

// The friends' best scores on the multiplayer hub: asked of the leaderboard
// manager, whose finished request answers the current menu movie.

namespace {

constexpr std::size_t kTopFriendsShown = 10;

// A leaderboard value read as a whole number: its text's number, cut
// toward zero and held to 32 bits; 0 for text that is no number.
double WholeNumber(const webmoor::CustomArgument& value)
{
    if (!value.IsValid() || value.IsJson())
        return 0.0;
    const double number = std::strtod(value.GetText().c_str(), nullptr);
    // strtod also accepts texts such as "inf" and "nan", and a NaN would slip through both
    // comparisons below.
    if (!std::isfinite(number))
        return 0.0;
    const double lowest = std::numeric_limits<std::int32_t>::min();
    const double highest = std::numeric_limits<std::int32_t>::max();
    // Held to the range before the cut: "-3.7" gives -3 and "5000000000" gives 2147483647.
    return std::trunc(number < lowest ? lowest : (number > highest ? highest : number));
}

} // namespace

void sendUserTopFriendsReady(const kolvane::leaderboard::EntryPage& page)
{
    EventAnswer answer(EventAnswer::CurrentMovie());
    vantle::ASArray* friends = answer.List();
    if (friends == nullptr)
        return;
    // A shorter page is sent whole, and an empty one still answers, with an empty list.
    const std::size_t count = page.entries.size() < kTopFriendsShown ? page.entries.size() : kTopFriendsShown;
    for (std::size_t i = 0; i < count; ++i) {
        const kolvane::leaderboard::Entry& entry = page.entries[i];
        vantle::ASObject* item = answer.NewObject();
        if (item == nullptr)
            return;
        const vantle::ASValue value = menuanswer::Object(item);
        item->setMember(vantle::String("id"), menuanswer::Text(entry.credential));
        item->setMember(vantle::String("friendName"),
                        menuanswer::Text(entry.display_name.isSet ? entry.display_name.value : std::string()));
        item->setMember(vantle::String("score"), menuanswer::Number(WholeNumber(entry.score)));
        item->setMember(vantle::String("rank"), menuanswer::Number(entry.rank));
        // An entry may lack this attribute; its icon number is then 0.
        const auto veteran = entry.attributes.Find("VeteranRank");
        item->setMember(vantle::String("rankIcon"),
                        menuanswer::Number(veteran == entry.attributes.end() ? 0.0 : WholeNumber(veteran->second)));
        friends->pushBack(value);
    }
    answer.Succeed("USER_TOP_FRIENDS_READY");
}

void askForUserTopFriends(const vantle::ASNativeEventState&)
{
    if (Application* app = Application::s_instance)
        app->m_onlineServices.GetLeaderboardManager().LeaderboardRetrievalTopFriends();
}
