// The three lists of menu natives, the registration rule of the movie
// player's table they go into, and the two video natives.

#include <gtest/gtest.h>

#include "menus/MainMenuEntryNatives.h"
#include "menus/MenuNativeBodies.h"
#include "resources/FileManager.h"
#include "shell/FlashMenu.h"
#include "shell/FlashSubtitlesManager.h"
#include "resources/StringTable.h"
#include "shell/VideoNatives.h"
#include "support/CallLog.h"
#include "support/ResourceFixtures.h"
#include "support/SubtitleFixtures.h"
#include "vantle/core/String.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/FunctionCall.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using NativeFunction = void (*)(const vantle::FunctionCall&);

// The host function the table holds under a name; null when none.
NativeFunction TableFunction(const char* name)
{
    vantle::ASValue value;
    if (!vantle::getBuiltinMember(vantle::BUILTIN_OBJECT, vantle::String(name), &value))
        return nullptr;
    const auto* function = dynamic_cast<const vantle::ASCppFunction*>(value.toFunction());
    return function != nullptr ? function->getFunc() : nullptr;
}

std::vector<std::string> Names(const FlashMenu::NativeList& list)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.count; ++i)
        names.emplace_back(list.entries[i].name);
    return names;
}

void TestNative(const vantle::FunctionCall&) { CallLog::Record("TestNative"); }

// The natives that drive the armory's 3D viewer, which are the game's own
// (the list natives of the armory are not among them).
bool IsArmoryViewerNative(const std::string& name)
{
    return name.find("Armory3D") != std::string::npos && name.find("GetListAttachments") == std::string::npos;
}

struct TableScope
{
    TableScope()
    {
        vantle::clearBuiltinTables();
        CallLog::Clear();
    }
    ~TableScope() { vantle::clearBuiltinTables(); }
};

// Sizes and places that the movies depend on; each entry runs the menus'
// body of its own name, except the attachments-for-zone name, which runs the
// attachments list; a body still served by a stand-in records its name.
TEST(MenuNativeLists, EachListHoldsItsNamesInOrderWithTheirOwnFunctions)
{
    const std::vector<std::string> single = Names(FlashMenu::GetSinglePlayerNatives());
    const std::vector<std::string> multi = Names(FlashMenu::GetMultiplayerNatives());
    const std::vector<std::string> inGame = Names(FlashMenu::GetInGameNatives());
    ASSERT_EQ(42u, single.size());
    ASSERT_EQ(82u, multi.size());
    EXPECT_EQ((std::vector<std::string>{"NativeSetMultiplayerHubInfos", "NativePlayOptionsSFX", "NativePlayOptionsMusic",
                                        "NativeGetVideoPath", "NativeGetVideoSubtitle"}),
              inGame);
    EXPECT_EQ("NativeGetListMissions", single.front());
    EXPECT_EQ("NativeArmory3DGetListAttachmentsForZone", single[34]);
    EXPECT_EQ("NativeGetTouchValues", single.back());
    EXPECT_EQ("NativeGoToMainMenu", multi.front());
    EXPECT_EQ("DownloadAvatarsForFriends", multi[5]);
    EXPECT_EQ("NativeShowInGameScore", multi.back());

    for (const FlashMenu::NativeList& list :
         {FlashMenu::GetSinglePlayerNatives(), FlashMenu::GetMultiplayerNatives(), FlashMenu::GetInGameNatives()}) {
        for (std::size_t i = 0; i < list.count; ++i) {
            const std::string name = list.entries[i].name;
            ASSERT_NE(nullptr, list.entries[i].function) << name;
            if (IsArmoryViewerNative(name)) {
                // Without the main menu they do nothing, and record nothing.
                CallLog::Clear();
                vantle::ASValue result;
                vantle::FunctionCall fn;
                fn.result = &result;
                list.entries[i].function(fn);
                EXPECT_TRUE(CallLog::Calls().empty()) << name;
                continue;
            }
            const std::string runs =
                name == "NativeArmory3DGetListAttachmentsForZone" ? "NativeArmory3DGetListAttachments" : name;
            const MenuNativeBodies::Body* body = MenuNativeBodies::Find(runs.c_str());
            ASSERT_NE(nullptr, body) << name;
            EXPECT_EQ(body->function, list.entries[i].function) << name;
        }
    }
}

