#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/MilitaryShop.h"
#include "keynav/NotificationPopUps.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {
namespace military_shop {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kMenu = "root.menu_militaryShop";
const std::string kList = "root.menu_militaryShop.military_list";
const std::string kBuy = "root.menu_militaryShop.buy_btn";
const std::string kEquip = "root.menu_militaryShop.equip_btn";
const std::string kTab[] = {"root.menu_militaryShop.nav_mc.btn0", "root.menu_militaryShop.nav_mc.btn1",
                            "root.menu_militaryShop.nav_mc.btn2"};
const std::string kCredits = "root.right_infos.credits_mc";
const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";

const std::string kReset = "call " + kList + " resetSelected";
const Log kReads = {"get " + kMenu + " _currentTab", "get " + kMenu + " _currentItem", "get " + kList + " dataLength"};

std::string Value(std::int32_t index) { return "set " + kList + " value " + std::to_string(index); }
Log Select(std::int32_t index)
{
    return {"call " + kList + " getItemByDataIndex " + std::to_string(index),
            Event(kList + ".item" + std::to_string(index), "tap")};
}

// How a buy or equip button stands.
enum class Button { Hidden, Frame38, Usable };

// The shop on a tab with its current entry and list length (entries
// answered as their paths), the two buttons, the credits display resting
// at frame 23 and the back button, whose text shows the resting colour
// unless a row says otherwise.
struct Scene
{
    Scene(std::int32_t tab, double item, double count, Button buy, Button equip, std::int32_t backColor) : host(&movie)
    {
        auto& menu = movie.Add(kMenu);
        menu.members["_currentTab"] = Number(tab);
        menu.members["_currentItem"] = Number(item);
        auto& list = movie.Add(kList);
        list.members["dataLength"] = Number(count);
        list.methods["getItemByDataIndex"] = [](const vantle::ASValue* args, std::int32_t n) {
            vantle::ASValue entry;
            if (n == 1)
                entry.setString((kList + ".item" + std::to_string(args[0].toInt())).c_str());
            return entry;
        };
        SetButton(kBuy, buy);
        SetButton(kEquip, equip);
        movie.Add(kCredits).frame = 23;
        movie.Add(kBack);
        movie.Add(kBackText).members["textColor"] = Number(backColor);
        for (const std::string& tabButton : kTab)
            movie.Add(tabButton);
        state.Init();
    }
    void SetButton(const std::string& path, Button button)
    {
        auto& clip = movie.Add(path);
        clip.visible = button != Button::Hidden;
        clip.frame = button == Button::Frame38 ? 38 : 10;
    }
    void Key(std::int32_t key) { MilitaryShop(state, host).NavigateMenuMilitaryShop(key); }

