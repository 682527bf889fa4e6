// The menu stacks of the host's movies: states pushed and popped on the
// menu movies' own stacks with their transitions, the movies a selector
// leaves out, the stack's age, popping every movie's menus at once, and
// the stage events and listeners of the component movies.

#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "support/MenuTestMovie.h"

#include "vantle/render/MenuFX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace menu_stacks_test {

using gametest::AnswerRecorder;
using gametest::BuildMenuTestMovie;
using gametest::MenuTestFiles;

constexpr std::int32_t kEvery = -2;
constexpr std::int32_t kFirst = 3;
constexpr std::int32_t kSecond = 4;
constexpr std::int32_t kComponent = 7;
constexpr std::int32_t kOtherComponent = 8;

const gametest::ScriptClassSpec kMenusStack{"quorin.components.menus", "MenusStack", {"getEventDispatcher"}};

struct MenuStacksTest : testing::Test
{
    MenuTestFiles files{{{kFirst, BuildMenuTestMovie({{"menu_A", "menu_B"}, {}, {}})},
                         {kSecond, BuildMenuTestMovie({{"menu_C"}, {}, {}})},
                         {kComponent, BuildMenuTestMovie({{}, {"stack"}, {}, true}, {kMenusStack})},
                         {kOtherComponent, BuildMenuTestMovie({{}, {}, {}, true})},
                         {MenuManager::kResidentMovieId, BuildMenuTestMovie({{}, {}, {}, true})}}};
    MenuManager menus{nullptr, true};

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        for (const std::int32_t key : {kFirst, kSecond})
            menus.LoadMovie(key, false, true, true, false);
        for (const std::int32_t key : {kComponent, kOtherComponent})
            menus.LoadMovie(key, false, true, true, true);
    }
    vantle::RenderFX* Player(std::int32_t key) { return menus.GetMovie(key)->Player(); }
    MenuBase* State(const char* name) { return menus.FindState(name, kEvery); }
    std::int32_t StackSize(std::int32_t key) { return menus.GetMovie(key)->menuMovie->getStackSize(); }
    // The label a state's clip last started from: "show", "hide" or "".
    std::string Label(std::int32_t key, const char* name)
    {
        vantle::CharacterHandle clip = Player(key)->find(name);
        const std::int32_t frame = clip.getCurrentFrame();
        for (const char* label : {"show", "hide", "focus_in", "focus_out"})
            if (frame >= clip.getLabelFrame(label) && frame < clip.getLabelFrame(label) + 5)
                return label;
        return "";
    }
    void AgeStacks()
    {
        for (auto& [key, movie] : menus.m_movies)
            movie.stackAge = 7;
    }
};

TEST_F(MenuStacksTest, StatesGoOnTheFirstSelectedStackThatKnowsThemAndEveryChangeRestartsItsAge)
{
    AgeStacks();
    // An unknown or missing state pushes nothing and plays nothing.
    MenuBase stranger("menu_stranger");
    menus.PushState(&stranger, kEvery, true);
    menus.PushState(nullptr, kEvery, true);
    EXPECT_EQ(0, StackSize(kFirst) + StackSize(kSecond));
    EXPECT_EQ(7, menus.GetMovie(kFirst)->stackAge);

    MenuBase* c = State("menu_C");
    menus.PushState(c, kEvery, true);
    EXPECT_EQ(1, StackSize(kSecond));
    EXPECT_EQ(0, menus.GetMovie(kSecond)->stackAge);
    EXPECT_EQ(7, menus.GetMovie(kFirst)->stackAge) << "only the stack that changed";
    EXPECT_EQ("show", Label(kSecond, "menu_C"));
    EXPECT_TRUE(c->IsVisible());

    // A pop of the last state hides it and shows nothing.
    AgeStacks();
    menus.PopState(kSecond, true);
    EXPECT_EQ(0, StackSize(kSecond));
    EXPECT_EQ(nullptr, menus.GetTopState(kSecond));
    EXPECT_EQ("hide", Label(kSecond, "menu_C"));
    EXPECT_EQ(0, menus.GetMovie(kSecond)->stackAge);

    // A movie idle for longer than its fade is left out with liveOnly.
    menus.SetMovieActive(kSecond, false);
    menus.Update(2001);
    menus.PushState(c, kEvery, true);
    EXPECT_EQ(0, StackSize(kSecond));
    menus.PushState(c, kEvery, false);
    EXPECT_EQ(1, StackSize(kSecond));
    menus.SetMovieActive(kSecond, true);

    // The covered state plays "hide", the pushed one "show"; a pop brings
    // the one below back with "show".
    menus.PushState("menu_A", kFirst, true);
    menus.PushState("menu_B", kFirst, true);
    EXPECT_EQ("hide", Label(kFirst, "menu_A"));
    EXPECT_EQ("show", Label(kFirst, "menu_B"));
    EXPECT_EQ(State("menu_B"), menus.GetTopState(kFirst));
    menus.PopState(kEvery, true);
    EXPECT_EQ("hide", Label(kFirst, "menu_B"));
    EXPECT_EQ("show", Label(kFirst, "menu_A"));
    EXPECT_EQ(1, StackSize(kSecond)) << "the first stack that holds a state alone";
}

