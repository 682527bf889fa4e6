#include "keynav/SocialMenu.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr std::int32_t kButtonCount = 5;
constexpr const char* kSocialMenuButtons[kButtonCount] = { "root.menu_social.leaderboards_btn",
                                                           "root.menu_social.site_btn", "root.menu_social.live_btn",
                                                           "root.menu_social.facebook_btn",
                                                           "root.menu_social.twitter_btn" };
constexpr std::int32_t kFacebookButton = 3;
constexpr std::int32_t kAreaCount = 3;
constexpr std::int32_t kButtonArea = 0;
constexpr std::int32_t kFeedArea = 2;
constexpr const char* kHeaders[kAreaCount] = {"root.menu_social.header_categ.txt",
                                              "root.menu_social.header_friends.txt",
                                              "root.menu_social.header_feed.txt"};
constexpr const char* kFeedItem = "root.menu_social.feed_list.item_0";

const char* SocialMenuButton(std::int32_t focus)
{
    return focus >= 0 && focus < kButtonCount ? kSocialMenuButtons[focus] : nullptr;
}

const char* Header(std::int32_t area) { return area >= 0 && area < kAreaCount ? kHeaders[area] : nullptr; }

} // namespace

void SocialMenu::NavigateMenuSocial(std::int32_t key)
{
    TopMenu menu(m_host);
    if (!menu.Present())
        return;
    std::int32_t& area = m_state.m_socialArea;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        MoveFocus(-1);
        break;
    case KeyRoles::Role::Down:
        MoveFocus(1);
        break;
    case KeyRoles::Role::Previous:
        if (area == 1 || area == kFeedArea)
            --area;
        break;
    case KeyRoles::Role::Next:
        if (area == kButtonArea || area == 1)
            ++area;
        break;
    case KeyRoles::Role::Select:
        if (area == kButtonArea) {
            const std::int32_t focus = m_state.m_socialFocus;
            if (focus != kFacebookButton || !m_host.AreFacebookButtonsHidden())
                menu.DispatchEvent(SocialMenuButton(focus), "release");
        } else if (area == kFeedArea) {
            // The feed's first entry, worked as a touch works it.
            for (const char* type : {"tap", "click", "item_tap"})
                menu.DispatchEvent(kFeedItem, type);
        }
        break;
    case KeyRoles::Role::Back:
        m_state.m_lobbyRowPageEntered[KeyNavigationState::kSocialPage] = false;
        for (const char* header : kHeaders)
            menu.SetTextColor(header, TopMenu::kWhite);
        break;
    case KeyRoles::Role::FrameTick:
        Refresh();
        break;
    default:
        break;
    }
}

// One step up or down the button column, only while it is the current area.
// A hidden Facebook button is stepped over and never takes the focus.
void SocialMenu::MoveFocus(std::int32_t step)
{
    if (m_state.m_socialArea != kButtonArea)
        return;
    std::int32_t& focus = m_state.m_socialFocus;
    if (focus < 0 || focus >= kButtonCount)
        return;
    std::int32_t to = focus + step;
    if (to == kFacebookButton && m_host.AreFacebookButtonsHidden())
        to += step;
    if (to >= 0 && to < kButtonCount)
        focus = to;
}

// The headers, then at most one unfocused button set back, then the focused
// button, whatever the area: the column keeps its highlight while the
// friends or the feed are current.
void SocialMenu::Refresh()
{
    TopMenu menu(m_host);
    const std::int32_t area = m_state.m_socialArea;
    const std::int32_t focus = m_state.m_socialFocus;
    const vantle::ASValue white(static_cast<double>(TopMenu::kWhite));
    for (std::int32_t other = 0; other < kAreaCount; ++other) {
        if (other == area)
            continue;
        if (!menu.GetMember(kHeaders[other], "textColor").equals(white))
            menu.SetTextColor(kHeaders[other], TopMenu::kWhite);
    }
    menu.SetTextColor(Header(area), TopMenu::kRed);
    menu.RestFirstUnfocused(kSocialMenuButtons, kButtonCount, focus, TopMenu::kUntouchedFrame, TopMenu::kResting);
    menu.GotoAndStop(SocialMenuButton(focus), TopMenu::kFocused);
}
