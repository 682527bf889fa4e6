#include "keynav/Specializations.h"

#include "keynav/KeyNavHost.h"
#include "keynav/TopMenu.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/MenuClipPort.h"

namespace {

constexpr const char* kSpecs[] = {"root.menu_specialization.spec0", "root.menu_specialization.spec1",
                                  "root.menu_specialization.spec2", "root.menu_specialization.spec3"};
constexpr const char* kRankTexts[] = {"root.menu_specDetails.item0.rank_txt", "root.menu_specDetails.item1.rank_txt",
                                      "root.menu_specDetails.item2.rank_txt", "root.menu_specDetails.item3.rank_txt"};
constexpr const char* kLeftZones[] = {"root.menu_specDetails.item0.zone_0", "root.menu_specDetails.item1.zone_0",
                                      "root.menu_specDetails.item2.zone_0", "root.menu_specDetails.item3.zone_0"};
constexpr const char* kRightZones[] = {"root.menu_specDetails.item0.zone_1", "root.menu_specDetails.item1.zone_1",
                                       "root.menu_specDetails.item2.zone_1", "root.menu_specDetails.item3.zone_1"};
constexpr const char* kSaveButton = "root.menu_specDetails.save_btn";

constexpr std::int32_t kSave = Specializations::kSaveButtonFocus;
constexpr std::int32_t kItems = 4;


bool SpecializationsIsItem(std::int32_t focus) { return focus >= 0 && focus < kItems; }

// Grid moves of the specialisation buttons: spec0 spec1 on top, spec2
// spec3 below, the back button above spec0. A move that leaves the grid
// keeps the focus.
std::int32_t GridMove(KeyRoles::Role role, std::int32_t f)
{
    switch (role) {
    case KeyRoles::Role::Right:
        return f == 0 ? 1 : f == 2 ? 3 : f;
    case KeyRoles::Role::Left:
        return f == 1 ? 0 : f == 3 ? 2 : f;
    case KeyRoles::Role::Up:
        return f == 0 ? KeyNavigationState::kBackButtonFocus : f == 2 ? 0 : f == 3 ? 1 : f;
    case KeyRoles::Role::Down:
        return f == KeyNavigationState::kBackButtonFocus ? 0 : f == 0 ? 2 : f == 1 ? 3 : f;
    default:
        return f;
    }
}

} // namespace

void Specializations::ReleaseBackButton(bool rest)
{
    if (MenuClipPort* top = m_host.GetTopMenu())
        top->DispatchEvent(TopMenu::kBackButton, "release");
    if (!rest)
        return;
    if (MenuClipPort* top = m_host.GetTopMenu())
        top->GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
}

void Specializations::Rest(const char* clip, const char* frameOf)
{
    MenuClipPort* top = m_host.GetTopMenu();
    if (top != nullptr && top->GetCurrentFrame(frameOf) != TopMenu::kUntouchedFrame)
        top->GotoAndStop(clip, TopMenu::kResting);
}

void Specializations::NavigateMenuSpecialization(std::int32_t key)
{
    if (m_host.GetTopMenu() == nullptr)
        return;
    std::int32_t& focus = m_state.m_specializationFocus;
    const KeyRoles::Role role = KeyRoles::Of(key);
    switch (role) {
    case KeyRoles::Role::Right:
    case KeyRoles::Role::Left:
    case KeyRoles::Role::Up:
    case KeyRoles::Role::Down:
        focus = GridMove(role, focus);
        break;
    case KeyRoles::Role::Select:
        if (focus == KeyNavigationState::kBackButtonFocus) {
            ReleaseBackButton(true);
        } else if (SpecializationsIsItem(focus)) {
            if (MenuClipPort* top = m_host.GetTopMenu())
                top->DispatchEvent(kSpecs[focus], "release");
        }
        break;
    case KeyRoles::Role::Back:
        ReleaseBackButton(false);
        break;
    case KeyRoles::Role::FrameTick:
        RefreshSpecialization(focus);
        break;
    default:
        break;
    }
}

