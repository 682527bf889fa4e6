// The option lists (languages, advanced options), the medals, the challenge
// and spec summaries, the weekly and by-category challenge lists, raised
// through the event table on a built component movie over the level kit's
// application and settings, and the challenge detail native called as a
// script calls it: what each answer holds for the tables and the profile.

#include "menus/ASEvents.h"
#include "menus/ChallengeDetailNative.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/AchievementsManager.h"
#include "progression/ArmoryPreset.h"
#include "progression/MultiplayerGameSettings.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ComponentTestMovie.h"
#include "support/CurrentOnlineProfile.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/TrophyTable.h"
#include "support/NativeCallRecord.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"
#include "webmoor/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace challengelists_test {

using gametest::NewObject;
using gametest::Number;
using Json = webmoor::Json::Value;
using Members = std::vector<std::pair<std::string, vantle::ASValue>>;

vantle::ASValue Flag(bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    return value;
}

// A script value as JSON, read while the movie still holds it: arrays by
// element, other objects by their members.
Json ToJson(const vantle::ASValue& value, int depth = 0)
{
    // Bool and number come before the object and text forms so that each keeps its JSON type;
    // tests ask isBool() on the result and would fail on "true" as a text.
    if (value.isBool())
        return Json(value.toBool());
    if (value.isNumber())
        return Json(value.toNumber());
    // Undefined becomes JSON null, which keeps a missing member apart from an empty text.
    if (value.isUndefined())
        return Json();
    vantle::ASObject* object = value.toObject();
    // Values without an object, such as strings, end here as text. The depth limit also ends the
    // recursion on objects that refer to each other: the value passed in has depth 0, and an
    // object at depth 5 is written as text.
    if (object == nullptr || depth > 4)
        return Json(value.toCStr());
    // Has to be tried before the general case, since an array is an object too and would otherwise
    // turn into a JSON object instead of a JSON array.
    if (auto* list = dynamic_cast<vantle::ASArray*>(object)) {
        Json elements(webmoor::Json::arrayValue);
        for (std::int32_t i = 0; i < list->size(); ++i) {
            vantle::ASValue element;
            list->getAt(i, &element);
            elements.append(ToJson(element, depth + 1));
        }
        return elements;
    }
    Json members(webmoor::Json::objectValue);
    vantle::array<vantle::ASValue> keys;
    object->enumerateKeys(keys);
    for (std::int32_t i = 0; i < keys.size(); ++i) {
        vantle::ASValue member;
        object->getMember(keys[i].toString(), &member);
        members[keys[i].toCStr()] = ToJson(member, depth + 1);
    }
    return members;
}

// The language file of the tests: condition, title, category, class and
// trophy texts in pack 0, the reward and progress texts in pack 2, the
// option labels and the levels word in pack 4.
contentkit::Bytes Strings()
{
    // Position in the list is the pack number, so the empty entries keep packs 1 and 3 in place;
    // without them the reward and option texts would move to other packs. A condition's text lies
    // at 5000 plus its number: 5001 for deaths, 5050 for melee kills.
    return gametest::BuildLanguageFile(
        {gametest::SparseLanguagePack("menu", 7100,
                                      {{30, "Stay alive"},
                                       {31, "Get close"},
                                       {300, "First blood"},
                                       {400, "Kill one enemy"},
                                       {5001, "Die %s times"},
                                       {5050, "Melee %s enemies"},
                                       {6000, "Assault"},
                                       {6001, "Support"},
                                       {6100, "Up front"},
                                       {6101, "Behind"},
                                       {7001, "Survival"},
                                       {7002, "Close combat"}}),
         {},
         gametest::SparseLanguagePack("mp", 232, {{228, "+%s XP"}, {230, "%d of %d"}, {231, "Earned %d XP"}}),
         {},
         gametest::SparseLanguagePack("options", 358,
                                      {{244, "Aim assist"},
                                       {273, "Blood"},
                                       {280, "Option twelve"},
                                       {281, "Option thirteen"},
                                       {282, "Hints"},
                                       {357, "levels"}})});
}

