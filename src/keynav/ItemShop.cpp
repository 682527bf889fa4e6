/*
 * Drives the item shop from key values, reading the category, list length and selected row from
 * the movie on each call. Left and right serve the pop-up or else the promotion browser, up and
 * down move the selected row, next and previous change the category, and select presses a button
 * of the uppermost visible layer. SelectRow does the choosing of rows, also after a tab change.
 * isCancelSelected links the steps: a buy press sets it, left and right change it in the pop-up,
 * and select and the frame tick read it.
 */
#include "keynav/ItemShop.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/MenuClipPort.h"

namespace {

constexpr const char* kShopClip = "root.menu_shop.shop_mc";
constexpr const char* kItemShopList = "root.menu_shop.shop_mc.shop_list";
constexpr const char* kListBuy = "root.menu_shop.shop_mc.buy_btn";
constexpr const char* kPromo = "root.menu_shop.promo_mc";
constexpr const char* kPromoBrowser = "root.menu_shop.promo_mc.details_window.items_nav";
constexpr const char* kPromoBuy = "root.menu_shop.promo_mc.details_window.buy_btn";
constexpr const char* kPopUp = "root.mc_notifications.pop_buy";
constexpr const char* kPopUpBuy = "root.mc_notifications.pop_buy.buy_btn";
constexpr const char* kPopUpCancel = "root.mc_notifications.pop_buy.cancel_btn";
constexpr const char* kTabs[] = {"root.menu_shop.nav_mc.btn0", "root.menu_shop.nav_mc.btn1",
                                 "root.menu_shop.nav_mc.btn2", "root.menu_shop.nav_mc.btn3",
                                 "root.menu_shop.nav_mc.btn4"};
constexpr std::int32_t kLastCategory = 4;

constexpr const char* kLit = "29";
constexpr const char* kUnlit = "9";

// A member of a clip as an integer; 0 when it cannot be read.
std::int32_t ItemShopReadInt(KeyNavHost& host, const char* path, const char* name)
{
    MenuClipPort* top = host.GetTopMenu();
    return top != nullptr ? top->GetMember(path, name).toInt() : 0;
}

bool Visible(KeyNavHost& host, const char* path)
{
    MenuClipPort* top = host.GetTopMenu();
    return top != nullptr && top->IsVisible(path);
}

// Like the helpers around it, this asks for the top movie anew, so a step of a longer sequence is
// dropped if no movie is on top by then.
void ItemShopDispatch(KeyNavHost& host, const char* path, const char* type)
{
    if (MenuClipPort* top = host.GetTopMenu())
        top->DispatchEvent(path, type);
}

void ItemShopStop(KeyNavHost& host, const char* path, const char* label)
{
    if (MenuClipPort* top = host.GetTopMenu())
        top->GotoAndStop(path, label);
}

void ItemShopInvoke(KeyNavHost& host, const char* path, const char* method)
{
    if (MenuClipPort* top = host.GetTopMenu())
        top->InvokeMethod(path, method, nullptr, 0);
}

} // namespace

// The row is not checked against the list length here; the up and down moves do that beforehand.
// The clip is looked up by data index because the tap must reach the clip showing that row.
void ItemShop::SelectRow(std::int64_t row)
{
    vantle::ASValue index;
    index.setNumber(static_cast<double>(row));
    ItemShopInvoke(m_host, kItemShopList, "resetSelected");
    if (MenuClipPort* top = m_host.GetTopMenu())
        top->SetMember(kItemShopList, "value", index);
    vantle::ASValue item;
    if (MenuClipPort* top = m_host.GetTopMenu())
        item = top->InvokeMethod(kItemShopList, "getItemByDataIndex", &index, 1);
    if (MenuClipPort* top = m_host.GetTopMenu())
        top->DispatchEventTo(item, "tap");
}

// The tab must be 0 to 4, as the table is indexed unchecked. Its release is sent before row 0 is
// selected, so the selection follows the category change.
void ItemShop::PressTab(std::int32_t tab, bool selectFirstRow)
{
    ItemShopDispatch(m_host, kTabs[tab], "release");
    if (selectFirstRow)
        SelectRow(0);
}

