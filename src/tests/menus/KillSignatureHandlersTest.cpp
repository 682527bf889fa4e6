// The player's kill signature shown and saved, the death message, the
// challenge category names and the lottery, raised through the event table
// on a built movie over the level kit's application and a loaded level,
// with kill-signature tables of 3 texts, 2 pictures, 2 backgrounds and 3
// sounds.

#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "menus/MultiplayerMenuPushes.h"
#include "profile/PlayerProfileBase.h"
#include "progression/MultiplayerGameSettings.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/CurrentOnlineProfile.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kill_signature_test {

using gametest::NewObject;
using gametest::Number;
using Members = std::vector<std::pair<std::string, vantle::ASValue>>;

// Key under which the lottery timer test lends its own movie to the menu host. The test erases
// that entry at its end, so the key must not be one the loaded level uses.
constexpr std::int32_t kAnswerMovie = 104;

// Holds a loaded level and a separate movie whose stage carries the event table's listeners. A
// test raises a request on that stage, then reads either the answer heard there or the state the
// handler changed in the profile, the world or the online services.
class SignatureScreens : public testing::Test
{
protected:
    SignatureScreens()
    {
        // The pack must be in the resources before LoadLanguage reads it below. Tests use its ids
        // 7001 to 7003 to tell which text a handler looked up.
        kit.resources.SetNamed(1, "text_en_lang",
                               gametest::BuildLanguageFile({gametest::SparseLanguagePack(
                                   "menu", 7100, {{7001, "Survival"}, {7002, "Close combat"}, {7003, "Stay down"}})}));
        kit.Start();
        // The death message test dereferences the gameplay's m_world, so a level has to be loaded
        // here.
        kit.gameplay->SetCurrentWorld(100, false);
        kit.gameplay->LoadLevel();
        Application::s_instance->m_stringTable->LoadLanguage(StringTable::LANG_EN);
        // Only the table sizes matter, so the entries are default-made. Valid indexes are 0 to 2
        // for texts and sounds, 0 to 1 for pictures and backgrounds.
        tables.SetKillSignatures(std::vector<contentkit::KillSignatureSource>(3),
                                 std::vector<contentkit::KillSignatureSource>(2),
                                 std::vector<contentkit::KillSignatureSource>(2),
                                 std::vector<contentkit::KillSignatureSource>(3));
        ASEvents::AddStageListeners(movie.fx);
    }
    // Some tests leave the online flag set. This body runs before the members are destroyed, so
    // the kit is still there when the flag is cleared.
    ~SignatureScreens() override { Application::s_instance->m_onlineServices.online = false; }

    MultiplayerGameSettings& choice()
    {
        return *GameSettings::GetInstance()->GetProfile()->GetMultiplayerGameSettings();
    }
    // Takes the parts in the order Chosen() returns them: "avatar" is the picture and "message"
    // the text. They are doubles, as script numbers are, so a test can pass values no 32-bit index
    // holds.
    void Save(double avatar, double message, double background, double sound)
    {
        gametest::Raise(movie.fx, "SAVE_SIGNATURE",
                        NewObject(movie.fx, {{"avatar", Number(avatar)},
                                             {"message", Number(message)},
                                             {"background", Number(background)},
                                             {"sound", Number(sound)}}));
    }
    // The choice as picture, text, background, sound.
    std::vector<std::int32_t> Chosen()
    {
        return {choice().GetKillSignaturePicture(), choice().GetKillSignatureText(),
                choice().GetKillSignatureBackground(), choice().GetKillSignatureSound()};
    }
    // The recorder listens before the request is raised, because the answer is sent while Raise
    // runs. It is new on each call, so earlier answers are not in the result.
    std::vector<std::string> Ask(const char* request, const char* answer, const std::vector<std::string>& members)
    {
        gametest::AnswerRecorder heard(&movie.fx, {answer}, members);
        gametest::Raise(movie.fx, request);
        return heard.Lines();
    }