// A challenge level whose rewards tell the level apart.
contentkit::ChallengeSource Level(std::int32_t category, std::int32_t condition, std::int32_t target,
                                  std::int32_t title)
{
    // Target 50 gives 500 XP, 100 credits and image 950. As the three differ, an answer shows both
    // which level it took and whether it used the XP or the credits.
    contentkit::ChallengeSource level;
    level.category = category;
    level.condition = condition;
    level.targetValue = target;
    level.title = title;
    level.xp = target * 10;
    level.credits = target * 2;
    level.imageId = 900 + target;
    return level;
}

// The level kit's application and settings in English, with a built
// component movie whose stage hears the event table, and a valid local
// profile as the current one.
struct OptionListScreens : testing::Test
{
    OptionListScreens()
    {
        // Four experience actions, before the profile sizes its counters.
        std::vector<contentkit::ActionSource> actions(4);
        for (std::size_t i = 0; i < actions.size(); ++i)
            actions[i].profileTitle = "action" + std::to_string(i);
        tables.SetActions(actions);
        // The language file must be in place before the start and the LoadLanguage call below,
        // which reads the texts the tests compare with.
        kit.resources.SetNamed(1, "text_en_lang", Strings());
        kit.Start();
        Application::s_instance->m_stringTable->LoadLanguage(StringTable::LANG_EN);
        ASEvents::AddStageListeners(movie.fx);
        profile().ValidateProfile();
    }

    GameSettings& settings() { return *GameSettings::GetInstance(); }
    PlayerProfileLocal& profile() { return *settings().GetLocalProfile(); }

    // The request raised, and the "data" and "success" of its answer.
    Json Ask(const char* request, const char* answer, const Members& data = {})
    {
        // The listener is a plain function without captures, so the fixture travels through the
        // user data pointer. Values are turned into JSON inside the call, as the event need not
        // outlive it.
        struct Heard
        {
            static void Listen(const vantle::ASNativeEventState& state)
            {
                auto* self = static_cast<OptionListScreens*>(state.userData);
                vantle::ASValue member;
                state.event.getMember(vantle::String("data"), &member);
                self->heard["data"] = ToJson(member);
                state.event.getMember(vantle::String("success"), &member);
                self->heard["success"] = ToJson(member);
                ++self->answers;
            }
        };
        // Both are reset for each request, so the count below belongs to this request alone and an
        // unanswered one cannot pass with the data of the one before.
        heard = Json(webmoor::Json::objectValue);
        answers = 0;
        // Listening starts before the raise because the answer is given during it, and ends right
        // after; a listener left behind would count the next answer of that name twice.
        movie.fx.getStageHandle().addEventListener(vantle::String(answer), &Heard::Listen, this, false, 0);
        gametest::Raise(movie.fx, request, NewObject(movie.fx, data));
        movie.fx.getStageHandle().removeEventListener(vantle::String(answer), &Heard::Listen, false);
        // These checks do not stop the test: after a missing answer the caller gets null data, and
        // its own size checks fail next.
        EXPECT_EQ(1, answers) << request;
        EXPECT_TRUE(heard["success"].isBool() && heard["success"].asBool()) << request;
        return heard["data"];
    }

    gametest::GameplayKit kit;
    gametest::ProgressionTables tables;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    Json heard;
    int answers = 0;
};

// The array index whose object is selected; -1 for none, -2 for several.
int SelectedLanguage(const Json& list)
{
    // The first hit stores its index and a second turns it into -2. Further hits keep -2, since
    // only -1 lets an index in.
    int selected = -1;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        if (list[i]["selected"].asBool())
            selected = selected == -1 ? static_cast<int>(i) : -2;
    return selected;
}

