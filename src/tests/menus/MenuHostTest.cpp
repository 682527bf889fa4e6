// The menu host on real movies served through the resource index, without
// a screen: clip texts and root variables read back, clips shown and
// hidden, the menu stacks and their transitions, stage events caught by an
// answer recorder, the frame step and layout, and the back key of a pushed
// menu.

#include "menus/AnswerValues.h"
#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingRenderHandler.h"
#include "support/ResourceFixtures.h"

#include "vantle/core/array.h"
#include "vantle/display/Character.h"
#include "vantle/display/CharacterExtras.h"
#include "vantle/render/RenderFX.h"
#include "vantle/render/RenderState.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/text/EditTextCharacter.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using gametest::AnswerRecorder;
using gametest::BuildMenuTestMovie;
using gametest::MenuTestFiles;

constexpr std::int32_t kAllMovies = -2;
constexpr std::int32_t kTopMovie = -1;
constexpr std::int32_t kMenus = 3;
constexpr std::int32_t kHud = 5;
constexpr std::int32_t kComponent = 7;

gametest::MenuTestMovieSpec MenusSpec()
{
    return {{"menu_a", "menu_b"}, {"shared", "menu_a.icon"}, {"menu_a.title", "caption"}};
}

struct MenuHostTest : testing::Test
{
    MenuTestFiles files{{{kMenus, BuildMenuTestMovie(MenusSpec())},
                         {kHud, BuildMenuTestMovie({{"menu_hud", "menu_pause"}, {"shared"}, {}})},
                         {kComponent, BuildMenuTestMovie({{}, {}, {}, true})}}};
    MenuManager menus{nullptr, true};

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        menus.LoadMovie(kMenus, false, true, true, false);
        menus.LoadMovie(kHud, false, true, false, false);
        ASSERT_NE(nullptr, Player(kMenus)->getRoot());
        ASSERT_NE(nullptr, Player(kHud)->getRoot());
    }
    vantle::RenderFX* Player(std::int32_t key) { return menus.GetMovie(key)->Player(); }
    vantle::CharacterHandle Clip(std::int32_t key, const char* path) { return Player(key)->find(path); }
    std::string Text(std::int32_t key, const char* path) { return Clip(key, path).getText().c_str(); }
};

TEST_F(MenuHostTest, TextsAndRootVariablesReachTheMoviesTheySelect)
{
    // A label gets the movies' typography: a space before ':' does not
    // break.
    menus.SetClipHtmlText("caption", "Objectif : 3", {}, 0, kMenus);
    EXPECT_STREQ("Objectif\xC2\xA0: 3", Clip(kMenus, "caption").getHtmlText().c_str());
    // Unknown paths and keys change nothing.
    menus.SetClipHtmlText("caption", "x", {}, 0, 42);
    menus.SetClipHtmlText("menu_a.missing", "x", {}, 0, kMenus);
    // Below a start clip, a name found there first.
    menus.SetClipHtmlText("title", "Briefing", Clip(kMenus, "menu_a"), 0, kMenus);
    EXPECT_STREQ("Briefing", Clip(kMenus, "menu_a.title").getHtmlText().c_str());

    // A key writes its movie's root; -2 every live movie.
    menus.SetRootVariable("isKorean", menuanswer::Flag(true), kTopMovie);
    EXPECT_TRUE(menus.GetRootVariable("isKorean", kHud).isBool());
    EXPECT_TRUE(menus.GetRootVariable("isKorean", kHud).toBool());
    EXPECT_TRUE(menus.GetRootVariable("isKorean", kMenus).isUndefined());
    menus.SetMovieActive(kHud, false);
    menus.Update(2000);
    menus.SetRootVariable("isStandardRatio", menuanswer::Flag(false), kAllMovies);
    menus.SetRootVariable("count", menuanswer::Number(12), kAllMovies);
    menus.SetRootVariable("name", menuanswer::Text("Ark"), kAllMovies);
    EXPECT_FALSE(menus.GetRootVariable("isStandardRatio", kMenus).toBool());
    EXPECT_TRUE(menus.GetRootVariable("isStandardRatio", kMenus).isBool());
    EXPECT_EQ(12.0, menus.GetRootVariable("count", kMenus).toNumber());
    EXPECT_STREQ("Ark", menus.GetRootVariable("name", kMenus).toString().c_str());
    EXPECT_TRUE(menus.GetRootVariable("count", kHud).isUndefined()) << "idle movies are left out";
    // A movie not loaded reads as the number 0.
    EXPECT_TRUE(menus.GetRootVariable("count", 99).isNumber());
    EXPECT_EQ(0.0, menus.GetRootVariable("count", 99).toNumber());
}

