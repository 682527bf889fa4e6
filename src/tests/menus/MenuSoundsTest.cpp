// The music panel's state and its natives on a built menu movie: the play
// and pause buttons of whatever state is on top, the playlist buttons and
// the playlist name the panel's script is given.

#include "menus/MenuManager.h"
#include "menus/MenuSounds.h"
#include "support/GameplayFixture.h"
#include "support/MenuCommandStack.h"
#include "vantle/script/FunctionCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace menusoundstest {

// What the panel's script methods were given, each call as its arguments.
std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void RecordCall(const vantle::FunctionCall& fn)
{
    std::string call;
    for (std::int32_t i = 0; i < fn.nargs; ++i)
        call += (i > 0 ? " " : "") + (fn.arg(i).isBool() ? std::string(fn.arg(i).toBool() ? "true" : "false")
                                                         : std::string(fn.arg(i).toString().c_str()));
    ScriptCalls().push_back(call);
}

struct MusicPanel : testing::Test
{
    MusicPanel()
    {
        kit.Start();
        stack.HandTo(menus(), kMovie);
        menus().AddState(new MenuBase("menu_A"), kMovie);
        sounds = new MenuSounds();
        menus().AddState(sounds, kMovie);
        vantle::ASValue method;
        method.setCppFunction(&RecordCall);
        for (const char* name : {"setPlayerEnabled", "setPlaylistName"})
            Clip("SOUNDS").setMember(vantle::String(name), method);
        ScriptCalls().clear();
    }
    ~MusicPanel() override { stack.Forget(menus(), kMovie); }

    static constexpr std::int32_t kMovie = 43;
    static MenuManager& menus() { return *MenuManager::GetInstance(); }
    vantle::CharacterHandle Clip(const char* path) { return stack.fx.find(path); }
    // Whether the play and the pause buttons show.
    std::vector<bool> Buttons() { return {Clip("SOUNDS.btn_play").isVisible(), Clip("SOUNDS.btn_pause").isVisible()}; }
    // A native as the panel's script calls it.
    void Call(const char* native) { Clip("menu_A").invokeMethod(vantle::String(native), nullptr, 0); }

    gametest::GameplayKit kit;
    gametest::MenuCommandStack stack;
    MenuSounds* sounds = nullptr;
};

TEST_F(MusicPanel, PlayAndPauseShowOneButtonOfTheTopState)
{
    stack.fx.pushMenu("SOUNDS");
    Call("NativePlaySong");
    EXPECT_EQ((std::vector<bool>{true, false}), Buttons());
    Call("NativePauseSong");
    EXPECT_EQ((std::vector<bool>{false, true}), Buttons());
    Call("NativeGoToNextPlayList");
    Call("NativeGoToPreviousPlayList");
    EXPECT_EQ((std::vector<bool>{false, true}), Buttons());

    // Another state on top has no such buttons: nothing changes.
    stack.fx.pushMenu("menu_A");
    Call("NativePlaySong");
    EXPECT_EQ((std::vector<bool>{false, true}), Buttons());
    stack.fx.clearStack();
    Call("NativePauseSong");

    sounds->SetPlaylistButtonsVisible(false);
    EXPECT_FALSE(Clip("SOUNDS.btn_prevList").isVisible());
    EXPECT_FALSE(Clip("SOUNDS.btn_nextList").isVisible());
    sounds->SetPlaylistButtonsVisible(true);
    EXPECT_TRUE(Clip("SOUNDS.btn_nextList").isVisible());
}

TEST_F(MusicPanel, LongPlaylistNamesAreCutAtACharacter)
{
    std::string twoByte;
    for (int i = 0; i < 11; ++i)
        twoByte += "\xC3\xA9";
    sounds->SetPlaylistName("abcdefghij");
    sounds->SetPlaylistName("abcdefghijk");
    sounds->SetPlaylistName(twoByte.c_str());
    sounds->SetPlaylistName("");
    sounds->SetPlayerEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"abcdefghij", "abcdefgh..", twoByte.substr(0, 16) + "..", "", "true"}),
              ScriptCalls());
    EXPECT_EQ(twoByte.substr(0, 20), MenuSounds::ShortPlaylistName(twoByte.substr(0, 20).c_str()))
        << "ten characters of two bytes are kept";
}

} // namespace menusoundstest
