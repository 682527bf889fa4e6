// The in-game state's frame: the update's order, the world's fast-forward,
// pause, the multiplayer start and the mission-start card, and its drawing
// hooks (scene with post effects, the HUD overlay's modes).

#include <gtest/gtest.h>

#include "level/CustomSceneManager.h"
#include "shell/Application.h"
#include "shell/TouchScreenAndroid.h"
#include "graphics/PostEffectsFixture.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/ConsoleCapture.h"
#include "support/GameplayFixture.h"
#include "support/LevelKitCharacters.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"

#include <cstdio>
#include <cstring>

namespace {

using gametest::GameplayKit;
using gametest::Logged;

// The level's scene pass, recorded with the draw mask it ran under.
class DrawingScene : public CustomSceneManager
{
public:
    DrawingScene() : CustomSceneManager(nullptr, nullptr) {}
    void RenderFrame(zanith::scene::ISceneNode*) override
    {
        char line[48];
        std::snprintf(line, sizeof line, "scene draw mask 0x%02X", static_cast<unsigned>(Application::s_drawMask));
        CallLog::Record(line);
    }
};

// A loaded single-player level (chapter 0, world 0) that has been entered.
struct Playing : gametest::PlayingLevel
{
    using PlayingLevel::PlayingLevel;
    std::vector<std::string> Steps() const { return GameplayKit::Calls({"World::Update"}); }
    // The HUD's update counts its timed banner down: the time it has run.
    std::int32_t HudTime()
    {
        Hud& hud = *game().m_hud;
        const std::int32_t ran = kBannerTime - hud.bannerTimeLeft;
        hud.bannerTimeLeft = kBannerTime;
        return ran;
    }
    static constexpr std::int32_t kBannerTime = 100000;
};

TEST(GameplayFrame, TheUpdateRunsItsStepsInOrder)
{
    Playing p;
    p.kit.app->m_touchScreen = new TouchScreenAndroid();
    TouchScreenAndroid& touches = *p.kit.app->m_touchScreen;
    p.game().m_hudRefreshRequest = true;
    p.game().m_missionStartCard = p.kit.HoldCard();
    p.game().m_missionStart = true;
    touches.OnTouchBegan(zanith::core::vector2df(5, 5), 1);
    p.HudTime();
    // The HUD's reset for the mission start takes the script's look away.
    p.game().m_hud->m_scriptLook.yawRange = 1.0f;
    gametest::MenuUpdateWitness updates(MenuManager::GetInstance());
    p.game().Update(16);
    EXPECT_EQ(std::vector<std::string>{"World::Update 16"}, CallLog::Calls());
    EXPECT_TRUE(p.kit.Card()->IsVisible()) << "the mission-start card shown";
    EXPECT_EQ("show", p.kit.card->Segment("menu_MissionStart"));
    EXPECT_EQ(16, updates.Elapsed()) << "the menus stepped after the world";
    EXPECT_EQ(16, p.HudTime());
    EXPECT_EQ(-1.0f, p.game().m_hud->m_scriptLook.yawRange);
    EXPECT_FALSE(p.game().m_hudRefreshRequest);
    // The first two frames drop any touch left from the menus.
    EXPECT_EQ(0, touches.GetQueuedCount());
    for (const std::int32_t frame : {2, 3}) {
        touches.OnTouchBegan(zanith::core::vector2df(5, 5), frame);
        p.game().Update(16);
        EXPECT_EQ(frame == 2, touches.GetQueuedCount() == 0) << frame;
    }
}

// The world asks to skip time: fixed 533 ms steps (16 export frames of
// 33.333332 ms, truncated) until it clears the flag, each followed by the
// render preparation and a pump; the frame's own time is never used then.
TEST(GameplayFrame, FastForwardStepsUntilTheWorldClearsItsSkipFlag)
{
    Playing p;
    p.world().m_fastForward = true;
    p.world().clearSkipAt = 3;
    // The screen effects run once per step: a running one ages by each.
    gametest::PostEffectsRig rig;
    PostEffects effects(rig.device.get());
    p.game().StartScreenEffect(7);
    p.HudTime();
    p.game().Update(16);
    const std::vector<std::string> expected(3, "World::Update 533");
    EXPECT_EQ(expected, p.Steps());
    EXPECT_EQ(3 * 533, p.HudTime()) << "the HUD steps with the world";
    EXPECT_EQ(3 * 533, p.game().m_screenEffectElapsed);
    EXPECT_EQ(2, std::count(CallLog::Calls().begin(), CallLog::Calls().end(), "World::PrepareRender"))
        << "between steps only";

    // A world that never clears it stops after the cap, with a warning.
    p.world().m_fastForward = true;
    p.world().clearSkipAt = -1;
    p.world().updates = 0;
    gametest::LogFilterScope filters(true, 2);
    gametest::ConsoleCapture console;
    p.game().Update(16);
    EXPECT_EQ(Gameplay::kMaxFastForwardSteps, p.world().updates);
    EXPECT_NE(std::string::npos, console.Take().find("skipped time for 1000 steps"));
}

TEST(GameplayFrame, PauseHoldsTheWorldInSinglePlayerOnly)
{
    {
        Playing p;
        p.game().m_paused = true;
        p.HudTime();
        p.game().Update(16);
        EXPECT_TRUE(p.Steps().empty()) << "the world's paused update";
        EXPECT_EQ(16, p.HudTime()) << "the HUD goes on";
        p.game().m_paused = false;
        p.kit.app->RequestPause();
        CallLog::Clear();
        p.game().Update(16);
        EXPECT_TRUE(p.Steps().empty()) << "a pause the application asked for";
        EXPECT_EQ(16, p.HudTime());
    }
    {
        Playing p(901);
        p.game().m_synchronizer->m_matchState.state = MatchState::kDecided;
        p.game().m_paused = true;
        p.game().Update(16);
        EXPECT_TRUE(Logged("World::Update 16")) << "a multiplayer match never stops";
        EXPECT_EQ(16, p.game().m_synchronizer->m_worldStateTimer) << "the world-state clock";
        // The end of match ran: the decided match's result was handled.
        EXPECT_EQ(1 + 16, p.game().m_endOfMatchTimer);
    }
}

// A player who never spawns is offered the armory 3000 ms after entering,
// then every 1000 ms; a live player or an open menu ends the offers.
TEST(GameplayFrame, TheArmoryIsOfferedUntilThePlayerLives)
{
    Playing p(901);
    std::vector<std::int32_t> offers;
    {
        // Each offer closed before the next frame.
        gametest::MenuPushWitness pushes(MenuManager::GetInstance(), {"menu_armory"});
        for (std::int32_t t = 0; t <= 6000; t += 250) {
            p.game().Update(250);
            // The match lobby that the frame opens pops it again at once.
            if (pushes.Pushed("menu_armory"))
                offers.push_back(t);
            pushes.Reset();
        }
    }
    EXPECT_EQ((std::vector<std::int32_t>{3000, 4000, 5000, 6000}), offers);

    auto player = gametest::MakeCharacter("Player", 1);
    player->health = 10.0f;
    p.world().m_mainCharacter = player.get();
    p.game().Update(250);
    EXPECT_TRUE(p.game().m_multiplayerStartDone);
    p.world().m_mainCharacter = nullptr;

    Playing q(901);
    q.game().m_menuOpen[1] = true;
    for (int i = 0; i < 30; ++i)
        q.game().Update(250);
    EXPECT_TRUE(q.game().m_multiplayerStartDone) << "the match lobby is open";
}

// Shown on the first frame, hidden once its time has run out; its time
// stands still while paused.
TEST(GameplayFrame, TheMissionStartCard)
{
    Playing p;
    p.game().m_missionStartCard = p.kit.HoldCard();
    p.game().m_missionStart = true;
    p.game().Update(400);
    EXPECT_TRUE(p.kit.Card()->IsVisible());
    EXPECT_EQ("show", p.kit.card->Segment("menu_MissionStart"));
    EXPECT_TRUE(p.game().IsMissionStartCardShowing(false));
    p.game().Update(600);
    p.game().m_paused = true;
    p.game().Update(600);
    EXPECT_EQ(600, p.game().m_cardElapsed);
    p.game().m_paused = false;
    CallLog::Clear();
    p.game().Update(400);
    EXPECT_EQ("hide", p.kit.card->Segment("menu_MissionStart"));
    EXPECT_FALSE(p.game().m_missionStart);
    // The hide animation ends with the movies' next step, and the card goes.
    MenuManager::GetInstance()->Update(400);
    EXPECT_FALSE(p.kit.Card()->IsVisible());
    EXPECT_FALSE(p.game().IsMissionStartCardShowing(true));
    EXPECT_FALSE(p.game().m_cardShown) << "cleared once the card is seen hidden";
}

TEST(GameplayFrame, ClearColourAndHeldFrames)
{
    Playing p;
    std::uint32_t colour = 0x12345678;
    EXPECT_TRUE(p.game().GetClearColor(colour));
    std::uint8_t bytes[4];
    std::memcpy(bytes, &colour, 4);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 255}), (std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}));

    EXPECT_TRUE(p.game().ShouldRender());
    p.world().m_holdCounters[1] = 1;
    EXPECT_FALSE(p.game().ShouldRender());
    p.game().m_paused = true;
    EXPECT_FALSE(p.game().ShouldRender()) << "no menu on the top movie";
    // A pause menu pushed on a movie of its own shows.
    static constexpr std::int32_t kPauseMovie = 31;
    MenuManager* menus = MenuManager::GetInstance();
    gametest::HeldMenuMovie pause(gametest::MenuTestMovieSpec{{}, {"menu_pause"}, {}});
    pause.HandTo(*menus, kPauseMovie);
    menus->PushMenu("menu_pause", kPauseMovie);
    EXPECT_TRUE(p.game().ShouldRender());
    menus->PopMenu("menu_pause");
    EXPECT_FALSE(p.game().ShouldRender()) << "popped";
    menus->m_movies.erase(kPauseMovie);
}

