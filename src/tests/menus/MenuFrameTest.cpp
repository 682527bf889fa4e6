// The menu host's frame over the engine's render handler on the EGL pbuffer
// (64 x 64, cleared black): the frame step with its fades and catch-up
// switch, the touch feed from a scripted tracker, the key events, the
// layout of each movie for the device and the second screen, what is drawn
// (read back as pixels), the screen size told to the fixed-stage movies,
// and the second screen's clips hidden, shown, placed and given back.

#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "vantle/render/MenuFX.h"
#include "render/engine/EngineHandlerFixture.h"
#include "hud/HUDEngine.h"
#include "hud/Hud.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitCampaign.h"
#include "support/MemoryFileHost.h"
#include "support/MenuTestMovie.h"
#include "support/HandedMovie.h"

#include "brum/CoreEvent.h"
#include "shell/TouchScreenBase.h"
#include "vantle/display/Character.h"
#include "vantle/render/RenderFX.h"
#include "vantle/text/drawTextRecords.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using vantle_test::BitWriter;
using vantle_test::Bytes;

// A coloured rectangle in a named clip; the clip at the root, or inside
// the clip named as its parent.
struct Box
{
    std::string name;
    std::uint8_t r, g, b;
    int x, y, w, h;
    std::string parent;
};

// A movie of that frame size (pixels) at 30 frames a second, two frames
// long (a stop in the first), whose clips each hold one solid rectangle.
Bytes BoxMovie(const std::vector<Box>& boxes, int width = 64, int height = 64, int frames = 1)
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, width * 20, height * 20, 30 << 8, static_cast<std::uint16_t>(frames));
    std::uint16_t id = 1;
    std::vector<std::uint16_t> sprites;
    // Children first: a parent places them.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (!boxes[i].parent.empty())
            order.push_back(i);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].parent.empty())
            order.push_back(i);
    sprites.resize(boxes.size());
    for (const std::size_t i : order) {
        const Box& box = boxes[i];
        vantle_test::FillStyleRecord fill;
        fill.r = box.r;
        fill.g = box.g;
        fill.b = box.b;
        const std::uint16_t shape = id++;
        const int x0 = box.x * 20, y0 = box.y * 20, w = box.w * 20, h = box.h * 20;
        vantle_test::writeTag(out, 32,
                              vantle_test::shapeBody(shape, 32, {x0, x0 + w, y0, y0 + h}, {fill}, {}, 1, 0,
                                                     [&](vantle_test::ShapeRecordWriter& r) {
                                                         r.change(true, x0, y0, 1, -1, -1);
                                                         r.line(w, 0);
                                                         r.line(0, h);
                                                         r.line(-w, 0);
                                                         r.line(0, -h);
                                                         r.end();
                                                     }));
        BitWriter frames;
        vantle_test::PlaceRecord shapePlace;
        shapePlace.depth = 1;
        shapePlace.characterId = shape;
        vantle_test::writePlaceObject2(frames, shapePlace);
        std::uint16_t depth = 2;
        for (std::size_t c = 0; c < boxes.size(); ++c)
            if (boxes[c].parent == box.name) {
                vantle_test::PlaceRecord child;
                child.depth = depth++;
                child.characterId = sprites[c];
                child.name = boxes[c].name.c_str();
                vantle_test::writePlaceObject2(frames, child);
            }
        vantle_test::writeShowFrame(frames);
        vantle_test::writeTag(frames, 0, {});
        sprites[i] = id++;
        vantle_test::writeDefineSprite(out, sprites[i], 1, frames.bytes());
    }
    std::uint16_t depth = 1;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].parent.empty()) {
            vantle_test::PlaceRecord place;
            place.depth = depth++;
            place.characterId = sprites[i];
            place.name = boxes[i].name.c_str();
            vantle_test::writePlaceObject2(out, place);
        }
    for (int frame = 0; frame < frames; ++frame)
        vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

constexpr std::int32_t kMenus = 3;
constexpr std::int32_t kHud = 5;
constexpr std::int32_t kFaded = 6;
constexpr std::int32_t kLate = 7;

// The application of the tests: its screen (the touch space) and the state
// it reports current are what a test sets.
class FrameApplication : public gametest::TestApplication
{
public:
    GameState* GetCurrentState() override { return current; }
    GameState* current = nullptr;
};

// A tracker whose touches a test places and marks as taken by the HUD.
class ScriptedTouches : public TouchScreenBase
{
public:
    void Down(std::int32_t id, float x, float y) { OnTouchBegan({x, y}, id); }
    void Move(std::int32_t id, float x, float y) { OnTouchMoved({x, y}, id); }
    void Up(std::int32_t id) { OnTouchEnded(GetTouch(id)->position, id); }
    void Step() { Update(m_time += 16); }
    // Long enough for a moved finger's smoothing to reach its place.
    void Settle()
    {
        for (int i = 0; i < 8; ++i)
            Step();
    }
    void TakeByHud(std::int32_t id) { GetTouch(id)->marks[HUDEngine::kMarkOwnedByHud] = 1; }

protected:
    void OnUpdate() override {}

private:
    std::uint64_t m_time = 1000;
};

// The host without a screen (laid out for the design size, 1024 x 768) in
// an application whose screen is the touch space.
class HeadlessFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        app.SetScreenSize(MenuManager::kDesignWidth, MenuManager::kDesignHeight);
        menus.m_touchTracker = &touches;
    }
    void Serve(const std::map<std::int32_t, Bytes>& movies)
    {
        files.reset(new gametest::MenuTestFiles(movies));
        for (const auto& [key, bytes] : movies) {
            menus.LoadMovie(key, false, false, true, false);
            ASSERT_NE(nullptr, Fx(key)->getRoot()) << key;
        }
        // Loaded through the files' own application, which then stands
        // aside for the test's.
        Application::s_instance = &app;
        // The first step starts the movies on their first frame.
        menus.Update(40);
    }
    vantle::RenderFX* Fx(std::int32_t key) { return menus.GetMovie(key)->Player(); }
    vantle::CharacterHandle Clip(std::int32_t key, const char* path) { return Fx(key)->find(path); }
    std::int32_t Frame(std::int32_t key) { return Fx(key)->getRootMovieHandle().getCurrentFrame(); }

    gametest::StandinScope standins;
    FrameApplication app;
    ScriptedTouches touches;
    std::unique_ptr<gametest::MenuTestFiles> files;
    MenuManager menus{nullptr, true};
};