    // Members are destroyed in reverse order, so the kit, declared first, outlives the tables and
    // the movie.
    gametest::GameplayKit kit;
    gametest::ProgressionTables tables;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
};

// Unchosen parts show the tables' defaults; a saved choice keeps every
// part given as a negative value, and refuses a part its table lacks.
TEST_F(SignatureScreens, TheChoiceIsShownWithDefaultsAndSavedPartByPart)
{
    // The answer calls the text "signature", while the save request calls it "message".
    const std::vector<std::string> members = {"data", "success", "sound", "avatar", "background", "signature"};
    EXPECT_EQ(std::vector<std::string>{"USER_SIGNATURE_READY data={avatar=0,background=0,signature=0,sound=0} "
                                       "success=true"},
              Ask("ASK_FOR_USER_SIGNATURE", "USER_SIGNATURE_READY", members));

    // The background was never chosen, so its -1 leaves nothing to keep and the default 0 is
    // stored: 1, 2, 0, 2.
    Save(1, 2, -1, 2);
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 0, 2}), Chosen());
    Save(-1, -1, 1, -1);
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 1, 2}), Chosen()) << "a negative part is kept";
    // Indexes past their tables (300 would wrap to 44 in a byte).
    const std::string logged = gametest::LoggedLines(AKLP_MENU, 2, [&] { Save(300, 3, 2, 1e30); });
    // Text 3 of 3 and background 2 of 2 are each just one past the end. The sound 1e30 is held to
    // 2147483647 before its check, which is the number logged.
    EXPECT_NE(std::string::npos, logged.find("ASEvents/saveSignature: refused picture 300 of 2")) << logged;
    EXPECT_NE(std::string::npos, logged.find("refused sound 2147483647 of 3")) << logged;
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 1, 2}), Chosen());
    EXPECT_EQ(std::vector<std::string>{"USER_SIGNATURE_READY data={avatar=1,background=1,signature=2,sound=2} "
                                       "success=true"},
              Ask("ASK_FOR_USER_SIGNATURE", "USER_SIGNATURE_READY", members));
}

// Online, the current preset's bit marks the choice for the next preset
// save, also when no part changed; offline, and for a preset index past
// the mask's 32 bits, no bit is set (forty preset slots here).
TEST_F(SignatureScreens, ASavedChoiceMarksTheCurrentPresetOnline)
{
    gametest::CurrentOnlineProfile online;
    // A reference to the live mask, cleared before each save so that a bit from an earlier case
    // cannot satisfy a later one.
    std::uint32_t& dirty = Application::s_instance->m_onlineServices.m_dirtyPresets;
    const struct
    {
        bool online;
        std::int32_t preset;
        std::uint32_t mask;
    } cases[] = {{false, 3, 0}, {true, 3, 1u << 3}, {true, 0, 1}, {true, 31, 1u << 31}, {true, 35, 0}};
    // Preset 3 gives 1 << 3 = 8 and preset 31 the top bit. Shifting a 32-bit value by 35 is
    // undefined in C++, and on some processors would mark preset 3 (35 - 32), hence the expected
    // 0.
    for (const auto& c : cases) {
        // Forty slots make 35 a real preset, so that case tests the mask's width and not a missing
        // slot.
        tables.SetLoadouts(choice(), 40);
        dirty = 0;
        Application::s_instance->m_onlineServices.online = c.online;
        // Unsets the text, so the save with four negative parts has a default to fill in, checked
        // below.
        choice().SetKillSignatureText(MultiplayerGameSettings::kNone);
        choice().SetCurrentPreset(c.preset);
        Save(-1, -1, -1, -1);
        EXPECT_EQ(c.mask, dirty) << c.online << " preset " << c.preset;
        EXPECT_EQ(0, choice().GetKillSignatureText()) << "the default filled in";
    }
}

