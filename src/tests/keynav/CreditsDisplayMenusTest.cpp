/*
 * Drives the death, legal and credits menus, which share the credits display as a focus target,
 * and compares the exact movie calls and the final focus. A Scene bundles a recording movie, a
 * host that shows it and a state, and a new one is built for each table row, so no row depends on
 * another. The legal and credits menus run the same table, each on its own focus field. A last
 * test takes the movie off the top and expects nothing to move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/CreditsDisplayMenus.h"
#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {
namespace credits_display_menus {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kCredits = "root.right_infos.credits_mc";
const std::string kBack = "root.back_btn";
// Focus 0 in the death menu; restart is 1 and quit is 2.
const std::string kReload = "root.menu_death.btn_reload";
const std::string kRestart = "root.menu_death.btn_restart";
const std::string kQuit = "root.menu_death.btn_quit";


// The items of the three menus; the credits display hidden or shown, and
// the frames the credits display and the back button are at.
struct Scene
{
    // Init runs here, so a test that wants another focus has to set it after building the scene.
    Scene(bool creditsShown, std::int32_t creditsFrame, std::int32_t backFrame) : host(&movie)
    {
        for (const std::string* path : {&kReload, &kRestart, &kQuit})
            movie.Add(*path);
        movie.Add(kCredits).visible = creditsShown;
        movie.Find(kCredits)->frame = creditsFrame;
        movie.Add(kBack).frame = backFrame;
        state.Init();
    }

    // Declared before the host, which is given its address, so the movie is destroyed after the
    // host. A copied Scene would have a host tied to the first one's movie.
    RecordingMenuMovie movie;
    FakeKeyNavHost host;
    KeyNavigationState state;
};

struct Row
{
    const char* name;
    std::int32_t focus;
    std::int32_t key;
    bool creditsShown;
    std::int32_t creditsFrame;
    Log log;
    std::int32_t end;
};

// The death menu's column: credits display (111), reload, restart, quit.
TEST(DeathMenu, KeysMoveThePressesAndTheFrameTick)
{
    // Up from reload reaches the display even when it is hidden, and the log has no visibility
    // query: this menu does not ask. On the tick an unfocused display is read and, unless it is at
    // 23, sent to 24. So frame 5 gives a read and two stops, and frame 23 a read and one stop.
    // Focus 7 matches no item, yet the tick still reads the display.
    const Row rows[] = {
        {"up on the credits display", 111, 19, true, 1, {}, 111},
        {"down on quit", 2, 20, true, 1, {}, 2},
        {"up from reload, display hidden", 0, 36, false, 1, {Stop(kReload, "24"), Stop(kCredits, "29")}, 111},
        {"up from quit", 2, 19, true, 1, {Stop(kQuit, "24"), Stop(kRestart, "29")}, 1},
        {"down from the credits display", 111, 38, true, 1, {Stop(kCredits, "24"), Stop(kReload, "29")}, 0},
        {"down from restart", 1, 20, true, 1, {Stop(kRestart, "24"), Stop(kQuit, "29")}, 2},
        {"select the credits display", 111, 23, true, 1, {Event(kCredits, "tap")}, 111},
        {"select reload", 0, 55, true, 1, {Event(kReload, "release")}, 0},
        {"select quit", 2, 23, true, 1, {Event(kQuit, "release")}, 2},
        {"select outside", 7, 23, true, 1, {}, 7},
        {"back does nothing", 1, 87, true, 1, {}, 1},
        {"back button does nothing", 1, 123, true, 1, {}, 1},
        {"frame tick on restart", 1, 555, true, 5, {Frame(kCredits), Stop(kCredits, "24"), Stop(kRestart, "29")}, 1},
        {"frame tick on restart, display at rest", 1, 555, true, 23, {Frame(kCredits), Stop(kRestart, "29")}, 1},
        {"frame tick on the credits display", 111, 555, true, 5, {Stop(kCredits, "29")}, 111},
        {"frame tick outside", 7, 555, true, 23, {Frame(kCredits)}, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene(row.creditsShown, row.creditsFrame, 1);
        scene.state.m_deathMenuFocus = row.focus;
        CreditsDisplayMenus(scene.state, scene.host).NavigateMenuDeath(row.key);
        EXPECT_EQ(row.log, scene.movie.Take());
        EXPECT_EQ(row.end, scene.state.m_deathMenuFocus);
    }
}

// The legal and credits menus, one algorithm over their own fields: the
// display and the back button trade the focus only while the display is
// shown.
TEST(LegalAndCreditsMenus, KeysMoveThePressesAndTheFrameTick)
{
    struct BackRow
    {
        const char* name;
        std::int32_t focus;
        std::int32_t key;
        bool creditsShown;
        std::int32_t creditsFrame;
        std::int32_t backFrame;
        Log log;
        std::int32_t end;
    };
    // Here moving to or from the display, or selecting it, asks for its visibility first, and a
    // hidden display ends the key there, even if that leaves the focus on 111. The tick looks at
    // whichever of the two lacks the focus, sends it to 24 unless it is at 23, then stops the
    // focused one at 29. Select on the back button stops it at 24 before the release; a back key
    // sends just the release.
    const BackRow rows[] = {
        {"up from back", 123, 19, true, 1, 1, {Visible(kCredits), Stop(kBack, "24"), Play(kCredits, "29")}, 111},
        {"up from back, display hidden", 123, 36, false, 1, 1, {Visible(kCredits)}, 123},
        {"up on the display", 111, 19, true, 1, 1, {}, 111},
        {"down from the display", 111, 20, true, 1, 1, {Visible(kCredits), Play(kCredits, "24"), Stop(kBack, "29")}, 123},
        {"down from the display, hidden", 111, 38, false, 1, 1, {Visible(kCredits)}, 111},
        {"down on back", 123, 20, true, 1, 1, {}, 123},
        {"select back", 123, 23, true, 1, 1, {Stop(kBack, "24"), Event(kBack, "release")}, 123},
        {"select the display", 111, 55, true, 1, 1, {Visible(kCredits), Event(kCredits, "tap")}, 111},
        {"select the hidden display", 111, 23, false, 1, 1, {Visible(kCredits)}, 111},
        {"back on the display", 111, 87, true, 1, 1, {Event(kBack, "release")}, 111},
        {"back button on back", 123, 123, true, 1, 1, {Event(kBack, "release")}, 123},
        {"frame tick on back", 123, 555, true, 5, 5, {Frame(kCredits), Stop(kCredits, "24"), Stop(kBack, "29")}, 123},
        {"frame tick on back, display at rest", 123, 555, true, 23, 5, {Frame(kCredits), Stop(kBack, "29")}, 123},
        {"frame tick on the display", 111, 555, true, 5, 5, {Frame(kBack), Stop(kBack, "24"), Stop(kCredits, "29")}, 111},
        {"frame tick on the display, back at rest", 111, 555, true, 5, 23, {Frame(kBack), Stop(kCredits, "29")}, 111},
        {"right does nothing", 123, 22, true, 1, 1, {}, 123},
    };
    // The 16 rows run once for each menu, 32 runs in all.
    for (const bool legal : {true, false})
        for (const BackRow& row : rows) {
            SCOPED_TRACE(std::string(legal ? "legal: " : "credits: ") + row.name);
            Scene scene(row.creditsShown, row.creditsFrame, row.backFrame);
            // References into the scene's state, so the checks after the key see what the handler
            // wrote.
            std::int32_t& focus = legal ? scene.state.m_legalMenuFocus : scene.state.m_creditsMenuFocus;
            std::int32_t& other = legal ? scene.state.m_creditsMenuFocus : scene.state.m_legalMenuFocus;
            focus = row.focus;
            CreditsDisplayMenus menus(scene.state, scene.host);
            if (legal)
                menus.NavigateMenuLegal(row.key);
            else
                menus.NavigateMenuCredits(row.key);
            EXPECT_EQ(row.log, scene.movie.Take());
            EXPECT_EQ(row.end, focus);
            // 123 is the value Init gave the field, which this run never sets itself.
            EXPECT_EQ(123, other) << "each menu keeps its own focus";
        }
}

// The three focus fields start where a freshly built application has them
// and keep their values while the menus' movie is off the top.
TEST(CreditsDisplayMenus, FocusesStartAndStayWithoutAMovie)
{
    Scene scene(true, 1, 1);
    EXPECT_EQ(0, scene.state.m_deathMenuFocus);
    // The movie stays alive in the scene, so its log can still show that nothing reached it.
    scene.host.top = nullptr;
    CreditsDisplayMenus menus(scene.state, scene.host);
    // With a movie on top, key 19 would move both the death and the legal focus to 111, so
    // unchanged values mean something. The tick moves no focus in any case, and the credits call
    // is covered by the empty log.
    menus.NavigateMenuDeath(19);
    menus.NavigateMenuLegal(19);
    menus.NavigateMenuCredits(555);
    EXPECT_EQ(0, scene.state.m_deathMenuFocus);
    EXPECT_EQ(123, scene.state.m_legalMenuFocus);
    EXPECT_TRUE(scene.movie.Take().empty());
}

} // namespace credits_display_menus
} // namespace