TEST(GameplayFrame, DrawingTheSceneThroughThePostEffects)
{
    Playing p;
    gametest::PostEffectsRig rig;
    PostEffects effects(rig.device.get());
    boost::intrusive_ptr<DrawingScene> scene(new DrawingScene());
    p.world().m_sceneManager = scene.get();
    Application::s_drawMask = 0x3F;
    // The null effect runs when no effect is self-sufficient and one needs
    // the base pass (Distortion), or the application renders at a reduced
    // scale; it is gone again after the draw.
    struct Case
    {
        bool selfSufficient;
        bool needsBasePass;
        float renderScale;
        bool nullEffect;
    };
    for (const Case c : {Case{false, true, 1.0f, true}, Case{true, true, 1.0f, false}, Case{false, false, 1.0f, false},
                         Case{false, false, 0.5f, true}, Case{true, false, 0.5f, false}}) {
        effects.ClearEffects();
        if (c.selfSufficient)
            effects.AddEffect(PostEffects::k_blur, 1);
        if (c.needsBasePass)
            effects.AddEffect(PostEffects::k_distortion, -1);
        p.kit.app->m_activeProfile.SetValue(Structs::PerformanceProfile::kRenderScaleValue, c.renderScale);
        effects.m_passCount = 0;
        CallLog::Clear();
        EXPECT_TRUE(p.game().DrawScene(0));
        EXPECT_EQ((std::vector<std::string>{"scene draw mask 0x3F"}), CallLog::Calls());
        // Screen-phase passes: the blur and the null effect (Distortion
        // belongs to the scene phase).
        const int passes = (c.selfSufficient ? 1 : 0) + (c.nullEffect ? 1 : 0);
        EXPECT_EQ(passes, effects.m_passCount) << c.selfSufficient << c.needsBasePass << c.renderScale;
        EXPECT_FALSE(effects.IsEffectRunning(PostEffects::k_null));
        EXPECT_EQ(0, effects.GetTargetIndex()) << "pushes and pops balance";
    }
    effects.ClearEffects();
    p.kit.app->m_activeProfile.SetValue(Structs::PerformanceProfile::kRenderScaleValue, 1.0f);

    // Paused: the menu background. The scene is drawn without the draw-mask
    // bits 4 and 5 while the background captures; the game renews the
    // capture on the first two frames, so the third captures once more and
    // later frames draw the background alone: only then does the frame
    // under the menus stay the same. At another screen size the scene is
    // captured again, once, at that size.
    EXPECT_FALSE(p.game().DrawsStill(0)) << "playing";
    p.game().m_paused = true;
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 4)
            PostEffects::k_screenSize[0] = 1; // as if the screen had changed
        const bool still = frame == 3 || frame == 5;
        EXPECT_EQ(still, p.game().DrawsStill(0)) << frame;
        CallLog::Clear();
        effects.m_passCount = 0;
        EXPECT_FALSE(p.game().DrawScene(0));
        EXPECT_EQ(!still, Logged("scene draw mask 0x0F")) << frame;
        EXPECT_EQ(1, effects.m_passCount) << "the background is drawn every frame";
    }
    EXPECT_EQ(640, PostEffects::k_screenSize[0]);
    EXPECT_TRUE(effects.IsEffectRunning(PostEffects::k_igm));
    EXPECT_EQ(0x3F, Application::s_drawMask) << "given back after the draw";

    // A player with bit 1 of its flags keeps the mask and renews nothing.
    auto player = gametest::MakeCharacter("Player", 1);
    player->m_flags |= 0x2;
    p.world().m_mainCharacter = player.get();
    p.game().m_postEffectWarmUp = 0;
    effects.GetParam(PostEffects::k_igm)->Reset();
    for (int frame = 0; frame < 2; ++frame) {
        CallLog::Clear();
        p.game().DrawScene(0);
        EXPECT_EQ(frame == 0, Logged("scene draw mask 0x3F")) << frame;
    }
    p.world().m_mainCharacter = nullptr;
    p.world().m_sceneManager = nullptr;
}

