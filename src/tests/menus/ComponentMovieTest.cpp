// Component movies wired to the game as their script classes start: the
// game's host functions bound to the native lists' methods (a bound method
// runs the game's function, as its result or its sound shows), the
// extension classes' text and sound taking the game's functions, and the
// event listeners added once per event whatever the number of classes.

#include "menus/MenuFlashBase.h"
#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "support/ComponentTestMovie.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingSoundManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using gametest::CallStatic;
using gametest::NewObject;
using gametest::Number;
using gametest::Raise;

constexpr std::int32_t kMovie = 6;
constexpr std::int32_t kManyClasses = 7;

// Each class declares a few of its list's methods, lacks the others and
// holds one listed name as a variable, listed before a method it declares.
std::vector<gametest::ComponentClassSpec> Classes()
{
    return {{"", "Natives", {"NativeTestWifi", "NativeIsFlashHD", "NativeWSOption"}, {"NativeIsAndroid"}},
            {"quorin.other", "NativesMultiplayer", {"NativeTestWifi", "NativeIsOnline"}, {"NativeGetGameMode"}},
            {"quorin.extensions", "Text", {"getString", "preloadGlyphs"}, {}},
            {"quorin.extensions", "Sound", {"playSound"}, {}},
            {"widgets", "Text", {"getString"}, {}},
            {"widgets", "Sound", {"playSound"}, {}}};
}

std::vector<gametest::ComponentClassSpec> TenClasses()
{
    std::vector<gametest::ComponentClassSpec> classes;
    for (int i = 0; i < 10; ++i)
        classes.push_back({"menus", "Part" + std::to_string(i), {}, {}});
    return classes;
}

struct ComponentMovieTest : testing::Test
{
    gametest::MenuTestFiles files{{{kMovie, gametest::BuildComponentMovie(Classes())},
                                   {kManyClasses, gametest::BuildComponentMovie(TenClasses())}}};
    MenuManager menus{nullptr, true};
    gametest::RecordingSoundManager& sounds = gametest::RecordingSoundManager::Get();
    bool (*probe)() = Application::s_networkProbe;
    static inline bool s_network = false;

    void SetUp() override
    {
        ASSERT_TRUE(files.Loaded());
        menus.LoadMovie(kMovie, false, true, true, true);
        ASSERT_NE(nullptr, menus.GetMovie(kMovie));
        ASSERT_NE(nullptr, menus.GetMovie(kMovie)->componentMovie);
        Application::s_networkProbe = [] { return s_network; };
        sounds.Reset();
    }
    void TearDown() override { Application::s_networkProbe = probe; }
    vantle::RenderFX& Movie() { return *menus.GetMovie(kMovie)->Player(); }
    std::vector<std::int32_t> Played()
    {
        std::vector<std::int32_t> ids;
        for (const auto& play : sounds.plays)
            ids.push_back(play.soundId);
        sounds.Reset();
        return ids;
    }
    // The network test through a class's method, with the network up and
    // down: "true false" when the game's function runs.
    std::string NetworkAnswers(const char* package, const char* name)
    {
        std::string answers;
        for (const bool up : {true, false}) {
            s_network = up;
            const vantle::ASValue answer = CallStatic(Movie(), package, name, "NativeTestWifi");
            answers += std::string(answers.empty() ? "" : " ") +
                       (answer.isBool() ? (answer.toBool() ? "true" : "false") : "unbound");
        }
        return answers;
    }
};

TEST_F(ComponentMovieTest, TheNativeClassesOfAnyPackageRunTheGamesFunctions)
{
    EXPECT_EQ("true false", NetworkAnswers("", "Natives"));
    EXPECT_EQ("true false", NetworkAnswers("quorin.other", "NativesMultiplayer"));
    // The listed names held as variables keep their values.
    EXPECT_TRUE(CallStatic(Movie(), "", "Natives", "NativeIsAndroid").isUndefined());
    vantle::weak_ptr<vantle::ASObject> multi(Movie().findClass("quorin.other", "NativesMultiplayer").get());
    ASSERT_NE(nullptr, multi.get());
    vantle::ASValue variable;
    multi.get()->getMember(vantle::String("NativeGetGameMode"), &variable);
    EXPECT_FALSE(variable.isFunction());
}

TEST_F(ComponentMovieTest, TheExtensionClassesTakeTheGamesTextAndSound)
{
    // The player's own text lookup answers the fixed text.
    auto* component = menus.GetMovie(kMovie)->componentMovie;
    EXPECT_STREQ("test", component->getString("menu", "title"));
    EXPECT_STREQ("test", component->getString(nullptr, nullptr));

    // The game's text of an unknown id is the empty text, never the
    // player's lookup; the game's sound plays its id.
    const vantle::ASValue text = CallStatic(Movie(), "quorin.extensions", "Text", "getString", {Number(424242)});
    ASSERT_TRUE(text.isString());
    EXPECT_STREQ("", text.toCStr());
    CallStatic(Movie(), "quorin.extensions", "Sound", "playSound", {Number(31)});
    EXPECT_EQ((std::vector<std::int32_t>{31}), Played());
    // The same names elsewhere keep their own (empty) bodies.
    EXPECT_TRUE(CallStatic(Movie(), "widgets", "Text", "getString", {Number(424242)}).isUndefined());
    CallStatic(Movie(), "widgets", "Sound", "playSound", {Number(32)});
    EXPECT_TRUE(Played().empty());
}

TEST_F(ComponentMovieTest, ListenersComeWithTheFirstClassAndStayOnePerEvent)
{
    menus.LoadMovie(kManyClasses, false, true, true, true);
    vantle::RenderFX& many = *menus.GetMovie(kManyClasses)->Player();
    Raise(many, "PLAY_SOUND", NewObject(many, {{"id", Number(40)}}));
    EXPECT_TRUE(Played().empty()) << "no class initialised yet";
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(nullptr, many.findClass("menus", ("Part" + std::to_string(i)).c_str()).get()) << i;
    Raise(many, "PLAY_SOUND", NewObject(many, {{"id", Number(41)}}));
    Raise(many, "PlaySound", NewObject(many, {{"id", Number(42)}}));
    EXPECT_EQ((std::vector<std::int32_t>{41, 42}), Played());
}

} // namespace
