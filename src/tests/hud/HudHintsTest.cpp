// The HUD's hint state on a real HUD movie and a HUD with its "skip_hints"
// button: the hints option, a hint held back by a cutscene, the title,
// the button shown and taken away, the dialogue state shown again, the
// ten seconds, the objective's animation only for a changed text, pause
// and resume, and the checkpoint notice.

#include "hud/HudInputFixture.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/HudStatesMovie.h"
#include "support/LanguagePacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hud_hints_test {

using gametest::HudControlSpec;

// Texts by string id (pack << 16 | entry).
constexpr std::int32_t kTakeCover = 5;
constexpr std::int32_t kGrenades = 6;
constexpr std::int32_t kReachTheGate = 7;
constexpr std::int32_t kHoldTheBridge = 8;

class HudHints : public gametest::HudInputFixture
{
protected:
    void SetUp() override
    {
        ServeNamed(90, "text_en_lang",
                   contentkit::BuildLanguageFile(
                       {gametest::SparseLanguagePack("P0", 10,
                                                     {{kTakeCover, "Take cover"},
                                                      {kGrenades, "Grenades"},
                                                      {kReachTheGate, "Reach the gate"},
                                                      {kHoldTheBridge, "Hold the bridge"}}),
                        gametest::SparseLanguagePack("P1", 1, {}), gametest::SparseLanguagePack("P2", 1, {}),
                        gametest::SparseLanguagePack("P3", 1, {}),
                        gametest::SparseLanguagePack("P4", 437, {{436, "HINT"}})}));
        HudInputFixture::SetUp();
        strings = std::make_unique<StringTable>();
        ASSERT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));
        settings.hints = true;
        Hud::s_playerInCutscene = false;
        gameplay.m_hud = hud.get();
        states = std::make_unique<gametest::HudStatesMovie>(menus);
        hud->m_menuHud = hints = states->hud;
        hud->m_menuDialog = states->dialog;
        // The button shows only with a hint.
        hud->HideControlByName(MenuHUD::kSkipControl, 0);
        sounds.Reset();
    }
    void TearDown() override
    {
        Hud::s_playerInCutscene = false;
        hud->m_menuHud = nullptr;
        hud->m_menuDialog = nullptr;
        gameplay.m_hud = nullptr;
        states.reset();
        HudInputFixture::TearDown();
    }
    void AddControls(HudControlSpec& root) override { root.children.push_back(gametest::Named("skip_hints")); }

    std::string Html(const std::string& path) { return states->Html("HUD." + path); }
    bool SkipShown() { return Control("skip_hints")->m_visible && Control("skip_hints")->m_touchable; }
    bool SkipGone() { return !Control("skip_hints")->m_visible && !Control("skip_hints")->m_touchable; }
    // The hint panel at its "show" segment (frames 0 to 4) or its "hide".
    bool HintShowing() { return states->Frame("HUD.mc_hint") < 5; }

    std::unique_ptr<StringTable> strings;
    Gameplay gameplay;
    MenuManager menus;
    std::unique_ptr<gametest::HudStatesMovie> states;
    MenuHUD* hints = nullptr;
};

TEST_F(HudHints, WithTheHintsOptionOffNothingHappens)
{
    settings.hints = false;
    for (const bool cutscene : {false, true}) {
        SCOPED_TRACE(cutscene);
        Hud::s_playerInCutscene = cutscene;
        hud->ShowHint(kTakeCover);
        Hud::s_playerInCutscene = false;
        // Nor after the cutscene.
        hints->Update(16);
        hints->Update(16);
        EXPECT_EQ("", Html("mc_hint.text_hint"));
        EXPECT_EQ("", Html("mc_hint.lbl"));
        EXPECT_EQ(0u, PlaysOf(MenuHUD::kHintSound));
        EXPECT_EQ(MenuHUD::HINT_NONE, hints->GetHintPhase());
        EXPECT_FALSE(SkipShown());
    }
}

TEST_F(HudHints, AHintDuringACutsceneIsHeardAtOnceAndShownWhenItEnds)
{
    Hud::s_playerInCutscene = true;
    hud->ShowHint(kTakeCover);
    EXPECT_EQ("Take cover", Html("mc_hint.text_hint"));
    EXPECT_EQ("HINT", Html("mc_hint.lbl")) << "the default title";
    ASSERT_EQ(1u, sounds.plays.size());
    const auto& play = sounds.plays[0];
    EXPECT_EQ(MenuHUD::kHintSound, play.soundId);
    EXPECT_FALSE(play.hasPosition);
    EXPECT_EQ(0, play.loop);
    EXPECT_EQ(1.0f, play.volume);
    EXPECT_EQ(1.0f, play.pitch);
    EXPECT_EQ(0, play.time);
    EXPECT_EQ(0, play.option);
    EXPECT_EQ(nullptr, play.handle);
    EXPECT_EQ(-1, play.fixed1);
    EXPECT_EQ(-1.0f, play.minDistance);
    EXPECT_EQ(-1.0f, play.maxDistance);
    EXPECT_EQ(nullptr, play.followNode);
    EXPECT_EQ(-1, play.fixed2);
    EXPECT_EQ(nullptr, play.owner);
    EXPECT_EQ(MenuHUD::HINT_NONE, hints->GetHintPhase());
    EXPECT_FALSE(SkipShown());
    hints->Update(20000);
    EXPECT_EQ(MenuHUD::HINT_NONE, hints->GetHintPhase()) << "still in the cutscene";

    // The cutscene's end shows it, without a new sound, for a full ten
    // seconds from then.
    Hud::s_playerInCutscene = false;
    hints->Update(5000);
    EXPECT_EQ(MenuHUD::HINT_SHOWN, hints->GetHintPhase());
    EXPECT_TRUE(HintShowing());
    EXPECT_TRUE(SkipShown());
    EXPECT_EQ("Take cover", Html("mc_hint.text_hint"));
    EXPECT_EQ(1u, PlaysOf(MenuHUD::kHintSound));
    hints->Update(MenuHUD::kHintDuration - 1);
    EXPECT_EQ(MenuHUD::HINT_SHOWN, hints->GetHintPhase());
    hints->Update(1);
    EXPECT_EQ(MenuHUD::HINT_CLOSING, hints->GetHintPhase());
    EXPECT_FALSE(HintShowing());
    EXPECT_TRUE(SkipGone());
}