// Mode 2 the whole HUD, 1 only the always-visible menu, 0 none; the menus
// change only when the mode does.
TEST(GameplayFrame, TheOverlayShowsTheHudMenusOncePerModeChange)
{
    Playing p;
    gametest::HostedMenuStates menus(*MenuManager::GetInstance(), 9990,
                                     {{"menu_newHUD", "menu_always_visible"}, {}, {}});
    // Each menu: "+" shown or "-" hidden, then the transition it plays.
    const auto shown = [&menus] {
        std::vector<std::string> out;
        for (const char* name : {"menu_newHUD", "menu_always_visible"})
            out.push_back((menus.Visible(name) ? "+" : "-") + menus.Segment(name));
        return out;
    };
    auto player = gametest::MakeCharacter("Player", 1);
    player->health = 100.0f;
    p.world().m_mainCharacter = player.get();

    // The HUD's draw writes the player's health beside its bar.
    Hud& hud = *p.game().m_hud;
    hud.SetPlayer(player.get());
    EXPECT_TRUE(p.game().DrawOverlay(0));
    EXPECT_EQ(2, p.game().m_overlayMode);
    EXPECT_EQ((std::vector<std::string>{"+show", "+show"}), shown());
    EXPECT_EQ(100, hud.m_shownHealth);
    hud.m_shownHealth = -1;
    // No change, no transition: a menu hidden meanwhile stays so.
    menus.Clip("menu_newHUD").setVisible(false);
    p.game().DrawOverlay(0);
    EXPECT_EQ((std::vector<std::string>{"-show", "+show"}), shown());
    EXPECT_EQ(100, hud.m_shownHealth);
    menus.Clip("menu_newHUD").setVisible(true);

    // A dead player: the HUD still draws with only the always-visible menu
    // (the fade-in is done); paused, nothing.
    player->health = 0.0f;
    // Within the world's first six frames (its fade-in) not even that.
    hud.m_frameCounter = 5;
    EXPECT_TRUE(p.game().DrawOverlay(0));
    EXPECT_EQ(0, p.game().m_overlayMode);
    hud.m_frameCounter = 6;
    EXPECT_TRUE(p.game().DrawOverlay(0));
    EXPECT_EQ(1, p.game().m_overlayMode);
    EXPECT_EQ((std::vector<std::string>{"+hide", "+show"}), shown());
    p.game().m_paused = true;
    hud.m_shownHealth = -1;
    EXPECT_TRUE(p.game().DrawOverlay(0));
    EXPECT_EQ(0, p.game().m_overlayMode);
    EXPECT_EQ((std::vector<std::string>{"+hide", "+hide"}), shown());
    EXPECT_EQ(-1, hud.m_shownHealth) << "nothing drawn";
    // Alive and playing again: both menus come back.
    player->health = 100.0f;
    p.game().m_paused = false;
    EXPECT_TRUE(p.game().DrawOverlay(0));
    EXPECT_EQ(2, p.game().m_overlayMode);
    EXPECT_EQ((std::vector<std::string>{"+show", "+show"}), shown());
    p.world().m_mainCharacter = nullptr;

    delete p.game().m_hud;
    p.game().m_hud = nullptr;
    EXPECT_FALSE(p.game().DrawOverlay(0));
}

} // namespace