TEST_F(MenuHostTest, ClipsShowAndHideInTheFirstLiveMovieThatHasThem)
{
    // Both movies have "shared": only the lower key's is hidden.
    menus.HideClip("shared", kAllMovies);
    EXPECT_FALSE(Clip(kMenus, "shared").isVisible());
    EXPECT_TRUE(Clip(kHud, "shared").isVisible());
    // An idle movie is passed over.
    menus.SetMovieActive(kMenus, false);
    menus.Update(2000);
    menus.HideClip("shared", kAllMovies);
    EXPECT_FALSE(Clip(kHud, "shared").isVisible());
    menus.SetMovieActive(kMenus, true);

    menus.ShowClip("shared", kMenus);
    EXPECT_TRUE(Clip(kMenus, "shared").isVisible());
    // A stopped clip plays again from its second frame, its first frame's
    // actions run.
    menus.HideClip("menu_b", kMenus);
    menus.ShowClip("menu_b", kMenus);
    EXPECT_TRUE(Clip(kMenus, "menu_b").isVisible());
    EXPECT_TRUE(Clip(kMenus, "menu_b").isPlaying());
    EXPECT_EQ(1, Clip(kMenus, "menu_b").getCurrentFrame());
    // A state clip shown plays from its start; at a label, from there.
    menus.HideClip("menu_b", kMenus);
    menus.ShowClipAtLabel("menu_b", "focus_in", kMenus);
    EXPECT_TRUE(Clip(kMenus, "menu_b").isVisible());
    EXPECT_EQ(Clip(kMenus, "menu_b").getLabelFrame("focus_in"), Clip(kMenus, "menu_b").getCurrentFrame());
    menus.ShowClip(nullptr, kAllMovies);

    // One root child left visible.
    menus.ShowOnlyRootChild(kMenus, "menu_b");
    EXPECT_TRUE(Clip(kMenus, "menu_b").isVisible());
    EXPECT_FALSE(Clip(kMenus, "menu_a").isVisible());
    EXPECT_FALSE(Clip(kMenus, "caption").isVisible());
}

TEST_F(MenuHostTest, StatesGoOnTheirMoviesStackAndPlayTheirTransitions)
{
    // The movie made its "menu_" clips its states.
    MenuBase* a = menus.FindState("menu_a", kAllMovies);
    MenuBase* b = menus.FindState("menu_b", kAllMovies);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(a->IsAttached());
    a->SetVisible(false);
    EXPECT_FALSE(Clip(kMenus, "menu_a").isVisible());

    menus.PushState(a, kAllMovies, true);
    EXPECT_EQ(a, menus.GetTopState(kMenus));
    EXPECT_EQ(nullptr, menus.GetTopState(kHud)) << "the movie that holds the clip";
    EXPECT_TRUE(Clip(kMenus, "menu_a").isVisible());
    EXPECT_EQ(Clip(kMenus, "menu_a").getLabelFrame("show"), Clip(kMenus, "menu_a").getCurrentFrame());
    menus.PushState("menu_b", kAllMovies, true);
    EXPECT_EQ(b, menus.GetTopState(kMenus));
    EXPECT_EQ(Clip(kMenus, "menu_a").getLabelFrame("hide"), Clip(kMenus, "menu_a").getCurrentFrame());
    EXPECT_TRUE(menus.IsStateOnStack(a));
    EXPECT_TRUE(b->IsVisible());
    menus.PushState(nullptr, kAllMovies, true);
    menus.PushState("menu_unknown", kAllMovies, true);
    EXPECT_EQ(b, menus.GetTopState(kMenus));

    // A pop shows the state below again.
    menus.PopState(kAllMovies, true);
    EXPECT_EQ(a, menus.GetTopState(kMenus));
    EXPECT_EQ(Clip(kMenus, "menu_b").getLabelFrame("hide"), Clip(kMenus, "menu_b").getCurrentFrame());
    EXPECT_EQ(Clip(kMenus, "menu_a").getLabelFrame("show"), Clip(kMenus, "menu_a").getCurrentFrame());
    // Popping everything leaves the stack empty, its last state hiding.
    menus.PushState(b, kMenus, true);
    menus.PopAllMenus(kAllMovies, true);
    EXPECT_EQ(nullptr, menus.GetTopState(kMenus));
    EXPECT_FALSE(menus.IsStateOnStack(a));
    EXPECT_EQ(Clip(kMenus, "menu_b").getLabelFrame("hide"), Clip(kMenus, "menu_b").getCurrentFrame());
    menus.PopState(kAllMovies, true);
}

