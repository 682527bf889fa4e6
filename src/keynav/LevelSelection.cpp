/*
 * Steers the campaign's level selection by replaying keys as taps and releases on the movie's
 * clips. Each key first takes a snapshot of the movie's numbers, then goes to the method for its
 * direction, which combines the snapshot with the stored focus. Leaving an area restores its
 * resting look before the next one is lit. Levels and difficulties are applied while the focus
 * moves over them, so select acts only on the two buttons and the credits display.
 */
#include "keynav/LevelSelection.h"

#include <cstddef>
#include <vector>

#include "brum/Console.h"
#include "keynav/CreditsDisplayMenus.h"
#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kLevelSelectionMenu = "root.menu_selectLevel";
constexpr const char* kLevelSelectionListPath = "root.menu_selectLevel.listHolder.levels_list";
constexpr const char* kTitles = "root.menu_selectLevel.listHolder.title_mc";
constexpr const char* kDetails = "root.menu_selectLevel.details_mc";
constexpr const char* kChoices[] = {
    "root.menu_selectLevel.details_mc.diff1_mc", "root.menu_selectLevel.details_mc.diff2_mc",
    "root.menu_selectLevel.details_mc.diff3_mc", "root.menu_selectLevel.details_mc.diff4_mc"};
constexpr const char* kStartButtonPath = "root.menu_selectLevel.start_btn";
constexpr const char* kLevelSelectionCreditsDisplay = "root.right_infos.credits_mc";

// The details panel's difficulty label is its fifth child.
constexpr std::size_t kDifficultyLabel = 4;

// A double holds every 32-bit colour and index exactly, so nothing is lost on the way into the
// movie's number type.
vantle::ASValue LevelSelectionNumber(double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    return value;
}

// Whether a choice's "alpha" shows it undimmed: above one half once
// narrowed to single precision. Not a number fails; values beyond single
// precision's range are decided before the narrowing.
bool Undimmed(double alpha)
{
    if (!(alpha > 0.5))
        return false;
    if (alpha >= 1.0)
        return true;
    // The narrowing can change the answer: 0.50000001 passes the first test, but rounds to exactly
    // 0.5 in single precision and counts as dimmed.
    return static_cast<float>(alpha) > 0.5f;
}

} // namespace

void LevelSelection::PaintTitles(std::uint32_t color)
{
    TopMenu top(m_host);
    // The vector has one flag for each child, so p is also the child index the colour is written
    // to. Skipping entries instead of compacting them keeps the two aligned.
    const std::vector<bool> textFields = top.GetChildTextFields(kTitles);
    for (std::size_t p = 0; p < textFields.size(); ++p) {
        if (!textFields[p])
            continue;
        brum::Print("textfield at %d\n", static_cast<int>(p));
        top.SetChildMember(kTitles, static_cast<std::int32_t>(p), "textColor", LevelSelectionNumber(color));
    }
}

void LevelSelection::PaintDifficultyLabel(std::uint32_t color)
{
    TopMenu top(m_host);
    const std::vector<bool> textFields = top.GetChildTextFields(kDetails);
    // A panel with fewer children has no label to paint.
    if (textFields.size() > kDifficultyLabel && textFields[kDifficultyLabel])
        top.SetChildMember(kDetails, static_cast<std::int32_t>(kDifficultyLabel), "textColor",
                           LevelSelectionNumber(color));
}

void LevelSelection::ShowEntry(std::int32_t index)
{
    TopMenu top(m_host);
    const vantle::ASValue argument = LevelSelectionNumber(index);
    // The item is fetched before "value" is written, and the tap comes last, so the list already
    // holds the new selection when the item reacts.
    const vantle::ASValue item = top.InvokeMethod(kLevelSelectionListPath, "getItemByDataIndex", &argument, 1);
    top.SetMember(kLevelSelectionListPath, "value", argument);
    top.DispatchEventTo(item, "tap");
}

void LevelSelection::TryDifficulty(std::int32_t choice)
{
    TopMenu top(m_host);
    // Choices count from 1 and the array from 0, and there is no range check here: callers must
    // pass 1 to 4.
    const char* clip = kChoices[choice - 1];
    if (Undimmed(top.GetMember(clip, "alpha").toNumber()))
        top.DispatchEvent(clip, "mouseUp");
}

void LevelSelection::Right(const Values& values)
{
    std::int32_t& focus = m_state.m_selectLevelFocus;
    if (focus == kDifficultyRow) {
        // The movie's difficulty counts from 0 and choices from 1, so the next choice is
        // difficulty + 2: at difficulty 1 this tries choice 3, "diff3_mc". At 3, the last one, the
        // key does nothing.
        if (values.difficulty >= 0 && values.difficulty <= 2)
            TryDifficulty(values.difficulty + 2);
    } else if (focus == kList) {
        // The old area is whitened before the focus changes and the new one reddened after, so
        // only one label stays red.
        PaintTitles(TopMenu::kWhite);
        focus = kDifficultyRow;
        PaintDifficultyLabel(TopMenu::kRed);
        // Entering the row always takes the first choice, dimmed or not.
        TopMenu(m_host).DispatchEvent(kChoices[0], "mouseUp");
    }
}

void LevelSelection::Left(const Values& values)
{
    std::int32_t& focus = m_state.m_selectLevelFocus;
    if (focus != kDifficultyRow)
        return;
    // The choice before the current one has the same number as the difficulty: at difficulty 2,
    // the third choice, this tries choice 2. A dimmed choice is not skipped over; the selection
    // simply stays.
    if (values.difficulty >= 1 && values.difficulty <= 3) {
        TryDifficulty(values.difficulty);
    } else if (values.difficulty == 0) {
        // From the first difficulty, left leaves the row for the list. No entry is tapped, so the
        // current level stays selected. Values outside 0 to 3 match neither branch.
        PaintDifficultyLabel(TopMenu::kWhite);
        focus = kList;
        PaintTitles(TopMenu::kRed);
    }
}

