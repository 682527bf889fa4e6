#include "keynav/ReportAndDebrief.h"

#include <limits>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

using RD = ReportAndDebrief;

constexpr const char* kReportEntries = "root.menu_report.mc_report_list";
constexpr const char* kReportNextButton = "root.menu_report.next_btn";
constexpr const char* kReportFacebookButton = "root.menu_report.facebook_btn";
// The report's Facebook button shows its focus on frames of its own.
constexpr const char* kFacebookFocused = "3";
constexpr const char* kFacebookResting = "1";

constexpr const char* kDebriefNextButton = "root.menu_debrief.next_btn";
constexpr const char* kDebriefFacebookButton = "root.menu_debrief.facebook_btn";
constexpr const char* kDebriefQuitButton = "root.menu_debrief.quit_btn";
constexpr const char* kReportAndDebriefCreditsDisplay = "root.right_infos.credits_mc";

const char* DebriefClip(std::int32_t focus)
{
    switch (focus) {
    case RD::kDebriefNext:
        return kDebriefNextButton;
    case RD::kDebriefFacebook:
        return kDebriefFacebookButton;
    case RD::kDebriefQuit:
        return kDebriefQuitButton;
    case KeyNavigationState::kCreditsDisplayFocus:
        return kReportAndDebriefCreditsDisplay;
    default:
        return nullptr;
    }
}

} // namespace

void ReportAndDebrief::ChangeEntry(TopMenu& top, std::int32_t current, std::int32_t step)
{
    // The entry is not compared with the list's length: the list decides
    // what a number past its end shows.
    const std::int64_t entry = std::int64_t(current) + step;
    if (entry < std::numeric_limits<std::int32_t>::min() || entry > std::numeric_limits<std::int32_t>::max())
        return;
    vantle::ASValue number;
    number.setNumber(static_cast<double>(entry));
    const vantle::ASValue item = top.InvokeMethod(kReportEntries, "getItemByDataIndex", &number, 1);
    top.SetMember(kReportEntries, "value", number);
    top.DispatchEventTo(item, "tap");
}

// Up from the list tries the next button, then the Facebook button, then
// the back button.
void ReportAndDebrief::ReportUp(TopMenu& top, bool facebook)
{
    std::int32_t& focus = m_state.m_reportFocus;
    if (focus != kReportList)
        return;
    if (top.IsVisible(kReportNextButton)) {
        focus = kReportNext;
        top.GotoAndStop(kReportNextButton, TopMenu::kFocused);
    } else if (facebook && top.IsVisible(kReportFacebookButton)) {
        focus = kReportFacebook;
        top.GotoAndStop(kReportFacebookButton, kFacebookFocused);
    } else {
        focus = kReportBack;
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    }
}

// From left to right the buttons stand back, Facebook, next.
void ReportAndDebrief::ReportLeft(TopMenu& top, bool facebook, std::int32_t current)
{
    std::int32_t& focus = m_state.m_reportFocus;
    if (focus == kReportList) {
        ChangeEntry(top, current, -1);
    } else if (focus == kReportNext) {
        top.GotoAndStop(kReportNextButton, TopMenu::kResting);
        if (facebook && top.IsVisible(kReportFacebookButton)) {
            focus = kReportFacebook;
            top.GotoAndStop(kReportFacebookButton, kFacebookFocused);
        } else {
            focus = kReportBack;
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        }
    } else if (focus == kReportFacebook && facebook && top.IsVisible(kReportFacebookButton)) {
        focus = kReportBack;
        top.GotoAndStop(kReportFacebookButton, kFacebookResting);
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    }
}

void ReportAndDebrief::ReportRight(TopMenu& top, bool facebook, std::int32_t current)
{
    std::int32_t& focus = m_state.m_reportFocus;
    if (focus == kReportList) {
        ChangeEntry(top, current, 1);
    } else if (focus == kReportFacebook) {
        if (facebook && top.IsVisible(kReportNextButton)) {
            focus = kReportNext;
            top.GotoAndStop(kReportNextButton, TopMenu::kFocused);
            top.GotoAndStop(kReportFacebookButton, kFacebookResting);
        }
    } else if (focus == kReportBack) {
        if (facebook && top.IsVisible(kReportFacebookButton)) {
            focus = kReportFacebook;
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            top.GotoAndStop(kReportFacebookButton, kFacebookFocused);
        } else if (top.IsVisible(kReportNextButton)) {
            focus = kReportNext;
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            top.GotoAndStop(kReportNextButton, TopMenu::kFocused);
        }
    }
}