void ItemShop::ChangeCategory(std::int32_t type, bool next)
{
    // Together with the end tests below, this keeps the tab index within the table: category 4 has
    // no next and category 0 no previous.
    if (type < 0 || type > kLastCategory)
        return;
    if (next) {
        if (type == kLastCategory)
            return;
        // The promotion panel belongs to category 1: next presses its tab
        // again instead of moving on.
        if (type == 1 && Visible(m_host, kPromo))
            PressTab(1, false);
        else
            PressTab(type + 1, true);
    } else if (type > 0) {
        PressTab(type - 1, true);
    }
}

// A buy button opens the pop-up with its cancel button lit, so that a
// purchase needs a move to buy and a second select.
void ItemShop::Select(std::int32_t type)
{
    // The pop-up is tested first, so while it is open it takes the select even if a buy button
    // beneath it is visible.
    if (Visible(m_host, kPopUp)) {
        ItemShopDispatch(m_host, m_state.isCancelSelected ? kPopUpCancel : kPopUpBuy, "release");
    } else if (Visible(m_host, kPromo)) {
        m_state.isCancelSelected = true;
        ItemShopDispatch(m_host, kPromoBuy, "tap");
    } else if (type > 0 && Visible(m_host, kListBuy)) {
        m_state.isCancelSelected = true;
        ItemShopDispatch(m_host, kListBuy, "tap");
    }
}

void ItemShop::FrameTick(std::int32_t type)
{
    if (Visible(m_host, kPopUp)) {
        const bool cancel = m_state.isCancelSelected;
        // With cancel chosen, buy goes to 9 and cancel to 29. Both are set on each tick, so the
        // pair follows the flag whatever was lit before.
        ItemShopStop(m_host, cancel ? kPopUpBuy : kPopUpCancel, kUnlit);
        ItemShopStop(m_host, cancel ? kPopUpCancel : kPopUpBuy, kLit);
    } else if (Visible(m_host, kPromo) && Visible(m_host, kPromoBuy)) {
        ItemShopStop(m_host, kPromoBuy, kLit);
    }
    // Stands outside the chain above, so the list's buy button is lit even while the pop-up shows.
    if (type > 0 && Visible(m_host, kListBuy))
        ItemShopStop(m_host, kListBuy, kLit);
}

void ItemShop::NavigateMenuShop(std::int32_t key)
{
    if (m_host.GetTopMenu() == nullptr)
        return;
    // Read afresh on every call, in this order; the list's numbers are the
    // movie's, so the row arithmetic is done in 64 bits.
    const std::int32_t type = ItemShopReadInt(m_host, kShopClip, "_currentType");
    const std::int64_t length = ItemShopReadInt(m_host, kItemShopList, "dataLength");
    const std::int64_t selected = ItemShopReadInt(m_host, kItemShopList, "_selectedIndex");
    // Runs before the key is handled, on frame ticks too. The local value stays -1, so a down key
    // in the same call computes -1 + 1 = 0 and selects row 0 again if the list has rows.
    if (selected == -1)
        SelectRow(0);

    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        if (Visible(m_host, kPopUp))
            m_state.isCancelSelected = false;
        else if (Visible(m_host, kPromo))
            ItemShopInvoke(m_host, kPromoBrowser, "next");
        break;
    case KeyRoles::Role::Left:
        if (Visible(m_host, kPopUp))
            m_state.isCancelSelected = true;
        else if (Visible(m_host, kPromo))
            ItemShopInvoke(m_host, kPromoBrowser, "previous");
        break;
    case KeyRoles::Role::Up:
        if (type > 0 && selected > 0)
            SelectRow(selected - 1);
        break;
    case KeyRoles::Role::Down:
        // Tests the target row against the length: with 5 rows, row 4 is the last, since 5 < 5
        // fails.
        if (type > 0 && selected + 1 < length)
            SelectRow(selected + 1);
        break;
    case KeyRoles::Role::Next:
        ChangeCategory(type, true);
        break;
    case KeyRoles::Role::Previous:
        ChangeCategory(type, false);
        break;
    case KeyRoles::Role::Select:
        Select(type);
        break;
    case KeyRoles::Role::Back:
        m_state.m_lobbyRowPageEntered[KeyNavigationState::kShopPage] = false;
        break;
    case KeyRoles::Role::FrameTick:
        FrameTick(type);
        break;
    default:
        break;
    }
}
