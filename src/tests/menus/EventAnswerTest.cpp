// The game's answers and pushes to the menu movies: the answer's arguments
// in their fixed order on the stage of the movie that asked, the pushes to
// the main-menu movie alone, and the HUD menu stack's watcher setting the
// in-game state's open-menu flags from a built "MenusStack" class.

#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/MenuManager.h"
#include "records/StructsFlashMenu.h"
#include "shell/FlashMenu.h"
#include "support/ComponentTestMovie.h"
#include "support/GameplayFixture.h"
#include "support/MenuTestMovie.h"
#include "vantle/core/array.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/FunctionCall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using gametest::AnswerRecorder;
using gametest::NewObject;
using gametest::Number;
using gametest::Raise;

constexpr std::int32_t kMain = 3;
constexpr std::int32_t kOther = 4;

// Every event of a type heard on a stage: which answer arguments its event
// object holds (in name order: the object keeps no order of its own), and
// the player its "data" object belongs to.
struct AnswerArguments
{
    struct Heard
    {
        std::vector<std::string> arguments;
        vantle::Player* dataPlayer = nullptr;
    };
    AnswerArguments(vantle::RenderFX& movie, const char* type)
    {
        movie.getStageHandle().addEventListener(vantle::String(type), &AnswerArguments::Listen, this, false, 0);
    }
    static void Listen(const vantle::ASNativeEventState& state)
    {
        auto* self = static_cast<AnswerArguments*>(state.userData);
        Heard heard;
        vantle::ASObject* event = state.event.toObject();
        if (event == nullptr)
            return;
        vantle::array<vantle::ASValue> keys;
        event->enumerateKeys(keys);
        for (std::int32_t i = 0; i < keys.size(); ++i) {
            const std::string name = keys[i].toString().c_str();
            if (name == "data" || name == "success" || name == "errorID" || name == "errorMSG")
                heard.arguments.push_back(name);
        }
        vantle::ASValue data;
        event->getMember(vantle::String("data"), &data);
        if (vantle::ASObject* object = data.toObject())
            heard.dataPlayer = object->getPlayer();
        std::sort(heard.arguments.begin(), heard.arguments.end());
        self->heard.push_back(heard);
    }
    std::vector<Heard> heard;
};

struct EventAnswerTest : testing::Test
{
    gametest::MenuTestFiles files{{{kMain, gametest::BuildComponentMovie({})},
                                   {kOther, gametest::BuildComponentMovie({})}}};
    MenuManager menus{nullptr, true};

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        menus.LoadMovie(kMain, false, true, true, true);
        menus.LoadMovie(kOther, false, true, true, true);
        ASSERT_NE(nullptr, Movie(kMain).getRoot());
        ASSERT_NE(nullptr, Movie(kOther).getRoot());
    }
    vantle::RenderFX& Movie(std::int32_t key) { return *menus.GetMovie(key)->Player(); }
};

// A test request whose handler answers on the stage of the movie that asked,
// served or failed as the request's "fail" says.
void AnswerTheRequest(const vantle::ASNativeEventState& state)
{
    vantle::ASValue data;
    state.event.getMember(vantle::String("data"), &data);
    vantle::ASValue fail;
    data.getMember(vantle::String("fail"), &fail);
    EventAnswer answer(state);
    answer.SetNumber("count", 3);
    answer.SetText("name", "<b>");
    if (fail.toBool())
        answer.Fail("TEST_READY", 17, "refused");
    else
        answer.Succeed("TEST_READY");
}

TEST_F(EventAnswerTest, AnswersListTheirArgumentsInOrderOnTheAskingStage)
{
    for (const std::int32_t key : {kMain, kOther})
        Movie(key).getStageHandle().addEventListener(vantle::String("TEST_REQUEST"), &AnswerTheRequest, nullptr,
                                                     false, 0);
    AnswerArguments order(Movie(kOther), "TEST_READY");
    const std::vector<std::string> members = {"data", "success", "errorID", "errorMSG", "count", "name"};
    AnswerRecorder other(&Movie(kOther), {"TEST_READY"}, members);
    AnswerRecorder main(&Movie(kMain), {"TEST_READY"});

    Raise(Movie(kOther), "TEST_REQUEST", NewObject(Movie(kOther), {}));
    Raise(Movie(kOther), "TEST_REQUEST", NewObject(Movie(kOther), {{"fail", gametest::Text("yes")}}));
    EXPECT_EQ((std::vector<std::string>{"TEST_READY data={count=3,name=<b>} success=true",
                                        "TEST_READY data={count=3,name=<b>} errorID=17 errorMSG=refused "
                                        "success=false"}),
              other.Lines());
    EXPECT_TRUE(main.Lines().empty()) << "answers go to the asking movie only";
    ASSERT_EQ(2u, order.heard.size());
    EXPECT_EQ((std::vector<std::string>{"data", "success"}), order.heard[0].arguments);
    EXPECT_EQ((std::vector<std::string>{"data", "errorID", "errorMSG", "success"}), order.heard[1].arguments);
    EXPECT_EQ(Movie(kOther).getPlayer(), order.heard[0].dataPlayer) << "data made in the asking movie's player";
}

