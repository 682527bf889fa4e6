// The campaign page's natives (the mission list and the start of a mission)
// and the loading screen's data, over the level kit's in-game state with a
// campaign of twelve chapters whose first worlds name their texts.

#include "contentkit/LanguageWriter.h"
#include "contentkit/StoryWriter.h"
#include "menus/ASEvents.h"
#include "menus/CampaignMissionNatives.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "support/ComponentTestMovie.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/LevelKitCampaign.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace campaign_natives_test {

using vantle::ASValue;

// Chapter i takes text ids 2i and 2i + 1, so twelve chapters fill ids 0 to 23. Twenty would reach
// 39, the id that must stay without a text.
constexpr std::int32_t kChapters = 12;
// The first world of this chapter names no subtitle although the pack holds one, so what the list
// shows for it comes from the world record and not from a gap in the pack.
constexpr std::int32_t kNoSubtitle = 2;
constexpr std::int32_t kFirstWorld = 1000;
constexpr std::int32_t kMapWorld = 950;
// Gets the same record as kMapWorld but stands in no chapter of the story, which is all that tells
// the two apart.
constexpr std::int32_t kNotAMapWorld = 951;

// Texts of pack 0: entry 2i the title of chapter i, 2i + 1 its subtitle;
// then the chapter loading texts and the map's name.
constexpr std::int32_t kLoadingText = 40;
constexpr std::int32_t kMapName = 41;

// Chapter 4 starts at world 1040 and goes on with 1041; the step of 10 keeps the pairs apart, and
// 950 and 951 lie below them.
std::int32_t World(std::int32_t chapter) { return kFirstWorld + 10 * chapter; }

ASValue ObjectValue(vantle::ASObject* object)
{
    ASValue value;
    value.setObject(object);
    return value;
}

using Call = gametest::PushedCall;

// Members go in reverse order of declaration: env before the player it was built from, and the
// movie before the string table and the kit.
struct CampaignNatives : testing::Test
{
    CampaignNatives()
    {
        std::vector<contentkit::ChapterSpec> chapters;
        std::vector<std::pair<std::int32_t, std::string>> texts;
        for (std::int32_t i = 0; i < kChapters; ++i) {
            // The second world of each chapter loads with the first's texts.
            contentkit::ChapterSpec chapter;
            chapter.image = "chapter" + std::to_string(i) + "_tga";
            chapter.loadingTextId = kLoadingText;
            chapter.worlds = {World(i), World(i) + 1};
            chapters.push_back(chapter);
            for (const std::int32_t world : {World(i), World(i) + 1}) {
                gametest::WorldSpec spec = gametest::GameplayKit::SinglePlayerWorld(world);
                // Word 38 carries the title id and word 37 the subtitle id. A second world gets
                // 39, which has no text, and -1, so a reader that took its texts from the second
                // world could not come up with "Title 3".
                spec.words[38] = world == World(i) ? 2 * i : 39;
                spec.words[37] = world == World(i) && i != kNoSubtitle ? 2 * i + 1 : -1;
                kit.resources.Set(world, gametest::BuildWorldRecord(spec));
            }
            texts.push_back({2 * i, "Title " + std::to_string(i)});
            texts.push_back({2 * i + 1, "Sub " + std::to_string(i)});
        }
        texts.push_back({kLoadingText, "Into the hills"});
        texts.push_back({kMapName, "Quarry"});
        // Given after "Sub 1" for the same id, 3 being 2 * 1 + 1, and the longer text is the one
        // the list test expects. The two-byte character takes bytes 127 and 128, so a cut at 127
        // bytes would split it.
        texts.push_back({3, std::string(126, 'a') + "\xC3\xA9" + "tail"});
        contentkit::ChapterSpec quarry;
        quarry.image = "quarry_tga";
        quarry.nameId = kMapName;
        quarry.worlds = {kMapWorld};
        // The quarry goes into the first list, apart from the campaign's chapters, so it adds
        // nothing to the mission count and its world belongs to no mission.
        kit.resources.Set(Gameplay::kCampaignResource, contentkit::BuildStory({quarry}, chapters));
        gametest::WorldSpec map;
        map.words = {{96, 1}, {100, 0}};
        kit.resources.Set(kMapWorld, gametest::BuildWorldRecord(map));
        kit.resources.Set(kNotAMapWorld, gametest::BuildWorldRecord(map));
        kit.resources.SetNamed(9000, "text_en_lang",
                               contentkit::BuildLanguageFile({gametest::SparseLanguagePack("P0", 42, texts)}));
        // The ids are static and outlive a fixture; they are cleared before the start and again in
        // the destructor so that no test sees those of another.
        WorldSynchronizer::s_mapWorldIds.clear();
        kit.Start();
        // In place of the application's table, which has no language yet.
        strings = std::make_unique<StringTable>();
        // A fatal gtest assertion returns from its function and cannot stand in a constructor,
        // hence EXPECT.
        EXPECT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));
        ASEvents::AddStageListeners(movie.fx);
    }
    ~CampaignNatives() override
    {
        WorldSynchronizer::s_mapWorldIds.clear();
        MatchSettingsRecord::Clear();
    }

    GameSettings& settings() { return *GameSettings::GetInstance(); }
    Gameplay& game() { return *kit.gameplay; }

    // A mission's result at a difficulty; with the unlock, the mission's
    // highest difficulty too, as the end of a mission records both.
    void Complete(std::int32_t mission, std::int32_t difficulty, bool unlock = true)
    {
        // Has to come first, since neither record call below is given a difficulty. The value
        // stays set afterwards, so a test that cares about it sets its own.
        settings().currentDifficulty = difficulty;
        if (unlock)
            settings().RecordDifficultyCompleted(mission);
        // A failure here leaves only this helper; the calling test runs on with the failure noted.
        ASSERT_TRUE(settings().RecordBestResult(mission, 1));
    }

    gametest::GameplayKit kit;
    std::unique_ptr<StringTable> strings;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    vantle::ASEnvironment env{player.get()};
};

