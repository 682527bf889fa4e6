// The player report after a match: the rank reached by the current
// profile's experience in a table of twenty ranks 1,000 XP apart, the way
// to the next rank, and the credits, with the localised texts of a language
// file of the test's own.

#include "contentkit/LanguageWriter.h"
#include "menus/PlayerReportNative.h"
#include "multiplayer/SyncContext.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "resources/StringTable.h"
#include "support/LanguagePacks.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"
#include "support/NativeCallRecord.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace player_report_test {

using vantle::ASValue;

// The thresholds and the titles are both built from this count, so text 100 + i exists for each
// entry i of the table.
constexpr std::int32_t kRanks = 20;

// A profile holding the experience, veteran rank and credits it is given.
class ReportProfile : public PlayerProfileBase
{
public:
    // Nothing here loads the profile, so its validity flag is set by hand.
    ReportProfile() { m_valid = true; }
    bool IsOnline() const override { return false; }
    void Set(std::int32_t xp, std::int32_t veteran, std::int32_t credits, std::int32_t earned)
    {
        m_currentXp = xp;
        // The veteran rank is narrowed to eight bits, which the values used here, 0 and 3, fit
        // easily.
        m_veteranRank = static_cast<std::int8_t>(veteran);
        m_credits = credits;
        m_creditsEarned = earned;
    }
};

class ReportContext : public SyncContext
{
public:
    // The flag is read at each call, so a test can take the profile away between two reports
    // without changing the current context.
    PlayerProfileBase* GetProfile() override { return withProfile ? &profile : nullptr; }
    const RanksMP& GetRanks() override { return ranks; }

    // Entry i gets title text 100 + i and threshold step * i: with a step of 1000 the first rank
    // starts at 0 and the twentieth at 19000.
    static std::vector<Structs::MPRank> Table(std::int32_t step)
    {
        std::vector<Structs::MPRank> table;
        for (std::int32_t rank = 0; rank < kRanks; ++rank)
            table.push_back({100 + rank, step * rank});
        return table;
    }

    bool withProfile = true;
    ReportProfile profile;
    RanksMP ranks{Table(1000), {}};
};

class PlayerReport : public ::testing::Test
{
protected:
    PlayerReport()
    {
        std::vector<std::pair<std::int32_t, std::string>> titles;
        for (std::int32_t rank = 0; rank < kRanks; ++rank)
            titles.push_back({100 + rank, "Title " + std::to_string(rank + 1)});
        // The pack with one unused text holds position 1, so the report's texts are pack 2. Each
        // size is one past the highest id in use: 119 for the titles, 0x389 for the report. The
        // text takes %s because the number arrives already grouped, as in "1,000 XP to go".
        resources.SetNamed(1, "text_en_lang",
                           contentkit::BuildLanguageFile({gametest::SparseLanguagePack("titles", 120, titles),
                                                          gametest::SparseLanguagePack("one", 1, {}),
                                                          gametest::SparseLanguagePack("report", 0x38A,
                                                                                       {{0x389, "%s XP to go"}})}));
        resources.Mount();
        // An ASSERT cannot stand in a constructor, since it returns a value-less return from a
        // function that must be void; a failed load is therefore only recorded.
        EXPECT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        SyncContext::SetCurrent(&context);
    }
    // The context is a member and still alive while this body runs, so the global pointer is
    // cleared before its target is destroyed.
    ~PlayerReport() override { SyncContext::SetCurrent(nullptr); }

    ASValue Report()
    {
        gametest::PushedCall call(env, {});
        NativeGetPlayerReport(call.fn);
        return call.result;
    }
    // Turns a member into text for comparing. A number is cut, not rounded, two places after the
    // point, so 0.5 goes from "0.500000" to "0.50"; an undefined value, also the outcome when the
    // report is no object, gives "-".
    static std::string Member(const ASValue& object, const char* name)
    {
        ASValue value;
        if (vantle::ASObject* held = object.toObject())
            held->getMember(vantle::String(name), &value);
        if (value.isNumber())
            return std::to_string(value.toNumber()).substr(0, std::to_string(value.toNumber()).find('.') + 3);
        return value.isUndefined() ? "-" : value.toCStr();
    }

    gametest::LogFilterScope filters{false, 0};
    gametest::LevelResources resources;
    StringTable strings;
    ReportContext context;
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    // The environment takes the player's pointer, so the player has to be declared before it.
    vantle::ASEnvironment env{player.get()};
};

TEST_F(PlayerReport, ShowsTheWayToTheNextRank)
{
    struct Case
    {
        std::int32_t xp;
        std::int32_t veteran;
        const char* rank;
        const char* title;
        const char* icon;
        const char* needed;
        const char* percent;
    };
    // With 4250 experience the fifth rank began at 4000 and the next begins at 5000: 750 to go and
    // 250 / 1000 = 0.25 of the way. A veteran's icon is counted past the twenty ranks, 20 + 3 =
    // 23, whatever the rank itself is.
    const Case cases[] = {
        {1500, 0, "2.00", "Title 2", "2.00", "500 XP to go", "0.50"},
        {0, 0, "1.00", "Title 1", "1.00", "1,000 XP to go", "0.00"},
        {19000, 0, "20.00", "Title 20", "20.00", "0 XP to go", "1.00"},
        {25000, 3, "20.00", "Title 20", "23.00", "0 XP to go", "1.00"},
        {4250, 3, "5.00", "Title 5", "23.00", "750 XP to go", "0.25"},
    };
    context.profile.Set(0, 0, 0, 0);
    for (const Case& c : cases) {
        context.profile.Set(c.xp, c.veteran, 2500, 12000);
        const ASValue report = Report();
        EXPECT_EQ(c.rank, Member(report, "Rank")) << c.xp;
        EXPECT_EQ(c.title, Member(report, "RankTitle")) << c.xp;
        EXPECT_EQ(c.icon, Member(report, "RankIcon")) << c.xp;
        EXPECT_EQ(c.needed, Member(report, "XpNeeded")) << c.xp;
        EXPECT_EQ(c.percent, Member(report, "XpPercent")) << c.xp;
        EXPECT_EQ("12,000", Member(report, "MoneyReceived"));
        EXPECT_EQ("2,500", Member(report, "MoneyTotal"));
    }
}

// Rank 1 is held below its own threshold: a table whose first two
// thresholds are equal leaves no way to measure, and counts the rank as
// done rather than dividing by zero. Without a profile there is no report.
TEST_F(PlayerReport, ThresholdsThatDoNotRiseAndNoProfile)
{
    std::vector<Structs::MPRank> table = ReportContext::Table(1000);
    // Experience 1000 stays below both thresholds, so the rank is 1; the span is 2000 - 2000 = 0,
    // while the way to go is still 2000 - 1000 = 1,000.
    table[0].xp = 2000;
    table[1].xp = 2000;
    context.ranks = RanksMP(table, {});
    context.profile.Set(1000, 0, 0, 0);
    const ASValue report = Report();
    EXPECT_EQ("1.00", Member(report, "Rank"));
    EXPECT_EQ("1.00", Member(report, "XpPercent"));
    EXPECT_EQ("1,000 XP to go", Member(report, "XpNeeded"));
    // The table and experience stay as they were, so only the profile's absence can make the
    // answer undefined.
    context.withProfile = false;
    EXPECT_TRUE(Report().isUndefined());
}

} // namespace player_report_test
