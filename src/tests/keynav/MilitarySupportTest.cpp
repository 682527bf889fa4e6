#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/MilitarySupport.h"
#include "support/FakeKeyNavHost.h"
#include "support/KeyPairs.h"
#include "support/RecordingMenuMovie.h"

namespace militarysupporttest {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kConfirm = "root.menu_militarySupport.confirm_btn";
// What the lit alpha reads back as: 0.4 in single precision.
const double kLit = 0.4000000059604645;

std::string Row(std::int32_t row) { return "root.menu_militarySupport.row" + std::to_string(row); }
std::string Option(std::int32_t cell) { return Row(cell / 3) + ".option" + std::to_string(cell % 3); }
std::string Hover(std::int32_t cell) { return Option(cell) + ".hover_mc"; }

// The grid with every hover clip dark, the rows choosing options 0, the
// buttons at rest (the back button's label on frame 23).
struct Scene
{
    Scene() : host(&movie)
    {
        for (std::int32_t row = 0; row < 3; ++row)
            movie.Add(Row(row)).members["selected"] = Number(0);
        for (std::int32_t cell = 0; cell < 9; ++cell) {
            movie.Add(Option(cell));
            movie.Add(Hover(cell)).members["alpha"] = Number(0);
        }
        movie.Add(kBack).frame = 23;
        movie.Add(kBackText).frame = 23;
        movie.Add(kConfirm).frame = 23;
    }
    void Key(std::int32_t key) { MilitarySupport(state, host).NavigateMenuMilitarySupport(key); }
    double Alpha(std::int32_t cell) { return movie.Add(Hover(cell)).members["alpha"].toNumber(); }

