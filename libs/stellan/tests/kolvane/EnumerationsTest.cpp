#include <gtest/gtest.h>

#include <string>

#include "kolvane/Enumerations.h"
#include "kolvane/PathSegment.h"

using namespace kolvane;

namespace {

template <typename E>
E Value(std::uint32_t value)
{
    return static_cast<E>(value);
}

} // namespace

TEST(Enumerations, WriteTheirTableTextsAndNothingOutsideTheTable)
{
    const struct
    {
        std::string text;
        const char* expected;
    } rows[] = {
        {social::ToString(social::EventStatus::Unstarted), "unstarted"},
        {social::ToString(social::EventStatus::Started), "started"},
        {social::ToString(social::EventStatus::Ended), "ended"},
        {social::ToString(Value<social::EventStatus>(3)), ""},
        {social::ToString(social::TournamentType::AwardByRank), "award_by_rank"},
        {social::ToString(Value<social::TournamentType>(5)), "award_by_rank"},
        {social::ToString(Value<social::RequestStatus>(9)), "rejected"},
        {social::ToString(Value<social::OnlineFilter>(4)), "true"},
        {social::ToString(Value<social::GameFilter>(9)), "mygame"},
        {social::ToString(social::GroupMembership::Open), "open"},
        {social::ToString(social::GroupMembership::OwnerApproved), "owner_approved"},
        {social::ToString(social::GroupMembership::MemberApproved), "member_approved"},
        {social::ToString(Value<social::GroupMembership>(3)), ""},
        {social::ToString(social::WallSortType::Chronological), "chronological"},
        {social::ToString(social::WallSortType::Popularity), "popularity"},
        {social::ToString(Value<social::WallSortType>(2)), ""},
        {social::ToString(social::WallTargetType::Group), "groups"},
        {social::ToString(social::WallTargetType::Account), "accounts"},
        {social::ToString(social::WallTargetType::Event), "events"},
        {social::ToString(social::WallTargetType::GameObject), "game_objects"},
        {social::ToString(Value<social::WallTargetType>(4)), ""},
        {social::ToString(social::ImportType::Profile), "profile"},
        {social::ToString(social::ImportType::Friends), "friends"},
        {social::ToString(Value<social::ImportType>(2)), ""},
        {social::ToString(social::ConnectionType::Friend), "friend"},
        {social::ToString(social::ConnectionType::Neighbor), "neighbor"},
        {social::ToString(Value<social::ConnectionType>(0xFFFFFFFFu)), ""},
        {messaging::ToString(messaging::Transport::C2dm), "c2dm"},
        {messaging::ToString(messaging::Transport::Gcm), "gcm"},
        {messaging::ToString(messaging::Transport::Apns), "apns"},
        {messaging::ToString(messaging::Transport::Inbox), "inbox"},
        {messaging::ToString(messaging::Transport::Secured), "secured"},
        {messaging::ToString(Value<messaging::Transport>(5)), ""},
        {leaderboard::ToString(leaderboard::ReplaceScoreIf::Lower), "lower"},
        {leaderboard::ToString(leaderboard::ReplaceScoreIf::Higher), "higher"},
        {leaderboard::ToString(Value<leaderboard::ReplaceScoreIf>(7)), "higher"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, row.text);
}

TEST(Enumerations, ListsAndOptionalTexts)
{
    EXPECT_EQ("", JoinList({}));
    EXPECT_EQ("a", JoinList({"a"}));
    EXPECT_EQ("a,,b c", JoinList({"a", "", "b c"}));
    Optional<std::string> unset;
    unset.value = "x";
    EXPECT_EQ("x", ValueOf(unset));
    EXPECT_EQ("y", ValueOf(Optional<std::string>("y")));
}

TEST(PathSegments, KeepPcharsEncodeTheRestAndRefuseDotsAndEmpty)
{
    const struct
    {
        std::string segment;
        const char* encoded;
    } rows[] = {
        {"a b/c?d#e%", "a%20b%2Fc%3Fd%23e%25"},
        {"x:abc@h", "x:abc@h"},
        {"k=v&w", "k=v&w"},
        {"!$'()*+,;", "!$'()*+,;"},
        {"-._~AZaz09", "-._~AZaz09"},
        {"\xC3\xA9", "%C3%A9"},
        {std::string("\0\x7F\x20", 3), "%00%7F%20"},
        {"...", "..."},
        {".a", ".a"},
    };
    for (const auto& row : rows) {
        std::string out = "p/";
        EXPECT_EQ(kSuccess, EncodePathSegment(row.segment, out)) << row.encoded;
        EXPECT_EQ(std::string("p/") + row.encoded, out);
    }
    for (const char* refused : {"", ".", ".."}) {
        std::string out = "p/";
        EXPECT_EQ(kErrorInvalidArgument, EncodePathSegment(refused, out)) << refused;
        EXPECT_EQ("p/", out);
    }
}