class MenuFrame : public vantle_test::EngineHandlerTest
{
protected:
    void SetUp() override {}
    // The pbuffer, the movie player drawing on it through the engine's
    // render handler, and the movies played under their keys by a host
    // over its driver.
    void Serve(const std::map<std::int32_t, Bytes>& movies)
    {
        EngineHandlerTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        vantle::shutdown();
        vantle::setRenderHandlerMaker(&vantle::render_handler_zanith::make);
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        params.videoDriver = driver.get();
        vantle::init(&params);
        ASSERT_NE(vantle::s_render_handler, nullptr);
        menus = std::make_unique<MenuManager>(driver.get(), true);
        for (const auto& [key, bytes] : movies) {
            const std::string name = "movie_" + std::to_string(key) + ".swf";
            host.files[name] = bytes;
            auto& fx = players[key];
            // A menu movie, as the host makes one; a test gives the host its
            // stack when it needs one.
            fx = std::make_unique<vantle::MenuFX>();
            fx->load(name.c_str(), nullptr);
            ASSERT_NE(nullptr, fx->getRoot()) << key;
            fx->update(0, 1);
            gametest::HandMovie(menus->m_movies[key], *fx);
        }
    }
    void TearDown() override
    {
        menus.reset();
        players.clear();
        vantle::shutdown();
        vantle::setRenderHandlerMaker(nullptr);
        vantle::init(nullptr);
        EngineHandlerTest::TearDown();
    }

    // A served movie's kind, as its load would give it.
    void Load(std::int32_t key, bool fit, bool component = false)
    {
        MenuManager::Movie& entry = menus->m_movies[key];
        entry.fitToScreen = fit;
        entry.component = component;
        entry.tvBorder = Fx(key)->find("tvBorder");
    }
    vantle::RenderFX* Fx(std::int32_t key) { return menus->GetMovie(key)->Player(); }
    vantle::CharacterHandle Clip(std::int32_t key, const char* path) { return Fx(key)->find(path); }

    // The frame drawn on the device screen after a clear to black.
    void Draw(bool armory = false)
    {
        clear(0xFF000000u);
        menus->DisplayMovies(0, 0, kWidth, kHeight, false, false, armory);
    }
    bool Is(int x, int y, int r, int g, int b) { return near(probe(x, y), r, g, b, 8); }

    vantle_test::MemoryFileHost host;
    std::map<std::int32_t, std::unique_ptr<vantle::RenderFX>> players;
    std::unique_ptr<MenuManager> menus;
};

const std::vector<Box> kRed{{"box", 255, 0, 0, 10, 10, 30, 30, ""}};
const std::vector<Box> kGreen{{"panel", 0, 255, 0, 44, 4, 16, 16, ""}};

// ---- The frame step.

TEST_F(HeadlessFrame, FadesRunOutOneMovieAtATimeWithoutStoppingTheMoviesAfterThem)
{
    // Four movies of ten frames: two fading out, then an active one.
    const Bytes ten = BoxMovie(kRed, 64, 64, 10);
    Serve({{kMenus, ten}, {kHud, ten}, {kFaded, ten}, {kLate, ten}});
    menus.SetMovieActive(kHud, false);
    menus.SetMovieActive(kFaded, false);
    const std::int32_t before = Frame(kLate);

    // Both fades run out in the same frame: neither advances, and the
    // active movies before and after them still do.
    menus.Update(2000);
    EXPECT_EQ(0, menus.GetMovie(kHud)->fadeDelay);
    EXPECT_EQ(0, menus.GetMovie(kFaded)->fadeDelay);
    EXPECT_EQ(before, Frame(kHud));
    EXPECT_EQ(before, Frame(kFaded));
    EXPECT_EQ(before + 1, Frame(kLate));
    EXPECT_EQ(before + 1, Frame(kMenus));
    EXPECT_EQ(2040, menus.GetMovie(kLate)->stackAge);
    EXPECT_EQ(40, menus.GetMovie(kHud)->stackAge);
    // From then on they are idle; activated again, one runs at once.
    menus.Update(40);
    EXPECT_EQ(before, Frame(kHud));
    menus.SetMovieActive(kHud, true);
    menus.Update(40);
    EXPECT_EQ(before + 1, Frame(kHud));
    EXPECT_EQ(2120, menus.GetMovie(kLate)->stackAge);

    // A fade still running advances the movie.
    menus.SetMovieActive(kLate, false);
    menus.Update(40);
    EXPECT_EQ(1960, menus.GetMovie(kLate)->fadeDelay);
    EXPECT_EQ(before + 4, Frame(kLate));
}

TEST_F(HeadlessFrame, TheMainMenuCatchesUpOnEveryDueFrameOtherStatesOnOne)
{
    Serve({{kMenus, BoxMovie(kRed, 64, 64, 10)}});
    const std::int32_t start = Frame(kMenus);
    // 100 ms at 30 frames a second are three frames.
    menus.Update(100);
    EXPECT_EQ(start + 1, Frame(kMenus)) << "no current state";
    FlashMenu mainMenu(nullptr, nullptr);
    app.current = &mainMenu;
    menus.Update(100);
    EXPECT_EQ(start + 4, Frame(kMenus)) << "the main menu";
    app.current = nullptr;
}