// A state is found by the movie that holds its clip, live or not; a menu
// shows while a state of a selected live movie is visible, or while a
// component movie is current; hiding them all hides every state.
TEST_F(MenuHostTest, StatesAreFoundByTheirMovieAndShowAsMenus)
{
    MenuBase* hud = menus.FindState("menu_hud", kAllMovies);
    MenuBase* a = menus.FindState("menu_a", kAllMovies);
    ASSERT_NE(nullptr, hud);
    ASSERT_NE(nullptr, a);
    // A state whose clip no movie has is not attached and stays hidden.
    auto* nowhere = new MenuBase("menu_nowhere");
    menus.AddState(nowhere, kAllMovies);
    EXPECT_FALSE(nowhere->IsAttached());
    nowhere->SetVisible(true);
    EXPECT_FALSE(nowhere->IsVisible());
    EXPECT_EQ(nullptr, menus.FindState("menu_nowhere", kAllMovies));
    EXPECT_EQ(kHud, menus.FindMovieOfState("menu_hud"));
    EXPECT_EQ(kMenus, menus.FindMovieOfState("menu_a"));
    EXPECT_EQ(-1, menus.FindMovieOfState("menu_nowhere")) << "a clip no movie has";
    EXPECT_EQ(-1, menus.FindMovieOfState("menu_unknown"));
    EXPECT_EQ(-1, menus.FindMovieOfState(nullptr));

    // The movies show their state clips as they made them, until hidden.
    menus.HideAllStates();
    EXPECT_FALSE(menus.HasVisibleMenu(kAllMovies));
    hud->SetVisible(true);
    EXPECT_TRUE(menus.HasVisibleMenu(kAllMovies));
    EXPECT_TRUE(menus.HasVisibleMenu(kHud));
    EXPECT_FALSE(menus.HasVisibleMenu(kMenus));
    menus.SetMovieActive(kHud, false);
    menus.Update(2000);
    EXPECT_EQ(kHud, menus.FindMovieOfState("menu_hud")) << "an idle movie still holds it";
    EXPECT_FALSE(menus.HasVisibleMenu(kAllMovies)) << "idle movies are left out";
    menus.LoadMovie(kComponent, false, true, true, true);
    EXPECT_TRUE(menus.HasVisibleMenu(kMenus)) << "a component movie is current";

    a->SetVisible(true);
    menus.HideAllStates();
    EXPECT_FALSE(hud->IsVisible());
    EXPECT_FALSE(a->IsVisible());
}

// One movie shown alone: the others fade out, and their states are found
// among the live movies' only while they fade.
TEST_F(MenuHostTest, AMovieShownAloneLeavesTheOthersFading)
{
    menus.ShowOnlyMovie(kHud);
    EXPECT_EQ(kHud, menus.m_currentMovie);
    EXPECT_TRUE(menus.GetMovie(kHud)->active);
    EXPECT_EQ(0, menus.GetMovie(kHud)->fadeDelay);
    EXPECT_FALSE(menus.GetMovie(kMenus)->active);
    EXPECT_EQ(2000, menus.GetMovie(kMenus)->fadeDelay);
    menus.Update(1999);
    EXPECT_NE(nullptr, menus.FindState("menu_a", kAllMovies)) << "still fading";
    menus.Update(1);
    EXPECT_EQ(nullptr, menus.FindState("menu_a", kAllMovies)) << "idle";
    EXPECT_EQ(kMenus, menus.FindMovieOfState("menu_a"));

    // An unloaded key changes nothing; -1 is the current movie.
    menus.ShowOnlyMovie(42);
    EXPECT_EQ(kHud, menus.m_currentMovie);
    EXPECT_FALSE(menus.GetMovie(kMenus)->active);
    menus.SetCurrentMovie(kMenus);
    menus.ShowOnlyMovie(kTopMovie);
    EXPECT_EQ(kMenus, menus.m_currentMovie);
    EXPECT_TRUE(menus.GetMovie(kMenus)->active);
    EXPECT_NE(nullptr, menus.FindState("menu_a", kAllMovies));
    EXPECT_FALSE(menus.GetMovie(kHud)->active);
}

TEST_F(MenuHostTest, ComponentMoviesHearTheirStackEventsOnTheStage)
{
    menus.LoadMovie(kComponent, false, true, true, true);
    AnswerRecorder answers(Player(kComponent), {"PUSH_MENU", "POP_MENU", "POP_ALL", "ON_ERROR", "ON_LOADING_DONE"});
    menus.PushMenu("menu_login", kComponent);
    menus.PushMenu("menu_armory");
    menus.PopMenu("menu_armory");
    menus.PopAllMenus(kComponent, false);
    menus.DispatchStageEvent(kComponent, "ON_ERROR",
                             {{"data", "false"}, {"success", "false"}, {"errorID", "-1"}, {"errorMSG", "gone"}});
    // A menu movie and an unloaded key get nothing.
    menus.PushMenu("menu_login", kMenus);
    menus.DispatchStageEvent(99, "ON_ERROR", {});
    EXPECT_EQ((std::vector<std::string>{"PUSH_MENU data={menu=menu_login} success=true",
                                        "PUSH_MENU data={menu=menu_armory} success=true",
                                        "POP_MENU data={menu=menu_armory} success=true", "POP_ALL data={} success=true",
                                        "ON_ERROR data=false errorID=-1 errorMSG=gone success=false"}),
              answers.Lines());

    // Loading done reaches the resident movie alone, once it is loaded.
    answers.Clear();
    menus.OnLoadingDone();
    EXPECT_TRUE(answers.Lines().empty());
}