// Installing adds or replaces by name without regard to case and removes
// nothing: the in-game names stay when the main menu installs its list, and
// installing a list again changes nothing.
TEST(MenuNativeLists, InstallingReplacesByCaseInsensitiveNameAndNeverRemoves)
{
    TableScope scope;
    FlashMenu::InstallInGameNatives();
    FlashMenu::InstallSinglePlayerNatives();
    EXPECT_NE(nullptr, TableFunction("NativePlayOptionsMusic")) << "kept from the in-game list";
    EXPECT_EQ(TableFunction("NativeArmory3DGetListAttachments"),
              TableFunction("NativeArmory3DGetListAttachmentsForZone"));
    EXPECT_EQ(nullptr, TableFunction("NativeShowInGameScore"));
    const std::int32_t size = vantle::getBuiltinTable(vantle::BUILTIN_OBJECT)->size();
    EXPECT_EQ(42 + 1, size) << "the single-player list and the one in-game name it lacks";

    vantle::registerNativeFunction("nativegetgyro", TestNative);
    EXPECT_EQ(TestNative, TableFunction("NativeGetGyro"));
    EXPECT_EQ(size, vantle::getBuiltinTable(vantle::BUILTIN_OBJECT)->size()) << "replaced, not added";
    FlashMenu::InstallSinglePlayerNatives();
    EXPECT_NE(TestNative, TableFunction("NativeGetGyro"));
    EXPECT_NE(nullptr, TableFunction("nativegetgyro"));
    EXPECT_EQ(size, vantle::getBuiltinTable(vantle::BUILTIN_OBJECT)->size());

    FlashMenu::InstallMultiplayerNatives();
    EXPECT_NE(nullptr, TableFunction("DownloadAvatarsForFriends"));
    EXPECT_NE(nullptr, TableFunction("NativeGetTouchValues")) << "the single-player names stay";
}

// The video path answers the name it was given and loads the subtitles
// under it; the subtitle native answers the text on screen at the seconds
// it is given, and nothing for a time that is no time.
TEST(MenuNativeLists, VideoNativesLoadAndAnswerSubtitlesByName)
{
    gametest::GameFiles files(false);
    files.Write("videos/outro_italian_srt", gametest::toBytes(gametest::SubtitlesCRLF()));
    StringTable table;
    table.LoadLanguage(StringTable::LANG_IT);

    vantle::ASEnvironment env(nullptr);
    const auto call = [&env](NativeFunction native, const char* name, double seconds, std::int32_t nargs) {
        if (nargs > 1)
            env.push(vantle::ASValue(seconds));
        env.push(vantle::ASValue(name));
        vantle::ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.env = &env;
        fn.nargs = nargs;
        fn.firstArgBottomIndex = env.getTopIndex();
        native(fn);
        env.drop(nargs);
        return std::string(result.toCStr() ? result.toCStr() : "(null)");
    };
    EXPECT_EQ("videos/outro.ogg", call(NativeGetVideoPath, "videos/outro.ogg", 0, 1));
    EXPECT_TRUE(FlashSubtitlesManager::GetInstance()->IsLoaded("videos/outro.ogg"));
    EXPECT_EQ("Bye\r\n", call(NativeGetVideoSubtitle, "videos/outro.ogg", 3.5, 2));
    EXPECT_EQ("Hello\r\nthere\r\n", call(NativeGetVideoSubtitle, "videos/outro.ogg", 1.0, 2));
    EXPECT_EQ("", call(NativeGetVideoSubtitle, "videos/outro.ogg", 2.5, 2));
    // Seconds become milliseconds by truncation: 2.0009 s is 2000 ms, the
    // entry's last.
    EXPECT_EQ("Hello\r\nthere\r\n", call(NativeGetVideoSubtitle, "videos/outro.ogg", 2.0009, 2));
    for (const double bad : {std::nan(""), 1e12, -1e12, HUGE_VAL})
        EXPECT_EQ("", call(NativeGetVideoSubtitle, "videos/outro.ogg", bad, 2)) << bad;
    EXPECT_EQ("", call(NativeGetVideoSubtitle, "other.ogg", 3.5, 2));
    EXPECT_EQ("", call(NativeGetVideoSubtitle, "videos/outro.ogg", 0, 1)) << "no time: 0 ms";
    FlashSubtitlesManager::DestroyInstance();
}

} // namespace