    RecordingMenuMovie movie;
    FakeKeyNavHost host;
    KeyNavigationState state;
};

constexpr std::int32_t kRest = 0xD0D0D0;

struct Row
{
    const char* name;
    std::int32_t focus;
    std::int32_t tab;
    std::int32_t item;
    std::int32_t count;
    Button buy;
    Button equip;
    std::int32_t key;
    Log log; // after the three reads
    std::int32_t end;
    std::int32_t backColor = kRest;
};

// One row per (focus, tab, current entry, list length, buttons, key): every
// call reads the three values first, then the operations in order and the
// focus it ends with.
TEST(MilitaryShop, KeysMoveTheFocusAndWorkTheShop)
{
    const Button H = Button::Hidden, X = Button::Frame38, U = Button::Usable;
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const Row rows[] = {
        {"menu tick", 0, 0, 1, 3, U, U, 666, {}, 0},
        {"unlisted code", 123, 0, 1, 3, U, U, 7, {}, 123},
        // Up and down through the list, the back button and the credits.
        {"down on back, empty list", 123, 0, 0, 0, U, U, 20, {}, 123},
        {"down on back", 123, 0, 2, 3, U, U, 38, Join({{Stop(kBack, "24")}, Select(0)}), 0},
        {"up on the first entry", 0, 0, 0, 3, U, U, 19, {kReset, Stop(kBack, "29")}, 123},
        {"up on entry 2", 0, 0, 2, 3, U, U, 36, Join({{kReset, Value(1)}, Select(1)}), 0},
        {"down on entry 1", 0, 0, 1, 3, U, U, 20, Join({{kReset, Value(2)}, Select(2)}), 0},
        {"down on the last entry", 0, 0, 2, 3, U, U, 20, {}, 0},
        {"down on the top entry of 32 bits", 0, 0, kMax, kMax, U, U, 20, {}, 0},
        {"up on back", 123, 0, 1, 3, U, U, 19, {Stop(kBack, "24"), Stop(kCredits, "29")}, 111},
        {"down on credits", 111, 0, 1, 3, U, U, 20, {Stop(kCredits, "24"), Stop(kBack, "29")}, 123},
        {"up on credits", 111, 0, 1, 3, U, U, 19, {}, 111},
        {"up on buy", 1, 0, 1, 3, U, U, 19, {}, 1},
        {"down on equip", 2, 0, 1, 3, U, U, 20, {}, 2},
        // Right to the buttons, left back to the list.
        {"right, buy at frame 38", 0, 0, 1, 3, X, U, 22, {Visible(kBuy), Frame(kBuy)}, 0},
        {"right, buy usable", 0, 0, 1, 3, U, U, 37, {Visible(kBuy), Frame(kBuy), kReset, Play(kBuy, "19")}, 1},
        {"right, buy hidden, equip usable", 0, 0, 1, 3, H, U, 22,
         {Visible(kBuy), Visible(kEquip), Frame(kEquip), kReset, Play(kEquip, "19")}, 2},
        {"right, buy hidden, equip at frame 38", 0, 0, 1, 3, H, X, 22, {Visible(kBuy), Visible(kEquip), Frame(kEquip)},
         0},
        {"right, both hidden", 0, 0, 1, 3, H, H, 22, {Visible(kBuy), Visible(kEquip)}, 0},
        {"right on back", 123, 0, 1, 3, U, U, 22, {}, 123},
        {"left from buy", 1, 0, 1, 3, U, U, 21, {Play(kBuy, "24")}, 0},
        {"left from equip", 2, 0, 1, 3, U, U, 39, {Play(kEquip, "24")}, 0},
        {"left on the list", 0, 0, 1, 3, U, U, 21, {}, 0},
        // Confirm and back.
        {"confirm on buy", 1, 0, 1, 3, U, U, 23, {Visible(kBuy), Frame(kBuy), Event(kBuy, "tap")}, 1},
        {"confirm on buy at frame 38", 1, 0, 1, 3, X, U, 23, {Visible(kBuy), Frame(kBuy)}, 1},
        {"confirm on equip", 2, 0, 1, 3, U, U, 55, {Visible(kEquip), Frame(kEquip), Event(kEquip, "tap")}, 2},
        {"confirm on hidden equip", 2, 0, 1, 3, U, H, 23, {Visible(kEquip)}, 2},
        {"confirm on credits", 111, 0, 1, 3, U, U, 23, {Event(kCredits, "tap")}, 111},
        {"confirm on the list", 0, 0, 1, 3, U, U, 23, {}, 0},
        {"confirm on back", 123, 0, 1, 3, U, U, 23, {Event(kBack, "release"), Stop(kBack, "24")}, 123},
        {"back from buy", 1, 0, 1, 3, U, U, 123, {Event(kBack, "release"), Stop(kBack, "24")}, 1},
        // Tabs: the neighbouring tab where there is one; the selection is
        // cleared and the back button takes the focus either way, unlit.
        {"next from tab 0", 0, 0, 1, 3, U, U, 103, {Event(kTab[1], "mouseUp"), kReset}, 123},
        {"next from tab 1", 1, 1, 1, 3, U, U, 11, {Event(kTab[2], "mouseUp"), kReset}, 123},
        {"next from tab 2", 111, 2, 1, 3, U, U, 103, {kReset}, 123},
        {"previous from tab 2", 0, 2, 1, 3, U, U, 102, {Event(kTab[1], "mouseUp"), kReset}, 123},
        {"previous from tab 1", 0, 1, 1, 3, U, U, 31, {Event(kTab[0], "mouseUp"), kReset}, 123},
        {"previous from tab 0", 2, 0, 1, 3, U, U, 102, {kReset}, 123},
        // The frame tick handles only the credits display and the back
        // button, the latter told resting by its text's colour.
        {"tick on the list", 0, 0, 1, 3, U, U, 555, {Frame(kCredits), "get " + kBackText + " textColor"}, 0},
        {"tick on the list, back lit", 0, 0, 1, 3, U, U, 555,
         {Frame(kCredits), "get " + kBackText + " textColor", Stop(kBack, "24")}, 0, 0xFF0000},
        {"tick on back", 123, 0, 1, 3, U, U, 555, {Frame(kCredits), Stop(kBack, "29")}, 123, 0xFF0000},
        {"tick on credits", 111, 0, 1, 3, U, U, 555, {"get " + kBackText + " textColor", Stop(kCredits, "29")}, 111},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene(row.tab, row.item, row.count, row.buy, row.equip, row.backColor);
        scene.state.m_militaryShopFocus = row.focus;
        scene.Key(row.key);
        EXPECT_EQ(Join({kReads, row.log}), scene.movie.Take());
        EXPECT_EQ(row.end, scene.state.m_militaryShopFocus);
    }
}

// Left from a button selects no entry again: the next down goes from the
// entry the movie reports, and after a purchase through the buy pop-up the
// shop's keys start from the back button.
TEST(MilitaryShop, TheMovieOwnsTheCurrentEntry)
{
    Scene scene(0, 1, 5, Button::Usable, Button::Usable, kRest);
    scene.state.m_militaryShopFocus = 0;
    scene.Key(22);
    scene.Key(21);
    scene.movie.Add(kMenu).members["_currentItem"] = Number(3);
    scene.movie.Take();
    scene.Key(20);
    EXPECT_EQ(Join({kReads, {kReset, Value(4)}, Select(4)}), scene.movie.Take());

    scene.movie.Add("root.mc_notifications.pop_buy.buy_btn");
    scene.state.m_popBuyFocus = 1;
    NotificationPopUps(scene.state, scene.host).NavigatePopBuy(23);
    scene.movie.Take();
    EXPECT_EQ(123, scene.state.m_militaryShopFocus);
    scene.Key(20);
    EXPECT_EQ(Join({kReads, {Stop(kBack, "24")}, Select(0)}), scene.movie.Take());
    EXPECT_EQ(0, scene.state.m_militaryShopFocus);
}

} // namespace military_shop
} // namespace