TEST_F(MenuStacksTest, PoppingEveryMenuEmptiesEveryStackAndTellsEveryComponentMovie)
{
    AnswerRecorder first(Player(kComponent), {"POP_ALL"});
    AnswerRecorder second(Player(kOtherComponent), {"POP_ALL"});
    menus.PushState("menu_A", kFirst, true);
    menus.PushState("menu_B", kFirst, true);
    menus.PushState("menu_C", kSecond, true);
    AgeStacks();

    menus.PopAllMenus(kEvery, true);
    EXPECT_EQ(0, StackSize(kFirst));
    EXPECT_EQ(0, StackSize(kSecond));
    EXPECT_FALSE(menus.IsStateOnStack(State("menu_A")));
    EXPECT_EQ("hide", Label(kFirst, "menu_B"));
    EXPECT_EQ("hide", Label(kSecond, "menu_C"));
    EXPECT_EQ(0, menus.GetMovie(kFirst)->stackAge);
    EXPECT_EQ(0, menus.GetMovie(kSecond)->stackAge);
    EXPECT_EQ((std::vector<std::string>{"POP_ALL data={} success=true"}), first.Lines());
    EXPECT_EQ((std::vector<std::string>{"POP_ALL data={} success=true"}), second.Lines());
}

TEST_F(MenuStacksTest, LoadingDoneReachesTheResidentMovieAndTheScriptStackIsListenedTo)
{
    menus.LoadResidentMovie(false);
    AnswerRecorder resident(Player(MenuManager::kResidentMovieId), {"ON_LOADING_DONE"});
    AnswerRecorder other(Player(kComponent), {"ON_LOADING_DONE"});
    // Before its first frame the movie's script listens to nothing yet: the
    // notice waits for the frame step that runs it, and comes once.
    menus.OnLoadingDone();
    EXPECT_TRUE(resident.Lines().empty());
    menus.Update(33);
    EXPECT_EQ((std::vector<std::string>{"ON_LOADING_DONE data=true success=true"}), resident.Lines());
    menus.Update(33);
    EXPECT_EQ(1u, resident.Lines().size());
    // Once it runs, the notice goes at once.
    menus.OnLoadingDone();
    EXPECT_EQ(2u, resident.Lines().size());
    EXPECT_TRUE(other.Lines().empty());

    // The listeners go on the dispatcher the script stack's class answers.
    gametest::ScriptClassAnswers stack(*Player(kComponent), kMenusStack);
    ASSERT_TRUE(stack.Bound());
    stack.Answer("getEventDispatcher", gametest::ClipValue(*Player(kComponent), "stack"));
    vantle::CharacterHandle dispatcher = Player(kComponent)->find("stack");
    ASSERT_TRUE(dispatcher.isValid());
    const auto listened = [&dispatcher](const char* type) {
        const vantle::ASValue name(type);
        return dispatcher.invokeMethod(vantle::String("hasEventListener"), &name, 1).toBool();
    };
    EXPECT_FALSE(listened("PUSH_MENU"));
    menus.RegisterMenusStackListeners(Player(kComponent));
    EXPECT_EQ((std::vector<std::string>{"getEventDispatcher"}), stack.Calls());
    EXPECT_TRUE(listened("PUSH_MENU"));
    EXPECT_TRUE(listened("POP_MENU"));
    // The script's own notifications reach them without effect.
    dispatcher.dispatchEvent(vantle::String("PUSH_MENU"), nullptr, 0);
    // A movie without the class gets no listeners and nothing breaks.
    menus.RegisterMenusStackListeners(Player(kOtherComponent));
    menus.RegisterMenusStackListeners(nullptr);
}

} // namespace menu_stacks_test
