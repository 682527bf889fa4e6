// The event table and the movies' own management of its listeners, on the
// stages of component movies loaded by the menu host: a request raised on a
// stage reaches its handler (the interface sound of "PLAY_SOUND" is the
// handler's visible effect), registrations act only on the stage of the
// movie that raised them.

#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "resources/AKLogger.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingSoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using gametest::NewObject;
using gametest::Number;
using gametest::Raise;
using gametest::Text;

constexpr std::int32_t kFirst = 3;
constexpr std::int32_t kSecond = 4;
constexpr std::int32_t kBare = 5;

struct EventTableTest : testing::Test
{
    gametest::MenuTestFiles files{{{kFirst, gametest::BuildComponentMovie({{"menus", "Boot", {}, {}}})},
                                   {kSecond, gametest::BuildComponentMovie({{"menus", "Boot", {}, {}}})},
                                   {kBare, gametest::BuildComponentMovie({})}}};
    MenuManager menus{nullptr, true};
    gametest::RecordingSoundManager& sounds = gametest::RecordingSoundManager::Get();

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        for (const std::int32_t key : {kFirst, kSecond, kBare}) {
            menus.LoadMovie(key, false, true, true, true);
            ASSERT_NE(nullptr, menus.GetMovie(key));
            ASSERT_NE(nullptr, menus.GetMovie(key)->componentMovie);
        }
        // A class initialised: the movie's listeners are in place.
        for (const std::int32_t key : {kFirst, kSecond})
            ASSERT_TRUE(Movie(key).findClass("menus", "Boot").get() != nullptr);
        sounds.Reset();
    }
    vantle::RenderFX& Movie(std::int32_t key) { return *menus.GetMovie(key)->Player(); }
    vantle::ASValue Request(std::int32_t key, const char* eventName)
    {
        return NewObject(Movie(key), {{"eventName", Text(eventName)}});
    }
    // The sounds the handler played since the last call.
    std::vector<std::int32_t> Played()
    {
        std::vector<std::int32_t> ids;
        for (const auto& play : sounds.plays)
            ids.push_back(play.soundId);
        sounds.Reset();
        return ids;
    }
    void PlaySound(std::int32_t key, const char* type, double id)
    {
        Raise(Movie(key), type, NewObject(Movie(key), {{"id", Number(id)}}));
    }
};

TEST_F(EventTableTest, TheTableHoldsEachNameOnceAndIsSearchedByExactName)
{
    std::set<std::string> names;
    for (const ASEvents::Entry& entry : ASEvents::kTable) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_EQ(entry.handler, ASEvents::Find(entry.name)) << entry.name;
    }
    EXPECT_EQ(128u, names.size());
    EXPECT_STREQ("PLAY_SOUND", ASEvents::kTable[0].name);
    EXPECT_STREQ("ON_CREATE_NEW_GAME", ASEvents::kTable[124].name);
    EXPECT_STREQ("REBIND_KEY", ASEvents::kTable[126].name);
    EXPECT_STREQ("ASK_FOR_KEY_NAMES", ASEvents::kTable[127].name);
    EXPECT_EQ(&onStartGame, ASEvents::Find("ON_START_GAME"));
    EXPECT_EQ(&onPostToSocialMedia, ASEvents::Find("ON_POST_TO_SOCIAL_MEDIA"));
    for (const char* name : {"on_start_game", "ON_START_GAME ", "", "PlaySound", "stack_changed"})
        EXPECT_EQ(nullptr, ASEvents::Find(name)) << '"' << name << '"';
    EXPECT_EQ(nullptr, ASEvents::Find(nullptr));
}

TEST_F(EventTableTest, TheSoundRequestPlaysItsIdOnceUnderBothNames)
{
    PlaySound(kFirst, "PLAY_SOUND", 12);
    PlaySound(kFirst, "PlaySound", 13);
    EXPECT_EQ((std::vector<std::int32_t>{12, 13}), Played());
    // -1 plays nothing; the request is still logged.
    const std::string logged = gametest::LoggedLines(AKLP_MENU, 0, [&] { PlaySound(kFirst, "PLAY_SOUND", -1); });
    EXPECT_NE(std::string::npos, logged.find("menu play sound Id -1")) << logged;
    EXPECT_TRUE(Played().empty());
    // Numbers out of range are held to 32 bits, not converted blindly.
    PlaySound(kFirst, "PLAY_SOUND", 1e300);
    PlaySound(kFirst, "PLAY_SOUND", std::nan(""));
    EXPECT_EQ((std::vector<std::int32_t>{2147483647, 0}), Played());
}