TEST_F(SignatureScreens, TheDeathMessageIsTheWorldsCurrentOneOrEmpty)
{
    World& world = *kit.gameplay->m_world;
    // m_deathMessage is an index into this list of text ids: 2 picks 7003, "Stay down". Index 1
    // finds -1, which names no text, and -1 and 3 lie outside the list. Those three still get an
    // answer, with empty data.
    world.m_deathMessages = {7001, -1, 7003};
    const struct
    {
        std::int32_t current;
        const char* shown;
    } cases[] = {{0, "Survival"}, {2, "Stay down"}, {1, ""}, {-1, ""}, {3, ""}};
    for (const auto& c : cases) {
        world.m_deathMessage = c.current;
        EXPECT_EQ(std::vector<std::string>{std::string("DEATH_MESSAGE_READY data=") + c.shown + " success=true"},
                  Ask("ASK_FOR_DEATH_MESSAGE", "DEATH_MESSAGE_READY", {"data", "success"}))
            << c.current;
    }
}

TEST_F(SignatureScreens, TheChallengeNamesAreTheCategoriesInOrder)
{
    // The ids are given out of numeric order, so a handler that sorted them would fail: 7002 must
    // come out as member "0".
    tables.SetChallenges(0, {7002, 7001}, {});
    gametest::AnswerRecorder heard(&movie.fx, {"CHALLENGE_NAMES_READY"}, {"data", "success", "0", "1"});
    gametest::Raise(movie.fx, "ASK_FOR_CHALLENGE_NAMES");
    // With no categories the request is still answered, with an empty object.
    tables.SetChallenges(0, {}, {});
    gametest::Raise(movie.fx, "ASK_FOR_CHALLENGE_NAMES");
    EXPECT_EQ((std::vector<std::string>{"CHALLENGE_NAMES_READY data={0=Close combat,1=Survival} success=true",
                                        "CHALLENGE_NAMES_READY data={} success=true"}),
              heard.Lines());
}

// Offline a draw is not asked for; online it goes to the profile
// operations, which take none before they are ready.
TEST_F(SignatureScreens, ALotteryDrawIsAskedForOnlyOnline)
{
    const auto draw = [&] {
        return gametest::LoggedLines(AKLP_MENU, 2, [&] {
            gametest::Raise(movie.fx, "ON_RUN_LOTTERY", NewObject(movie.fx, {{"id", Number(4711)}}));
        });
    };
    EXPECT_EQ(std::string::npos, draw().find("ASEvents/onRunLottery"));
    Application::s_instance->m_onlineServices.online = true;
    EXPECT_NE(std::string::npos, draw().find("ASEvents/onRunLottery: the profile operations took no draw"));
}

// The countdown's text while it runs; once ready, no "timer" member.
TEST_F(SignatureScreens, TheLotteryTimerReachesTheCurrentMovie)
{
    MenuManager* menus = MenuManager::GetInstance();
    const std::int32_t current = menus->m_currentMovie;
    gametest::HeldMenuMovie shown{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    gametest::AnswerRecorder heard(&shown.fx, {"ON_UPDATE_LOTTERY_TIMER"}, {"data", "success", "isReady", "timer"});
    // No movie is held under this key yet, so the first push is dropped: three pushes, two lines
    // heard.
    menus->m_currentMovie = kAnswerMovie;
    sendLotteryTimer(true, "1:02:05");
    shown.HandTo(*menus, kAnswerMovie);
    sendLotteryTimer(true, "1:02:05");
    sendLotteryTimer(true, nullptr);
    // The menu host is shared with the level, so the entry and the current key are put back before
    // the local movie goes out of scope.
    menus->m_movies.erase(kAnswerMovie);
    menus->m_currentMovie = current;
    EXPECT_EQ((std::vector<std::string>{"ON_UPDATE_LOTTERY_TIMER data={isReady=true,timer=1:02:05} success=true",
                                        "ON_UPDATE_LOTTERY_TIMER data={isReady=true} success=true"}),
              heard.Lines());
}

} // namespace kill_signature_test
