#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "keynav/LoadingScreen.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace loadingscreentest {

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kPrompt = "ts_anim.mc_ts.tf";
const std::string kSetPrompt = "set " + kPrompt + " text Press a key";

// The loading movie with its prompt and the three badges shown, the prompt
// string in the table, and the start key's release pending.
struct Scene
{
    Scene()
    {
        movie.Add(kPrompt);
        for (const char* badge : {"mc_moga", "mc_mogapro", "mc_xperia"})
            movie.Add(badge);
        host.loading = &movie;
        host.top = &top;
        host.strings[LoadingScreen::kPromptString] = "Press a key";
        host.keysReleased = {108, 23};
    }
    void Key(std::int32_t key) { LoadingScreen(host).NavigateMenuLoadingScreen(key); }

    RecordingMenuMovie movie;
    RecordingMenuMovie top;
    FakeKeyNavHost host;
};

// Every continue key sends "mouseUp" to the loading movie's stage and
// takes the start key's release, with or without a loading movie; 87,
// which pairs with 123 elsewhere, and keys outside the list do nothing.
TEST(LoadingScreen, ContinueKeysTapTheStageAndTakeTheStartKeysRelease)
{
    for (const bool present : {true, false})
        for (const std::int32_t key : {23, 55, 82, 99, 100, 102, 103, 108, 109, 123}) {
            SCOPED_TRACE(std::to_string(key) + (present ? " with the movie" : " without it"));
            Scene scene;
            if (!present)
                scene.host.loading = nullptr;
            scene.Key(key);
            EXPECT_EQ(present ? Log{"event stage mouseUp"} : Log{}, scene.movie.Take());
            EXPECT_EQ((std::set<std::int32_t>{23}), scene.host.keysReleased);
            EXPECT_TRUE(scene.top.Take().empty());
        }
    for (const std::int32_t key : {87, 19, 20, 21, 22, 36, 31, 11, 54, 0, -1}) {
        SCOPED_TRACE(key);
        Scene scene;
        scene.Key(key);
        EXPECT_TRUE(scene.movie.Take().empty());
        EXPECT_EQ((std::set<std::int32_t>{23, 108}), scene.host.keysReleased);
    }
}

struct TickRow
{
    const char* name;
    std::int32_t key;
    std::int32_t gamePadMode;
    std::vector<std::string> hidden; // badges the movie already hides
    bool promptPresent;
    Log log;
};

TEST(LoadingScreen, TicksRewriteThePromptAndHideTheBadges)
{
    const Log hideAll = {"visible mc_moga",    "hide mc_moga",      "visible mc_mogapro",
                         "hide mc_mogapro",    "visible mc_xperia", "hide mc_xperia"};
    Log menuTick = {kSetPrompt};
    menuTick.insert(menuTick.end(), hideAll.begin(), hideAll.end());
    Log frameTickOff = hideAll;
    frameTickOff.push_back(kSetPrompt);
    const TickRow rows[] = {
        {"menu tick", 666, 1, {}, true, menuTick},
        {"menu tick, prompt missing", 666, 0, {}, false, menuTick},
        {"frame tick, key navigation off", 555, 0, {}, true, frameTickOff},
        {"frame tick, key navigation off, badges hidden", 555, 0, {"mc_moga", "mc_xperia"}, true,
         {"visible mc_moga", "visible mc_mogapro", "hide mc_mogapro", "visible mc_xperia", kSetPrompt}},
        {"frame tick, game-pad mode 2", 555, 2, {}, false, frameTickOff},
        // In game-pad mode the external controllers' badges stay as shown.
        {"frame tick, key navigation on", 555, 1, {}, true,
         {"exists " + kPrompt, "visible mc_xperia", "hide mc_xperia", kSetPrompt}},
        {"frame tick, key navigation on, xperia hidden", 555, 1, {"mc_xperia"}, true,
         {"exists " + kPrompt, "visible mc_xperia", kSetPrompt}},
        {"frame tick, key navigation on, prompt missing", 555, 1, {}, false, {"exists " + kPrompt}},
    };
    for (const TickRow& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        scene.host.mode.xperiaDevice = row.gamePadMode;
        for (const std::string& badge : row.hidden)
            scene.movie.Hide(badge);
        if (!row.promptPresent)
            scene.movie.Remove(kPrompt);
        scene.Key(row.key);
        EXPECT_EQ(row.log, scene.movie.Take());
        EXPECT_EQ((std::set<std::int32_t>{23, 108}), scene.host.keysReleased);
    }
}

// Every tick writes the prompt again, and in game-pad mode the frame tick
// never hides the external controllers' badges; without a loading movie
// the ticks touch nothing, not even the top menu.
TEST(LoadingScreen, TicksRewriteThePromptEveryTime)
{
    Scene scene;
    scene.host.mode.xperiaDevice = 1;
    for (const std::int32_t tick : {555, 555, 666}) {
        SCOPED_TRACE(tick);
        scene.movie.Add(kPrompt).members["text"] = vantle::ASValue("stale");
        scene.Key(tick);
        EXPECT_EQ("Press a key", std::string(scene.movie.Add(kPrompt).members["text"].toString().c_str()));
        EXPECT_EQ(tick == 555, scene.movie.Find("mc_moga")->visible);
        EXPECT_EQ(tick == 555, scene.movie.Find("mc_mogapro")->visible);
        EXPECT_FALSE(scene.movie.Find("mc_xperia")->visible);
    }

    scene.host.loading = nullptr;
    scene.Key(555);
    scene.Key(666);
    EXPECT_TRUE(scene.top.Take().empty());
}

} // namespace loadingscreentest