std::string Element(vantle::ASArray& list, std::int32_t i)
{
    ASValue value;
    list.getAt(i, &value);
    // Flags and numbers are told apart before the text form is taken. The cast to an integer type
    // makes a count read "2" and not "2.000000".
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    if (value.isNumber())
        return std::to_string(static_cast<long long>(value.toNumber()));
    return value.toCStr();
}

TEST_F(CampaignNatives, TheMissionListFillsEveryArrayItIsGiven)
{
    // Missions 0 to 5 count at difficulty 1. Mission 6 is done at 0 only, and 7 and 8 have results
    // without the unlock, so the count stays at 6 and mission 6 is the last one open.
    settings().selectedDifficulty = 1;
    for (std::int32_t mission = 0; mission <= 5; ++mission)
        Complete(mission, 1);
    Complete(6, 0);
    Complete(7, 3, false);
    Complete(8, 0, false);
    Complete(8, 1, false);
    ASSERT_EQ(6, settings().GetUnlockedMissionCount(1)) << "mission 5 the last completed at the chosen difficulty";

    std::vector<vantle::ASArray*> lists;
    std::vector<ASValue> arguments;
    for (int i = 0; i < 5; ++i) {
        lists.push_back(new vantle::ASArray(player.get()));
        arguments.push_back(ObjectValue(lists.back()));
    }
    Call call(env, arguments);
    NativeGetListMissions(call.fn);
    EXPECT_EQ(kChapters, call.result.toNumber());
    // The native takes its lists by position, subtitles before titles; swapping two of them here
    // would still give the right sizes but the wrong texts.
    vantle::ASArray& subtitles = *lists[0];
    vantle::ASArray& titles = *lists[1];
    vantle::ASArray& unlocked = *lists[2];
    vantle::ASArray& completed = *lists[3];
    vantle::ASArray& images = *lists[4];
    for (vantle::ASArray* list : lists)
        EXPECT_EQ(kChapters, list->size());
    for (std::int32_t i = 0; i < kChapters; ++i)
        EXPECT_EQ(i <= 6 ? "true" : "false", Element(unlocked, i)) << i;
    EXPECT_EQ("Title 0", Element(titles, 0));
    EXPECT_EQ("Sub 0", Element(subtitles, 0));
    // Without a subtitle the chapter's own title is not used either: the list shows a numbered
    // name, index 2 plus one, and a single blank below it.
    EXPECT_EQ("Mission3", Element(titles, kNoSubtitle));
    EXPECT_EQ(" ", Element(subtitles, kNoSubtitle));
    // A text over 127 bytes is cut before the character that does not fit.
    EXPECT_EQ(std::string(126, 'a'), Element(subtitles, 1));
    // The number is the highest completed difficulty plus one, with 0 for none: difficulty 1 gives
    // 2, difficulty 3 gives 4, and 0 followed by 1 gives 2 again.
    EXPECT_EQ("2", Element(completed, 0));
    EXPECT_EQ("4", Element(completed, 7)) << "completed only at difficulty 3";
    EXPECT_EQ("2", Element(completed, 8)) << "completed at difficulties 0 and 1";
    EXPECT_EQ("0", Element(completed, 9));
    EXPECT_EQ("chapter11_tga", Element(images, 11));
}