TEST_F(HudHints, ClosingAHintTakesTheButtonAndShowsTheDialogueAgain)
{
    hud->ShowHint(kTakeCover);
    hints->SetHintLabel(kGrenades);
    EXPECT_EQ("Grenades", Html("mc_hint.lbl"));
    EXPECT_TRUE(SkipShown());
    states->dialog->SetVisible(false);
    hud->HideHint();
    EXPECT_EQ(MenuHUD::HINT_CLOSING, hints->GetHintPhase());
    EXPECT_TRUE(SkipGone());
    EXPECT_TRUE(states->Visible("DIALOG"));

    // With no hint shown, closing leaves the dialogue and the button alone.
    states->dialog->SetVisible(false);
    hud->ShowControlByName(MenuHUD::kSkipControl, 1);
    for (auto close : {&Hud::HideHint, &Hud::CloseHints, &Hud::HideHintImmediately}) {
        (hud.get()->*close)();
        EXPECT_FALSE(states->Visible("DIALOG"));
        EXPECT_TRUE(SkipShown());
    }
    // A ready text; none changes no text, but shows the panel.
    hints->ShowHintText("Reload");
    EXPECT_EQ("Reload", Html("mc_hint.text_hint"));
    hints->ShowHintText(nullptr);
    EXPECT_EQ("Reload", Html("mc_hint.text_hint"));
    EXPECT_EQ(MenuHUD::HINT_SHOWN, hints->GetHintPhase());
}

TEST_F(HudHints, TheObjectiveAnimationPlaysOnlyForAChangedText)
{
    hud->SetObjectiveText(kReachTheGate);
    EXPECT_EQ("Reach the gate", Html("text_objective"));
    EXPECT_TRUE(states->Visible("HUD"));
    EXPECT_EQ(1, states->Frame("HUD.mc_objective"));
    states->Step(5);
    const std::int32_t rested = states->Frame("HUD.mc_objective");
    ASSERT_GT(rested, 1);

    // The same text again: no replay; the objective's own caller shows it
    // again too.
    hud->SetObjectiveText(kReachTheGate);
    hud->ShowObjectiveHint();
    EXPECT_EQ(rested, states->Frame("HUD.mc_objective"));
    // After HideObjective the same text plays it again.
    hints->HideObjective();
    EXPECT_FALSE(states->Visible("HUD"));
    EXPECT_EQ(0, states->Frame("HUD.mc_objective"));
    hud->SetObjectiveText(kReachTheGate);
    EXPECT_EQ(1, states->Frame("HUD.mc_objective"));
    // Another text plays it too; an empty one hides the banner.
    states->Step(5);
    hud->SetObjectiveText(kHoldTheBridge);
    EXPECT_EQ(1, states->Frame("HUD.mc_objective"));
    hud->SetObjectiveText(0);
    EXPECT_FALSE(states->Visible("HUD"));
    EXPECT_EQ("", Html("text_objective"));

    // In a cutscene the objective keeps the state hidden.
    Hud::s_playerInCutscene = true;
    hud->SetObjectiveText(kReachTheGate);
    EXPECT_FALSE(states->Visible("HUD"));
}

TEST_F(HudHints, PauseHidesHintObjectiveAndNoticeTogetherAndResumeShowsThemInTheirPoses)
{
    hud->ShowHint(kTakeCover);
    hud->SetObjectiveText(kReachTheGate);
    hud->ShowCheckpointNotice();
    EXPECT_EQ(1, states->Frame("HUD.mc_checkpointSaved")) << "the notice plays \"show\"";
    states->Step(2);
    const std::int32_t hint = states->Frame("HUD.mc_hint");
    const std::int32_t objective = states->Frame("HUD.mc_objective");
    const std::int32_t notice = states->Frame("HUD.mc_checkpointSaved");

    hud->Pause(false, false, false);
    EXPECT_FALSE(states->Visible("HUD"));
    EXPECT_FALSE(hints->IsPaused());
    hud->ResumeGame(false);
    EXPECT_TRUE(states->Visible("HUD"));
    EXPECT_EQ(hint, states->Frame("HUD.mc_hint"));
    EXPECT_EQ(objective, states->Frame("HUD.mc_objective"));
    EXPECT_EQ(notice, states->Frame("HUD.mc_checkpointSaved"));

    // A restarted mission puts the notice back at rest.
    hints->ResetCheckpointSaved();
    EXPECT_EQ(0, states->Frame("HUD.mc_checkpointSaved"));
}

TEST_F(HudHints, WithoutItsClipsOrItsMovieTheStateDoesNothing)
{
    MenuHUD loose;
    loose.ShowHint(kTakeCover);
    loose.SetTexts("a", "b");
    loose.ShowObjective();
    loose.HideHint();
    loose.ShowCheckpointSaved();
    loose.Update(20000);
    EXPECT_EQ(MenuHUD::HINT_NONE, loose.GetHintPhase());
    EXPECT_EQ(0u, PlaysOf(MenuHUD::kHintSound));
    EXPECT_FALSE(SkipShown());
}

} // namespace hud_hints_test
