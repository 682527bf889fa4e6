// The menus' sounds and music, localised texts and text flushes, and the raw
// input values (fingers, the HUD's viewport, the gyroscope, the infrared
// inversion), each over the game object it drives.

#include "graphics/PostEffects.h"
#include "graphics/PostEffectsFixture.h"
#include "hud/Hud.h"
#include "menus/InputNatives.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "menus/MenuSounds.h"
#include "menus/SoundNatives.h"
#include "menus/TextNatives.h"
#include "render/InfraEffect.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/GyroscopeAndroid.h"
#include "resources/StringTable.h"
#include "shell/TouchScreenAndroid.h"
#include "support/CallLog.h"
#include "menus/MenuBase.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "support/RecordingRenderHandler.h"
#include "support/RecordingSoundManager.h"

#include "contentkit/LanguageWriter.h"
#include "vantle/core/array.h"
#include "vantle/display/Character.h"
#include "vantle/display/CharacterExtras.h"
#include "vantle/render/RenderState.h"
#include "vantle/script/ASArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sound_text_input_natives_test {

using gametest::NativeCaller;
using vantle::ASValue;

// Calls the menu script natives through a script caller and checks the returned value, the game
// object they changed, or what the recording helpers noted. The fixture starts the game kit before
// the test body. A test then places an object where the native looks for it, often after a first
// call that shows what happens without it. The world, touch screen, HUD and gyroscope are locals
// lent to the kit by raw pointer, so each such test sets that pointer back to null before its
// local dies.
struct MenuNativesOverTheGame : testing::Test
{
    MenuNativesOverTheGame() { kit.Start(); }

    gametest::RecordingSoundManager& sounds() { return gametest::RecordingSoundManager::Get(); }
    // Narrows the call log to stop requests. An entry holds the sound id and then the fade in
    // milliseconds, as in "SoundManager::StopSound 12 400".
    static std::vector<std::string> Stops() { return gametest::GameplayKit::Calls({"SoundManager::StopSound"}); }
    // The names of an object's members, sorted.
    static std::vector<std::string> Keys(const ASValue& object)
    {
        // The value must already hold a script object, because toObject is dereferenced here
        // without a check.
        vantle::array<ASValue> keys;
        object.toObject()->enumerateKeys(keys);
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < keys.size(); ++i)
            names.emplace_back(keys[i].toCStr());
        // Sorting makes the comparison independent of the order in which the native wrote the
        // members, so callers list their expected names alphabetically.
        std::sort(names.begin(), names.end());
        return names;
    }

    gametest::GameplayKit kit;
    NativeCaller caller;
};

// ---- Sounds and music.

TEST_F(MenuNativesOverTheGame, InterfaceSoundsPlayOnceAtTheirOwnDistances)
{
    // Runs first, while nothing has been recorded, so the count of one further down belongs to
    // sound 12 alone.
    caller.Call(NativePlaySound, {ASValue(-1)});
    EXPECT_TRUE(sounds().plays.empty()) << "-1 is no sound";
    EXPECT_TRUE(caller.Call(NativePlaySound, {ASValue(12)}).isUndefined());
    ASSERT_EQ(1u, sounds().plays.size());
    const gametest::RecordedSounds::Play& play = sounds().plays[0];
    EXPECT_EQ(12, play.soundId);
    // From here on the checks pin the neutral arguments of an interface sound: no place in the
    // world, no loop, full volume, unchanged pitch, and no handle, node or owner that could
    // outlive the menu.
    EXPECT_FALSE(play.hasPosition);
    EXPECT_EQ(0, play.loop);
    EXPECT_EQ(1.0f, play.volume);
    EXPECT_EQ(1.0f, play.pitch);
    EXPECT_EQ(0, play.time);
    EXPECT_EQ(0, play.option) << "normal priority";
    EXPECT_EQ(nullptr, play.handle);
    EXPECT_EQ(-1.0f, play.minDistance);
    EXPECT_EQ(-1.0f, play.maxDistance);
    EXPECT_EQ(nullptr, play.followNode);
    EXPECT_EQ(nullptr, play.owner);

    // Stops fade over 400 ms; the id converts from a string; none is 0.
    caller.Call(NativeStopSound, {ASValue("12")});
    // Three stop calls leave two log lines: -1 is dropped, while a missing argument reads as 0 and
    // still goes through as a stop of sound 0.
    caller.Call(NativeStopSound, {ASValue(-1)});
    caller.Call(NativeStopSound);
    EXPECT_EQ((std::vector<std::string>{"SoundManager::StopSound 12 400", "SoundManager::StopSound 0 400"}), Stops());
}

