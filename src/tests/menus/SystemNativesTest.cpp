// The menus' questions about the device and the game, and the debug page's
// switches, over the application, the settings and the in-game state of the
// level kit: what each answers, and what the ones that act change.

#include "graphics/PostEffects.h"
#include "graphics/PostEffectsFixture.h"
#include "menus/DebugNatives.h"
#include "menus/SystemNatives.h"
#include "profile/PlayerProfileLocal.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/GameplayFixture.h"
#include "support/NativeCallRecord.h"
#include "support/ProgressionTables.h"
#include "support/SaveFiles.h"
#include "zanith/video/shader/CNullShader.h"
#include "zanith/video/shader/IShaderManager.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace system_natives_test {

using gametest::NativeCaller;
using vantle::ASValue;

// Calls the system and debug natives through a script caller and compares their answers with
// application, settings and gameplay state that the tests arrange first. Some of that state is
// static and outlives a test, so a test that replaces such a value, for instance the network
// probe, puts the old one back. The screen ratio and the version text are also tested as plain
// functions, where the input can be passed in directly. DebugSwitches adds setting and showing a
// keyword on top, and empties the save record before each change so that a save seen afterwards
// belongs to it.
struct SystemNatives : testing::Test
{
    SystemNatives() { kit.Start(); }

    GameSettings& settings() { return *GameSettings::GetInstance(); }
    bool Answer(vantle::NativeFunction native, const std::vector<ASValue>& arguments = {})
    {
        const ASValue answer = caller.Call(native, arguments);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. A
        // wrong type fails the test, but the answer is still converted.
        EXPECT_TRUE(answer.isBool());
        return answer.toBool();
    }

    gametest::GameplayKit kit;
    NativeCaller caller;
};

TEST_F(SystemNatives, FixedAndDeviceAnswers)
{
    EXPECT_FALSE(Answer(NativeIsDebug));
    EXPECT_FALSE(Answer(NativeIsAndroid));
    EXPECT_TRUE(Answer(NativeIsMPEnable));
    EXPECT_FALSE(Answer(NativeShouldShowAskReview));
    // This answer depends on the application, so it is compared with the application's own instead
    // of a fixed value.
    EXPECT_EQ(Application::IsGyroscopeSupported(), Answer(NativeSupportGyro));

    // The flag is static, so the old value is kept and put back after the check.
    const bool flashHD = Application::s_flashHD;
    Application::s_flashHD = true;
    EXPECT_TRUE(Answer(NativeIsFlashHD));
    Application::s_flashHD = flashHD;

    // The language of the string table (6 is Korean), and whether the
    // player chose one (10: not yet).
    {
        // The table lives only inside this block. The same object then loads English, which shows
        // that the native asks for the current language on each call.
        StringTable korean;
        korean.LoadLanguage(StringTable::LANG_KO);
        EXPECT_TRUE(Answer(NativeIsKorean));
        korean.LoadLanguage(StringTable::LANG_EN);
        EXPECT_FALSE(Answer(NativeIsKorean));
    }
    settings().language = GameSettings::kLanguageNotChosen;
    EXPECT_FALSE(Answer(NativeIsLanguageSet));
    // Language 0 counts as chosen, so a test for a value other than zero would be wrong here.
    settings().language = 0;
    EXPECT_TRUE(Answer(NativeIsLanguageSet));
}

TEST_F(SystemNatives, NetworkAnswerIgnoresTheArgument)
{
    bool (*const probe)() = Application::s_networkProbe;
    // Static because the probe is a plain function pointer. Only a lambda without captures
    // converts to one, and it can still read a static variable.
    static bool s_up = false;
    Application::s_networkProbe = [] { return s_up; };
    for (const bool up : {true, false}) {
        s_up = up;
        EXPECT_EQ(up, Answer(NativeTestWiFi)) << up;
        EXPECT_EQ(up, Answer(NativeTestWiFi, {NativeCaller::Flag(true)})) << up;
        EXPECT_EQ(up, Answer(NativeTestWiFi, {NativeCaller::Flag(false)})) << up;
    }
    Application::s_networkProbe = probe;
}

TEST(SuperWidescreen, AtLeastSixteenByTenAndNeverForNoHeight)
{
    struct Case
    {
        unsigned width, height;
        bool wide;
    };
    // The limit is 1.6 and includes equality: 1280 by 800 is exactly 1.6, 1279 by 800 is 1.599 and
    // 1280 by 768 is 1.667. A height of 0 must give false whatever the width.
    for (const Case& c : {Case{1280, 768, true}, Case{1024, 768, false}, Case{1280, 800, true},
                          Case{1279, 800, false}, Case{1280, 0, false}, Case{0, 0, false}})
        EXPECT_EQ(c.wide, system_natives::IsSuperWidescreen(c.width, c.height)) << c.width << "x" << c.height;
}