void LevelSelection::Up(const Values& values)
{
    TopMenu top(m_host);
    std::int32_t& focus = m_state.m_selectLevelFocus;
    switch (focus) {
    case KeyNavigationState::kBackButtonFocus:
        CreditsDisplayMenus::FocusCreditsFromBack(top, focus);
        break;
    case kList:
        // At the first entry, or when the movie reports a negative one, up leaves the list. The
        // list's own selection is reset as well, so no entry stays marked while the back button
        // has the focus.
        if (values.currentMap < 1) {
            PaintTitles(TopMenu::kWhite);
            top.InvokeMethod(kLevelSelectionListPath, "resetSelected", nullptr, 0);
            focus = KeyNavigationState::kBackButtonFocus;
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        } else {
            // The previous entry is shown without asking whether it is
            // locked; above 0, one less stays inside 32 bits.
            ShowEntry(values.currentMap - 1);
        }
        break;
    case kDifficultyRow:
        // Up from the row goes straight to the back button, not to the list; the list is reached
        // from here with left.
        PaintDifficultyLabel(TopMenu::kWhite);
        focus = KeyNavigationState::kBackButtonFocus;
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        break;
    case kStartButton:
        top.GotoAndStop(kStartButtonPath, TopMenu::kResting);
        focus = kDifficultyRow;
        PaintDifficultyLabel(TopMenu::kRed);
        break;
    default:
        break;
    }
}

void LevelSelection::Down(const Values& values)
{
    TopMenu top(m_host);
    std::int32_t& focus = m_state.m_selectLevelFocus;
    switch (focus) {
    case KeyNavigationState::kCreditsDisplayFocus:
        CreditsDisplayMenus::FocusBackFromCredits(top, focus);
        break;
    case KeyNavigationState::kBackButtonFocus:
        // An empty list has no first item to tap, so the focus stays on the back button.
        if (values.length == 0)
            break;
        PaintTitles(TopMenu::kRed);
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        focus = kList;
        {
            // Entering from the back button always starts at entry 0, whatever level was current,
            // and without asking whether it is locked.
            const vantle::ASValue first = LevelSelectionNumber(0);
            top.DispatchEventTo(top.InvokeMethod(kLevelSelectionListPath, "getItemByDataIndex", &first, 1), "tap");
        }
        break;
    case kList: {
        // The next entry, only when it is one of the list's entries and not
        // locked.
        const std::int64_t next = std::int64_t(values.currentMap) + 1;
        // Widened first, a current map of 2147483647 gives 2147483648 instead of overflowing, and
        // is then refused. With a length of 5, entry 3 moves on to 4 and entry 4 stays. Passing
        // this test also makes the cast back to 32 bits below lossless.
        if (next < 0 || next >= values.length)
            break;
        const vantle::ASValue argument = LevelSelectionNumber(static_cast<double>(next));
        // The lock is asked of the menu, not of the list, and a locked entry stops the move: no
        // later unlocked entry is looked for.
        if (top.InvokeMethod(kLevelSelectionMenu, "getMapLockedByIndex", &argument, 1).toBool()) {
            brum::Print("next item is locked\n");
        } else {
            brum::Print("next item is NOT locked\n");
            ShowEntry(static_cast<std::int32_t>(next));
        }
        break;
    }
    case kDifficultyRow:
        // The start button takes the focus only while the movie shows it; otherwise the row keeps
        // the focus and its red label.
        if (top.IsVisible(kStartButtonPath)) {
            PaintDifficultyLabel(TopMenu::kWhite);
            focus = kStartButton;
            top.GotoAndStop(kStartButtonPath, TopMenu::kFocused);
        }
        break;
    default:
        break;
    }
}

void LevelSelection::NavigateMenuSelectLevel(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    // The numbers are read once, before anything is dispatched. A tap may make the movie's scripts
    // change them, so the methods below work on the values from before the key.
    const Values values = { top.GetMember(kLevelSelectionMenu, "_selectedDiff").toInt(),
                            top.GetMember(kLevelSelectionMenu, "_currentMap").toInt(),
                            top.GetMember(kLevelSelectionListPath, "dataLength").toInt() };
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Right:
        Right(values);
        break;
    case KeyRoles::Role::Left:
        Left(values);
        break;
    case KeyRoles::Role::Up:
        Up(values);
        break;
    case KeyRoles::Role::Down:
        Down(values);
        break;
    case KeyRoles::Role::Select:
        // In the list or on the difficulty row select does nothing, because moving there has
        // already made the choice.
        if (m_state.m_selectLevelFocus == KeyNavigationState::kBackButtonFocus) {
            top.DispatchEvent(TopMenu::kBackButton, "release");
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        } else if (m_state.m_selectLevelFocus == KeyNavigationState::kCreditsDisplayFocus) {
            top.DispatchEvent(kLevelSelectionCreditsDisplay, "tap");
        } else if (m_state.m_selectLevelFocus == kStartButton) {
            top.DispatchEvent(kStartButtonPath, "release");
        }
        break;
    case KeyRoles::Role::Back:
        // Back releases the back button wherever the focus is, and leaves the focus field as it
        // was.
        top.DispatchEvent(TopMenu::kBackButton, "release");
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        break;
    case KeyRoles::Role::FrameTick:
        // The back button's frame is read from its text child.
        CreditsDisplayMenus::RefreshBackAndCredits(top, m_state.m_selectLevelFocus, TopMenu::kBackButtonText);
        break;
    default:
        break;
    }
}