// Text effects go off for the languages whose scripts they draw badly, and
// with the glyph cache off, while the debriefing of the current component
// movie shows in play; otherwise the frame leaves the switch as it is.
TEST_F(HeadlessFrame, TheDebriefingInPlayTurnsTextEffectsOffForSomeLanguages)
{
    Serve({{kMenus, BoxMovie({{"menu_debrief", 255, 0, 0, 0, 0, 4, 4, ""}})}});
    menus.GetMovie(kMenus)->component = true;
    Gameplay game;
    StringTable strings;
    struct Case
    {
        const char* what;
        std::int32_t language;
        bool glyphCacheOff, inPlay, debriefShown, before, after;
    } const cases[] = {
        {"Japanese", StringTable::LANG_JP, false, true, true, false, true},
        {"Korean", StringTable::LANG_KO, false, true, true, false, true},
        {"Chinese", StringTable::LANG_CN, false, true, true, false, true},
        {"Russian", StringTable::LANG_RU, false, true, true, false, true},
        {"English", StringTable::LANG_EN, false, true, true, true, false},
        {"Brazilian", StringTable::LANG_BR, false, true, true, true, false},
        {"English without the glyph cache", StringTable::LANG_EN, true, true, true, false, true},
        {"the debriefing hidden", StringTable::LANG_JP, false, true, false, false, false},
        {"out of play", StringTable::LANG_JP, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        strings.LoadLanguage(c.language);
        g_disableGlyphTextureCache = c.glyphCacheOff;
        app.current = c.inPlay ? static_cast<GameState*>(&game) : nullptr;
        Clip(kMenus, "menu_debrief").setVisible(c.debriefShown);
        vantle::g_disableEffectsOnText = c.before;
        menus.Update(16);
        EXPECT_EQ(c.after, vantle::g_disableEffectsOnText);
    }
    g_disableGlyphTextureCache = false;
    vantle::g_disableEffectsOnText = false;
    app.current = nullptr;
}

// ---- Input.

TEST_F(HeadlessFrame, UntakenTouchesReachTheMoviesScaledFromTouchSpaceOnlyWhenTheyChange)
{
    Serve({{kMenus, BoxMovie(kRed)}, {kHud, BoxMovie(kGreen)}});
    // Touch space half the screen: a touch lands at twice its place.
    app.SetScreenSize(MenuManager::kDesignWidth / 2, MenuManager::kDesignHeight / 2);
    touches.Down(1, 10.0f, 12.0f);
    touches.Step();
    menus.Update(16);
    const vantle::RenderFX::Controller* pointer = Fx(kMenus)->getController(0);
    EXPECT_FLOAT_EQ(20.0f, pointer->x);
    EXPECT_FLOAT_EQ(24.0f, pointer->y);
    EXPECT_TRUE(pointer->buttonDown);
    EXPECT_FLOAT_EQ(20.0f, Fx(kHud)->getController(0)->x) << "every movie with input";

    // A finger held still is not sent again: the movie's own pointer,
    // moved meanwhile, stays where it was put.
    vantle::RenderFX::PointerInput elsewhere;
    elsewhere.x = 1.0f;
    elsewhere.buttonDown = true;
    Fx(kMenus)->onInput(elsewhere, 0);
    touches.Step();
    menus.Update(16);
    EXPECT_FLOAT_EQ(1.0f, Fx(kMenus)->getController(0)->x);
    touches.Move(1, 11.0f, 12.0f);
    touches.Settle();
    menus.Update(16);
    EXPECT_FLOAT_EQ(22.0f, Fx(kMenus)->getController(0)->x) << "a move is sent";

    // A touch the HUD took never arrives.
    touches.Move(1, 30.0f, 30.0f);
    touches.Settle();
    touches.TakeByHud(1);
    menus.Update(16);
    EXPECT_FLOAT_EQ(22.0f, Fx(kMenus)->getController(0)->x);

    // A movie with input off is left out, and so is every movie while the
    // touch space has no size.
    menus.SetInputEnabled(false, kHud, true);
    EXPECT_FALSE(Fx(kHud)->isInputEnabled());
    touches.Down(2, 5.0f, 5.0f);
    touches.Step();
    touches.TakeByHud(1);
    menus.Update(16);
    EXPECT_FLOAT_EQ(10.0f, Fx(kMenus)->getController(0)->x);
    EXPECT_FLOAT_EQ(22.0f, Fx(kHud)->getController(0)->x);
    app.SetScreenSize(0, 0);
    touches.Move(2, 6.0f, 5.0f);
    touches.Settle();
    touches.TakeByHud(1);
    menus.Update(16);
    EXPECT_FLOAT_EQ(10.0f, Fx(kMenus)->getController(0)->x);
}

TEST_F(HeadlessFrame, MultiTouchSendsEveryUntakenFingerWithItsIdEachFrame)
{
    Serve({{kMenus, BoxMovie(kRed)}, {kHud, BoxMovie(kGreen)}});
    menus.SetMultiTouch(true);
    EXPECT_TRUE(Fx(kMenus)->isControllerEnabled(1));
    EXPECT_TRUE(Fx(kHud)->isControllerEnabled(1));
    touches.Down(0, 4.0f, 4.0f);
    touches.Down(1, 8.0f, 8.0f);
    touches.Down(2, 9.0f, 9.0f);
    touches.Step();
    touches.TakeByHud(2);
    menus.Update(16);
    EXPECT_FLOAT_EQ(4.0f, Fx(kMenus)->getController(0)->x);
    EXPECT_FLOAT_EQ(8.0f, Fx(kMenus)->getController(1)->x);
    EXPECT_FALSE(Fx(kMenus)->getController(2)->buttonDown) << "taken by the HUD";
    // Held still, each finger is sent again.
    vantle::RenderFX::PointerInput elsewhere;
    elsewhere.buttonDown = true;
    Fx(kMenus)->onInput(elsewhere, 1);
    touches.Step();
    touches.TakeByHud(2);
    menus.Update(16);
    EXPECT_FLOAT_EQ(8.0f, Fx(kMenus)->getController(1)->x);

    menus.SetMultiTouch(false);
    EXPECT_FALSE(Fx(kMenus)->isControllerEnabled(1));
}

TEST_F(HeadlessFrame, InputSwitchesOnlyTheSelectedLiveMoviesAndKeysReachEveryMovie)
{
    Serve({{kMenus, BoxMovie(kRed)}, {kHud, BoxMovie(kGreen)}});
    menus.SetMovieActive(kHud, false);
    menus.Update(2000);
    // An idle movie is neither switched nor loses its focus.
    Fx(kHud)->setFocus(Clip(kHud, "panel"), 0, false);
    ASSERT_NE(nullptr, Fx(kHud)->getFocus(0));
    menus.SetInputEnabled(false, kHud, true);
    EXPECT_TRUE(menus.GetMovie(kHud)->inputEnabled);
    EXPECT_TRUE(Fx(kHud)->isInputEnabled());
    EXPECT_NE(nullptr, Fx(kHud)->getFocus(0));
    // Without liveOnly it is, and its focus goes.
    menus.SetInputEnabled(false, kHud, false);
    EXPECT_FALSE(menus.GetMovie(kHud)->inputEnabled);
    EXPECT_FALSE(Fx(kHud)->isInputEnabled());
    EXPECT_EQ(nullptr, Fx(kHud)->getFocus(0));
    EXPECT_TRUE(Fx(kMenus)->isInputEnabled());
    menus.SetInputEnabled(true, -2, false);

    // A framework input event reaches the idle movie too.
    brum::MouseEvent moved;
    moved.type = brum::IET_MOUSE_MOVED;
    moved.position.x = 7;
    moved.position.y = 9;
    menus.OnEvent(moved);
    EXPECT_FLOAT_EQ(7.0f, Fx(kHud)->getController(0)->x);
    EXPECT_FLOAT_EQ(7.0f, Fx(kMenus)->getController(0)->x);
}

// ---- Layout.

TEST_F(MenuFrame, FixedStagesKeepThreeToTwoAndEachKindGetsItsScaleMode)
{
    ASSERT_NO_FATAL_FAILURE(Serve(
        {{kMenus, BoxMovie(kRed)}, {kHud, BoxMovie(kGreen, 960, 640)}, {kFaded, BoxMovie(kRed)}}));
    Load(kMenus, true);
    Load(kHud, false);
    Load(kFaded, false, true);
    const struct
    {
        int width, height, stageWidth, stageHeight;
    } screens[] = {{1280, 720, 1080, 720}, {1024, 768, 1024, 682}};
    for (const auto& screen : screens) {
        menus->DisplayMovies(0, 0, screen.width, screen.height, false, true, false);
        const vantle::Root* hud = Fx(kHud)->getRoot();
        EXPECT_EQ(screen.width, Fx(kHud)->getViewportWidth()) << screen.width;
        EXPECT_EQ(screen.stageWidth, Fx(kHud)->getFittedViewportWidth()) << screen.width;
        EXPECT_EQ(screen.stageHeight, Fx(kHud)->getFittedViewportHeight()) << screen.width;
        // The fixed stage exact fit; a page, fitted or a component, shown
        // whole (show all) whatever the screen's shape.
        EXPECT_EQ(0, hud->getScaleMode());
        EXPECT_EQ(2, Fx(kMenus)->getRoot()->getScaleMode());
        EXPECT_EQ(2, Fx(kFaded)->getRoot()->getScaleMode());
        EXPECT_EQ(960, menus->GetMovie(kHud)->deviceViewport.stageWidth);
        EXPECT_EQ(screen.width, menus->GetMovie(kMenus)->deviceViewport.stageWidth);
    }
    // The second screen: 2 for a component movie, 0 for the others, and
    // the kept device viewport untouched until it is given back.
    menus->DisplayMovies(0, 0, 640, 480, true, true, false);
    EXPECT_EQ(2, Fx(kFaded)->getRoot()->getScaleMode());
    EXPECT_EQ(0, Fx(kMenus)->getRoot()->getScaleMode());
    EXPECT_EQ(640, Fx(kMenus)->getViewportWidth());
    EXPECT_EQ(1024, menus->GetMovie(kMenus)->deviceViewport.width);
    menus->RestoreViewports();
    EXPECT_EQ(1024, Fx(kMenus)->getViewportWidth());
    EXPECT_EQ(2, Fx(kMenus)->getRoot()->getScaleMode());
    EXPECT_EQ(2, Fx(kHud)->getRoot()->getScaleMode());
    EXPECT_EQ(2, Fx(kFaded)->getRoot()->getScaleMode());
}

// ---- Drawing.

TEST_F(MenuFrame, MoviesDrawOnTheNormalPassUnlessLayoutOnlyOrSuppressed)
{
    // A green panel outside the host closes each frame, so that the frame
    // is drawn even when the host draws nothing.
    ASSERT_NO_FATAL_FAILURE(Serve({{kMenus, BoxMovie(kRed)}, {kHud, BoxMovie(kGreen)}}));
    Load(kMenus, true);
    menus->m_movies.erase(kHud);
    vantle::RenderFX& panel = *players[kHud];
    const auto closeFrame = [&panel] {
        panel.setViewport(0, 0, kWidth, kHeight, 2);
        panel.display(0);
    };
    Draw();
    closeFrame();
    EXPECT_TRUE(Is(25, 25, 255, 0, 0));
    EXPECT_TRUE(Is(50, 50, 0, 0, 0));

    clear(0xFF000000u);
    menus->DisplayMovies(0, 0, kWidth, kHeight, false, true, false);
    closeFrame();
    EXPECT_TRUE(Is(50, 10, 0, 255, 0));
    EXPECT_TRUE(Is(25, 25, 0, 0, 0)) << "layout only";
    clear(0xFF000000u);
    menus->m_suppressDraw = true;
    menus->DisplayMovies(0, 0, 32, 32, false, false, false);
    closeFrame();
    EXPECT_TRUE(Is(25, 25, 0, 0, 0)) << "suppressed";
    EXPECT_EQ(32, Fx(kMenus)->getViewportWidth()) << "still laid out";
}

TEST_F(MenuFrame, AMultiplayerMatchDrawsOnlyTheResidentMovie)
{
    ASSERT_NO_FATAL_FAILURE(Serve(
        {{kMenus, BoxMovie(kRed)}, {MenuManager::kResidentMovieId, BoxMovie(kGreen)}}));
    Load(kMenus, true);
    Load(MenuManager::kResidentMovieId, true, true);
    menus->m_residentMovie = MenuManager::kResidentMovieId;
    Gameplay match;
    const auto descriptor = gametest::MakeWorldDescriptor({{96, 1}});
    match.m_levelDescriptor = descriptor.get();
    Gameplay::s_instance = &match;
    Draw();
    EXPECT_TRUE(Is(50, 10, 0, 255, 0));
    EXPECT_TRUE(Is(25, 25, 0, 0, 0));
    match.m_levelDescriptor = nullptr;
    Draw();
    EXPECT_TRUE(Is(25, 25, 255, 0, 0)) << "out of a match both draw";
    Gameplay::s_instance = nullptr;
}

TEST_F(MenuFrame, TheArmoryPassDrawsOnlyTheArmoryBackground)
{
    ASSERT_NO_FATAL_FAILURE(Serve(
        {{kMenus, BoxMovie({{"box", 255, 0, 0, 10, 10, 30, 30, ""},
                            {"armoryBG", 0, 0, 255, 44, 44, 16, 16, ""},
                            {"tvBorder", 0, 255, 0, 0, 44, 8, 8, ""}})},
         {kHud, BoxMovie(kGreen)}}));
    Load(kMenus, true);
    Load(kHud, true);
    Clip(kMenus, "armoryBG").setVisible(false);
    Draw(true);
    EXPECT_TRUE(Is(50, 50, 0, 0, 255));
    EXPECT_TRUE(Is(25, 25, 0, 0, 0));
    EXPECT_TRUE(Is(50, 10, 0, 0, 0)) << "a movie without a background draws nothing";
    EXPECT_FALSE(Clip(kMenus, "armoryBG").isVisible());
    EXPECT_TRUE(Clip(kMenus, "tvBorder").isVisible()) << "left alone";
    // The normal pass shows the TV border on the second screen only.
    Draw();
    EXPECT_FALSE(Clip(kMenus, "tvBorder").isVisible());
    EXPECT_TRUE(Is(25, 25, 255, 0, 0));
    menus->DisplayMovies(0, 0, kWidth, kHeight, true, true, false);
    EXPECT_TRUE(Clip(kMenus, "tvBorder").isVisible());
}

// A host made while a second screen is attached knows it before its first
// frame.
TEST_F(MenuFrame, AHostMadeWithASecondScreenAttachedKnowsIt)
{
    ASSERT_NO_FATAL_FAILURE(Serve({}));
    const struct
    {
        std::uint32_t width;
        std::uint32_t height;
        bool attached;
    } cases[] = {{1920, 1080, true}, {0, 0, false}, {1920, 0, false}};
    for (const auto& c : cases) {
        driver->setSecondaryScreenSize(c.width, c.height);
        EXPECT_EQ(c.attached, MenuManager(driver.get(), false).m_secondScreen) << c.width << " x " << c.height;
    }
    driver->setSecondaryScreenSize(0, 0);
    MenuManager::s_instance = menus.get();
}

TEST_F(MenuFrame, WithASecondScreenTheDeviceScreenDrawsTheHigherKeysFirst)
{
    // Both movies cover the same pixel: the one drawn last shows.
    ASSERT_NO_FATAL_FAILURE(Serve({{kMenus, BoxMovie(kRed)}, {kHud, BoxMovie({{"box", 0, 255, 0, 10, 10, 30, 30, ""}})}}));
    Load(kMenus, true);
    Load(kHud, true);
    Draw();
    EXPECT_TRUE(Is(25, 25, 0, 255, 0));
    driver->setSecondaryScreenSize(1920, 1080);
    Draw();
    EXPECT_TRUE(Is(25, 25, 255, 0, 0));
    driver->setSecondaryScreenSize(0, 0);
}

// ---- The screen size told to the movies, and the second screen's scale.

// The sizes the roots' "resetHudPosition" natives were given, in order.
std::vector<std::pair<double, double>>& ToldSizes()
{
    static std::vector<std::pair<double, double>> told;
    return told;
}

// A root's "resetHudPosition" as a native that records the size it is given.
void RecordToldSizes(vantle::RenderFX& movie)
{
    const auto record = [](const vantle::FunctionCall& fn) {
        vantle::ASObject* size = fn.nargs > 0 ? fn.arg(0).toObject() : nullptr;
        if (size == nullptr)
            return;
        vantle::ASValue width, height;
        size->getMember(vantle::String("width"), &width);
        size->getMember(vantle::String("height"), &height);
        ToldSizes().emplace_back(width.toNumber(), height.toNumber());
    };
    vantle::ASValue native;
    native.setCppFunction(+record);
    movie.getRootMovieHandle().setMember(vantle::String("resetHudPosition"), native);
}

TEST_F(MenuFrame, FixedStageMoviesAreToldTheScreenTheyAreDrawnOn)
{
    ASSERT_NO_FATAL_FAILURE(Serve(
        {{kMenus, BoxMovie(kRed)}, {kHud, BoxMovie(kGreen)}, {kFaded, BoxMovie(kGreen)}}));
    Load(kMenus, true);
    Load(kHud, false);
    Load(kFaded, false);
    menus->SetMovieActive(kFaded, false);
    menus->Update(2000);
    std::vector<std::pair<double, double>>& told = ToldSizes();
    told.clear();
    for (const std::int32_t key : {kMenus, kHud, kFaded})
        RecordToldSizes(*Fx(key));
    menus->ResetHudPosition(false);
    ASSERT_EQ(1u, told.size()) << "only the live fixed-stage movie";
    EXPECT_EQ(std::make_pair(64.0, 64.0), told[0]);
    // The second screen's width at the device's height: 1024 x 64 / 768.
    driver->setSecondaryScreenSize(1024, 768);
    menus->ResetHudPosition(true);
    ASSERT_EQ(2u, told.size());
    EXPECT_EQ(std::make_pair(85.0, 64.0), told[1]);
    // No mode chosen: nothing to tell.
    driver->setSecondaryScreenSize(0, 0);
    menus->ResetHudPosition(true);
    EXPECT_EQ(2u, told.size());

    driver->setSecondaryScreenSize(32, 16);
    menus->ComputeSecondScreenScale();
    EXPECT_TRUE(menus->m_secondScreen);
    EXPECT_FLOAT_EQ(4.0f, menus->m_secondScreenScale);
    menus->LeaveSecondScreen();
    EXPECT_FALSE(menus->m_secondScreen);
    EXPECT_EQ(3u, told.size());
    driver->setSecondaryScreenSize(0, 0);
}

// Without a second screen the device screen's layout tells a fixed-stage
// movie the screen's size once it has run a frame (its script is set up
// then), and again only when the size is not the one it was told last.
TEST_F(MenuFrame, TheDeviceLayoutTellsAFixedStageMovieANewScreenSizeOnce)
{
    gametest::StandinScope standins;
    FrameApplication app;
    app.SetScreenSize(1280, 720);
    ASSERT_NO_FATAL_FAILURE(Serve({{kMenus, BoxMovie(kRed)}, {kHud, BoxMovie(kGreen, 960, 640)}}));
    Load(kMenus, true);
    Load(kHud, false);
    std::vector<std::pair<double, double>>& told = ToldSizes();
    told.clear();
    RecordToldSizes(*Fx(kMenus));
    RecordToldSizes(*Fx(kHud));
    menus->DisplayMovies(0, 0, 1280, 720, false, true, false);
    EXPECT_TRUE(told.empty()) << "no frame run yet";
    menus->Update(16);
    menus->DisplayMovies(0, 0, 1280, 720, false, true, false);
    menus->DisplayMovies(0, 0, 1280, 720, false, false, false);
    ASSERT_EQ(1u, told.size()) << "the fixed-stage movie, once";
    EXPECT_EQ(std::make_pair(1280.0, 720.0), told[0]);
    // The second screen's pass tells nothing; the device screen's next
    // layout tells the device's size again after the second screen's.
    driver->setSecondaryScreenSize(1024, 768);
    menus->ResetHudPosition(true);
    menus->DisplayMovies(0, 0, 640, 480, true, true, false);
    ASSERT_EQ(2u, told.size());
    EXPECT_EQ(std::make_pair(960.0, 720.0), told[1]);
    menus->DisplayMovies(0, 0, 1280, 720, false, true, false);
    ASSERT_EQ(3u, told.size());
    EXPECT_EQ(std::make_pair(1280.0, 720.0), told[2]);
    driver->setSecondaryScreenSize(0, 0);
    // A resized window, and a minimised one, which keeps its stage.
    app.SetScreenSize(1024, 768);
    menus->DisplayMovies(0, 0, 1024, 768, false, true, false);
    ASSERT_EQ(4u, told.size());
    EXPECT_EQ(std::make_pair(1024.0, 768.0), told[3]);
    EXPECT_EQ(682, Fx(kHud)->getFittedViewportHeight());
    menus->DisplayMovies(0, 0, 0, 0, false, true, false);
    EXPECT_EQ(682, Fx(kHud)->getFittedViewportHeight());
    EXPECT_EQ(4u, told.size());
}

// A window of any size and shape (the engine's screen resized to it, the
// application's touch space the same): a touch where a movie maps a point
// of its stage on the screen reaches the movie at that point, for a movie
// fitted to the screen and for a fixed 3:2 stage alike.
TEST_F(MenuFrame, ATouchWhereTheMovieDrawsAStagePointReachesItInEveryWindowSize)
{
    gametest::StandinScope standins;
    FrameApplication app;
    ScriptedTouches touches;
    ASSERT_NO_FATAL_FAILURE(Serve({{kMenus, BoxMovie(kRed)}, {kHud, BoxMovie(kRed, 960, 640)}}));
    Load(kMenus, true);
    Load(kHud, false);
    Application::s_instance = &app;
    menus->m_touchTracker = &touches;
    const struct
    {
        std::int32_t width, height;
    } windows[] = {{1280, 720}, {640, 360}, {1024, 768}, {1680, 720}, {1440, 900}, {800, 800}};
    std::int32_t id = 1;
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        driver->onResize(static_cast<std::uint32_t>(window.width), static_cast<std::uint32_t>(window.height));
        app.SetScreenSize(window.width, window.height);
        menus->DisplayMovies(0, 0, window.width, window.height, false, true, false);
        for (const std::int32_t key : {kMenus, kHud}) {
            // The middle of the box (10, 10 to 40, 40 on the stage).
            vantle::Point at{25.0f, 25.0f};
            Fx(key)->movieToScreen(&at);
            EXPECT_GE(at.x, 0.0f) << key;
            EXPECT_LE(at.x, static_cast<float>(window.width)) << key;
            touches.Down(id, at.x, at.y);
            touches.Step();
            menus->Update(16);
            const vantle::RenderFX::Controller* pointer = Fx(key)->getController(0);
            vantle::Point stage{pointer->x, pointer->y};
            Fx(key)->screenToMovie(&stage);
            EXPECT_NEAR(25.0f, stage.x, 0.5f) << key;
            EXPECT_NEAR(25.0f, stage.y, 0.5f) << key;
            touches.Up(id++);
            touches.Step();
            menus->Update(16);
        }
    }
    menus->m_touchTracker = nullptr;
    Application::s_instance = nullptr;
}

