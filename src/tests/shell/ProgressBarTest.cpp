#include <gtest/gtest.h>

#include <string>

#include "shell/ProgressBar.h"
#include "shell/ProgressBarSWF.h"
#include "standin/MovieClipHandle.h"
#include "standin/MenuStateRecords.h"
#include "support/ClockDevice.h"

namespace {

using Clip = MovieClipHandle::Clip;
using Value = MovieClipHandle::Value;

constexpr std::int32_t kMovie = 3;

// A HUD movie with a bar clip (numeric "TimeBarValue") and a text clip.
class ProgressBarTest : public ::testing::Test
{
protected:
    ProgressBarTest()
        : m_bar(MovieClipHandle::AddClip(kMovie, "root.bar")),
          m_text(MovieClipHandle::AddClip(kMovie, "root.label"))
    {
        m_bar.labels = {"show", "hide", "Show_Ipad", "Hide_Ipad"};
        m_bar.members["TimeBarValue"] = Value{Value::NUMBER, -1.0};
        m_clock.Set(1000);
    }
    ~ProgressBarTest() override
    {
        MovieClipHandle::RemoveClips();
        MenuStateRecords::s_isIpadRes = false;
    }

    double Shown() const { return m_bar.members.at("TimeBarValue").number; }

    gametest::ClockDevice m_clock;
    Clip& m_bar;
    Clip& m_text;
};

TEST_F(ProgressBarTest, StartsHiddenAndStoppedAtZeroOfAThousand)
{
    ProgressBar bar;
    EXPECT_EQ(bar.GetTotal(), 1000);
    EXPECT_EQ(bar.GetValue(), 0);
    EXPECT_FALSE(bar.IsRunning());
    EXPECT_FALSE(bar.IsReversed());
    EXPECT_FALSE(bar.IsVisible(ProgressBar::kBar));
    EXPECT_STREQ(bar.GetText(), "");
    EXPECT_EQ(bar.GetPercent(), 0.0f);
    bar.Show(0);
    EXPECT_TRUE(bar.IsVisible(0));
    bar.Hide(0);
    EXPECT_FALSE(bar.IsVisible(0));
    // The text holds 65 characters and its terminator.
    bar.SetText("%s-%d", std::string(70, 'x').c_str(), 7);
    EXPECT_EQ(std::string(bar.GetText()), std::string(65, 'x'));
}

// The clock-driven value is the offset plus the time since the start; the
// clip receives the percentage, or 100 minus it when reversed.
TEST_F(ProgressBarTest, TimerFollowsTheEngineClock)
{
    ProgressBarSWF bar(kMovie, "root.bar", "root.label");
    bar.Start(15000, 0, false);
    EXPECT_TRUE(bar.IsRunning());
    EXPECT_EQ(Shown(), 0.0);
    m_clock.Advance(7500);
    bar.Update(0, true);
    EXPECT_EQ(bar.GetValue(), 7500);
    EXPECT_EQ(bar.GetPercent(), 50.0f);
    EXPECT_EQ(Shown(), 50.0);

    bar.Start(15000, 0, true);
    m_clock.Advance(7500);
    bar.Update(0, true);
    EXPECT_EQ(Shown(), 50.0);
    m_clock.Advance(3750);
    bar.Update(0, true);
    EXPECT_EQ(Shown(), 25.0);

    // Started from an offset; a value above the total shows 100.
    bar.Start(1000, 500, false);
    EXPECT_EQ(Shown(), 50.0);
    m_clock.Advance(5000);
    bar.Update(0, true);
    EXPECT_EQ(Shown(), 100.0);

    // Without the clock the value moves by dt; paused or stopped, nothing moves.
    bar.Start(1000, 0, false);
    bar.Update(250, false);
    EXPECT_EQ(bar.GetValue(), 250);
    bar.SetPaused(true);
    bar.Update(250, false);
    bar.Update(0, true);
    EXPECT_EQ(bar.GetValue(), 250);
    EXPECT_EQ(Shown(), 25.0);
    // A clock-driven bar jumps to the elapsed time on resume.
    m_clock.Advance(600);
    bar.SetPaused(false);
    bar.Update(0, true);
    EXPECT_EQ(bar.GetValue(), 600);

    bar.Reset();
    EXPECT_FALSE(bar.IsRunning());
    EXPECT_FALSE(bar.IsReversed());
    EXPECT_EQ(bar.GetValue(), 0);
    EXPECT_EQ(Shown(), 0.0);
    bar.Update(100, false);
    EXPECT_EQ(bar.GetValue(), 0);
}

TEST_F(ProgressBarTest, PercentEdges)
{
    ProgressBar bar;
    const struct
    {
        std::int32_t total;
        std::int32_t value;
        bool started;
        float percent;
    } cases[] = {
        {1000, 1000, false, 100.0f}, {1000, 1001, false, 100.0f}, {1000, 1, false, 0.1f},
        // A total of 0 or less: 100 while the timer runs, 0 otherwise.
        {0, 5, true, 100.0f},        {0, 5, false, 0.0f},         {-10, 5, true, 100.0f},
        // Values are taken as unsigned.
        {1000, -1, false, 100.0f},
    };
    for (const auto& c : cases) {
        bar.Start(c.total, 0, false);
        bar.SetPaused(!c.started);
        bar.SetValue(c.value);
        EXPECT_FLOAT_EQ(bar.GetPercent(), c.percent) << c.total << " " << c.value;
    }
}

TEST_F(ProgressBarTest, ClipWithoutANumberIsLeftAlone)
{
    for (const Value stored : {Value{}, Value{Value::OTHER, 0.0}}) {
        if (stored.kind == Value::UNDEFINED)
            m_bar.members.erase("TimeBarValue");
        else
            m_bar.members["TimeBarValue"] = stored;
        ProgressBarSWF bar(kMovie, "root.bar", nullptr);
        bar.Start(100, 50, false);
        EXPECT_EQ(bar.GetPercent(), 50.0f);
        const bool present = m_bar.members.count("TimeBarValue") != 0;
        EXPECT_EQ(present, stored.kind != Value::UNDEFINED);
        if (present) {
            EXPECT_FALSE(m_bar.members.at("TimeBarValue").isNumber());
        }
    }
}

TEST_F(ProgressBarTest, ShowHideAndVisibilityByFlags)
{
    ProgressBarSWF bar(kMovie, "root.bar", "root.label");
    bar.Show(ProgressBar::kBar);
    EXPECT_TRUE(m_bar.visible);
    EXPECT_FALSE(m_text.visible);
    bar.Hide(ProgressBar::kBar | ProgressBar::kText);
    // Hiding the bar plays its hide label; the clip's script hides it.
    EXPECT_TRUE(m_bar.visible);
    MenuStateRecords::s_isIpadRes = true;
    bar.Show(ProgressBar::kBar | ProgressBar::kText);
    bar.Hide(ProgressBar::kBar);
    EXPECT_EQ(m_bar.played, (std::vector<std::string>{"show", "hide", "Show_Ipad", "Hide_Ipad"}));
    EXPECT_TRUE(m_text.visible);

    const struct
    {
        bool bar;
        bool text;
        std::uint32_t flags;
        bool visible;
    } cases[] = {
        {true, false, ProgressBar::kBar, true},
        {true, false, ProgressBar::kBar | ProgressBar::kText, false},
        {true, true, ProgressBar::kBar | ProgressBar::kText, true},
        {false, true, ProgressBar::kBar, false},
        {false, true, ProgressBar::kText, true},
        {true, false, ProgressBar::kText, false},
        {false, false, 0, true},
    };
    for (const auto& c : cases) {
        m_bar.visible = c.bar;
        m_text.visible = c.text;
        EXPECT_EQ(bar.IsVisible(c.flags), c.visible) << c.bar << c.text << c.flags;
    }

    // Without a text clip: text flags change nothing and kText alone is true.
    ProgressBarSWF lone(kMovie, "root.bar", "root.missing");
    m_bar.visible = true;
    EXPECT_TRUE(lone.IsVisible(ProgressBar::kBar | ProgressBar::kText));
    EXPECT_TRUE(lone.IsVisible(ProgressBar::kText));
    lone.SetText("%d pts", 12);
    EXPECT_STREQ(lone.GetText(), "12 pts");

    bar.SetText("%s", "Team A");
    EXPECT_EQ(m_text.text, "Team A");
    m_text.text = "changed by the movie";
    EXPECT_STREQ(bar.GetText(), "changed by the movie");
}

} // namespace