    RecordingMenuMovie movie;
    FakeKeyNavHost host;
    KeyNavigationState state;
};

// The arrows only store the focus: nothing is read or drawn. A dash of the
// move table is -1 here.
TEST(MilitarySupport, ArrowsOnlyStoreTheFocus)
{
    const struct
    {
        std::int32_t from;
        std::int32_t up, down, left, right;
    } moves[] = {
        {0, 123, 3, -1, 1}, {1, 123, 4, 0, 2},  {2, 123, 5, 1, -1}, {3, 0, 6, -1, 4},
        {4, 1, 7, 3, 5},    {5, 2, 8, 4, -1},   {6, 3, 9, -1, 7},   {7, 4, 9, 6, 8},
        {8, 5, 9, 7, -1},   {9, 6, -1, -1, -1}, {123, -1, 0, -1, -1}, {111, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1},
    };
    for (const auto& move : moves) {
        const std::int32_t keys[] = {19, 20, 21, 22};
        const std::int32_t ends[] = {move.up, move.down, move.left, move.right};
        for (int k = 0; k < 4; ++k)
            for (const std::int32_t code : gametest::CodesLike(keys[k])) {
                SCOPED_TRACE(std::to_string(move.from) + " key " + std::to_string(code));
                Scene scene;
                scene.state.m_militarySupportFocus = move.from;
                scene.Key(code);
                EXPECT_TRUE(scene.movie.Take().empty());
                EXPECT_EQ(ends[k] == -1 ? move.from : ends[k], scene.state.m_militarySupportFocus);
            }
    }
}

TEST(MilitarySupport, ConfirmAndBackPressWhatTheFocusNames)
{
    const struct
    {
        std::int32_t focus;
        std::int32_t key;
        Log log;
    } rows[] = {
        {0, 23, {Event(Option(0), "tap")}},
        {5, 23, {Event(Option(5), "tap")}},
        {8, 23, {Event(Option(8), "tap")}},
        {9, 23, {Event(kConfirm, "tap")}},
        {123, 23, {Event(kBack, "release"), Stop(kBack, "24")}},
        {111, 23, {}},
        {-1, 23, {}},
        {4, 87, {Event(kBack, "release")}},
        {123, 87, {Event(kBack, "release")}},
        {50, 87, {Event(kBack, "release")}},
        {4, 109, {}},
        {4, 666, {}},
        {4, 102, {}},
    };
    for (const auto& row : rows)
        for (const std::int32_t code : gametest::CodesLike(row.key)) {
            SCOPED_TRACE(std::to_string(row.focus) + " key " + std::to_string(code));
            Scene scene;
            scene.state.m_militarySupportFocus = row.focus;
            scene.Key(code);
            EXPECT_EQ(row.log, scene.movie.Take());
            EXPECT_EQ(row.focus, scene.state.m_militarySupportFocus);
        }
}

// The frame tick draws the whole picture: the focused option and each
// row's choice lit, the rest dark, whatever the hover clips showed before.
TEST(MilitarySupport, FrameTickLightsTheFocusAndEveryRowsChoice)
{
    Scene scene;
    scene.state.m_militarySupportFocus = 0;
    scene.movie.Add(Row(0)).members["selected"] = Number(1);
    scene.movie.Add(Row(1)).members["selected"] = Number(2);
    scene.movie.Add(Row(2)).members["selected"] = Number(0);
    for (const std::int32_t cell : {3, 4, 7, 8})
        scene.movie.Add(Hover(cell)).members["alpha"] = Number(kLit);
    scene.Key(555);
    const double expected[] = {kLit, kLit, 0, 0, 0, kLit, kLit, 0, 0};
    for (std::int32_t cell = 0; cell < 9; ++cell)
        EXPECT_EQ(expected[cell], scene.Alpha(cell)) << cell;
    EXPECT_TRUE(scene.movie.Add(Hover(0)).members["alpha"].isNumber());

    // A move shows only at the next tick, and then only the final focus.
    scene.Key(22);
    scene.Key(22);
    EXPECT_EQ(kLit, scene.Alpha(0));
    scene.Key(555);
    const double moved[] = {0, kLit, kLit, 0, 0, kLit, kLit, 0, 0};
    for (std::int32_t cell = 0; cell < 9; ++cell)
        EXPECT_EQ(moved[cell], scene.Alpha(cell)) << cell;
}

// The whole tick in order, on the confirm button: the back button set to
// rest (its label is off frame 23), the lit options other than the focus
// darkened, the NaN one left, the rows read (a missing row and a row
// without a choice choose option 0), then the confirm button lit.
TEST(MilitarySupport, FrameTickOperationsInOrder)
{
    Scene scene;
    scene.state.m_militarySupportFocus = 9;
    scene.movie.Add(kBackText).frame = 28;
    scene.movie.Add(Hover(1)).members["alpha"] = Number(kLit);
    scene.movie.Add(Hover(2)).members["alpha"] = Number(std::numeric_limits<double>::quiet_NaN());
    scene.movie.Add(Hover(4)).members["alpha"] = Number(1e-60); // zero in single precision
    scene.movie.Remove(Row(1));
    scene.movie.Add(Row(2)).members.erase("selected");
    scene.Key(555);
    Log expected = {Frame(kBackText), Stop(kBack, "24")};
    for (std::int32_t cell = 0; cell < 9; ++cell) {
        expected.push_back("get " + Hover(cell) + " alpha");
        if (cell == 1)
            expected.push_back("set " + Hover(1) + " alpha 0");
    }
    // The confirm button has the focus: no read of its frame.
    for (std::int32_t cell = 0; cell < 9; ++cell) {
        expected.push_back("get " + Row(cell / 3) + " selected");
        if (cell % 3 == 0)
            expected.push_back("set " + Hover(cell) + " alpha 0.4");
    }
    expected.push_back(Stop(kConfirm, "29"));
    EXPECT_EQ(expected, scene.movie.Take());
    EXPECT_TRUE(std::isnan(scene.Alpha(2)));
    EXPECT_EQ(1e-60, scene.Alpha(4));
    EXPECT_EQ(kLit, scene.Alpha(3));
}

// On the back button: the confirm button set back unless at rest, the back
// button lit; its press shows "24" at once and the next tick "29" again.
TEST(MilitarySupport, BackButtonPressAndTick)
{
    Scene scene;
    scene.state.Init();
    EXPECT_EQ(123, scene.state.m_militarySupportFocus);
    scene.movie.Add(kConfirm).frame = 28;
    scene.Key(555);
    const Log log = scene.movie.Take();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ("get " + Hover(0) + " alpha", log[0]) << "no back-button read while it has the focus";
    EXPECT_EQ(Stop(kConfirm, "24"), log[10]);
    EXPECT_EQ(Stop(kBack, "29"), log[11]);
    scene.Key(23);
    EXPECT_EQ("24", scene.movie.Add(kBack).label);
    scene.Key(555);
    EXPECT_EQ("29", scene.movie.Add(kBack).label);
    EXPECT_EQ(123, scene.state.m_militarySupportFocus);
}

} // namespace militarysupporttest