// ---- The HUD's overlays.

// Once the HUD has been up for more than five frames, the first visible of
// its skip, checkpoint and mission-start overlays gets a background that
// covers the largest screen, and the checkpoint's loading text is placed
// for the screen's width (at most 480 pixels here).
TEST_F(MenuFrame, TheFirstVisibleHudOverlayCoversTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(Serve({{kHud, BoxMovie({{"menu_SkipAnim", 0, 0, 0, 0, 0, 1, 1, ""},
                                                    {"bg", 0, 0, 0, 0, 0, 10, 10, "menu_SkipAnim"},
                                                    {"menu_checkpoint", 0, 0, 0, 0, 0, 1, 1, ""},
                                                    {"bg", 0, 0, 0, 0, 0, 10, 10, "menu_checkpoint"},
                                                    {"mc_loadingText", 0, 0, 0, 0, 0, 4, 4, "menu_checkpoint"},
                                                    {"menu_MissionStart", 0, 0, 0, 0, 0, 1, 1, ""},
                                                    {"bg", 0, 0, 0, 0, 0, 10, 10, "menu_MissionStart"}})}}));
    Load(kHud, false);
    // The HUD's states over their clips, as the host makes them for a
    // menu movie: a state shows while its clip does.
    menus->m_movies[kHud].menuMovie = static_cast<vantle::MenuFX*>(Fx(kHud));
    std::vector<MenuBase*> states;
    for (const char* name : {"menu_SkipAnim", "menu_checkpoint", "menu_MissionStart"}) {
        menus->AddState(new MenuBase(name), kHud);
        states.push_back(menus->FindState(name, kHud));
        ASSERT_NE(nullptr, states.back()) << name;
    }
    const auto show = [&states](std::size_t index, bool shown) { states[index]->clip.setVisible(shown); };
    Hud hud;
    hud.m_menuSkipAnim = states[0];
    hud.m_menuCheckpoint = states[1];
    hud.m_menuMissionStart = states[2];
    Gameplay game;
    game.m_hud = &hud;
    Gameplay::s_instance = &game;
    const auto width = [this](const char* path) {
        return Clip(kHud, path).getMember(vantle::String("width")).toNumber();
    };
    const auto height = [this](const char* path) {
        return Clip(kHud, path).getMember(vantle::String("height")).toNumber();
    };

    // Too early, then nothing visible: nothing is written.
    for (std::size_t i = 0; i < states.size(); ++i)
        show(i, true);
    hud.m_frameCounter = 5;
    Draw();
    EXPECT_NEAR(10.0, width("menu_SkipAnim.bg"), 0.5);
    for (std::size_t i = 0; i < states.size(); ++i)
        show(i, false);
    hud.m_frameCounter = 6;
    Draw();
    for (const char* path : {"menu_SkipAnim.bg", "menu_checkpoint.bg", "menu_MissionStart.bg"})
        EXPECT_NEAR(10.0, width(path), 0.5) << path;

    // The skip overlay comes first; then the checkpoint with its text; then
    // the mission's start.
    for (std::size_t i = 0; i < states.size(); ++i)
        show(i, true);
    Draw();
    EXPECT_NEAR(2560.0, width("menu_SkipAnim.bg"), 0.5);
    EXPECT_NEAR(1600.0, height("menu_SkipAnim.bg"), 0.5);
    EXPECT_NEAR(10.0, width("menu_checkpoint.bg"), 0.5);
    show(0, false);
    Draw();
    EXPECT_NEAR(2560.0, width("menu_checkpoint.bg"), 0.5);
    EXPECT_NEAR(1600.0, height("menu_checkpoint.bg"), 0.5);
    EXPECT_NEAR(480.0, Clip(kHud, "menu_checkpoint.mc_loadingText").getMember(vantle::String("x")).toNumber(), 0.01);
    EXPECT_NEAR(10.0, width("menu_MissionStart.bg"), 0.5);
    show(1, false);
    Draw();
    EXPECT_NEAR(2560.0, width("menu_MissionStart.bg"), 0.5);

    Gameplay::s_instance = nullptr;
    game.m_hud = nullptr;
}

