/*
 * Checks how the shop page turns key codes into calls on the menu movie. A Scene says what the
 * movie shows, Build registers it as clips in a RecordingMenuMovie, and a FakeKeyNavHost built on
 * that movie is handed to ItemShop. Each table row sends one key and compares the recorded calls,
 * in order, with a log put together from Open, Select and the movielog helpers. What has to
 * outlast a key, the cancel flag and the page flags, sits in KeyNavigationState, so the purchase
 * test can send several keys in turn against one record and one movie.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "keynav/ItemShop.h"
#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {
namespace item_shop {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

// Clips are told apart by their full path: the list, the promotion and the pop-up each have their
// own buy_btn, and a log line naming the wrong one fails the comparison.
const std::string kShopClip = "root.menu_shop.shop_mc";
const std::string kList = "root.menu_shop.shop_mc.shop_list";
const std::string kListBuy = "root.menu_shop.shop_mc.buy_btn";
const std::string kPromo = "root.menu_shop.promo_mc";
const std::string kBrowser = "root.menu_shop.promo_mc.details_window.items_nav";
const std::string kPromoBuy = "root.menu_shop.promo_mc.details_window.buy_btn";
const std::string kPopUp = "root.mc_notifications.pop_buy";
const std::string kPopBuy = "root.mc_notifications.pop_buy.buy_btn";
const std::string kPopCancel = "root.mc_notifications.pop_buy.cancel_btn";

// The tab number equals the category it opens, 0 to 4. From category 1, next therefore presses
// btn2 and previous presses btn0.
std::string Tab(int n) { return "root.menu_shop.nav_mc.btn" + std::to_string(n); }
std::string RowClip(long long n) { return kList + ".row" + std::to_string(n); }

// The largest 32-bit index, kept as a double because the movie's numbers are doubles. A double
// holds it exactly, so kMax - 1 and kMax - 2 are exact neighbours as well.
constexpr double kMax = std::numeric_limits<std::int32_t>::max();
// A member the list lacks.
constexpr double kMissing = -1e9;

// The shop as the movie shows it: the category, the list's length and
// selected row, and which of the panels and buttons are shown.
struct Scene
{
    // The defaults put the selection in the middle of category 1: with row 2 of 5 selected, up has
    // row 1 to go to and down has row 3. A test overrides just the fields it is about.
    double type = 1;
    double length = 5;
    double selected = 2;
    bool list = true;
    bool listBuy = true;
    bool promo = false;
    bool promoBuy = true;
    bool popUp = false;
};

// Every call's opening reads, in order.
Log Open()
{
    // These three reads are expected even from keys that then do nothing, and even when the list
    // clip is absent. The selected row is read once per key, so a row selected during the call
    // does not change the index the key itself works from.
    return {"get " + kShopClip + " _currentType", "get " + kList + " dataLength", "get " + kList + " _selectedIndex"};
}

// Row n selected as a touch would: reset, "value", the row's clip, its tap.
// A row the list lacks answers no clip.
Log Select(long long n, double length = 5)
{
    // The length decides whether the tap has a target. Select(3) with the default 5 rows ends in a
    // tap on row3, while Select(0, 0) asks for a row of an empty list and ends in a tap on
    // "undefined".
    const std::string item = n >= 0 && n < length ? RowClip(n) : "undefined";
    // The index is written before the row's clip is looked up, so "value" is set even when the
    // lookup finds no row.
    return {"call " + kList + " resetSelected", "set " + kList + " value " + std::to_string(n),
            "call " + kList + " getItemByDataIndex " + std::to_string(n), Event(item, "tap")};
}

// Registers the clips a scene needs. The promotion, the pop-up and the buy buttons are added even
// when hidden, because the page asks for their visibility and has to get the answer "not shown".
void Build(RecordingMenuMovie& movie, const Scene& scene)
{
    movie.Add(kShopClip).members["_currentType"] = vantle::ASValue(scene.type);
    // Without the list clip there is no length, no selected row and no lookup method. The page
    // must then neither select row 0 in its opening steps nor move.
    if (scene.list) {
        RecordingMenuMovie::Clip& list = movie.Add(kList);
        list.members["dataLength"] = vantle::ASValue(scene.length);
        if (scene.selected != kMissing)
            list.members["_selectedIndex"] = vantle::ASValue(scene.selected);
        // The closure below is stored in the movie and runs later, during the key, so it takes its
        // own copy of the length and keeps no reference to the scene.
        const double length = scene.length;
        list.methods["getItemByDataIndex"] = [length](const vantle::ASValue* arguments, std::int32_t count) {
            vantle::ASValue item;
            // The range is tested on the double before the cast, since casting a double that does
            // not fit a long long is undefined. With length 5, index 4 answers row4, while 5 or -1
            // leaves the answer undefined.
            if (count == 1 && arguments[0].toNumber() >= 0 && arguments[0].toNumber() < length)
                item.setString(RowClip(static_cast<long long>(arguments[0].toNumber())).c_str());
            return item;
        };
    }
    movie.Add(kListBuy).visible = scene.listBuy;
    movie.Add(kPromo).visible = scene.promo;
    movie.Add(kBrowser);
    movie.Add(kPromoBuy).visible = scene.promoBuy;
    movie.Add(kPopUp).visible = scene.popUp;
    movie.Add(kPopBuy);
    movie.Add(kPopCancel);
    // One tab for each of the categories 0 to 4. Categories outside that range, such as 7 or -1,
    // have no clip here and the table expects no press for them.
    for (int n = 0; n < 5; ++n)
        movie.Add(Tab(n));
}

struct Row
{
    const char* name;
    Scene scene;
    // The pop-up's flag before the key: true means cancel is lit, false means buy. Rows that
    // expect the flag to change start from the opposite value, so that a key which does nothing
    // cannot pass.
    bool cancelSelected;
    std::int32_t key;
    // The complete log, opening reads included. A call too many, a missing one or a swapped pair
    // fails the row.
    Log log;
    bool endCancelSelected;
};

// One row per (pop-up flag, shop scene, key): the operations in order and
// where the pop-up's flag ends. The page flag starts set and only the back
// keys clear it.
TEST(ItemShop, KeysSelectRowsChangeCategoriesAndWorkThePopUp)
{
    // A selected index of -1 stands for no selection. It triggers the opening step that selects
    // row 0 before the key itself is looked at.
    Scene noSelection;
    noSelection.selected = -1;
    Scene noList;
    noList.list = false;
    Scene category0;
    category0.type = 0;
    // Copied from category0, so it differs from that scene only in showing the promotion. The pair
    // shows that in category 0 select reaches the promotion's buy button only while the promotion
    // is shown.
    Scene category0Promo = category0;
    category0Promo.promo = true;
    Scene category2;
    category2.type = 2;
    Scene category3;
    category3.type = 3;
    Scene category4;
    category4.type = 4;
    // Past the last tab, so next has nothing to press. The -1 of negativeCategory below is the
    // same check at the lower end for previous.
    Scene unknownCategory;
    unknownCategory.type = 7;
    Scene negativeCategory;
    negativeCategory.type = -1;
    Scene promo;
    promo.promo = true;
    Scene promoNoBuy = promo;
    promoNoBuy.promoBuy = false;
    Scene popUp;
    popUp.popUp = true;
    // Both panels shown at once. The pop-up is asked first and takes left and right, so the
    // promotion's browser gets no call.
    Scene popUpOverPromo = promo;
    popUpOverPromo.popUp = true;
    Scene top;
    top.selected = 0;
    Scene last;
    last.selected = 4;
    // Adding 1 to this index would overflow 32 bits and come out negative, which would look like a
    // row below the length. The row for this scene expects no selection at all.
    Scene huge;
    huge.selected = kMax;
    huge.length = kMax;
    // The largest step that is still allowed: from 2147483645 down goes to 2147483646, the last
    // index of a list 2147483647 long.
    Scene nearHuge;
    nearHuge.selected = kMax - 2;
    nearHuge.length = kMax;
    // Neither number fits 32 bits, and they lie at opposite ends: the selection far above the
    // range and the length far below it. After clamping, the selection is not negative, so row 0
    // is not selected, and no next row lies below the length.
    Scene hostileNumbers;
    hostileNumbers.selected = 1e300;
    hostileNumbers.length = -1e300;
    // With no rows and no selection the opening step still runs, so index 0 is written and the tap
    // goes to "undefined".
    Scene emptyList;
    emptyList.selected = -1;
    emptyList.length = 0;

    const Log open = Open();
    // Join strings the partial logs together in order. With no selection, down gives row 0 twice:
    // the opening step selects it, then the key steps from the -1 read earlier to -1 + 1 = 0. Up
    // has nowhere to go from -1, so row 0 is selected once. A category change ends by selecting
    // row 0, except next from category 1 with the promotion shown, which presses tab 1 and stops.
    // On the tick the lit pop-up button is sent "29" and the other "9", the resting one first.
    const Row rows[] = {
        // The opening steps: no selected row selects row 0 on every key.
        {"no selection, down selects row 0 twice", noSelection, true, 20, Join({open, Select(0), Select(0)}), true},
        {"no selection, the other down", noSelection, true, 38, Join({open, Select(0), Select(0)}), true},
        {"no selection, up selects row 0 once", noSelection, true, 19, Join({open, Select(0)}), true},
        {"no selection, a code no one lists", noSelection, true, 4242, Join({open, Select(0)}), true},
        {"no selection, the frame tick", noSelection, true, 555,
         Join({open, Select(0), {Visible(kPopUp), Visible(kPromo), Visible(kListBuy), Stop(kListBuy, "29")}}), true},
        {"empty list: the selection finds no row", emptyList, true, 36, Join({open, Select(0, 0)}), true},
        {"list missing: nothing selected, down stops", noList, true, 20, open, true},
        // Rows.
        {"up", Scene{}, true, 19, Join({open, Select(1)}), true},
        {"up, the other code", Scene{}, true, 36, Join({open, Select(1)}), true},
        {"up from the top row", top, true, 19, open, true},
        {"down", Scene{}, true, 38, Join({open, Select(3)}), true},
        {"down from the last row", last, true, 20, open, true},
        {"down at the largest index does not wrap", huge, true, 20, open, true},
        {"down to the last index of the largest list", nearHuge, true, 20, Join({open, Select(kMax - 1, kMax)}), true},
        {"hostile numbers: clamped, nothing wraps", hostileNumbers, true, 20, open, true},
        {"category 0: no up", category0, true, 19, open, true},
        {"category 0: no down", category0, true, 38, open, true},
        // Categories.
        {"next from 0", category0, true, 11, Join({open, {Event(Tab(1), "release")}, Select(0)}), true},
        {"previous from 0", category0, true, 31, open, true},
        {"next from 1 with the promotion shown presses tab 1 only", promo, true, 103,
         Join({open, {Visible(kPromo), Event(Tab(1), "release")}}), true},
        {"next from 1", Scene{}, true, 11, Join({open, {Visible(kPromo), Event(Tab(2), "release")}, Select(0)}), true},
        {"previous from 1", Scene{}, true, 102, Join({open, {Event(Tab(0), "release")}, Select(0)}), true},
        {"next from 2", category2, true, 103, Join({open, {Event(Tab(3), "release")}, Select(0)}), true},
        {"previous from 2", category2, true, 31, Join({open, {Event(Tab(1), "release")}, Select(0)}), true},
        {"next from 3", category3, true, 11, Join({open, {Event(Tab(4), "release")}, Select(0)}), true},
        {"previous from 3", category3, true, 102, Join({open, {Event(Tab(2), "release")}, Select(0)}), true},
        {"next from 4", category4, true, 103, open, true},
        {"previous from 4", category4, true, 31, Join({open, {Event(Tab(3), "release")}, Select(0)}), true},
        {"next from an unknown category", unknownCategory, true, 11, open, true},
        {"previous from a negative category", negativeCategory, true, 102, open, true},
        // Select.
        {"select on the list's buy button lights cancel first", category2, false, 23,
         Join({open, {Visible(kPopUp), Visible(kPromo), Visible(kListBuy), Event(kListBuy, "tap")}}), true},
        {"category 0: select skips the list's buy button", category0, false, 55,
         Join({open, {Visible(kPopUp), Visible(kPromo)}}), false},
        {"category 0: select on the promotion's buy button", category0Promo, false, 55,
         Join({open, {Visible(kPopUp), Visible(kPromo), Event(kPromoBuy, "tap")}}), true},
        {"select with the pop-up on cancel", popUp, true, 23,
         Join({open, {Visible(kPopUp), Event(kPopCancel, "release")}}), true},
        {"select with the pop-up on buy", popUp, false, 55, Join({open, {Visible(kPopUp), Event(kPopBuy, "release")}}),
         false},
        // Left and right.
        {"right with the pop-up lights buy", popUp, true, 22, Join({open, {Visible(kPopUp)}}), false},
        {"left with the pop-up lights cancel", popUp, false, 39, Join({open, {Visible(kPopUp)}}), true},
        {"right with the pop-up over the promotion", popUpOverPromo, true, 37, Join({open, {Visible(kPopUp)}}), false},
        {"right browses the promotion", promo, true, 37,
         Join({open, {Visible(kPopUp), Visible(kPromo), "call " + kBrowser + " next"}}), true},
        {"left browses the promotion", promo, true, 21,
         Join({open, {Visible(kPopUp), Visible(kPromo), "call " + kBrowser + " previous"}}), true},
        {"left without pop-up or promotion", Scene{}, true, 21, Join({open, {Visible(kPopUp), Visible(kPromo)}}), true},
        // Behind the pop-up the list and the tabs still answer.
        {"down behind the pop-up", popUp, true, 20, Join({open, Select(3)}), true},
        {"up behind the pop-up", popUp, true, 36, Join({open, Select(1)}), true},
        {"next behind the pop-up", popUp, true, 103,
         Join({open, {Visible(kPromo), Event(Tab(2), "release")}, Select(0)}), true},
        {"previous behind the pop-up", popUp, true, 31, Join({open, {Event(Tab(0), "release")}, Select(0)}), true},
        // The frame tick.
        {"tick with the pop-up on cancel", popUp, true, 555,
         Join({open,
               {Visible(kPopUp), Stop(kPopBuy, "9"), Stop(kPopCancel, "29"), Visible(kListBuy), Stop(kListBuy, "29")}}),
         true},
        {"tick with the pop-up on buy", popUp, false, 555,
         Join({open,
               {Visible(kPopUp), Stop(kPopCancel, "9"), Stop(kPopBuy, "29"), Visible(kListBuy), Stop(kListBuy, "29")}}),
         false},
        {"tick with the promotion", promo, true, 555,
         Join({open, {Visible(kPopUp), Visible(kPromo), Visible(kPromoBuy), Stop(kPromoBuy, "29"), Visible(kListBuy),
                      Stop(kListBuy, "29")}}),
         true},
        {"tick with the promotion's buy button hidden", promoNoBuy, true, 555,
         Join({open, {Visible(kPopUp), Visible(kPromo), Visible(kPromoBuy), Visible(kListBuy), Stop(kListBuy, "29")}}),
         true},
        {"tick in category 0", category0, true, 555, Join({open, {Visible(kPopUp), Visible(kPromo)}}), true},
    };
    // Each row gets its own movie, host and record, so neither calls nor flags carry over and the
    // rows can be reordered freely.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        Build(movie, row.scene);
        // The host is given the movie's address, so the movie is declared first and destroyed
        // last.
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.Init();
        // Set after Init, which puts the flag back to true and would wipe out the row's starting
        // value.
        state.isCancelSelected = row.cancelSelected;
        state.m_lobbyRowPageEntered[KeyNavigationState::kShopPage] = true;
        ItemShop(state, host).NavigateMenuShop(row.key);
        // Take returns the calls recorded since the last Take and empties the log, so it is called
        // once per key and its result compared at once.
        EXPECT_EQ(row.log, movie.Take());
        EXPECT_EQ(row.endCancelSelected, state.isCancelSelected);
        EXPECT_TRUE(state.m_lobbyRowPageEntered[KeyNavigationState::kShopPage]);
    }
}

// The back keys hand the keys to the lobby row and do nothing else: the
// pop-up stays open and the list is left alone.
TEST(ItemShop, BackOnlyClearsTheShopPageFlag)
{
    for (const std::int32_t key : {87, 123}) {
        SCOPED_TRACE(key);
        Scene scene;
        // The pop-up is shown so that a back key which also closed it or pressed its cancel button
        // would leave extra calls in the log.
        scene.popUp = true;
        RecordingMenuMovie movie;
        Build(movie, scene);
        FakeKeyNavHost host(&movie);
        KeyNavigationState state;
        state.Init();
        state.m_lobbyRowPageEntered[KeyNavigationState::kShopPage] = true;
        // A second page flag is set as a witness: a back key that cleared the whole group instead
        // of the shop's entry would fail on this one.
        state.m_lobbyRowPageEntered[KeyNavigationState::kArmoryPage] = true;
        ItemShop(state, host).NavigateMenuShop(key);
        // The three opening reads are the only calls allowed. The default scene has row 2
        // selected, so the opening step adds no selection of its own.
        EXPECT_EQ(Open(), movie.Take());
        EXPECT_FALSE(state.m_lobbyRowPageEntered[KeyNavigationState::kShopPage]);
        EXPECT_TRUE(state.m_lobbyRowPageEntered[KeyNavigationState::kArmoryPage]);
        // The flag still has the value Init gave it: leaving the page does not move the pop-up's
        // choice.
        EXPECT_TRUE(state.isCancelSelected);
    }
}

// A purchase by key: select on the buy button opens the pop-up with cancel
// lit, so a second select cancels; only a move to buy and a select buy.
TEST(ItemShop, APopUpOpenedByKeyStartsOnCancel)
{
    // The default scene is what the first step needs: category 1 with the list's buy button shown
    // and the pop-up still hidden.
    Scene scene;
    RecordingMenuMovie movie;
    Build(movie, scene);
    FakeKeyNavHost host(&movie);
    KeyNavigationState state;
    state.Init();
    // Starts on buy on purpose. Without the reset to cancel on opening, the second select would
    // press the pop-up's buy button and purchase at once.
    state.isCancelSelected = false;
    ItemShop shop(state, host);
    shop.NavigateMenuShop(23);
    // Only the last call matters here, the tap that opens the pop-up. Take also empties the log,
    // so the later checks see just the calls that follow.
    EXPECT_EQ(Event(kListBuy, "tap"), movie.Take().back());

    // The movie opens the pop-up in answer to the tap.
    movie.Add(kPopUp).visible = true;
    // Key 555 is the frame tick, the step that paints the flag onto the two pop-up buttons.
    // Without it the labels below would not show which one is lit.
    shop.NavigateMenuShop(555);
    EXPECT_EQ("9", movie.Find(kPopBuy)->label);
    EXPECT_EQ("29", movie.Find(kPopCancel)->label);
    // Select presses the lit button and leaves the flag alone. The recording movie does not close
    // the pop-up in answer, so the same pop-up is still shown for the next keys.
    shop.NavigateMenuShop(55);
    EXPECT_EQ(Event(kPopCancel, "release"), movie.Take().back());

    // Right only turns the flag to buy and makes no paint call. The labels swap on the tick that
    // follows.
    shop.NavigateMenuShop(22);
    shop.NavigateMenuShop(555);
    EXPECT_EQ("29", movie.Find(kPopBuy)->label);
    EXPECT_EQ("9", movie.Find(kPopCancel)->label);
    // The same key that cancelled before now buys, since the flag is the only thing that changed
    // between the two presses.
    shop.NavigateMenuShop(23);
    EXPECT_EQ(Event(kPopBuy, "release"), movie.Take().back());
}

// A host built without a movie has no top menu. Down, select, back and the tick must then leave
// the record untouched; even the back key, which otherwise clears the shop's page flag, may not do
// so here.
TEST(ItemShop, NothingWithoutATopMenu)
{
    FakeKeyNavHost host;
    KeyNavigationState state;
    state.Init();
    state.m_lobbyRowPageEntered[KeyNavigationState::kShopPage] = true;
    for (const std::int32_t key : {20, 23, 87, 555})
        ItemShop(state, host).NavigateMenuShop(key);
    EXPECT_TRUE(state.m_lobbyRowPageEntered[KeyNavigationState::kShopPage]);
    EXPECT_TRUE(state.isCancelSelected);
}

} // namespace item_shop
} // namespace