// A listener of the movie's own event unloads every movie: the entries go
// at once, the running movie and the player only once the dispatch is over,
// and the host loads again afterwards.
TEST_F(MenuHostTest, AMovieUnloadedFromItsOwnDispatchGoesWhenTheDispatchReturns)
{
    menus.LoadMovie(kComponent, false, true, true, true);
    struct Unloader
    {
        MenuManager* menus;
        bool goneAtOnce = false;
        static void Heard(const vantle::ASNativeEventState& state)
        {
            auto* self = static_cast<Unloader*>(state.userData);
            self->menus->UnloadAllMovies();
            self->goneAtOnce = self->menus->m_movies.empty() && self->menus->GetMovie(kComponent) == nullptr;
            // The running movie still answers what is asked of it.
            self->goneAtOnce = self->goneAtOnce && state.event.toObject() != nullptr;
        }
    } unloader{&menus};
    Player(kComponent)->getStageHandle().addEventListener(vantle::String("ON_ERROR"), &Unloader::Heard, &unloader,
                                                          false, 0);
    menus.DispatchStageEvent(kComponent, "ON_ERROR", {{"data", "false"}, {"errorID", "-1"}});
    EXPECT_TRUE(unloader.goneAtOnce);
    EXPECT_TRUE(menus.m_movies.empty());
    EXPECT_EQ(-1, menus.m_currentMovie);

    menus.LoadMovie(kMenus, false, true, true, false);
    ASSERT_NE(nullptr, Player(kMenus)->getRoot()) << "the player starts again";
    menus.SetClipHtmlText("caption", "again", {}, 0, kMenus);
    EXPECT_STREQ("again", Clip(kMenus, "caption").getHtmlText().c_str());
}

// A movie the index lacks keeps its entry, so that later calls on its key
// stay harmless, and one error line names it; the player's own lines are
// logged as messages whatever their level, never read as a format.
TEST_F(MenuHostTest, AMissingMovieKeepsItsKeyAndThePlayersLinesAreLoggedAsTheyCame)
{
    constexpr std::int32_t kMissing = 9;
    std::int32_t key = 0;
    const std::string said =
        gametest::LoggedLines(AKLP_MENU, 3, [&] { key = menus.LoadMovie(kMissing, false, true, true, false); });
    EXPECT_EQ(kMissing, key);
    EXPECT_EQ(kMissing, menus.m_currentMovie);
    ASSERT_NE(nullptr, menus.GetMovie(kMissing));
    ASSERT_NE(nullptr, Player(kMissing));
    EXPECT_EQ(nullptr, Player(kMissing)->getRoot());
    EXPECT_EQ(0, menus.GetMovie(kMissing)->RootContentCount());
    EXPECT_NE(std::string::npos, said.find("movie 9")) << said;
    menus.SetClipHtmlText("caption", "x", {}, 0, kMissing);
    menus.ShowClip("caption", kMissing);
    EXPECT_TRUE(menus.GetRootVariable("isKorean", kMissing).isUndefined()) << "loaded, without a root";
    EXPECT_EQ("", Text(kMenus, "caption")) << "another movie's clip of that name";

    const struct
    {
        int minimumLevel;
        bool shown;
    } levels[] = {{0, true}, {1, false}};
    for (const auto& c : levels) {
        const std::string logged =
            gametest::WithoutLineEnds(gametest::LoggedLines(AKLP_MENU, c.minimumLevel, [&] { menus.log(1, "100%n%s done"); }));
        EXPECT_EQ(c.shown, logged.find("100%n%s done") != std::string::npos) << c.minimumLevel << ": " << logged;
    }
}

