#include "keynav/MilitarySupport.h"

#include <string>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kConfirmButton = "root.menu_militarySupport.confirm_btn";
// The lit alpha is a single-precision constant, so the member reads back
// the float's value widened, 0.4000000059604645.
constexpr float kLitAlpha = 0.4f;

std::string MilitarySupportRowPath(std::int32_t cell)
{
    return "root.menu_militarySupport.row" + std::to_string(cell / MilitarySupport::kOptions);
}
std::string OptionPath(std::int32_t cell)
{
    return MilitarySupportRowPath(cell) + ".option" + std::to_string(cell % MilitarySupport::kOptions);
}
std::string HoverPath(std::int32_t cell) { return OptionPath(cell) + ".hover_mc"; }

// Whether an alpha read from the movie counts as lit: above 0 once taken to
// single precision (a NaN is not, nor a positive value too small for a
// float). Values beyond the float range are compared as they are, which
// gives the same answer without converting out of range.
bool Lit(double alpha)
{
    if (!(alpha > 0.0))
        return false;
    return alpha >= 1.0 || static_cast<float>(alpha) > 0.0f;
}

enum Direction { kUp, kMilitarySupportDown, kLeft, kRight };

// The move table: -1 where a key does not move the focus.
std::int32_t MilitarySupportTarget(std::int32_t from, Direction direction)
{
    constexpr std::int32_t kNone = -1;
    if (from == KeyNavigationState::kBackButtonFocus)
        return direction == kMilitarySupportDown ? 0 : kNone;
    if (from == MilitarySupport::kConfirm)
        return direction == kUp ? 6 : kNone;
    if (from < 0 || from >= MilitarySupport::kCells)
        return kNone;
    const std::int32_t row = from / MilitarySupport::kOptions;
    const std::int32_t option = from % MilitarySupport::kOptions;
    switch (direction) {
    case kUp:
        return row == 0 ? KeyNavigationState::kBackButtonFocus : from - MilitarySupport::kOptions;
    case kMilitarySupportDown:
        return row == MilitarySupport::kRows - 1 ? MilitarySupport::kConfirm : from + MilitarySupport::kOptions;
    case kLeft:
        return option == 0 ? kNone : from - 1;
    case kRight:
        return option == MilitarySupport::kOptions - 1 ? kNone : from + 1;
    }
    return kNone;
}

} // namespace

void MilitarySupport::Move(std::int32_t direction)
{
    const std::int32_t to = MilitarySupportTarget(m_state.m_militarySupportFocus, static_cast<Direction>(direction));
    if (to != -1)
        m_state.m_militarySupportFocus = to;
}

void MilitarySupport::Refresh()
{
    TopMenu top(m_host);
    const std::int32_t focus = m_state.m_militarySupportFocus;
    top.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
    for (std::int32_t cell = 0; cell < kCells; ++cell) {
        if (cell == focus)
            continue;
        const std::string hover = HoverPath(cell);
        if (Lit(top.GetMember(hover.c_str(), "alpha").toNumber()))
            top.SetMember(hover.c_str(), "alpha", vantle::ASValue(0));
    }
    if (focus != kConfirm && top.GetCurrentFrame(kConfirmButton) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(kConfirmButton, TopMenu::kResting);
    if (focus == KeyNavigationState::kBackButtonFocus)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    // A missing row, or one without a choice, reads as choice 0.
    for (std::int32_t cell = 0; cell < kCells; ++cell) {
        const std::string hover = HoverPath(cell);
        const bool chosen =
            cell == focus || top.GetMember(MilitarySupportRowPath(cell).c_str(), "selected").toInt() == cell % kOptions;
        if (chosen)
            top.SetMember(hover.c_str(), "alpha", vantle::ASValue(static_cast<double>(kLitAlpha)));
    }
    if (focus == kConfirm)
        top.GotoAndStop(kConfirmButton, TopMenu::kFocused);
}

void MilitarySupport::NavigateMenuMilitarySupport(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    const std::int32_t focus = m_state.m_militarySupportFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        Move(kUp);
        break;
    case KeyRoles::Role::Down:
        Move(kMilitarySupportDown);
        break;
    case KeyRoles::Role::Left:
        Move(kLeft);
        break;
    case KeyRoles::Role::Right:
        Move(kRight);
        break;
    case KeyRoles::Role::Select:
        if (focus >= 0 && focus < kCells)
            top.DispatchEvent(OptionPath(focus).c_str(), "tap");
        else if (focus == kConfirm)
            top.DispatchEvent(kConfirmButton, "tap");
        else if (focus == KeyNavigationState::kBackButtonFocus)
            top.PressBackButton();
        break;
    case KeyRoles::Role::Back:
        top.DispatchEvent(TopMenu::kBackButton, "release");
        break;
    case KeyRoles::Role::FrameTick:
        Refresh();
        break;
    default:
        break;
    }
}