// ---- The second screen's clips.

class SecondScreen : public MenuFrame
{
protected:
    void SetUp() override
    {
        // The application keeps the device screen's size apart from the
        // screen drawn on.
        standins = std::make_unique<gametest::StandinScope>();
        app = std::make_unique<FrameApplication>();
        app->SetScreenSize(kWidth, kHeight);
        // A fixed-stage movie: "tv" (0), "both" (1) with a grandchild "badge"
        // (1) beside "other" (unmarked), "device" (2), "neither" (3) and
        // "plain" (unmarked).
        ASSERT_NO_FATAL_FAILURE(Serve({{kHud, BoxMovie({{"tv", 255, 0, 0, 0, 0, 4, 4, ""},
                                                                  {"group", 0, 0, 0, 0, 0, 1, 1, ""},
                                                                  {"badge", 0, 0, 0, 0, 0, 1, 1, "group"},
                                                                  {"other", 0, 0, 0, 0, 0, 1, 1, "group"},
                                                                  {"device", 0, 0, 0, 0, 0, 1, 1, ""},
                                                                  {"neither", 0, 0, 0, 0, 0, 1, 1, ""},
                                                                  {"plain", 0, 0, 0, 0, 0, 1, 1, ""}})}}));
        Load(kHud, false);
        Mark("tv", 0);
        Mark("group.badge", 1);
        Mark("device", 2);
        Mark("neither", 3);
        Clip(kHud, "device").setVisible(false);
        Clip(kHud, "tv").setPosition(100.0f, 50.0f);
        menus->CollectSecondScreenClips();
    }
    void TearDown() override
    {
        app.reset();
        standins.reset();
        MenuFrame::TearDown();
    }
    void Mark(const char* path, int value) { Clip(kHud, path).setMember(vantle::String("DualScreen"), value); }
    bool Visible(const char* path) { return Clip(kHud, path).isVisible(); }
    double Member(const char* path, const char* name)
    {
        return Clip(kHud, path).getMember(vantle::String(name)).toNumber();
    }
    std::unique_ptr<gametest::StandinScope> standins;
    std::unique_ptr<FrameApplication> app;
};