TEST_F(EventTableTest, RegisteringANameTwiceLeavesOneListener)
{
    // A stage with no listeners yet, but the registration request's own.
    vantle::RenderFX& bare = Movie(kBare);
    bare.getStageHandle().addEventListener(vantle::String("REGISTER_EVENT"), ASEvents::Find("REGISTER_EVENT"),
                                           nullptr, false, 0);
    PlaySound(kBare, "PLAY_SOUND", 1);
    EXPECT_TRUE(Played().empty());
    Raise(bare, "REGISTER_EVENT", Request(kBare, "PLAY_SOUND"));
    Raise(bare, "REGISTER_EVENT", Request(kBare, "PLAY_SOUND"));
    PlaySound(kBare, "PLAY_SOUND", 2);
    EXPECT_EQ((std::vector<std::int32_t>{2}), Played());
}

TEST_F(EventTableTest, RequestsNamingNoEntryAreIgnoredSilently)
{
    vantle::RenderFX& bare = Movie(kBare);
    for (const char* type : {"REGISTER_EVENT", "UNREGISTER_EVENT"})
        bare.getStageHandle().addEventListener(vantle::String(type), ASEvents::Find(type), nullptr, false, 0);
    const std::vector<vantle::ASValue> requests = {
        Request(kBare, "play_sound"), Request(kBare, ""), Request(kBare, "PLAY_SOUND\xff"),
        NewObject(bare, {{"eventName", Number(1)}}), NewObject(bare, {}), Number(3), vantle::ASValue()};
    const std::string logged = gametest::LoggedLines(AKLP_MENU, 0, [&] {
        for (const vantle::ASValue& request : requests)
            Raise(bare, "REGISTER_EVENT", request);
        PlaySound(kBare, "PLAY_SOUND", 4);
        for (const vantle::ASValue& request : requests)
            Raise(bare, "UNREGISTER_EVENT", request);
    });
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(std::string::npos, logged.find("REGISTER")) << logged;
}

TEST_F(EventTableTest, UnregisteringStopsOneNameOnTheRaisingStageOnly)
{
    Raise(Movie(kFirst), "UNREGISTER_EVENT", Request(kFirst, "PLAY_SOUND"));
    PlaySound(kFirst, "PLAY_SOUND", 5);
    PlaySound(kFirst, "PlaySound", 6);
    PlaySound(kSecond, "PLAY_SOUND", 7);
    EXPECT_EQ((std::vector<std::int32_t>{6, 7}), Played());
    // Removing it again changes nothing; registering brings it back.
    Raise(Movie(kFirst), "UNREGISTER_EVENT", Request(kFirst, "PLAY_SOUND"));
    Raise(Movie(kFirst), "REGISTER_EVENT", Request(kFirst, "PLAY_SOUND"));
    PlaySound(kFirst, "PLAY_SOUND", 8);
    EXPECT_EQ((std::vector<std::int32_t>{8}), Played());
}

TEST_F(EventTableTest, ClearingTakesEveryTableListenerOfTheStageRegistrationIncluded)
{
    Raise(Movie(kFirst), "CLEAR_ALL_LISTENERS");
    Raise(Movie(kFirst), "REGISTER_EVENT", Request(kFirst, "PLAY_SOUND"));
    PlaySound(kFirst, "PLAY_SOUND", 9);
    // The menus' own "PlaySound" is no entry of the table and stays; the
    // other movie keeps all of its listeners.
    PlaySound(kFirst, "PlaySound", 10);
    PlaySound(kSecond, "PLAY_SOUND", 11);
    EXPECT_EQ((std::vector<std::int32_t>{10, 11}), Played());
}

} // namespace