void ReportAndDebrief::ReportSelect(TopMenu& top, bool facebook)
{
    const std::int32_t focus = m_state.m_reportFocus;
    if (focus == kReportNext) {
        if (top.IsVisible(kReportNextButton))
            top.DispatchEvent(kReportNextButton, "tap");
    } else if (focus == kReportFacebook) {
        if (facebook && top.IsVisible(kReportFacebookButton))
            top.DispatchEvent(kReportFacebookButton, "mouseUp");
    } else if (focus == kReportBack) {
        top.DispatchEvent(TopMenu::kBackButton, "release");
    }
}

void ReportAndDebrief::NavigateMenuReport(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    // Read on every call, whatever the key; a missing list reads 0.
    const std::int32_t current = top.GetMember(kReportEntries, "value").toInt();
    const bool facebook = !m_host.AreFacebookButtonsHidden();
    std::int32_t& focus = m_state.m_reportFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        ReportUp(top, facebook);
        break;
    case KeyRoles::Role::Down:
        // The list shows its focus by no frame: going down only sets the
        // buttons back.
        if (focus >= kReportNext && focus <= kReportBack) {
            focus = kReportList;
            if (top.IsVisible(kReportNextButton))
                top.GotoAndStop(kReportNextButton, TopMenu::kResting);
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
            if (facebook && top.IsVisible(kReportFacebookButton))
                top.GotoAndStop(kReportFacebookButton, kFacebookResting);
        }
        break;
    case KeyRoles::Role::Left:
        ReportLeft(top, facebook, current);
        break;
    case KeyRoles::Role::Right:
        ReportRight(top, facebook, current);
        break;
    case KeyRoles::Role::Previous:
        ChangeEntry(top, current, -1);
        break;
    case KeyRoles::Role::Next:
        ChangeEntry(top, current, 1);
        break;
    case KeyRoles::Role::Select:
        ReportSelect(top, facebook);
        break;
    default:
        // The report leaves its back keys and the frame tick alone.
        break;
    }
}

void ReportAndDebrief::DebriefMove(TopMenu& top, std::int32_t to)
{
    std::int32_t& focus = m_state.m_debriefFocus;
    top.GotoAndStop(DebriefClip(focus), TopMenu::kResting);
    focus = to;
    top.GotoAndStop(DebriefClip(focus), TopMenu::kFocused);
}

// The tick sets back only the credits display; the buttons go back with
// the moves.
void ReportAndDebrief::DebriefTick(TopMenu& top, bool facebook)
{
    const std::int32_t focus = m_state.m_debriefFocus;
    if (focus != KeyNavigationState::kCreditsDisplayFocus &&
        top.GetCurrentFrame(kReportAndDebriefCreditsDisplay) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(kReportAndDebriefCreditsDisplay, TopMenu::kResting);
    if (focus != kDebriefFacebook || facebook)
        top.GotoAndStop(DebriefClip(focus), TopMenu::kFocused);
}

// From left to right the buttons stand Facebook, quit, next; the credits
// display lies above the next button.
void ReportAndDebrief::NavigateMenuDebrief(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    const bool facebook = !m_host.AreFacebookButtonsHidden();
    const std::int32_t focus = m_state.m_debriefFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        if (focus == kDebriefNext)
            DebriefMove(top, KeyNavigationState::kCreditsDisplayFocus);
        break;
    case KeyRoles::Role::Down:
        if (focus == KeyNavigationState::kCreditsDisplayFocus)
            DebriefMove(top, kDebriefNext);
        break;
    case KeyRoles::Role::Left:
        if (focus == kDebriefNext)
            DebriefMove(top, kDebriefQuit);
        else if (focus == kDebriefQuit && facebook)
            DebriefMove(top, kDebriefFacebook);
        break;
    case KeyRoles::Role::Right:
        if (focus == kDebriefFacebook)
            DebriefMove(top, kDebriefQuit);
        else if (focus == kDebriefQuit)
            DebriefMove(top, kDebriefNext);
        break;
    case KeyRoles::Role::Select:
        if (focus == kDebriefNext)
            top.DispatchEvent(kDebriefNextButton, "release");
        else if (focus == kDebriefFacebook && facebook)
            top.DispatchEvent(kDebriefFacebookButton, "mouseUp");
        else if (focus == kDebriefQuit)
            top.DispatchEvent(kDebriefQuitButton, "release");
        else if (focus == KeyNavigationState::kCreditsDisplayFocus)
            top.DispatchEvent(kReportAndDebriefCreditsDisplay, "tap");
        break;
    case KeyRoles::Role::Back:
        top.DispatchEvent(kDebriefQuitButton, "release");
        break;
    case KeyRoles::Role::FrameTick:
        DebriefTick(top, facebook);
        break;
    default:
        break;
    }
}
