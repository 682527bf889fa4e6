/*
 * Checks which movie operations each key causes on the armory page, in exact order. Left and right
 * first read whether the guns panel is showing attachments and stop there if it is; previous and
 * next skip that read. The page then looks for a shown panel, guns before attachments, tests the
 * wanted control of that panel and presses it if it is visible. Select, back and the frame tick
 * deal with the back button alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keynav/ArmorySelect.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {
namespace armory_select {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kGuns = "root.menu_ArmorySelect.guns_mc";
const std::string kAttachments = "root.menu_ArmorySelect.attachments_mc";
const std::string kBack = "root.back_btn";

// The arrows sit one clip deeper than the stats and buy buttons, inside mc_armory_arrows.
std::string Prev(const std::string& panel) { return panel + ".mc_armory_arrows.btn_prev"; }
std::string Next(const std::string& panel) { return panel + ".mc_armory_arrows.btn_next"; }
std::string Stats(const std::string& panel) { return panel + ".stats_btn"; }
std::string Buy(const std::string& panel) { return panel + ".buy_btn"; }
// Expected as the first entry for the arrow codes 21, 39, 22 and 37, even when both panels are
// hidden.
const std::string kShowing = "get " + kGuns + " _isShowingAttachments";

// The two panel flags set the visibility of the panels themselves, while hidden lists paths of
// single controls within them. The log holds the visibility tests as well as the presses.
struct Row
{
    const char* name;
    bool guns;
    bool attachments;
    std::vector<std::string> hidden;
    bool showingAttachments;
    std::int32_t key;
    Log log;
};

// One row per (panels shown, key): the operations in order. Both panels
// have every control, shown unless the row hides it.
TEST(ArmorySelect, KeysPressTheShownPanelsControls)
{
    // In "guns, left" both panels are shown, yet the attachments panel is never asked about,
    // because the guns panel has already been chosen. In "attachments, next" code 11 finds guns
    // hidden and attachments shown, tests the buy button and taps it. The event differs by
    // control: the arrows are released on either panel, but stats and buy are released on guns and
    // tapped on attachments.
    const Row rows[] = {
        // Both panels hidden: nothing is pressed.
        {"no panel, left", false, false, {}, false, 21, {kShowing, Visible(kGuns), Visible(kAttachments)}},
        {"no panel, right", false, false, {}, false, 37, {kShowing, Visible(kGuns), Visible(kAttachments)}},
        {"no panel, previous", false, false, {}, false, 31, {Visible(kGuns), Visible(kAttachments)}},
        {"no panel, next", false, false, {}, false, 103, {Visible(kGuns), Visible(kAttachments)}},
        // The guns panel, its stats and buy buttons released.
        {"guns, left", true, true, {}, false, 39, {kShowing, Visible(kGuns), Visible(Prev(kGuns)),
                                                 Event(Prev(kGuns), "release")}},
        {"guns, right", true, false, {}, false, 22, {kShowing, Visible(kGuns), Visible(Next(kGuns)),
                                                  Event(Next(kGuns), "release")}},
        {"guns, previous", true, false, {}, false, 102, {Visible(kGuns), Visible(Stats(kGuns)),
                                                      Event(Stats(kGuns), "release")}},
        {"guns, next", true, true, {}, false, 11, {Visible(kGuns), Visible(Buy(kGuns)), Event(Buy(kGuns), "release")}},
        // A hidden control of the chosen panel: the other panel is not tried.
        {"guns' next arrow hidden", true, true, {Next(kGuns)}, false, 22, {kShowing, Visible(kGuns), Visible(Next(kGuns))}},
        {"guns' buy button hidden", true, true, {Buy(kGuns)}, false, 11, {Visible(kGuns), Visible(Buy(kGuns))}},
        // The attachments panel, its stats and buy buttons tapped.
        {"attachments, next", false, true, {}, false, 11,
         {Visible(kGuns), Visible(kAttachments), Visible(Buy(kAttachments)), Event(Buy(kAttachments), "tap")}},
        {"attachments, previous", false, true, {}, false, 102,
         {Visible(kGuns), Visible(kAttachments), Visible(Stats(kAttachments)), Event(Stats(kAttachments), "tap")}},
        {"attachments, left", false, true, {}, false, 21,
         {kShowing, Visible(kGuns), Visible(kAttachments), Visible(Prev(kAttachments)),
          Event(Prev(kAttachments), "release")}},
        {"attachments, right", false, true, {}, false, 37,
         {kShowing, Visible(kGuns), Visible(kAttachments), Visible(Next(kAttachments)),
          Event(Next(kAttachments), "release")}},
        // While the guns panel shows attachments no arrow is pressed; the
        // buttons still are.
        {"showing attachments, left", false, true, {}, true, 21, {kShowing}},
        {"showing attachments, right", true, false, {}, true, 22, {kShowing}},
        {"showing attachments, left code 39", true, false, {}, true, 39, {kShowing}},
        {"showing attachments, right code 37", false, true, {}, true, 37, {kShowing}},
        {"showing attachments, stats", false, true, {}, true, 31,
         {Visible(kGuns), Visible(kAttachments), Visible(Stats(kAttachments)), Event(Stats(kAttachments), "tap")}},
        {"showing attachments, buy", true, false, {}, true, 103,
         {Visible(kGuns), Visible(Buy(kGuns)), Event(Buy(kGuns), "release")}},
        // The back button.
        {"select", true, false, {}, false, 23, {Event(kBack, "release"), Stop(kBack, "24")}},
        {"select, the other code", false, false, {}, false, 55, {Event(kBack, "release"), Stop(kBack, "24")}},
        {"back", true, false, {}, false, 87, {Event(kBack, "release")}},
        {"back button", true, false, {}, false, 123, {Event(kBack, "release")}},
        {"frame tick", true, false, {}, false, 555, {Stop(kBack, "29")}},
        {"up", true, true, {}, false, 19, {}},
        {"down", true, true, {}, false, 38, {}},
        {"menu tick", true, true, {}, false, 666, {}},
    };
    for (const Row& row : rows) {
        // Puts the row's name into a failure message. The check at the end of the loop does not
        // stop the test, so later rows still run.
        SCOPED_TRACE(row.name);
        RecordingMenuMovie movie;
        for (const std::string& panel : {kGuns, kAttachments})
            for (const std::string& control : {Prev(panel), Next(panel), Stats(panel), Buy(panel)})
                movie.Add(control);
        movie.Add(kGuns).visible = row.guns;
        // This relies on a second Add of the same path returning the same clip, since the
        // visibility was set through the first one.
        movie.Add(kGuns).members["_isShowingAttachments"] = vantle::ASValue(row.showingAttachments);
        movie.Add(kAttachments).visible = row.attachments;
        movie.Add(kBack);
        for (const std::string& path : row.hidden)
            movie.Hide(path);
        FakeKeyNavHost host(&movie);
        // The page is built from the host alone and used for one key, so a row cannot depend on
        // the row before it.
        ArmorySelect(host).NavigateMenuArmorySelect(row.key);
        // Comparing the whole log makes a superfluous visibility test fail just as a missing press
        // would.
        EXPECT_EQ(row.log, movie.Take());
    }
}

// Select rests the back button; the next frame tick lights it again, and
// back leaves its frame alone.
TEST(ArmorySelect, TheBackButtonsFrames)
{
    // One movie serves all three keys here, because the point is the label that one key leaves
    // behind for the next.
    RecordingMenuMovie movie;
    movie.Add(kBack);
    FakeKeyNavHost host(&movie);
    ArmorySelect armory(host);
    armory.NavigateMenuArmorySelect(23);
    EXPECT_EQ("24", movie.Find(kBack)->label);
    armory.NavigateMenuArmorySelect(555);
    EXPECT_EQ("29", movie.Find(kBack)->label);
    // Code 87 releases the button without a stop, so the label "29" set by the frame tick has to
    // survive it.
    armory.NavigateMenuArmorySelect(87);
    EXPECT_EQ("29", movie.Find(kBack)->label);
}

} // namespace armory_select
} // namespace