TEST_F(MenuNativesOverTheGame, VolumePreviewPlaysTheSampleAtTopPriorityAndFadesItOut)
{
    caller.Call(NativePlayOptionsSFX, {NativeCaller::Flag(true)});
    caller.Call(NativePlayOptionsSFX, {NativeCaller::Flag(true)});
    // Two requests give two plays, so the native does not hold back a sample because it was asked
    // for a moment ago.
    ASSERT_EQ(2u, sounds().PlaysOf(2));
    for (const auto& play : sounds().plays)
        EXPECT_NE(0, play.option) << "top priority";
    // Switching off only stops: the log gains one line, with a 250 ms fade instead of the 400 ms
    // of interface sounds, and the count of plays stays at two.
    caller.Call(NativePlayOptionsSFX, {NativeCaller::Flag(false)});
    EXPECT_EQ((std::vector<std::string>{"SoundManager::StopSound 2 250"}), Stops());
    EXPECT_EQ(2u, sounds().plays.size());
}

// A level whose music start and stop are what the test watches.
class MusicWorld : public gametest::ScriptedWorld
{
public:
    void StartMusic(bool keepState, std::int32_t fade) override
    {
        // The bool prints as 0 or 1, so the expected "World::StartMusic 0 0" means that the state
        // is not kept and the fade is 0.
        CallLog::Record("World::StartMusic " + std::to_string(keepState) + " " + std::to_string(fade));
    }
};

TEST_F(MenuNativesOverTheGame, MusicPreviewNeedsALevel)
{
    // Both directions are tried without a world, and the filter "World::" is wide enough to catch
    // a call to either music method.
    caller.Call(NativePlayOptionsMusic, {NativeCaller::Flag(true)});
    caller.Call(NativePlayOptionsMusic, {NativeCaller::Flag(false)});
    EXPECT_TRUE(gametest::GameplayKit::Calls({"World::"}).empty()) << "no world";

    MusicWorld world;
    kit.gameplay->m_world = &world;
    caller.Call(NativePlayOptionsMusic, {NativeCaller::Flag(true)});
    caller.Call(NativePlayOptionsMusic, {NativeCaller::Flag(false)});
    // The world is a local and dies before the fixture's kit, so the pointer is cleared as soon as
    // the calls are done.
    kit.gameplay->m_world = nullptr;
    EXPECT_EQ((std::vector<std::string>{"World::StartMusic 0 0", "World::StopMusic"}),
              gametest::GameplayKit::Calls({"World::StartMusic", "World::StopMusic"}));
}

TEST_F(MenuNativesOverTheGame, SongButtonsOfTheTopState)
{
    constexpr std::int32_t kMovie = 4;
    // The first list names the menu states and the second the clips inside them. The dotted paths
    // put both buttons into menu_Player, which leaves menu_Bare without them.
    gametest::MenuTestFiles files{{{kMovie, gametest::BuildMenuTestMovie(
                                                {{"menu_Player", "menu_Bare"},
                                                 {"menu_Player.btn_play", "menu_Player.btn_pause"},
                                                 {}})}}};
    // Has to stop the test on failure, because the movie's player is dereferenced below without a
    // null check.
    ASSERT_TRUE(files.Loaded());
    MenuManager menus{nullptr, true};
    menus.LoadMovie(kMovie, false, true, true, false);
    vantle::RenderFX& movie = *menus.GetMovie(kMovie)->Player();
    vantle::CharacterHandle play = movie.find("menu_Player.btn_play");
    vantle::CharacterHandle pause = movie.find("menu_Player.btn_pause");
    ASSERT_TRUE(play.isValid() && pause.isValid());

    // No state on the stack: nothing changes.
    caller.Call(NativePauseSong);
    // Both buttons start out visible, so this also records the state from which the later changes
    // are measured.
    EXPECT_TRUE(play.isVisible());
    EXPECT_TRUE(pause.isVisible());

    menus.PushState(menus.FindState("menu_Player", kMovie), kMovie, false);
    // The song natives work on the top state, so the test makes sure that the push has really put
    // menu_Player there.
    ASSERT_STREQ("menu_Player", menus.GetTopState(-1)->GetName());
    caller.Call(NativePauseSong);
    // The button left visible carries the name of the last call: pausing shows btn_pause and hides
    // btn_play, and playing swaps them.
    EXPECT_FALSE(play.isVisible());
    EXPECT_TRUE(pause.isVisible());
    caller.Call(NativePlaySong);
    EXPECT_TRUE(play.isVisible());
    EXPECT_FALSE(pause.isVisible());
    // The playlists change nothing.
    caller.Call(NativeGoToNextPlayList);
    caller.Call(NativeGoToPreviousPlayList);
    EXPECT_TRUE(play.isVisible());
    EXPECT_FALSE(pause.isVisible());

    // A state without the buttons is left as it is.
    menus.PushState(menus.FindState("menu_Bare", kMovie), kMovie, false);
    caller.Call(NativePauseSong);
    // btn_play was visible before the push. A native that searched below the top state would have
    // reached menu_Player and hidden it.
    EXPECT_TRUE(play.isVisible());
}