void Specializations::RefreshSpecialization(std::int32_t focus)
{
    if (focus != KeyNavigationState::kBackButtonFocus)
        Rest(TopMenu::kBackButton, TopMenu::kBackButtonText);
    for (std::int32_t n = 0; n < kItems; ++n)
        if (focus != n)
            Rest(kSpecs[n], kSpecs[n]);
    const char* lit = focus == KeyNavigationState::kBackButtonFocus ? TopMenu::kBackButton
        : SpecializationsIsItem(focus)                              ? kSpecs[focus]
                                                                    : nullptr;
    MenuClipPort* top = m_host.GetTopMenu();
    if (lit != nullptr && top != nullptr)
        top->GotoAndStop(lit, TopMenu::kFocused);
}

void Specializations::NavigateMenuSpecDetails(std::int32_t key)
{
    if (m_host.GetTopMenu() == nullptr)
        return;
    std::int32_t& focus = m_state.m_specDetailsFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (focus == 0)
            focus = KeyNavigationState::kBackButtonFocus;
        else if (focus >= 1 && focus <= kSave)
            focus = focus - 1;
        break;
    case KeyRoles::Role::Down:
        if (focus == KeyNavigationState::kBackButtonFocus) {
            focus = 0;
        } else if (focus >= 0 && focus < kItems - 1) {
            focus = focus + 1;
        } else if (focus == kItems - 1) {
            // A hidden save button cannot take the focus.
            MenuClipPort* top = m_host.GetTopMenu();
            if (top != nullptr && top->IsVisible(kSaveButton))
                focus = kSave;
        }
        break;
    case KeyRoles::Role::Left:
    case KeyRoles::Role::Right:
        if (SpecializationsIsItem(focus)) {
            const char* zone = KeyRoles::IsLeft(key) ? kLeftZones[focus] : kRightZones[focus];
            if (MenuClipPort* top = m_host.GetTopMenu())
                top->DispatchEvent(zone, "mouseUp");
        }
        break;
    case KeyRoles::Role::Select:
        if (focus == KeyNavigationState::kBackButtonFocus) {
            ReleaseBackButton(true);
        } else if (focus == kSave) {
            if (MenuClipPort* top = m_host.GetTopMenu())
                top->DispatchEvent(kSaveButton, "mouseUp");
        }
        break;
    case KeyRoles::Role::Back:
        ReleaseBackButton(false);
        break;
    case KeyRoles::Role::FrameTick:
        RefreshSpecDetails(focus);
        break;
    default:
        break;
    }
}

// Whitens every row but the focused one where it is not white already,
// rests the other buttons, then lights the focused item.
void Specializations::RefreshSpecDetails(std::int32_t focus)
{
    if (focus != KeyNavigationState::kBackButtonFocus)
        Rest(TopMenu::kBackButton, TopMenu::kBackButtonText);
    for (std::int32_t n = 0; n < kItems; ++n) {
        if (focus == n)
            continue;
        MenuClipPort* top = m_host.GetTopMenu();
        if (top == nullptr)
            return;
        if (top->GetMember(kRankTexts[n], "textColor").toInt() != static_cast<std::int32_t>(TopMenu::kWhite))
            top->SetTextColor(kRankTexts[n], TopMenu::kWhite);
    }
    if (focus != kSave)
        Rest(kSaveButton, kSaveButton);
    MenuClipPort* top = m_host.GetTopMenu();
    if (top == nullptr)
        return;
    if (focus == KeyNavigationState::kBackButtonFocus)
        top->GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (SpecializationsIsItem(focus))
        top->SetTextColor(kRankTexts[focus], TopMenu::kRed);
    else if (focus == kSave)
        top->GotoAndStop(kSaveButton, TopMenu::kFocused);
}
