/*
 * Moves a focus along a row of buttons and presses the focused one, for two lobby layouts that
 * share one handler. Each public handler wraps its layout's size, focus field and page flags in a
 * Row whose members refer into the shared state, so Navigate changes that state directly. The
 * focus can move even when the movie has gone, and the frame tick then brings the buttons' frames
 * back in line with it. The pause row has only its reset and its return to the first button here.
 */
#include "keynav/ButtonRows.h"

#include <algorithm>
#include <iterator>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/MenuClipPort.h"

namespace {

constexpr const char* kButtonPaths[] = {"root.btn0", "root.btn1", "root.btn2", "root.btn3",
                                        "root.btn4", "root.btn5", "root.btn6"};

constexpr const char* kRelease = "release";

// Both counts include the back button, so the back key presses index 6 in this layout and index 4
// in the mode-1 one.
constexpr std::int32_t kLobbyRowButtons = 7;
constexpr std::int32_t kLobbyRowButtonsMode1 = 5;

bool InRow(std::int32_t index, std::int32_t buttons) { return index >= 0 && index < buttons; }

} // namespace

// A lobby row: its buttons (the last is its back button), its focus field
// and its page flags, one per button from the first; a button past the
// flags opens no page.
struct ButtonRows::Row
{
    std::int32_t buttons;
    std::int32_t& focus;
    // Points into the state's own array, so a Row must not outlive the state; the handlers build
    // one for a single call.
    bool* flags;
    std::int32_t flagCount;
};

const char* ButtonRows::ButtonPath(std::int32_t index)
{
    return InRow(index, static_cast<std::int32_t>(std::size(kButtonPaths))) ? kButtonPaths[index] : nullptr;
}

MenuClipPort* ButtonRows::Top() { return m_host.GetTopMenu(); }

void ButtonRows::NavigateLobbyRow(std::int32_t key)
{
    Navigate({kLobbyRowButtons, m_state.m_lobbyRowFocus, m_state.m_lobbyRowPageEntered.data(),
              static_cast<std::int32_t>(m_state.m_lobbyRowPageEntered.size())},
             key);
}

void ButtonRows::NavigateLobbyRowMode1(std::int32_t key)
{
    Navigate({kLobbyRowButtonsMode1, m_state.m_lobbyRowFocusMode1, m_state.m_lobbyRowPageEnteredMode1.data(),
              static_cast<std::int32_t>(m_state.m_lobbyRowPageEnteredMode1.size())},
             key);
}

// The old button plays its focus-out, the focus moves, the new button plays
// its focused frame.
void ButtonRows::MoveFocus(std::int32_t& focus, std::int32_t to)
{
    // The old path must be read before the focus is overwritten, or the new button would get the
    // focus-out instead.
    if (MenuClipPort* top = Top())
        top->GotoAndPlay(ButtonPath(focus), kFocusOut);
    focus = to;
    if (MenuClipPort* top = Top())
        top->GotoAndPlay(ButtonPath(focus), kFocused);
}

void ButtonRows::Navigate(const Row& row, std::int32_t key)
{
    if (Top() == nullptr)
        return;
    // A copy of the focus as the key found it; moves write through row.focus.
    const std::int32_t f = row.focus;
    const std::int32_t last = row.buttons - 1;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        // The second button takes the focus from the first untested.
        if (f == 0)
            MoveFocus(row.focus, 1);
        else if (f >= 1 && f < last && Top()->IsVisible(ButtonPath(f + 1)))
            MoveFocus(row.focus, f + 1);
        break;
    case KeyRoles::Role::Left:
        if (f >= 1 && f <= last)
            MoveFocus(row.focus, f - 1);
        break;
    case KeyRoles::Role::Select:
        // A focus outside the row presses nothing and indexes no flag.
        if (!InRow(f, row.buttons) || !Top()->IsVisible(ButtonPath(f)))
            break;
        if (MenuClipPort* top = Top())
            top->DispatchEvent(ButtonPath(f), kRelease);
        // Clearing every flag first leaves exactly one page marked as entered. This happens after
        // the press, and even if the press removed the movie.
        if (f < row.flagCount) {
            std::fill(row.flags, row.flags + row.flagCount, false);
            row.flags[f] = true;
        }
        break;
    case KeyRoles::Role::Back:
        Top()->DispatchEvent(ButtonPath(last), kRelease);
        break;
    case KeyRoles::Role::FrameTick:
        for (std::int32_t n = 0; n < row.buttons; ++n) {
            // The focused button is skipped so that it is not sent to rest just before its focused
            // frame.
            if (n == f)
                continue;
            MenuClipPort* top = Top();
            if (top == nullptr)
                return;
            // A button already on frame 50 gets no command; any other frame, such as a focus-out
            // still playing, is cut short to rest.
            if (top->GetCurrentFrame(ButtonPath(n)) != kRestingFrame)
                if (MenuClipPort* again = Top())
                    again->GotoAndStop(ButtonPath(n), kResting);
        }
        if (InRow(f, row.buttons))
            if (MenuClipPort* top = Top())
                top->GotoAndStop(ButtonPath(f), kFocused);
        break;
    default:
        break;
    }
}

void ButtonRows::Reset(std::int32_t buttons)
{
    for (std::int32_t n = 0; n < buttons; ++n)
        if (MenuClipPort* top = Top())
            top->GotoAndStop(ButtonPath(n), kResting);
}

void ButtonRows::ResetLobbyRow() { Reset(kLobbyRowButtons); }

// One less than the row's size: btn0 to btn3 are reset and the back button btn4 keeps its frame,
// whereas the other layout resets all seven.
void ButtonRows::ResetLobbyRowMode1() { Reset(kLobbyRowButtonsMode1 - 1); }

void ButtonRows::ResetPauseRow() { Reset(kPauseRowButtons); }

void ButtonRows::FocusPauseRowFirstButton()
{
    if (Top() == nullptr)
        return;
    std::int32_t& focus = m_state.m_pauseRowFocus;
    // Only a focus of 1 to 5 has another button to play out. From 0, or from a value outside the
    // row, the focus is set to 0 and the first button just plays its focused frame.
    if (focus >= 1 && focus < kPauseRowButtons)
        MoveFocus(focus, 0);
    else {
        focus = 0;
        Top()->GotoAndPlay(ButtonPath(0), kFocused);
    }
}
