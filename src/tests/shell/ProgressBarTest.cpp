#include <gtest/gtest.h>

#include <string>

#include "shell/ProgressBar.h"
#include "shell/ProgressBarSWF.h"
#include "menus/MenuManager.h"
#include "menus/MenuBase.h"
#include "support/ClockDevice.h"
#include "support/MenuTestMovie.h"
#include "vantle/render/CharacterHandle.h"

namespace {

constexpr std::int32_t kMovie = 3;

// A HUD movie with a bar clip (numeric "TimeBarValue", a frame for each of
// its labels) and a text field, given to a menu host under its key.
class ProgressBarTest : public ::testing::Test
{
protected:
    ProgressBarTest()
    {
        m_movie.HandTo(m_menus, kMovie);
        m_bar = m_movie.fx.find("bar");
        m_text = m_movie.fx.find("label");
        SetShown(-1.0);
        m_clock.Set(1000);
    }
    ~ProgressBarTest() override
    {
        m_menus.m_movies.clear();
        MenuBase::s_isIpadRes = false;
    }

    vantle::ASValue Member() const { return m_bar.getMember(vantle::String("TimeBarValue")); }
    double Shown() const { return Member().toNumber(); }
    void SetShown(const vantle::ASValue& value) { m_bar.setMember(vantle::String("TimeBarValue"), value); }
    // The label the bar's timeline stands at ("" none).
    std::string BarLabel() const
    {
        for (const char* label : {"show", "hide", "Show_Ipad", "Hide_Ipad"})
            if (m_bar.getLabelFrame(label) == m_bar.getCurrentFrame())
                return label;
        return "";
    }

    gametest::ClockDevice m_clock;
    MenuManager m_menus;
    gametest::HeldMenuMovie m_movie{
        gametest::MenuTestMovieSpec{{}, {"bar"}, {"label"}, false, {{"bar", {"show", "hide", "Show_Ipad", "Hide_Ipad"}}}}};
    vantle::CharacterHandle m_bar;
    vantle::CharacterHandle m_text;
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
    for (const bool present : {false, true}) {
        SetShown(present ? vantle::ASValue("full") : vantle::ASValue());
        ProgressBarSWF bar(kMovie, "bar", nullptr);
        bar.Start(100, 50, false);
        EXPECT_EQ(bar.GetPercent(), 50.0f);
        EXPECT_FALSE(Member().isNumber());
        EXPECT_EQ(present, Member().isString());
    }
}

TEST_F(ProgressBarTest, ShowHideAndVisibilityByFlags)
{
    ProgressBarSWF bar(kMovie, "root.bar", "root.label");
    m_bar.setVisible(false);
    m_text.setVisible(false);
    bar.Show(ProgressBar::kBar);
    EXPECT_TRUE(m_bar.isVisible());
    EXPECT_EQ("show", BarLabel());
    EXPECT_FALSE(m_text.isVisible());
    bar.Hide(ProgressBar::kBar | ProgressBar::kText);
    // Hiding the bar plays its hide label; the clip's script hides it.
    EXPECT_TRUE(m_bar.isVisible());
    EXPECT_EQ("hide", BarLabel());
    MenuBase::s_isIpadRes = true;
    bar.Show(ProgressBar::kBar | ProgressBar::kText);
    EXPECT_EQ("Show_Ipad", BarLabel());
    bar.Hide(ProgressBar::kBar);
    EXPECT_EQ("Hide_Ipad", BarLabel());
    EXPECT_TRUE(m_text.isVisible());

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
        m_bar.setVisible(c.bar);
        m_text.setVisible(c.text);
        EXPECT_EQ(bar.IsVisible(c.flags), c.visible) << c.bar << c.text << c.flags;
    }

    // Without a text clip: text flags change nothing and kText alone is true.
    ProgressBarSWF lone(kMovie, "root.bar", "root.missing");
    m_bar.setVisible(true);
    EXPECT_TRUE(lone.IsVisible(ProgressBar::kBar | ProgressBar::kText));
    EXPECT_TRUE(lone.IsVisible(ProgressBar::kText));
    lone.SetText("%d pts", 12);
    EXPECT_STREQ(lone.GetText(), "12 pts");

    bar.SetText("%s", "Team A");
    EXPECT_STREQ(m_text.getText().c_str(), "Team A");
    m_text.setText(vantle::String("changed by the movie"));
    EXPECT_STREQ(bar.GetText(), "changed by the movie");

    // The movie gone, the bar keeps its own text and its clips answer nothing.
    m_menus.m_movies.erase(kMovie);
    EXPECT_FALSE(bar.IsVisible(ProgressBar::kBar));
    bar.SetText("%s", "Team B");
    EXPECT_STREQ(bar.GetText(), "Team B");
}

} // namespace