TEST_F(OptionListScreens, LanguagesAreListedInTheirOrderWithTheOneInUseSelected)
{
    settings().language = 0;
    const Json list = Ask("ASK_FOR_LANGUAGES", "LANGUAGES_READY");
    const std::pair<const char*, const char*> expected[] = {
        {"English", "en"},    {"Francais", "fr"},   {"Deutsch", "de"},    {"Espanol", "es"},
        {"Italiano", "it"},   {"Nihongo", "ja"},    {"Hangungmal", "ko"}, {"Mandarin", "zh"},
        {"Portuguese", "br"}, {"Russkiy yazyk", "ru"},
    };
    ASSERT_EQ(10u, list.size());
    // The flag must be a real bool in unselected rows too; asBool() alone would also accept a
    // missing member as false.
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        EXPECT_EQ(expected[i].first, list[i]["name"].asString()) << i;
        EXPECT_EQ(expected[i].second, list[i]["id"].asString()) << i;
        EXPECT_TRUE(list[i]["selected"].isBool()) << i;
    }

    // Spanish and Italian swap places; "not chosen" shows English; past it, none.
    const std::pair<std::uint32_t, int> cases[] = {{4, 3},  {3, 4},  {8, 8},   {9, 9},
                                                   {1, 1},  {10, 0}, {11, -1}, {0xFFFFFFFFu, -1}};
    // Language 4 is expected at index 3 and language 3 at index 4. The largest unsigned value
    // stands for a stored -1 and must select nothing rather than wrap to an entry.
    for (const auto& [language, index] : cases) {
        settings().language = language;
        EXPECT_EQ(index, SelectedLanguage(Ask("ASK_FOR_LANGUAGES", "LANGUAGES_READY"))) << "language " << language;
    }
}

// Each listed id, sent back as the language choice, selects its own entry.
TEST_F(OptionListScreens, EveryLanguageIdComesBackToItsOwnEntry)
{
    const Json list = Ask("ASK_FOR_LANGUAGES", "LANGUAGES_READY");
    ASSERT_EQ(10u, list.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        // Guards the swapped pair above all: "es" stands at index 3 but is stored as language 4,
        // so a handler that stored the list position would bring back "it".
        gametest::Raise(movie.fx, "ON_LANGUAGE_SELECTED",
                        NewObject(movie.fx, {{"id", gametest::Text(list[i]["id"].asCString())}}));
        EXPECT_EQ(static_cast<int>(i), SelectedLanguage(Ask("ASK_FOR_LANGUAGES", "LANGUAGES_READY")))
            << list[i]["id"].asString();
    }
}

// The advanced list shows exactly what the option-saving handler stored
// under each id: one option on at a time tells the rows apart.
TEST_F(OptionListScreens, AdvancedOptionsShowWhatSavingTheirIdsStored)
{
    // The second number is the option id used for saving, not the text id: "Blood" is option 11
    // and text 273. Order matters, as the list is compared row by row.
    const std::pair<const char*, int> rows[] = {
        {"Aim assist", 10}, {"Blood", 11}, {"Option twelve", 12}, {"Option thirteen", 13}, {"Hints", 17}};
    for (std::size_t on = 0; on < std::size(rows); ++on) {
        // All five options are written in each round, which clears the one that was on before. In
        // round 1 option 10 goes off and 11 goes on, so a row that reads its neighbour's value
        // shows up.
        for (std::size_t row = 0; row < std::size(rows); ++row)
            gametest::Raise(movie.fx, "SAVE_OPTION",
                            NewObject(movie.fx, {{"optionID", Number(rows[row].second)},
                                                 {"value", Flag(row == on)},
                                                 {"doNotSave", Flag(true)}}));
        const Json list = Ask("ASK_FOR_ADVANCED_PRESETS", "ADVANCED_PRESETS_READY");
        ASSERT_EQ(5u, list.size());
        for (std::size_t row = 0; row < std::size(rows); ++row) {
            const Json& entry = list[static_cast<Json::ArrayIndex>(row)];
            EXPECT_EQ(rows[row].first, entry["label"].asString());
            EXPECT_EQ(rows[row].second, entry["id"].asInt());
            ASSERT_TRUE(entry["value"].isBool());
            EXPECT_EQ(row == on, entry["value"].asBool()) << "row " << row << " with option " << rows[on].second;
        }
    }
}

struct MedalsScreen : OptionListScreens
{
    // The manager is a static instance that would keep its trophies from test to test. The base
    // has started the application by now, so a manager made during the start is dropped as well.
    MedalsScreen() { AchievementsManager::DestroyInstance(); }
    ~MedalsScreen() override { AchievementsManager::DestroyInstance(); }
};