// ---- Texts.

std::string LanguageFile()
{
    // This is the first pack and it has four entries, so text ids 0 to 3 address it directly and
    // 99 lies outside it.
    const auto bytes = contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("Menu", 4, {{0, "Score : 10"}, {1, "a|b"}, {2, "Why ? Now !"}, {3, "5 %"}})});
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(MenuNativesOverTheGame, TextsComeReadyForATextField)
{
    gametest::MenuTestFiles files{{}, {{"text_en_lang", LanguageFile()}}};
    ASSERT_TRUE(files.Loaded());
    // Asked before a table exists, the native still answers with an empty string. The local table
    // made next is found without being handed over.
    EXPECT_STREQ("", caller.Call(NativeGetString, {ASValue(0)}).toCStr()) << "no string table";
    StringTable strings;
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    // A space before a colon, question mark, exclamation mark or percent sign becomes the no-break
    // space C2 A0, so a line cannot wrap there. In "Why ? Now !" the space before "Now" stays
    // plain. The bar becomes byte 0x11, and its literal is split because the b would otherwise be
    // read as one more hex digit.
    const struct
    {
        std::int32_t id;
        std::string text;
    } cases[] = {
        {0, "Score\xC2\xA0: 10"},
        {1, "a\x11" "b"},
        {2, "Why\xC2\xA0? Now\xC2\xA0!"},
        {3, "5\xC2\xA0%"},
        {99, ""},
    };
    for (const auto& c : cases) {
        const ASValue text = caller.Call(NativeGetString, {ASValue(c.id)});
        // Checked for id 99 as well: an unknown text is an empty string and not undefined.
        ASSERT_TRUE(text.isString()) << c.id;
        EXPECT_EQ(c.text, text.toCStr()) << c.id;
    }
}

TEST_F(MenuNativesOverTheGame, FlushTextMakesTheClipDrawTheQueuedTextFirst)
{
    constexpr std::int32_t kMovie = 4;
    gametest::MenuTestFiles files{{{kMovie, gametest::BuildMenuTestMovie({{}, {"list", "other"}, {}})}}};
    ASSERT_TRUE(files.Loaded());
    MenuManager menus{nullptr, true};
    menus.LoadMovie(kMovie, false, true, true, false);
    vantle::RenderFX& movie = *menus.GetMovie(kMovie)->Player();
    vantle::CharacterHandle list = movie.find("list");
    vantle::CharacterHandle other = movie.find("other");
    ASSERT_TRUE(list.isValid());
    // Called from the movie's own player, as its scripts do.
    NativeCaller caller{movie.getPlayer()};

    // A number and a missing argument come first; neither is a clip, and the calls must simply
    // pass.
    caller.Call(NativeFlushText, {ASValue(3)});
    caller.Call(NativeFlushText);
    {
        ASValue clip;
        // Wraps the character as a script object, which is the form in which a script passes a
        // clip to a native.
        clip.setObject(list.getCharacter());
        caller.Call(NativeFlushText, {clip});
    }
    const vantle::CharacterExtras* extras = list.getCharacter()->findExtras();
    // Extras can be absent, so both pointers are checked before the callback is read and run.
    ASSERT_TRUE(extras != nullptr && extras->renderCallback != nullptr);
    EXPECT_EQ(&movie, extras->renderUserData) << "the owning movie";
    const vantle::CharacterExtras* untouched = other.getCharacter()->findExtras();
    // A clip that was not flushed may have no extras at all, or extras without a callback. Both
    // count as untouched.
    EXPECT_TRUE(untouched == nullptr || untouched->renderCallback == nullptr);
    {
        vantle_test::RecordingRenderHandler renderer;
        // No frame is drawn in this test, so the callback is run by hand. A log of just "flush"
        // shows that it adds no other recorded drawing call.
        extras->renderCallback(vantle::RenderState(), extras->renderUserData);
        EXPECT_EQ((std::vector<std::string>{"flush"}), renderer.log());
    }
}

