// The maker-logo, briefing and debriefing states: when they are finished,
// what they ask of the menus and the movie player, and the touches they drop.

#include <gtest/gtest.h>

#include "shell/BriefingState.h"
#include "shell/DebriefingState.h"
#include "shell/TouchScreenAndroid.h"
#include "shell/VantorelLogoState.h"
#include "menus/MenuManager.h"
#include "support/MenuTestMovie.h"
#include "support/ApplicationFixture.h"
#include "support/CallLog.h"
#include "support/RecordingKinds.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/FunctionCall.h"

#include <memory>

namespace {

using gametest::Logged;

struct States
{
    // The touch screen has to exist before a test calls Touch or Touched, since both go through
    // this pointer unchecked.
    States() { app.m_touchScreen = new TouchScreenAndroid(); }
    // A touch held when a state is left.
    void Touch() { app.m_touchScreen->OnTouchBegan(zanith::core::vector2df(10, 20), 1); }
    // A touch can still wait in the queue or already be counted as held, so both must be empty
    // before it counts as dropped.
    bool Touched() const { return app.m_touchScreen->GetQueuedCount() > 0 || app.m_touchScreen->GetTouchCount() > 0; }

    // Declared before the application, so it is built first and torn down last, and covers the
    // application's whole life.
    gametest::StandinScope standins;
    gametest::TestApplication app;
};

TEST(VantorelLogoState, PlaysUntilTheMovieHidesItsVideoClip)
{
    States s;
    // The logo movie, already given to the host, holds its video clip, shown.
    gametest::HeldMenuMovie movie({{}, {"mc_video"}, {}});
    VantorelLogoState logo(nullptr, nullptr);
    MenuManager* menus = MenuManager::GetInstance();
    // The movie must be with the host before OnEnter, which is where the state looks up the clip
    // it will watch.
    movie.HandTo(*menus, VantorelLogoState::kLogoMovie);
    logo.OnEnter();
    EXPECT_EQ(VantorelLogoState::kLogoMovie, menus->m_currentMovie);
    EXPECT_EQ(movie.fx.find("mc_video"), logo.m_videoClip);
    // The movie's script calls these natives by name, so they must be in the builtin table once
    // the state is entered.
    for (const char* name : {"NativeGetVideoPath", "NativeGetVideoSubtitle", "NativeStartVideoAudio"})
        EXPECT_TRUE(vantle::getBuiltinMember(vantle::BUILTIN_OBJECT, vantle::String(name), nullptr)) << name;
    // Update has to pass its time on to the menus, otherwise the movie would never advance to the
    // point where it hides the clip. The witness reads back the 16 ms.
    gametest::MenuUpdateWitness updates(menus);
    logo.Update(16);
    EXPECT_FALSE(logo.IsFinished());
    EXPECT_EQ(16, updates.Elapsed());
    // Hiding the clip is the movie's only signal here that the video is over; the state notices it
    // at its next Update, not at once.
    movie.fx.find("mc_video").setVisible(false);
    logo.Update(16);
    EXPECT_TRUE(logo.IsFinished());

    s.Touch();
    CallLog::Clear();
    logo.OnExit();
    EXPECT_TRUE(menus->m_movies.empty());
    EXPECT_FALSE(s.Touched());
    EXPECT_FALSE(logo.m_videoClip.isValid());
    // Starts with every bit set, so the zero read back must have been written by the call.
    std::uint32_t colour = 0xFFFFFFFF;
    EXPECT_TRUE(logo.GetClearColor(colour));
    EXPECT_EQ(0u, colour);
    // The builtin tables outlive the state, so the natives are removed here and do not reach the
    // next test.
    vantle::clearBuiltinTables();
}

TEST(VantorelLogoState, AMovieWithoutTheClipFinishesOnItsFirstUpdate)
{
    States s;
    VantorelLogoState logo(nullptr, nullptr);
    MenuManager* menus = MenuManager::GetInstance();
    // A movie left over from before, which entering the logo state must unload.
    menus->LoadMovie(500, false, true, true, false);
    logo.OnEnter();
    // The logo movie alone, current, a menu movie fitted to the screen.
    EXPECT_EQ(nullptr, menus->GetMovie(500));
    EXPECT_EQ(VantorelLogoState::kLogoMovie, menus->m_currentMovie);
    ASSERT_NE(nullptr, menus->GetMovie(VantorelLogoState::kLogoMovie));
    EXPECT_TRUE(menus->GetMovie(-1)->rootFlag && menus->GetMovie(-1)->fitToScreen);
    EXPECT_FALSE(menus->GetMovie(-1)->component);
    EXPECT_FALSE(logo.m_videoClip.isValid()) << "the movie has no content";
    // A missing clip does not finish the state on entry. Only Update decides, so the state lasts
    // for one frame at least.
    EXPECT_FALSE(logo.IsFinished());
    logo.Update(16);
    EXPECT_TRUE(logo.IsFinished());
    logo.OnExit();
    vantle::clearBuiltinTables();
}

// The movie asks for the path of the video it names; the logo's own file is
// answered, with or without a name given.
TEST(VantorelLogoState, TheVideoPathIsTheLogoFile)
{
    gametest::StandinScope standins;
    for (const bool named : {true, false}) {
        vantle::ASEnvironment env(nullptr);
        if (named)
            env.push(vantle::ASValue("intro.ogg"));
        vantle::ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.env = &env;
        fn.nargs = named ? 1 : 0;
        // Taken after the push, so it points at the argument when there is one. Without one, nargs
        // is 0 and the native must not read the stack.
        fn.firstArgBottomIndex = env.getTopIndex();
        CallLog::Clear();
        VantorelLogoState::NativeGetVantorelLogoPath(fn);
        EXPECT_STREQ("logo_vantorel.ogg", result.toCStr()) << named;
        EXPECT_EQ(named ? 1 : 0, env.getStackSize()) << "the stack as it was";
    }
}

TEST(BriefingStates, FinishedFromTheirEntryOnAndTouchesDroppedOnExit)
{
    States s;
    BriefingState briefing(nullptr, nullptr);
    DebriefingState debriefing(nullptr, nullptr);
    EXPECT_FALSE(briefing.IsFinished());
    EXPECT_FALSE(debriefing.IsFinished());
    // The second round enters states whose finished flag is still set from the first, and shows
    // that entry and exit do their work again regardless.
    for (int entry = 0; entry < 2; ++entry) {
        briefing.OnEnter();
        // The menus' briefing mark spans exactly the time between entry and exit: 1 here, 0 again
        // after OnExit.
        EXPECT_EQ(1, MenuManager::GetInstance()->m_briefing);
        briefing.Update(16);
        EXPECT_TRUE(briefing.IsFinished()) << entry;
        s.Touch();
        briefing.OnExit();
        EXPECT_EQ(0, MenuManager::GetInstance()->m_briefing);
        EXPECT_FALSE(s.Touched());
        EXPECT_TRUE(briefing.IsFinished()) << "nothing clears it";

        debriefing.OnEnter();
        debriefing.Update(16);
        EXPECT_TRUE(debriefing.IsFinished()) << entry;
        s.Touch();
        debriefing.OnExit();
        EXPECT_FALSE(s.Touched());
    }
    for (GameState* state : std::initializer_list<GameState*>{&briefing, &debriefing}) {
        std::uint32_t colour = 0xFFFFFFFF;
        EXPECT_TRUE(state->GetClearColor(colour));
        EXPECT_EQ(0u, colour);
        EXPECT_FALSE(state->DrawScene(0));
        EXPECT_FALSE(state->DrawOverlay(0));
    }
}

} // namespace