TEST_F(MedalsScreen, AManagerMadeOnDemandHasNoTrophies)
{
    const Json data = Ask("ASK_FOR_MEDALS", "MEDALS_READY");
    EXPECT_EQ("0/0", data["earned"].asString());
    // The type is checked besides the size, because a null value also has size 0 and would hide a
    // list that was never made.
    EXPECT_TRUE(data["items"].isArray());
    EXPECT_EQ(0u, data["items"].size());
}

TEST_F(MedalsScreen, EveryTrophyIsListedWithItsTextsAndOnlyTheEarnedOnesUnlocked)
{
    // One trophy more than the minimum; the "3/50" below puts the total at 50. The three earned
    // indices are spread out so that a flag read from the wrong record is noticed.
    std::vector<contentkit::TrophySource> trophies = gametest::Trophies(AchievementsManager::kMinTrophies + 1);
    trophies[0].name = 300;
    trophies[0].description = 400;
    // The id -1 stands for no text, and the list has to answer an empty description for it while
    // the trophy itself stays listed.
    trophies[5].description = -1;
    for (const std::size_t earned : {2u, 7u, 30u})
        trophies[earned].unlocked = 1;
    const std::vector<std::uint8_t> bytes = contentkit::BuildTrophyRecords(trophies);
    // The reader is given a pointer into bytes, so the vector has to live until Read is done.
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(AchievementsManager::singleton()->Read(in));

    const Json data = Ask("ASK_FOR_MEDALS", "MEDALS_READY");
    EXPECT_EQ("3/50", data["earned"].asString());
    const Json& items = data["items"];
    ASSERT_EQ(trophies.size(), items.size());
    EXPECT_EQ("First blood", items[0]["label"].asString());
    EXPECT_EQ("Kill one enemy", items[0]["description"].asString());
    EXPECT_EQ("", items[5]["description"].asString());
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        // The image number follows the trophy's index, from 100 to 149, which proves that the list
        // keeps the table's order.
        EXPECT_EQ(100 + static_cast<int>(i), items[i]["image"].asInt()) << i;
        EXPECT_EQ(items[i]["image"], items[i]["imageLarge"]) << i;
        EXPECT_EQ(!(i == 2 || i == 7 || i == 30), items[i]["isLocked"].asBool()) << i;
        EXPECT_EQ("", items[i]["subTitle"].asString()) << i;
        EXPECT_EQ("", items[i]["dateUnlocked"].asString()) << i;
    }
}

// Challenges over the deaths (condition 1) and melee kills (condition 50):
// category 0 "Survival" and 1 "Close combat".
struct ChallengeListScreens : OptionListScreens
{
    void SetLevels(const std::vector<contentkit::ChallengeSource>& levels)
    {
        // A category is known by its position among the text ids: 7001 names category 0 and 7002
        // category 1.
        tables.SetChallenges(60, {7001, 7002}, levels);
    }
};