TEST_F(CampaignNatives, TheMissionListSkipsArgumentsThatAreNoObjects)
{
    auto* titles = new vantle::ASArray(player.get());
    auto* images = new vantle::ASArray(player.get());
    // Arrays stand at positions 1 and 4 alone, so a number, a text and an undefined value have to
    // be passed over without ending the walk or shifting the later lists.
    Call call(env, {ASValue(3.0), ObjectValue(titles), ASValue("x"), ASValue(), ObjectValue(images)});
    NativeGetListMissions(call.fn);
    EXPECT_EQ(kChapters, call.result.toNumber());
    EXPECT_EQ(kChapters, titles->size());
    EXPECT_EQ(kChapters, images->size());

    // Without arguments the count is still the answer; an empty campaign
    // answers 0.
    Call bare(env, {});
    NativeGetListMissions(bare.fn);
    EXPECT_EQ(kChapters, bare.result.toNumber());
    game().SetCampaign(gametest::MakeStory({}));
    Call empty(env, {ObjectValue(titles)});
    NativeGetListMissions(empty.fn);
    EXPECT_EQ(0, empty.result.toNumber());
}

TEST_F(CampaignNatives, LoadLevelStartsTheMissionAtTheChosenDifficulty)
{
    settings().selectedDifficulty = 2;
    settings().currentDifficulty = 0;
    // The fraction is dropped, not rounded: 4.7 starts mission 4, whose first world is 1040.
    Call call(env, {ASValue(4.7)});
    NativeLoadLevel(call.fn);
    EXPECT_TRUE(call.result.isUndefined());
    EXPECT_EQ(2, settings().currentDifficulty);
    EXPECT_EQ(World(4), game().m_currentWorldId) << "the chapter's first map";
    EXPECT_FALSE(game().m_resumeAtCheckpoint);
}

// A mission outside the campaign changes nothing: the menus stay and no
// world without a record is asked for.
TEST_F(CampaignNatives, LoadLevelRefusesAMissionOutsideTheCampaign)
{
    settings().selectedDifficulty = 2;
    settings().currentDifficulty = 1;
    game().m_currentWorldId = World(1);
    // 12 is the first index past 0 to 11. 1e12 does not fit a 32-bit integer, so the range must
    // hold even for numbers that narrowing could turn into some valid index.
    for (const ASValue& mission : {ASValue(12.0), ASValue(-1.0), ASValue(1e12)}) {
        Call call(env, {mission});
        NativeLoadLevel(call.fn);
        EXPECT_EQ(1, settings().currentDifficulty) << mission.toNumber();
        EXPECT_EQ(World(1), game().m_currentWorldId) << mission.toNumber();
    }
}