TEST_F(MenuHostTest, TheFrameStepsLiveMoviesLaysThemOutAndTheBackKeyLeavesAPushedMenu)
{
    // The frame advances the movies and asks for a redraw until it is
    // drawn.
    EXPECT_FALSE(menus.NeedsRedraw());
    menus.Update(20);
    EXPECT_TRUE(menus.NeedsRedraw());
    menus.ClearRedrawFlag();
    EXPECT_FALSE(menus.NeedsRedraw());
    menus.UpdateCurrentMovie(0);

    // Laid out without a screen: the design size; drawn over a screen's
    // rectangle, laid out for it.
    menus.LayoutMovies();
    EXPECT_EQ(MenuManager::kDesignWidth, Player(kMenus)->getViewportWidth());
    menus.DisplayMovies(0, 0, 1280, 720, false, false, false);
    EXPECT_EQ(1280, Player(kHud)->getViewportWidth());
    EXPECT_EQ(720, Player(kHud)->getViewportHeight());

    menus.SetControllerEnabled(kHud, 0, false);
    EXPECT_FALSE(Player(kHud)->isControllerEnabled(0));
    EXPECT_TRUE(Player(kMenus)->isControllerEnabled(0));
    menus.SetControllerEnabled(kAllMovies, 0, true);
    EXPECT_TRUE(Player(kHud)->isControllerEnabled(0));

    // A pushed menu shows its clip; the system back is the menu's (its
    // movie's script presses its back button) only when its page says it
    // has one, and other keys and releases pass.
    menus.PushMenu("menu_b", kMenus);
    EXPECT_TRUE(Clip(kMenus, "menu_b").isVisible());
    EXPECT_FALSE(menus.OnKey(54, true)) << "menu_b has no back button";
    menus.PopMenu("menu_b");
    EXPECT_FALSE(Clip(kMenus, "menu_b").isVisible());
    menus.PushMenu("menu_pause");
    ASSERT_TRUE(Clip(kHud, "menu_pause").isVisible());
    EXPECT_FALSE(menus.OnKey(54, true)) << "no back button named";
    vantle::ASValue yes;
    yes.setBool(true);
    Clip(kHud, "menu_pause").setMember(vantle::String("menuBack"), yes);
    for (const std::int32_t other : {52, 12})
        EXPECT_FALSE(menus.OnKey(other, true)) << other;
    EXPECT_FALSE(menus.OnKey(54, false)) << "releases pass";
    EXPECT_TRUE(menus.OnKey(54, true));
    EXPECT_TRUE(menus.OnKey(123, true)) << "a controller's B";
    // Closed by its movie, the menu is off the stack after the movie's
    // next frame, and the back key passes again.
    Clip(kHud, "menu_pause").setVisible(false);
    menus.Update(16);
    EXPECT_TRUE(menus.m_pushedMenus.empty());
    EXPECT_FALSE(menus.OnKey(54, true));
}

// The names of a movie's states, in attach order.
std::vector<std::string> StateNames(const MenuManager::Movie& movie)
{
    std::vector<std::string> names;
    for (const auto& state : movie.states)
        names.emplace_back(state->GetName());
    return names;
}

// A state of the test's own whose texts, written again, add its name to a
// caption of its movie, so that the caption shows the order they came in.
struct CaptionState : MenuBase
{
    CaptionState(const char* name, vantle::CharacterHandle caption) : MenuBase(name), caption(caption) {}
    void LocalizeTexts() override
    {
        caption.setText(vantle::String((std::string(caption.getText().c_str()) + " " + GetName()).c_str()));
    }
    vantle::CharacterHandle caption;
};