// Targets 10, 50, 100 of the deaths, one challenge: the weekly list and the
// category list at each stage of it.
TEST_F(ChallengeListScreens, TheListsFollowTheLevelTheValueReaches)
{
    // Levels that share category, condition and title form one challenge, which is why both lists
    // below have a single entry.
    SetLevels({Level(0, 1, 10, 30), Level(0, 1, 50, 30), Level(0, 1, 100, 30)});
    struct Case
    {
        std::int32_t deaths;
        const char* weeklyProgress;
        double percent;
        bool complete;
        const char* weeklyReward;
        const char* progress;
        const char* total;
        double bar;
        int level;
        const char* desc;
        const char* reward;
        const char* typeName;
    };
    // The weekly list counts whole levels and rewards XP; the category list measures inside the
    // level and rewards credits. At 30 deaths level 1 is done, so level 2 runs from 10 to 50: 20
    // of 40, bar 0.5. At 120 the last level stays current: 120 - 50 = 70 of 50, and the bar goes
    // past full to 1.4.
    const Case cases[] = {
        {5, "0/3", 0.0, false, "+100 XP", "5", "10", 0.5, 1, "Die 10 times", "+20 XP", "Survival (0/3 levels)"},
        {10, "1/3", static_cast<float>(1.0 / 3.0), false, "+500 XP", "0", "40", 0.0, 2, "Die 50 times", "+100 XP",
         "Survival (1/3 levels)"},
        {30, "1/3", static_cast<float>(1.0 / 3.0), false, "+500 XP", "20", "40", 0.5, 2, "Die 50 times", "+100 XP",
         "Survival (1/3 levels)"},
        {120, "3/3", 1.0, true, "+1,000 XP", "70", "50", 1.4, 3, "Die 100 times", "+200 XP", "Survival (3/3 levels)"},
    };
    std::int32_t deaths = 0;
    for (const Case& c : cases) {
        // The counter adds up, so just the difference to the previous case is added: 5, 5, 20 and
        // 90.
        profile().AddDeaths(c.deaths - deaths);
        deaths = c.deaths;
        const Json weekly = Ask("ASK_FOR_USER_WEEKLY_CHALLENGE_INFOS", "USER_WEEKLY_CHALLENGE_INFOS_READY");
        ASSERT_EQ(1u, weekly.size());
        EXPECT_EQ("Stay alive", weekly[0]["title"].asString());
        EXPECT_EQ(c.weeklyProgress, weekly[0]["progress"].asString()) << c.deaths;
        // Compared exactly, which is why the table holds a third rounded to float first; a plain
        // double third would not be equal to it.
        EXPECT_EQ(c.percent, weekly[0]["progressPercent"].asDouble()) << c.deaths;
        EXPECT_EQ(c.complete, weekly[0]["isComplete"].asBool()) << c.deaths;
        EXPECT_EQ(c.weeklyReward, weekly[0]["reward"].asString()) << c.deaths;

        const Json byType = Ask("ASK_FOR_CHALLENGE_INFOS_BY_TYPE", "CHALLENGE_INFOS_BY_TYPE_READY",
                                {{"id", Number(0)}});
        EXPECT_EQ(c.typeName, byType["typeName"].asString()) << c.deaths;
        ASSERT_EQ(1u, byType["challenges"].size());
        const Json& entry = byType["challenges"][0];
        EXPECT_EQ("Stay alive", entry["title"].asString());
        EXPECT_EQ(c.desc, entry["desc"].asString()) << c.deaths;
        EXPECT_EQ(c.progress, entry["progress"].asString()) << c.deaths;
        EXPECT_EQ(c.total, entry["total"].asString()) << c.deaths;
        EXPECT_DOUBLE_EQ(c.bar, entry["barPercent"].asDouble()) << c.deaths;
        EXPECT_EQ(c.level, entry["level"].asInt()) << c.deaths;
        // Image 910, 950 or 1000, by the target of the level shown.
        EXPECT_EQ(900 + (c.level == 1 ? 10 : c.level == 2 ? 50 : 100), entry["imageId"].asInt()) << c.deaths;
        EXPECT_EQ(c.complete, entry["isCompleted"].asBool()) << c.deaths;
        EXPECT_EQ(c.reward, entry["reward"].asString()) << c.deaths;
    }
}