TEST_F(SecondScreen, TheDeviceScreenHidesAndShowsItsClipsAndGetsThemBack)
{
    menus->PrepareDeviceScreen();
    EXPECT_FALSE(Visible("tv"));
    EXPECT_FALSE(Visible("neither"));
    EXPECT_TRUE(Visible("device"));
    EXPECT_TRUE(Visible("plain"));
    menus->RestoreAfterScreens();
    EXPECT_TRUE(Visible("tv"));
    EXPECT_TRUE(Visible("neither"));
    EXPECT_FALSE(Visible("device"));
    EXPECT_TRUE(menus->GetMovie(kHud)->savedVisibility.empty());

    // Collected once: a clip marked later is not filed until every movie
    // is unloaded.
    Mark("plain", 3);
    menus->CollectSecondScreenClips();
    menus->PrepareDeviceScreen();
    EXPECT_TRUE(Visible("plain"));
    menus->RestoreAfterScreens();
}

TEST_F(SecondScreen, TheSecondScreenShowsPlacesAndScalesItsClipsAndGivesEverythingBack)
{
    // A device screen of 32 x 128 (the application's), the second drawn
    // on the 64 x 64 pbuffer in a mode of 256 x 64.
    app->SetScreenSize(32, 128);
    driver->setSecondaryScreenSize(256, 64);
    const double xScale = Member("tv", "_xscale");
    menus->PrepareSecondScreen();
    EXPECT_TRUE(Visible("tv"));
    EXPECT_TRUE(Visible("group.badge"));
    EXPECT_TRUE(Visible("group")) << "shown with its marked child";
    EXPECT_FALSE(Visible("group.other"));
    EXPECT_FALSE(Visible("device"));
    EXPECT_FALSE(Visible("neither"));
    EXPECT_FALSE(Visible("plain"));
    // sx = 64 / 32, sy = 64 / 128.
    EXPECT_FLOAT_EQ(200.0f, Clip(kHud, "tv").getPosition().x);
    EXPECT_FLOAT_EQ(25.0f, Clip(kHud, "tv").getPosition().y);
    EXPECT_NEAR(xScale * 2.0, Member("tv", "_xscale"), 0.01);
    EXPECT_NEAR(xScale * 0.5, Member("tv", "_yscale"), 0.01);
    menus->RestoreAfterScreens();
    EXPECT_FLOAT_EQ(100.0f, Clip(kHud, "tv").getPosition().x);
    EXPECT_FLOAT_EQ(50.0f, Clip(kHud, "tv").getPosition().y);
    EXPECT_DOUBLE_EQ(xScale, Member("tv", "_xscale"));
    EXPECT_DOUBLE_EQ(xScale, Member("tv", "_yscale"));
    EXPECT_FALSE(menus->m_scalesChanged);
    EXPECT_TRUE(Visible("plain"));
    EXPECT_TRUE(Visible("group.other"));

    // With scale percentages and a place in the mode's coordinates, and
    // keeping the ratio.
    vantle::CharacterHandle tv = Clip(kHud, "tv");
    tv.setMember(vantle::String("dualScreenScalePercentX"), 50);
    tv.setMember(vantle::String("dualScreenScalePercentY"), 70);
    tv.setMember(vantle::String("dualScreenX"), 64);
    tv.setMember(vantle::String("dualScreenY"), 16);
    menus->PrepareSecondScreen();
    EXPECT_NEAR(50.0, Member("tv", "_xscale"), 0.01);
    EXPECT_NEAR(70.0, Member("tv", "_yscale"), 0.01);
    // (64 x 64 / 256, 16 x 64 / 64).
    EXPECT_FLOAT_EQ(16.0f, tv.getPosition().x);
    EXPECT_FLOAT_EQ(16.0f, tv.getPosition().y);
    menus->RestoreAfterScreens();
    EXPECT_FLOAT_EQ(100.0f, tv.getPosition().x);

    // A clip hidden before the pass stays hidden, marked or not.
    tv.setVisible(false);
    menus->PrepareSecondScreen();
    EXPECT_FALSE(Visible("tv"));
    menus->RestoreAfterScreens();
    EXPECT_FALSE(Visible("tv"));
    driver->setSecondaryScreenSize(0, 0);
}

TEST_F(SecondScreen, AMovieUnloadedBetweenThePassesLeavesNothingBehind)
{
    menus->PrepareSecondScreen();
    menus->UnloadAllMovies();
    menus->RestoreAfterScreens();
    EXPECT_FALSE(menus->m_scalesChanged);
    EXPECT_FALSE(menus->m_clipsCollected);
}

} // namespace