// ---- Input values.

TEST_F(MenuNativesOverTheGame, TouchValuesListTheFingersDownInIdOrder)
{
    TouchScreenAndroid tracker;
    kit.app->m_touchScreen = &tracker;
    // With no finger down the answer is an empty array and not undefined, so a script can loop
    // over it without a test.
    const ASValue none = caller.Call(NativeGetTouchValues);
    ASSERT_NE(nullptr, none.toObject());
    EXPECT_EQ(0, static_cast<vantle::ASArray*>(none.toObject())->size());

    // The fingers land in the order 9, 2, 5, so a list in order of arrival would differ from the
    // expected order by id.
    tracker.OnTouchBegan({300.0f, 40.0f}, 9);
    tracker.OnTouchBegan({10.5f, 20.25f}, 2);
    tracker.OnTouchBegan({50.0f, 60.0f}, 5);
    tracker.Update(100);
    tracker.OnTouchEnded({50.0f, 60.0f}, 5);
    tracker.Update(116);
    // Proves that the tracker has not dropped finger 5 yet. Its absence from the answer therefore
    // comes from the native, which leaves out lifted fingers.
    ASSERT_NE(nullptr, tracker.GetTouch(5)) << "a lifted finger is still tracked";

    const ASValue touches = caller.Call(NativeGetTouchValues);
    // Cleared before the assertions, since a failed one returns at once and would leave the kit
    // pointing at a dead tracker.
    kit.app->m_touchScreen = nullptr;
    auto* array = static_cast<vantle::ASArray*>(touches.toObject());
    ASSERT_NE(nullptr, array);
    ASSERT_EQ(2, array->size());
    for (const auto& [index, id] : {std::pair<std::int32_t, std::int32_t>{0, 2}, {1, 9}}) {
        ASValue touch;
        ASSERT_TRUE(array->getAt(index, &touch));
        // The expected position is read from the tracker itself. Widening a float to a double is
        // exact, so plain equality is enough.
        EXPECT_EQ(static_cast<double>(tracker.GetTouchPosition(id)->X), NativeCaller::Member(touch, "x")) << id;
        EXPECT_EQ(static_cast<double>(tracker.GetTouchPosition(id)->Y), NativeCaller::Member(touch, "y")) << id;
    }
}

TEST_F(MenuNativesOverTheGame, ViewportIsTheScreenInHudMovieUnits)
{
    EXPECT_TRUE(caller.Call(NativeGetViewPort).isUndefined()) << "no HUD";

    // The HUD movie on the menu host, its "menu_newHUD" state the Hud's.
    gametest::HostedMenuStates hudMovie{*MenuManager::GetInstance(), 9970,
                                        gametest::MenuTestMovieSpec{{"menu_newHUD"}, {}, {}}};
    vantle::Matrix root;
    // The axes get different scales and the offset is not zero, so a mix-up would show: 1280 * 0.5
    // = 640 and 720 * 0.25 = 180, whereas an offset left in would give 650 and 200.
    root.m[0][0] = 0.5f;
    root.m[1][1] = 0.25f;
    root.m[0][2] = 10.0f;
    root.m[1][2] = 20.0f;
    hudMovie.fx.getRootMovieHandle().setMatrix(root);
    kit.app->SetScreenSize(1280, 720);
    Hud hud;
    hud.m_menuNewHud = hudMovie.State("menu_newHUD");
    ASSERT_NE(hud.m_menuNewHud, nullptr);
    hud.ApplyHudScale();
    kit.gameplay->m_hud = &hud;
    const ASValue viewport = caller.Call(NativeGetViewPort);
    kit.gameplay->m_hud = nullptr;
    // Comparing the full list of names also proves that the native adds no third member.
    EXPECT_EQ((std::vector<std::string>{"height", "width"}), Keys(viewport));
    EXPECT_DOUBLE_EQ(640.0, NativeCaller::Member(viewport, "width")) << "the offset cancels";
    EXPECT_DOUBLE_EQ(180.0, NativeCaller::Member(viewport, "height"));
}