// Loading makes every "menu_" clip a state of the first live movie that has
// it, lower key first, known to that movie's menu stack; a reload only makes the movie current; the
// "flush_text" clips flush the renderer when they draw, and "tvBorder" is
// the movie's border.
TEST(MenuHostLoading, MenuClipsBecomeStatesOfTheFirstMovieThatHasThem)
{
    constexpr std::int32_t kFirst = 3;
    constexpr std::int32_t kSecond = 5;
    constexpr std::int32_t kComponentMovie = 7;
    MenuTestFiles files{
        {{kFirst, BuildMenuTestMovie({{"menu_a", "menu_shared"}, {"flush_text", "tvBorder", "menu_a.flush_text",
                                                                   "my_menu_x"}, {"caption"}})},
         {kSecond, BuildMenuTestMovie({{"menu_b", "menu_shared"}, {"panel"}, {}})},
         {kComponentMovie, BuildMenuTestMovie({{}, {}, {}, true})}}};
    ASSERT_TRUE(files.Loaded());
    MenuManager menus{nullptr, true};
    EXPECT_EQ(kFirst, menus.LoadMovie(kFirst, false, true, true, false));
    EXPECT_EQ(kSecond, menus.LoadMovie(kSecond, false, true, true, false));
    MenuManager::Movie& first = *menus.GetMovie(kFirst);
    MenuManager::Movie& second = *menus.GetMovie(kSecond);
    ASSERT_NE(nullptr, first.menuMovie);
    EXPECT_EQ(nullptr, first.componentMovie);
    EXPECT_EQ(0x68, first.Player()->getMode()) << "a menu movie's input mode";

    // The second movie's "menu_shared" went to the first, which has one too;
    // a name with "menu_" inside is no state.
    EXPECT_EQ((std::vector<std::string>{"menu_a", "menu_shared", "menu_shared"}), StateNames(first));
    EXPECT_EQ((std::vector<std::string>{"menu_b"}), StateNames(second));
    EXPECT_EQ(kFirst, menus.FindMovieOfState("menu_shared"));
    for (const char* name : {"menu_a", "menu_shared"})
        EXPECT_NE(nullptr, first.menuMovie->findState(name)) << name << " is on the movie's menu stack";

    // A reload of an inactive movie makes it current and nothing more.
    menus.SetMovieActive(kFirst, false);
    EXPECT_EQ(kFirst, menus.LoadMovie(kFirst, false, true, true, false));
    EXPECT_EQ(kFirst, menus.m_currentMovie);
    EXPECT_FALSE(menus.GetMovie(kFirst)->active);
    EXPECT_EQ(3u, menus.GetMovie(kFirst)->states.size());
    // An inactive movie's states are found while it fades, not after.
    EXPECT_NE(nullptr, menus.FindState("menu_a", -2));
    menus.Update(2000);
    EXPECT_EQ(nullptr, menus.FindState("menu_a", -2));
    EXPECT_EQ(kFirst, menus.FindMovieOfState("menu_a"));
    menus.SetMovieActive(kFirst, true);

    EXPECT_TRUE(first.tvBorder.isValid());
    EXPECT_FALSE(second.tvBorder.isValid());
    // (The handles go before the movies.)
    {
        vantle::array<vantle::CharacterHandle> flushes;
        ASSERT_EQ(2, first.Player()->findCharacters(flushes, first.Player()->getRootMovieHandle(), "flush_text",
                                                     vantle::RenderFX::EXACT_NAME));
        vantle_test::RecordingRenderHandler renderer;
        for (std::int32_t i = 0; i < flushes.size(); ++i) {
            const vantle::CharacterExtras* extras = flushes[i].getCharacter()->findExtras();
            ASSERT_TRUE(extras != nullptr && extras->renderCallback != nullptr);
            extras->renderCallback(vantle::RenderState(), nullptr);
        }
        EXPECT_EQ((std::vector<std::string>{"flush", "flush"}), renderer.log());

        // Texts are written again movie by movie, then in attach order.
        vantle::CharacterHandle caption = first.Player()->find("caption");
        caption.setText(vantle::String("order:"));
        menus.AddState(new CaptionState("menu_b", caption), -2);
        menus.AddState(new CaptionState("menu_a", caption), -2);
        menus.LocalizeAllStates();
        EXPECT_STREQ("order: menu_a menu_b", caption.getText().c_str());
    }

    // A component movie is one of its own kind.
    menus.UnloadAllMovies();
    menus.LoadMovie(kComponentMovie, false, true, true, true);
    EXPECT_NE(nullptr, menus.GetMovie(kComponentMovie)->componentMovie);
    EXPECT_EQ(nullptr, menus.GetMovie(kComponentMovie)->menuMovie);
    EXPECT_EQ(0x10, menus.GetMovie(kComponentMovie)->Player()->getMode()) << "a component movie's input mode";
}