// The category list takes only its category's challenges and sums their
// levels; an unknown category lists none; amounts follow the language.
TEST_F(ChallengeListScreens, TheCategoryListTakesItsOwnChallengesAndWritesAmountsByLanguage)
{
    // Two levels for each category. 12345 deaths meet the target of 10 and leave 12335 of 19990; 6
    // melee kills meet 5 but not 8, so both categories read 1/2.
    SetLevels({Level(0, 1, 10, 30), Level(0, 1, 20000, 30), Level(1, 50, 5, 31), Level(1, 50, 8, 31)});
    profile().AddDeaths(12345);
    profile().AddMeleeKills(6);

    Json survival = Ask("ASK_FOR_CHALLENGE_INFOS_BY_TYPE", "CHALLENGE_INFOS_BY_TYPE_READY", {{"id", Number(0)}});
    EXPECT_EQ("Survival (1/2 levels)", survival["typeName"].asString());
    ASSERT_EQ(1u, survival["challenges"].size());
    EXPECT_EQ("12,335", survival["challenges"][0]["progress"].asString());
    EXPECT_EQ("19,990", survival["challenges"][0]["total"].asString());
    EXPECT_EQ("Die 20,000 times", survival["challenges"][0]["desc"].asString());

    const Json close = Ask("ASK_FOR_CHALLENGE_INFOS_BY_TYPE", "CHALLENGE_INFOS_BY_TYPE_READY", {{"id", Number(1)}});
    EXPECT_EQ("Close combat (1/2 levels)", close["typeName"].asString());
    ASSERT_EQ(1u, close["challenges"].size());
    EXPECT_EQ("Get close", close["challenges"][0]["title"].asString());

    const Json none = Ask("ASK_FOR_CHALLENGE_INFOS_BY_TYPE", "CHALLENGE_INFOS_BY_TYPE_READY", {{"id", Number(7)}});
    // The name is left empty but the rest of the text is still built, hence the blank at the
    // front.
    EXPECT_EQ(" (0/0 levels)", none["typeName"].asString());
    EXPECT_TRUE(none["challenges"].isArray());
    EXPECT_EQ(0u, none["challenges"].size());

    // German groups with a dot (its texts are missing: the ids answer "").
    Application::s_instance->m_stringTable->LoadLanguage(StringTable::LANG_DE);
    survival = Ask("ASK_FOR_CHALLENGE_INFOS_BY_TYPE", "CHALLENGE_INFOS_BY_TYPE_READY", {{"id", Number(0)}});
    EXPECT_EQ("12.335", survival["challenges"][0]["progress"].asString());
}

TEST_F(ChallengeListScreens, AnEmptyTableAnswersEmptyLists)
{
    // Without challenges the category still has its name, so its text reads "0/0 levels" while the
    // lists stay empty.
    SetLevels({});
    EXPECT_EQ(0u, Ask("ASK_FOR_USER_WEEKLY_CHALLENGE_INFOS", "USER_WEEKLY_CHALLENGE_INFOS_READY").size());
    EXPECT_EQ(0u, Ask("ASK_FOR_TOP_CHALLENGES", "TOP_CHALLENGES_READY").size());
    const Json byType = Ask("ASK_FOR_CHALLENGE_INFOS_BY_TYPE", "CHALLENGE_INFOS_BY_TYPE_READY", {{"id", Number(0)}});
    EXPECT_EQ("Survival (0/0 levels)", byType["typeName"].asString());
}

// The top list puts the nearest to done first, by whole percent, then the
// smaller target; finished challenges and targets of 0 are left out.
TEST_F(ChallengeListScreens, TopChallengesAreTheUnfinishedOnesNearestToDoneFirst)
{
    // Deaths, melee kills, action 3, assists (action 2), headshots (action
    // 1), total wins (none without game modes) and total losses.
    SetLevels({Level(0, 1, 10, 30), Level(0, 50, 20, 31), Level(0, 4, 1000, 30), Level(1, 3, 200, 31),
               Level(1, 2, 3, 30), Level(1, 5, 0, 31), Level(1, 6, 100, 31)});
    profile().AddDeaths(5);             // 5 of 10: 50 %
    profile().AddMeleeKills(11);        // 11 of 20: 55 %
    profile().AddActionCount(3, 999);   // 999 of 1000: 99 %, not 100
    profile().AddActionCount(2, 100);   // 100 of 200: 50 %, the larger total
    profile().AddActionCount(1, 3);     // 3 of 3: done
    // A target of 0 is never listed; losses, 0 of 100, come last.
    const Json top = Ask("ASK_FOR_TOP_CHALLENGES", "TOP_CHALLENGES_READY");
    // The pairs are written as value and target to check order and numbers at once. Whole percents
    // are 99, 55, 50, 50 and 0; the tie at 50 goes to target 10 before target 200. Of seven
    // challenges the finished one and the one with target 0 drop out, which leaves five.
    std::vector<std::string> order;
    for (Json::ArrayIndex i = 0; i < top.size(); ++i)
        order.push_back(std::to_string(top[i]["progress"].asInt()) + "/" + std::to_string(top[i]["total"].asInt()));
    EXPECT_EQ((std::vector<std::string>{"999/1000", "11/20", "5/10", "100/200", "0/100"}), order);
    ASSERT_EQ(5u, top.size());
    EXPECT_EQ("Die 10 times", top[2]["desc"].asString());
}