// The loading screen's answer, members by name.
struct LoadingData : CampaignNatives
{
    std::vector<std::string> Ask()
    {
        // The recorder has to listen before the request is raised, because the answer comes during
        // the raise. Members an answer lacks do not show in its line, as the short preload answer
        // proves.
        gametest::AnswerRecorder answers(&movie.fx, {"LOADING_DATA_READY"},
                                         {"data", "success", "isMogaProConnected", "image", "mapName", "desc",
                                          "gameType", "scorelimit", "timelimit", "maxplayers", "aimassist",
                                          "isMulti"});
        gametest::Raise(movie.fx, "ASK_FOR_LOADING_DATA", gametest::NewObject(movie.fx, {}));
        return answers.Lines();
    }
};

TEST_F(LoadingData, ACampaignMissionShowsItsChaptersTexts)
{
    kit.app->m_mogaState = 1;
    // The second world of chapter 3 is current, yet the title expected is the one its first world
    // names.
    game().SetCurrentWorld(World(3) + 1, false);
    EXPECT_EQ((std::vector<std::string>{
                  "LOADING_DATA_READY data={aimassist=,desc=Into the hills,gameType=,image=chapter3_tga,"
                  "isMogaProConnected=1,"
                  "isMulti=false,mapName=Title 3,maxplayers=,scorelimit=,timelimit=} success=true"}),
              Ask());
    // While the game preloads: the controller value and the picture only.
    kit.app->stateType = 5;
    kit.app->SetCurrentState(new GameState(nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"LOADING_DATA_READY data={image=15133,isMogaProConnected=1} success=true"}),
              Ask());
    // With the state back at null, the next answer holds the full set of members again.
    kit.app->SetCurrentState(nullptr);

    // A world of no chapter: the three texts empty, still a success.
    game().SetCurrentWorld(kMapWorld, false);
    EXPECT_EQ((std::vector<std::string>{
                  "LOADING_DATA_READY data={aimassist=,desc=,gameType=,image=,isMogaProConnected=1,isMulti=false,"
                  "mapName=,maxplayers=,scorelimit=,timelimit=} success=true"}),
              Ask());
}

TEST_F(LoadingData, AMatchShowsItsMapModeAndRules)
{
    MultiplayerMatchSettings& match = settings().matchSettings;
    // The high byte is set on purpose: the screen must still find world 950, and with it the
    // quarry's name and picture.
    match.worldId = kMapWorld | 0x05000000;
    match.timeLimit = 10;
    match.scoreLimit = 75;
    match.maxPlayers = 8;
    match.gameMode = 15;
    std::uint8_t record[MatchSettingsRecord::kSize] = {};
    MatchSettingsRecord::Read(record, match);
    // Read was handed match as well, so the fields are written once more; the answer then rests on
    // these values and not on what the zeroed record left.
    match.worldId = kMapWorld | 0x05000000;
    match.timeLimit = 10;
    match.scoreLimit = 75;
    match.maxPlayers = 8;
    match.gameMode = 15;
    game().SetCurrentWorld(kMapWorld, false);
    game().LoadLevel();
    ASSERT_TRUE(game().IsMultiplayer());
    EXPECT_EQ((std::vector<std::string>{
                  "LOADING_DATA_READY data={aimassist=false,desc=ModeDescription,gameType=ModeName,image=quarry_tga,"
                  "isMogaProConnected=0,isMulti=true,mapName=Quarry,maxplayers=8,scorelimit=75,timelimit=10} "
                  "success=true"}),
              Ask());

    // A world that is no multiplayer map gets no name and no picture.
    record[11] = 1 << 2; // aim assist, bit 26 of the rules word
    MatchSettingsRecord::Read(record, match);
    // Set after Read for the same reason as above. The world has a record but no place in the
    // story, so the lookup has nothing to find.
    match.worldId = kNotAMapWorld;
    const std::vector<std::string> lines = Ask();
    ASSERT_EQ(1u, lines.size());
    // The comma closes each search text, so "image=," matches an empty value and not the start of
    // a longer one.
    EXPECT_NE(std::string::npos, lines[0].find("aimassist=true,"));
    EXPECT_NE(std::string::npos, lines[0].find("image=,"));
    EXPECT_NE(std::string::npos, lines[0].find("mapName=,"));
}

} // namespace campaign_natives_test