TEST(GyroAngles, DifferencesAreBroughtOnceIntoPlusMinusPi)
{
    using input_natives::WrapAngleDifference;
    const float pi = 3.14159265358979f;
    // 3.0 - -3.5 is 6.5, which lies above pi; taking off one full turn of 6.2832 leaves 0.2168.
    EXPECT_NEAR(0.2168, WrapAngleDifference(3.0f - -3.5f), 1e-4);
    EXPECT_FLOAT_EQ(6.5f - 6.2831855f, WrapAngleDifference(6.5f));
    EXPECT_FLOAT_EQ(-6.5f + 6.2831855f, WrapAngleDifference(-6.5f));
    // A difference of exactly pi stays as it is, and so does -pi. Wrapping at equality would flip
    // the sign.
    EXPECT_EQ(pi, WrapAngleDifference(pi)) << "strictly greater";
    EXPECT_EQ(-pi, WrapAngleDifference(-pi));
    // One turn off 10 leaves about 3.717, still above pi, so the result is only in range for
    // inputs within three pi of zero.
    EXPECT_FLOAT_EQ(10.0f - 6.2831855f, WrapAngleDifference(10.0f)) << "once only";
    EXPECT_EQ(1.0f, WrapAngleDifference(1.0f));
}

TEST_F(MenuNativesOverTheGame, GyroWritesPitchRollYawAgainstTheReference)
{
    ASValue angles = caller.Object();
    // Without a gyroscope the answer is a real boolean false, and the object passed in stays
    // empty.
    EXPECT_FALSE(caller.Call(NativeGetGyro, {angles}).toBool()) << "no gyroscope";
    EXPECT_TRUE(caller.Call(NativeGetGyro, {angles}).isBool());
    EXPECT_TRUE(Keys(angles).empty());

    GyroscopeAndroid gyroscope;
    // The reference and the later reading are chosen to hit each branch: pitch 3.0 - -3.5 = 6.5
    // wraps down, roll pi - 0 stays at the limit, and yaw -3.0 - 3.5 = -6.5 wraps up.
    gyroscope.SetAngles(-3.5f, 0.0f, 3.5f);
    gyroscope.TakeReferenceAngles();
    const float pi = 3.14159265358979f;
    gyroscope.SetAngles(3.0f, pi, -3.0f);
    kit.app->m_gyroscope = &gyroscope;
    const ASValue answer = caller.Call(NativeGetGyro, {angles});
    // The answer tells whether a gyroscope exists, not whether something was written, so a number
    // in place of the object still gets true.
    const ASValue withoutObject = caller.Call(NativeGetGyro, {ASValue(4)});
    kit.app->m_gyroscope = nullptr;
    EXPECT_TRUE(answer.toBool());
    EXPECT_TRUE(withoutObject.toBool());
    EXPECT_EQ((std::vector<std::string>{"Pitch", "Roll", "Yaw"}), Keys(angles));
    EXPECT_FLOAT_EQ(6.5f - 6.2831855f, static_cast<float>(NativeCaller::Member(angles, "Pitch")));
    EXPECT_EQ(static_cast<double>(pi), NativeCaller::Member(angles, "Roll"));
    EXPECT_FLOAT_EQ(-6.5f + 6.2831855f, static_cast<float>(NativeCaller::Member(angles, "Yaw")));
}

TEST_F(MenuNativesOverTheGame, InfraredInversionByKeyword)
{
    caller.Call(NativeSetInfraEffectInverted, {ASValue("on")}); // no post effects: nothing
    gametest::PostEffectsRig rig;
    PostEffects effects(rig.device.get());
    const InfraEffect& infra = *effects.GetInfraEffect();
    // The steps form a chain, each starting from the state the last one left. "On", the number 1
    // and a missing argument all leave it true, so only exact lower-case words count. The boolean
    // true comes after "off" and leaves it false, which shows that a flag is no substitute for
    // "on".
    const struct
    {
        std::vector<ASValue> arguments;
        bool inverted;
    } steps[] = {
        {{ASValue("on")}, true},      {{ASValue("toggle")}, false}, {{ASValue("toggle")}, true},
        {{ASValue("On")}, true},      {{ASValue(1)}, true},         {{}, true},
        {{ASValue("off")}, false},    {{NativeCaller::Flag(true)}, false},
    };
    for (const auto& step : steps) {
        caller.Call(NativeSetInfraEffectInverted, step.arguments);
        EXPECT_EQ(step.inverted, infra.m_inverted)
            << (step.arguments.empty() ? "(none)" : step.arguments[0].toCStr());
    }
}

} // namespace sound_text_input_natives_test