TEST_F(SystemNatives, SuperWidescreenOfTheDriversScreen)
{
    zanith::video::IVideoDriver* driver = kit.app->GetVideoDriver();
    for (const auto& [width, height, wide] : {std::tuple<std::uint32_t, std::uint32_t, bool>{1280, 768, true},
                                              {1024, 768, false},
                                              {1280, 800, true}}) {
        driver->onResize(width, height);
        // Confirms that the resize reached the driver, because the native takes its numbers from
        // there.
        ASSERT_EQ(height, driver->getScreenHeight());
        EXPECT_EQ(wide, Answer(NativeIsSuperWidescreen)) << width << "x" << height;
    }
}

TEST_F(SystemNatives, FirstVisitOfTheMainMenu)
{
    EXPECT_FALSE(Answer(NativeIsFirstTimeInMainMenu)) << "no main menu";
}

// Handed over as a function and not as text. A template without the build mark composes correctly
// even with a null pointer in its place, as one of the checks below shows.
const char* ClientId()
{
    return "7:8:1.0.0:linux:linux";
}

TEST(VersionText, VersionBuildAndClientIdAreSubstitutedAsText)
{
    using system_natives::ComposeVersionText;
    struct Case
    {
        const char* text;
        std::string composed;
    };
    // Only the first %v and the first %r are replaced; repeated ones stay as they are. %r becomes
    // the build number and also adds the client id, which goes in brackets after a blank line at
    // the end of the whole text and not behind the number.
    const Case cases[] = {
        {"Version %v build %r", "Version 1.0.0c build 56362\n\n(7:8:1.0.0:linux:linux)"},
        {"Version %v", "Version 1.0.0c"},
        {"%v %v %r %r", "1.0.0c %v 56362 %r\n\n(7:8:1.0.0:linux:linux)"},
        // Format directives of the pack are text: never read as arguments.
        {"%s %n %d%% %v", "%s %n %d%% 1.0.0c"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.composed, ComposeVersionText(c.text, "1.0.0c", &ClientId)) << c.text;
    EXPECT_EQ("Version 1.0.0c", ComposeVersionText("Version %v", "1.0.0c", nullptr));

    // A long template is kept whole.
    const std::string longText = std::string(600, 'x') + "%r";
    // 600 characters plus the additions must come back complete, so the text cannot pass through a
    // short fixed buffer.
    EXPECT_EQ(std::string(600, 'x') + "56362\n\n(7:8:1.0.0:linux:linux)",
              ComposeVersionText(longText.c_str(), "1.0.0c", &ClientId));
}

TEST_F(SystemNatives, VersionTextOfTheApplication)
{
    // Without a string table the template is empty: no client identifier.
    const ASValue empty = caller.Call(NativeGetVersionText, {ASValue(5)});
    ASSERT_TRUE(empty.isString());
    EXPECT_STREQ("", empty.toCStr());
    const std::string expected = std::string("1.0.0c 56362\n\n(") + Application::GetClientId() + ")";
    EXPECT_EQ(expected, system_natives::ComposeVersionText("%v %r", Application::GetFullVersionText(),
                                                           &Application::GetClientId));
    // Rebuilds the identifier from the application's statics: five fields separated by colons. Its
    // version part is 1.0.0, without the letter that ends the full version text.
    char id[64];
    std::snprintf(id, sizeof id, "%d:%d:1.0.0:%s:%s", Application::s_pid, Application::s_qpi, Application::s_platform,
                  Application::s_shop);
    EXPECT_STREQ(id, Application::GetClientId());
}

TEST_F(SystemNatives, GameConstantsInOrderAndNothingWithoutAnObject)
{
    gametest::ProgressionTables tables;
    // maxRank follows the rank table, so seven ranks make the 7 that is expected below.
    tables.SetRanks(std::vector<Structs::MPRank>(7), {});
    ASValue object = caller.Object();
    EXPECT_TRUE(caller.Call(NativeGetGameConstants, {object}).isUndefined()) << "it answers nothing";
    vantle::array<ASValue> keys;
    object.toObject()->enumerateKeys(keys);
    // The count guards against extra members, which the four separate checks that follow would not
    // notice.
    EXPECT_EQ(4, keys.size()) << "nothing else";
    EXPECT_EQ(12, NativeCaller::Member(object, "maxPlayersPerParty"));
    EXPECT_EQ(16, NativeCaller::Member(object, "maxUserNameLength"));
    EXPECT_EQ(3, NativeCaller::Member(object, "minUserNameLength"));
    EXPECT_EQ(7, NativeCaller::Member(object, "maxRank"));
    // A number in place of the object: nothing to write, nothing breaks.
    EXPECT_TRUE(caller.Call(NativeGetGameConstants, {ASValue(3)}).isUndefined());
    EXPECT_TRUE(caller.Call(NativeGetGameConstants).isUndefined());
}

TEST_F(SystemNatives, LeavingFromTheMenusStopsTheLoopWithoutFailure)
{
    kit.app->SetRunning();
    // The loop has to be running first, otherwise the later false would prove nothing.
    ASSERT_TRUE(kit.app->IsRunning());
    EXPECT_TRUE(caller.Call(NativeExitApp).isUndefined());
    EXPECT_FALSE(kit.app->IsRunning());
    EXPECT_FALSE(kit.app->HasFailed()) << "an exit is not a failure: status 0";
}

TEST_F(SystemNatives, NoMoreAskingForReviewClearsTheFlagAndSavesEitherWay)
{
    for (const bool rate : {true, false}) {
        settings().ratePrompt = true;
        // Takes a save noted earlier, so that the one found after the call comes from the native.
        // The flag is set again in each round for the same reason.
        gametest::TakeSettingsSave();
        EXPECT_TRUE(caller.Call(NativeNoMoreAskingForReview, {NativeCaller::Flag(rate)}).isUndefined());
        EXPECT_FALSE(settings().ratePrompt) << rate;
        EXPECT_TRUE(gametest::TakeSettingsSave()) << rate;
    }
}

TEST_F(SystemNatives, IntroScreenFadingMarksTheCardLeaving)
{
    // Starts from false, so a true afterwards can only come from the call.
    kit.gameplay->m_cardLeaving = false;
    caller.Call(NativeIntroScreenIsFading);
    EXPECT_TRUE(kit.gameplay->m_cardLeaving);

    Gameplay* gameplay = Gameplay::s_instance;
    // With no gameplay the call must do nothing. The pointer is put back at once because the kit
    // is still in use.
    Gameplay::s_instance = nullptr;
    caller.Call(NativeIntroScreenIsFading); // nothing to mark
    Gameplay::s_instance = gameplay;
}

TEST_F(SystemNatives, ReleaseUnusedTextureDropsWhatNothingHolds)
{
    zanith::video::IVideoDriver* driver = kit.app->GetVideoDriver();
    zanith::video::IShaderManager& shaders = *driver->getShaderManager();
    // This reference outside the manager is what keeps the shader alive through the release.
    const boost::intrusive_ptr<zanith::video::IShader> held(new zanith::video::CNullShader(0, "held", driver));
    ASSERT_TRUE(shaders.addShader("held", held));
    // The new object goes straight to the manager and the test keeps no reference to it. Despite
    // its name, the native is checked here on shaders.
    ASSERT_TRUE(shaders.addShader("unused", new zanith::video::CNullShader(1, "unused", driver)));
    caller.Call(NativeReleaseUnusedTexture);
    EXPECT_NE(zanith::video::IShaderManager::InvalidId, shaders.getId("held"));
    EXPECT_EQ(zanith::video::IShaderManager::InvalidId, shaders.getId("unused"));
}

// ---- The debug page.

struct DebugSwitches : SystemNatives
{
    // The page's answer for a keyword; undefined for an unknown one.
    ASValue Shown(const char* keyword) { return caller.Call(NativeIsActiveDebug, {ASValue(keyword)}); }
    void Set(const char* keyword, bool on)
    {
        gametest::TakeSettingsSave();
        caller.Call(NativeSetDebug, {ASValue(keyword), NativeCaller::Flag(on)});
        // The save is expected for unknown keywords too, and for switches that have nothing to act
        // on.
        EXPECT_TRUE(gametest::TakeSettingsSave()) << keyword << " saves";
    }
};

TEST_F(DebugSwitches, EachKeywordSetsItsFlagAndThePageShowsItsFixedAnswer)
{
    struct Row
    {
        const char* keyword;
        bool GameSettings::*flag; // null: no flag of its own
        bool shown;               // the page's answer with the switch on
    };
    // The shown answer is not a readback of the flag: GodMode is on in the settings and still
    // answers false, while Dismemberment has no flag and answers true. The table therefore lists
    // both.
    const Row rows[] = {
        {"GodMode", &GameSettings::godMode, false},
        {"Dismemberment", nullptr, true},
        {"ShowFps", &GameSettings::showFps, false},
        {"VisualDebug", nullptr, false},
        {"Alpha01", &GameSettings::alphaDebug, false},
        {"UnlockAll", &GameSettings::unlockAll, false},
        {"AllLevels", &GameSettings::allLevels, false},
        {"HUDvisibility", &GameSettings::hudVisible, true},
        {"StatsX50", &GameSettings::m_statsX50, true},
    };
    for (const Row& row : rows) {
        Set(row.keyword, true);
        // A null member pointer must not be applied to the settings, so rows without a flag check
        // only the shown answer.
        if (row.flag != nullptr) {
            EXPECT_TRUE(settings().*row.flag) << row.keyword;
        }
        // An unknown keyword would give undefined, so the type is checked before the value is
        // converted.
        ASSERT_TRUE(Shown(row.keyword).isBool()) << row.keyword;
        EXPECT_EQ(row.shown, Shown(row.keyword).toBool()) << row.keyword;
        Set(row.keyword, false);
        if (row.flag != nullptr) {
            EXPECT_FALSE(settings().*row.flag) << row.keyword;
        }
    }
    // What the flags change elsewhere: the fourth difficulty, and the
    // debug overlay of the frame.
    Set("UnlockAll", true);
    EXPECT_TRUE(settings().IsDifficultyUnlocked(3));
    Set("DebugInfo", true);
    // This switch sets a member of the application and not a setting, and the page answers false
    // even while it is on.
    EXPECT_TRUE(kit.app->m_debugOverlay);
    EXPECT_FALSE(Shown("DebugInfo").toBool());
    Set("DebugInfo", false);
    EXPECT_FALSE(kit.app->m_debugOverlay);
}

TEST_F(DebugSwitches, KeywordsAreExactAndAMissingSwitchReadsOff)
{
    settings().godMode = false;
    // The wrong case changes no flag, yet Set also checks that the call saves.
    Set("godmode", true);
    EXPECT_FALSE(settings().godMode) << "case-sensitive";
    Set("Nonsense", true);
    EXPECT_TRUE(Shown("godmode").isUndefined());
    EXPECT_TRUE(Shown("").isUndefined());
    EXPECT_TRUE(caller.Call(NativeIsActiveDebug).isUndefined());

    // Turned on first, so that the call without a second argument has something to turn off.
    Set("ShowFps", true);
    gametest::TakeSettingsSave();
    caller.Call(NativeSetDebug, {ASValue("ShowFps")});
    EXPECT_FALSE(settings().showFps) << "no second argument: off";
    EXPECT_TRUE(gametest::TakeSettingsSave());
}

TEST_F(DebugSwitches, StatsTimesFiftyMultipliesTheCreditsAdded)
{
    PlayerProfileLocal* profile = settings().GetLocalProfile();
    ASSERT_NE(nullptr, profile);
    profile->ValidateProfile();
    Set("StatsX50", true);
    const std::int32_t before = profile->GetCredits();
    profile->AddCredits(100);
    // 100 credits times 50 are 5000. The factor applies at the moment of adding, so after
    // switching off the next 100 count once and the total stands at 5100 above the start.
    EXPECT_EQ(before + 5000, profile->GetCredits());
    Set("StatsX50", false);
    profile->AddCredits(100);
    EXPECT_EQ(before + 5100, profile->GetCredits());
}

TEST_F(DebugSwitches, BloomRunsOrStopsThePostEffect)
{
    EXPECT_FALSE(Shown("BloomEffect").toBool()) << "no post effects";
    Set("BloomEffect", true); // nothing to switch, still saved
    gametest::PostEffectsRig rig;
    // Creating the effects object is enough for the natives to find it; it is not passed to them.
    PostEffects effects(rig.device.get());
    Set("BloomEffect", true);
    EXPECT_TRUE(effects.IsEffectRunning(PostEffects::k_bloom));
    // Unlike the keywords with a fixed answer, this one follows the effect: true while bloom runs
    // and false once it stops.
    EXPECT_TRUE(Shown("BloomEffect").toBool());
    Set("BloomEffect", false);
    EXPECT_FALSE(effects.IsEffectRunning(PostEffects::k_bloom));
    EXPECT_FALSE(Shown("BloomEffect").toBool());
}

} // namespace system_natives_test
