#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;
class TopMenu;

// The screens after a match: the report "root.menu_report" (its entry list
// (0), next (1), Facebook (2) and back (3) buttons; the previous and next
// keys page through the entries whatever has the focus) and the debriefing
// "root.menu_debrief" (next (0), Facebook (1) and quit (2) buttons below the
// credits display (111)). Moves repaint at once. While the host hides the
// Facebook buttons they are never focused nor pressed.
class ReportAndDebrief
{
public:
    static constexpr std::int32_t kReportList = 0;
    static constexpr std::int32_t kReportNext = 1;
    static constexpr std::int32_t kReportFacebook = 2;
    static constexpr std::int32_t kReportBack = 3;
    static constexpr std::int32_t kDebriefNext = 0;
    static constexpr std::int32_t kDebriefFacebook = 1;
    static constexpr std::int32_t kDebriefQuit = 2;

    ReportAndDebrief(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuReport(std::int32_t key);
    void NavigateMenuDebrief(std::int32_t key);

private:
    // Shows the entry step away from the list's current one, as a tap on it
    // would. The entry number is the movie's: the step is done wide, and a
    // number beyond 32 bits changes nothing.
    static void ChangeEntry(TopMenu& top, std::int32_t current, std::int32_t step);
    void ReportUp(TopMenu& top, bool facebook);
    void ReportLeft(TopMenu& top, bool facebook, std::int32_t current);
    void ReportRight(TopMenu& top, bool facebook, std::int32_t current);
    void ReportSelect(TopMenu& top, bool facebook);
    void DebriefMove(TopMenu& top, std::int32_t to);
    void DebriefTick(TopMenu& top, bool facebook);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