TEST_F(EventAnswerTest, PushesReachTheMainMenuMovieAloneWithoutArguments)
{
    Structs::FlashMenu record;
    record.movieIds[0] = kMain;
    auto mainMenu = std::make_unique<FlashMenu>(nullptr, &record);
    const std::vector<std::string> pushes = {"PUSH_LOBBY", "PARTY_FORCE_REFRESH", "ON_REFRESH_FREEMIUM_BAR",
                                             "VETERAN_RANK_ACCEPTED"};
    AnswerRecorder main(&Movie(kMain), pushes);
    AnswerRecorder other(&Movie(kOther), pushes);
    AnswerArguments bare(Movie(kMain), "PUSH_LOBBY");
    PushLobby();
    PushPartyForceRefresh();
    PushVeteranRankAccepted();
    EXPECT_EQ((std::vector<std::string>{"PUSH_LOBBY", "PARTY_FORCE_REFRESH", "ON_REFRESH_FREEMIUM_BAR",
                                        "VETERAN_RANK_ACCEPTED"}),
              main.Lines());
    EXPECT_TRUE(other.Lines().empty());
    ASSERT_EQ(1u, bare.heard.size());
    EXPECT_TRUE(bare.heard[0].arguments.empty());

    // A listener that unloads the main menu's movie: the movie outlives the
    // dispatch, and the second push finds no movie.
    main.Clear();
    struct Unloader
    {
        static void Heard(const vantle::ASNativeEventState& state)
        {
            static_cast<MenuManager*>(state.userData)->UnloadMovie(kMain);
        }
    };
    Movie(kMain).getStageHandle().addEventListener(vantle::String("ON_REFRESH_FREEMIUM_BAR"), &Unloader::Heard,
                                                   &menus, false, 0);
    PushVeteranRankAccepted();
    EXPECT_EQ((std::vector<std::string>{"ON_REFRESH_FREEMIUM_BAR"}), main.Lines());
    EXPECT_EQ(nullptr, menus.GetMovie(kMain));

    // The main menu's movie gone, or no main menu: nothing, and no fault.
    PushLobby();
    PushVeteranRankAccepted();
    mainMenu.reset();
    PushPartyForceRefresh();
    EXPECT_TRUE(other.Lines().empty());
}

// The HUD movie's script menu stack: the index of each menu the test puts on
// it, -1 for the others.
std::map<std::string, int> g_stack;
void MenuIndexInStack(const vantle::FunctionCall& fn)
{
    const auto found = g_stack.find(fn.arg(0).isString() ? fn.arg(0).toCStr() : "");
    if (fn.result != nullptr)
        fn.result->setNumber(found == g_stack.end() ? -1 : found->second);
}

TEST(MenuStackWatcher, SetsTheOpenMenuFlagsInAMultiplayerMatchOnly)
{
    gametest::GameplayKit kit;
    Gameplay& gameplay = kit.Start();
    gameplay.StartMission(1, 0, false);
    gameplay.LoadLevel();
    ASSERT_NE(nullptr, gameplay.m_hud);
    ASSERT_NE(nullptr, gameplay.m_world);
    const auto flags = [&gameplay] {
        return std::vector<bool>{gameplay.IsArmoryOpen(), gameplay.IsMatchLobbyOpen(), gameplay.IsPauseMenuOpen(),
                                 gameplay.IsReportOpen()};
    };
    const vantle::ASNativeEventState ignored;
    // No HUD movie: nothing.
    MenuManager* menus = MenuManager::GetInstance();
    const std::int32_t hudMovie = gameplay.m_hud->m_inGameMenuMovieIndex;
    menus->m_movies.erase(hudMovie);
    gameplay.m_world->m_isMultiplayer = true;
    gameplay.m_menuOpen[1] = true;
    onMenuStackChanged(ignored);
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), flags());

    const gametest::ScriptClassSpec stack{"quorin.components.menus", "MenusStack", {"getMenuIndexInStack"}};
    gametest::HeldMenuMovie movie(gametest::MenuTestMovieSpec{{}, {}, {}, true}, {stack});
    movie.HandTo(*menus, hudMovie);
    vantle::weak_ptr<vantle::ASClass> cls = movie.fx.findClass(stack.package.c_str(), stack.name.c_str());
    ASSERT_TRUE(vantle::ASClass::setNativeMethod(cls, vantle::String("getMenuIndexInStack"), &MenuIndexInStack));
    g_stack = {{"menu_armory", 0}, {"menu_pause", 1}};
    onMenuStackChanged(ignored);
    EXPECT_EQ((std::vector<bool>{true, false, true, false}), flags());
    // The same stack in a single-player mission: all false.
    gameplay.m_world->m_isMultiplayer = false;
    onMenuStackChanged(ignored);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), flags());

    // No in-game state: nothing.
    gameplay.m_world->m_isMultiplayer = true;
    Gameplay::s_instance = nullptr;
    onMenuStackChanged(ignored);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), flags());
    Gameplay::s_instance = &gameplay;
    menus->m_movies.erase(hudMovie);
    g_stack.clear();
}

} // namespace