// A class is selected when the current loadout holds one of its perks.
TEST_F(ChallengeListScreens, SpecInfosMarkTheClassesOfTheLoadoutsPerks)
{
    // Perks 1 and 2 share class 1, so adding both must mark that class once and leave class 0
    // unmarked.
    std::vector<contentkit::PerkSource> perks = gametest::Perks(4);
    perks[1].perkClass = perks[2].perkClass = 1;
    // The description id comes first in each pair and the name id second: class 1 is named by
    // 6001, "Support", and described by 6101, "Behind".
    tables.SetPerks(perks, {{6100, 6000}, {6101, 6001}});
    tables.SetLoadouts(*profile().GetMultiplayerGameSettings(), 2);
    ArmoryPreset& loadout = *profile().GetMultiplayerGameSettings()->GetPreset(-1);

    // Asks again at each call, so the text shows the loadout as it is at that moment, one digit
    // for each class in list order.
    const auto selected = [this] {
        const Json list = Ask("ASK_FOR_SPEC_INFOS", "SPEC_INFOS_READY");
        std::string flags;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i)
            flags += list[i]["selected"].asBool() ? '1' : '0';
        return flags;
    };
    EXPECT_EQ("00", selected());
    loadout.AddPerk(1);
    loadout.AddPerk(2);
    EXPECT_EQ("01", selected());

    const Json list = Ask("ASK_FOR_SPEC_INFOS", "SPEC_INFOS_READY");
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(1, list[1]["id"].asInt());
    EXPECT_EQ("Support", list[1]["name"].asString());
    EXPECT_EQ("Behind", list[1]["desc"].asString());
}

using Call = gametest::PushedCall;

// The detail native over one challenge of targets 10, 50, 100 on the deaths.
struct ChallengeDetailNative : ChallengeListScreens
{
    // Rebuilds the table in the constructor, after the base has made a valid profile; a test that
    // needs other levels calls SetLevels again and replaces these.
    ChallengeDetailNative() { SetLevels({Level(0, 1, 10, 30), Level(0, 1, 50, 30), Level(0, 1, 100, 30)}); }

    vantle::ASValue NewList()
    {
        vantle::ASValue value;
        value.setObject(new vantle::ASArray(player.get()));
        return value;
    }
    // The four lists as JSON after the call: conditions, progress texts,
    // percentages, reached flags.
    std::vector<Json> Detail(std::int32_t challenge, const char* name = "",
                             std::vector<vantle::ASValue> lists = {})
    {
        // Lists the caller gave keep their positions and new arrays fill up the rest, so the
        // native is given all four list arguments.
        while (lists.size() < 4)
            lists.push_back(NewList());
        {
            // The inner block ends the call before the lists are read; the values in lists hold
            // the arrays beyond it.
            Call call(env, {Number(challenge), gametest::Text(name), lists[0], lists[1], lists[2], lists[3]});
            NativeGetChallengeDetail(call.fn);
            // The return value is an empty text in each case, even when nothing was written, so
            // success can be told from the lists alone.
            EXPECT_TRUE(call.result.isString());
            EXPECT_STREQ("", call.result.toCStr());
        }
        std::vector<Json> out;
        for (const vantle::ASValue& list : lists)
            out.push_back(ToJson(list));
        return out;
    }

    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    vantle::ASEnvironment env{player.get()};
};