// A movie's image is the index's variant for the screen: HD from 512
// pixels, and always for the weapons, grenades, supports and perks; a name
// without "_tga" once its first '.' became '_' has none.
TEST(MenuHostImages, AnImageIsTheVariantOfItsScreen)
{
    const struct
    {
        const char* image;
        std::uint32_t width;
        const char* name;
    } cases[] = {
        {"weapon_ak.tga", 480, "weapon_ak_hd_tga"},
        {"perk_speed.tga", 0, "perk_speed_hd_tga"},
        {"icon.tga", 480, "icon_ld_tga"},
        {"icon.tga", 512, "icon_hd_tga"},
        {"menus/2d/Icon.TGA", 1024, "icon_hd_tga"},
        {"Weapon_ak.tga", 480, "weapon_ak_ld_tga"},
        {"icon_tga_old.png", 480, "icon_ld_tga"},
        {"icon.png", 1024, ""},
        {"a.b.tga", 1024, ""},
        {"", 1024, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, MenuManager::ImageVariantName(c.image, c.width)) << c.image << " " << c.width;
    EXPECT_EQ("", MenuManager::ImageVariantName(nullptr, 1024));
    // Without a screen there is no texture to give; avatars come from the
    // avatar manager.
    MenuManager menus;
    EXPECT_EQ(nullptr, menus.getImage("icon.tga", nullptr));
    EXPECT_EQ(nullptr, menus.getImage("cache/avatar_42.png", nullptr));
}

// A movie's image takes its separate alpha image when the index knows that
// one (channel 0), and loads with the driver's feature 1 left as it was.
TEST(MenuHostImages, AnImageTakesTheAlphaImageTheIndexKnows)
{
    const boost::intrusive_ptr<gametest::FrameDevice> device(new gametest::FrameDevice());
    zanith::video::IVideoDriver& driver = device->Driver();
    zanith::video::CTextureManager& textures = *driver.getTextureManager();
    std::vector<boost::intrusive_ptr<zanith::video::ITexture>> held;
    for (const char* name : {"weapon_ak_hd_tga", "weapon_ak_hd_alpha_tga", "weapon_m4_hd_tga", "weapon_m4_hd_alpha_tga"}) {
        zanith::video::STextureDesc desc;
        desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
        desc.Width = desc.Height = 4;
        held.push_back(textures.addTexture(name, desc, false).first);
        ASSERT_TRUE(held.back()) << name;
    }
    // Only the first alpha image is in the index.
    const auto bytes = contentkit::BuildResArray({{"data/2d/weapon_ak_hd_alpha.tga", "weapon_ak_hd_alpha_tga"}});
    FileManager index;
    ASSERT_TRUE(index.Load(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    FileManager* const previous = FileManager::s_mgr;
    FileManager::s_mgr = &index;
    MenuManager menus(&driver, false);

    const struct
    {
        const char* image;
        std::size_t texture;
        bool alpha;
    } cases[] = {{"weapon_ak.tga", 0, true}, {"menus/weapon_M4.TGA", 2, false}};
    for (const auto& c : cases) {
        for (const bool featureOn : {true, false}) {
            driver.setFeatureEnabled(1, featureOn);
            ASSERT_EQ(featureOn, (driver.getFeatures() & 1u) != 0);
            const boost::intrusive_ptr<zanith::video::ITexture> texture = menus.getImage(c.image, nullptr);
            EXPECT_EQ(held[c.texture], texture) << c.image;
            EXPECT_EQ(featureOn, (driver.getFeatures() & 1u) != 0) << c.image << " feature 1 as it was";
        }
        const zanith::video::ITexture& texture = *held[c.texture];
        EXPECT_EQ(c.alpha ? held[c.texture + 1] : nullptr, texture.getState().AlphaTexture) << c.image;
        if (c.alpha) {
            EXPECT_EQ(0u, texture.getAlphaChannel());
        }
    }
    EXPECT_EQ(nullptr, menus.getImage("weapon_none.tga", nullptr));
    FileManager::s_mgr = previous;
}

// A movie's font by the language: the default font (5) and any other font
// of the index become the language's own for the four languages that have
// one, the fallback font (8) and a font the index lacks the fallback; the
// language's line goes to the console, never straight to standard output.
TEST(MenuHostFonts, TheLanguageChoosesTheFontAndNamesItOnTheConsoleOnly)
{
    std::vector<contentkit::IndexEntry> entries;
    for (std::int32_t id = 0; id <= 8; ++id)
        entries.push_back({"data/unused_" + std::to_string(id), "unused_" + std::to_string(id)});
    entries[3] = {"data/2d/fonts/other.ttf", "other_ttf"};
    entries[5] = {"data/2d/fonts/Agency FB.ttf", "agency_fb_ttf"};
    entries[8] = {"data/2d/fonts/wqyzenhei.ttf", "wqyzenhei_ttf"};
    const auto bytes = contentkit::BuildResArray(entries);
    FileManager index;
    ASSERT_TRUE(index.Load(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    FileManager* const previous = FileManager::s_mgr;
    FileManager::s_mgr = &index;
    MenuManager menus;

    const struct
    {
        std::int32_t language;
        const char* font;
        const char* file;
        const char* line;
    } cases[] = {
        {StringTable::LANG_EN, "Agency FB", "agency_fb.ttf", nullptr},
        {StringTable::LANG_KO, "Agency FB", "nanumgothic.ttf", " KOREAN "},
        {StringTable::LANG_JP, "Agency FB", "cezanneprodb.ttf", " JAPANESE "},
        {StringTable::LANG_CN, "Agency FB", "wqyzenhei.ttf", " CHINESE "},
        {StringTable::LANG_RU, "Agency FB", "komatunap.ttf", " RUSSIAN "},
        {StringTable::LANG_FR, "other", "other.ttf", nullptr},
        {StringTable::LANG_KO, "other", "nanumgothic.ttf", " KOREAN "},
        {StringTable::LANG_KO, "wqyzenhei", "wqyzenhei.ttf", nullptr},
        {StringTable::LANG_RU, "Missing Font", "wqyzenhei.ttf", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + c.font);
        StringTable strings;
        // The language counts even without its file.
        strings.LoadLanguage(c.language);
        ASSERT_EQ(c.language, strings.GetLanguage());
        MenuManager::FontFile file;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(menus.getFontFile(vantle::String(c.font), &file));
        EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "the console is off";
        EXPECT_EQ(std::string("data/2d/fonts/") + c.file, file.fileName.c_str());

        gametest::ConsoleCapture console;
        menus.getFontFile(vantle::String(c.font), &file);
        const std::string shown = console.Take();
        if (c.line != nullptr) {
            EXPECT_NE(std::string::npos, shown.find(c.line)) << shown;
        } else {
            EXPECT_EQ(std::string::npos, shown.find(" \n\n")) << shown;
        }
    }
    FileManager::s_mgr = previous;
}

// A movie names its files by their base names: the index's "_HD" variant
// first when the menus are high-definition, then the name itself, each
// opened as its resource's stored name; a stored name opens as it is.
// Names that leave the data folder or do not fit are refused.
TEST(MenuHostFiles, AFileOpensAsTheStoredFormOfItsResource)
{
    gametest::GameFiles files;
    ASSERT_TRUE(files.AddArchive("data_6", {{contentkit::PlainMember("data/menus/menu.swf"), "menu"},
                                            {contentkit::PlainMember("data/menus/menu_hd.swf"), "menu HD"},
                                            {contentkit::PlainMember("data/menus/other.swf"), "other"},
                                            {contentkit::PlainMember("data/2d/fonts/agency_fb.ttf"), "font"}}));
    const auto bytes = contentkit::BuildResArray({{"data/menus/menu.swf", "menu_swf"},
                                                  {"data/menus/menu_hd.swf", "menu_hd_swf"},
                                                  {"data/menus/other.swf", "other_swf"},
                                                  {"data/2d/fonts/agency_fb.ttf", "agency_fb_ttf"}});
    FileManager index;
    ASSERT_TRUE(index.Load(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    FileManager* const previous = FileManager::s_mgr;
    FileManager::s_mgr = &index;
    MenuManager menus;
    const auto content = [&](const std::string& name) {
        std::unique_ptr<brum::IOStream> stream(menus.openFile(name.c_str()));
        if (!stream || !stream->IsOpen())
            return std::string("(none)");
        std::string read(stream->GetSize(), '\0');
        read.resize(static_cast<std::size_t>(std::max(0, stream->Read(read.data(), read.size()))));
        return read;
    };

    const struct
    {
        bool hd;
        std::string name;
        const char* content;
    } cases[] = {
        {false, "menu.swf", "menu"},
        {true, "menu.swf", "menu HD"},
        {true, "flash/Menus/MENU.SWF", "menu HD"},
        {true, "other.swf", "other"},
        {false, "menu_hd.swf", "menu HD"},
        {false, "no_such.swf", "(none)"},
        {false, contentkit::PlainName("data/menus/other.swf"), "other"},
        {false, "../" + contentkit::PlainName("data/menus/other.swf"), "(none)"},
        {false, "/" + contentkit::PlainName("data/menus/other.swf"), "(none)"},
        {false, std::string(60, 'a') + ".swf", "(none)"},
    };
    for (const auto& c : cases) {
        Application::s_flashHD = c.hd;
        EXPECT_EQ(c.content, content(c.name)) << c.name << (c.hd ? " (HD)" : "");
    }
    Application::s_flashHD = false;

    // The font's file is the one the same opener reads.
    MenuManager::FontFile font;
    ASSERT_TRUE(menus.getFontFile(vantle::String("Agency FB"), &font));
    EXPECT_EQ("font", content(font.fileName.c_str()));
    FileManager::s_mgr = previous;
}

// Each movie's texts take the style of the language in force when it loads.
TEST(MenuHostLoading, AMovieTakesTheTextStyleOfTheLanguage)
{
    MenuTestFiles files{{{1, BuildMenuTestMovie({{}, {}, {"caption"}})},
                         {2, BuildMenuTestMovie({{}, {}, {"caption"}})}}};
    ASSERT_TRUE(files.Loaded());
    StringTable strings;
    MenuManager menus{nullptr, true};
    strings.LoadLanguage(StringTable::LANG_KO);
    menus.LoadMovie(1, false, true, true, false);
    EXPECT_EQ("<font size='-3'>", vantle::EditTextCharacter::s_fontRescalePrev);
    EXPECT_EQ(-60.0f, vantle::EditTextCharacter::s_forceLetterSpacing);
    strings.LoadLanguage(StringTable::LANG_EN);
    menus.LoadMovie(2, false, true, true, false);
    EXPECT_EQ("", vantle::EditTextCharacter::s_fontRescalePrev);
    EXPECT_EQ(0.0f, vantle::EditTextCharacter::s_forceLetterSpacing);
}

} // namespace