TEST_F(ChallengeDetailNative, EachLevelShowsDoneUnderWayOrAhead)
{
    struct Case
    {
        std::int32_t deaths;
        std::vector<std::string> progress;
        std::vector<int> percent;
        std::vector<bool> reached;
    };
    // Unlike the category list, this one shows the whole value against the target: 30 deaths read
    // "30 of 50", 60 percent. The level under way already counts as reached. The last level stays
    // under way even when passed, so 120 deaths give "120 of 100" and 120 percent, not an earned
    // text.
    const Case cases[] = {
        {30, {"Earned 100 XP", "30 of 50", ""}, {100, 60, 0}, {true, true, false}},
        {120, {"Earned 100 XP", "Earned 500 XP", "120 of 100"}, {100, 100, 120}, {true, true, true}},
        {0, {"0 of 10", "", ""}, {0, 0, 0}, {true, false, false}},
    };
    std::int32_t deaths = 0;
    for (const Case& c : cases) {
        // The last case adds -120, which takes the counter back to 0, so the cases need not be in
        // rising order.
        profile().AddDeaths(c.deaths - deaths);
        deaths = c.deaths;
        const std::vector<Json> lists = Detail(0);
        ASSERT_EQ(3u, lists[0].size()) << c.deaths;
        for (Json::ArrayIndex i = 0; i < 3; ++i) {
            EXPECT_EQ(std::string("Die ") + (i == 0 ? "10" : i == 1 ? "50" : "100") + " times", lists[0][i].asString());
            EXPECT_EQ(c.progress[i], lists[1][i].asString()) << c.deaths << " level " << i;
            EXPECT_EQ(c.percent[i], lists[2][i].asDouble()) << c.deaths << " level " << i;
            EXPECT_EQ(c.reached[i], lists[3][i].asBool()) << c.deaths << " level " << i;
        }
    }
}

// The percentage truncates, and a target of 0 under way gives 0.
TEST_F(ChallengeDetailNative, PercentagesTruncateAndATargetOfZeroGivesZero)
{
    // One death of 3 is 33.3 percent and must read 33. The two melee levels have equal condition
    // and title, so they form challenge 1 with two levels.
    SetLevels({Level(0, 1, 3, 30), Level(0, 50, 0, 31), Level(0, 50, 0, 31)});
    profile().AddDeaths(1);
    EXPECT_EQ(33, Detail(0)[2][0].asDouble());
    // Two levels of target 0: both met, the last one under way.
    const std::vector<Json> zero = Detail(1);
    ASSERT_EQ(2u, zero[2].size());
    // Level 0 is behind the current one and shows as done with 100. The last level is still under
    // way, where 0 of 0 would be a division by zero and has to answer 0.
    EXPECT_EQ(100, zero[2][0].asDouble()) << "0 of 0 is met";
    EXPECT_EQ(0, zero[2][1].asDouble());
}

TEST_F(ChallengeDetailNative, ListsGrowOrAreLeftOutAndBadChallengesWriteNothing)
{
    profile().AddDeaths(30);
    // A plain object takes the levels as members; a non-object is skipped.
    vantle::ASValue object;
    object.setObject(new vantle::ASObject(player.get()));
    // The four arguments are an object, a number and two arrays. The number takes the place of the
    // progress texts, and the percentages must still land in the third list.
    const std::vector<Json> mixed = Detail(0, "", {object, Number(4), NewList(), NewList()});
    // Members of a plain object are named by the level's index, so "1" is the second level, with
    // target 50.
    EXPECT_EQ("Die 50 times", mixed[0]["1"].asString());
    EXPECT_EQ(60, mixed[2][1].asDouble());

    // The table holds challenge 0 alone, so 1 is the first index past the end. The lists must stay
    // empty rather than get blank entries.
    for (const std::int32_t outside : {1, -1, 1000}) {
        const std::vector<Json> lists = Detail(outside);
        for (const Json& list : lists)
            EXPECT_EQ(0u, list.size()) << outside;
    }
}

TEST_F(ChallengeDetailNative, OnlineTheNamedPlayersProfileIsRead)
{
    // The deaths are added to the online profile and the local one stays at 0, so 120 percent on
    // the last level can come from the named profile alone.
    gametest::CurrentOnlineProfile online("alice");
    online.profile.AddDeaths(120);
    Application::s_instance->m_onlineServices.online = true;
    EXPECT_EQ(120, Detail(0, "alice")[2][2].asDouble());
    // A name not loaded yet has no values: nothing is written.
    for (const Json& list : Detail(0, "nobody"))
        EXPECT_EQ(0u, list.size());
    // Set back before the fixture comes down, so that its teardown runs in the offline state it
    // started with.
    Application::s_instance->m_onlineServices.online = false;
}

} // namespace challengelists_test
