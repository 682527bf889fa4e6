#include "EGLTestContext.h"
#include "OffscreenPresenter.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define ARKWARDEN_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARKWARDEN_ASAN_HEAP 1
#endif
#endif
#ifdef ARKWARDEN_ASAN_HEAP
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using brum::platform::OffscreenPresenter;

TEST(OffscreenPresenter, ReadsItsRateFromTheEnvironmentText)
{
    const struct
    {
        const char* text;
        bool read;
        int rate;
    } cases[] = {
        {nullptr, true, 60}, {"", true, 60},      {"0", true, 0},      {"30", true, 30},     {"1000", true, 1000},
        {"0060", true, 60},  {"1001", false, 7},  {"99999", false, 7}, {"-5", false, 7},     {"+60", false, 7},
        {" 60", false, 7},   {"60 ", false, 7},   {"6e1", false, 7},   {"fast", false, 7},
    };
    for (const auto& c : cases)
    {
        const std::string what = c.text != nullptr ? c.text : "(unset)";
        int rate = 7;
        std::string why;
        EXPECT_EQ(OffscreenPresenter::ReadRate(c.text, rate, why), c.read) << what;
        EXPECT_EQ(rate, c.rate) << what;
        if (!c.read)
        {
            EXPECT_NE(why.find("\"" + what + "\" is no frame rate from 0 to 1000"), std::string::npos) << why;
        }
    }
}

TEST(OffscreenPresenter, ReadsItsSurfaceSizeFromTheEnvironmentText)
{
    const struct
    {
        const char* text;
        bool read;
        int width, height;
    } cases[] = {
        {nullptr, true, 1280, 720},    {"", true, 1280, 720},         {"640x360", true, 640, 360},
        {"160x8192", true, 160, 8192}, {"1024x0768", true, 1024, 768}, {"159x360", false, 7, 9},
        {"640x8193", false, 7, 9},     {"640", false, 7, 9},           {"640x", false, 7, 9},
        {"x360", false, 7, 9},         {"640X360", false, 7, 9},       {"640x360 ", false, 7, 9},
        {"-640x360", false, 7, 9},     {"640x360x2", false, 7, 9},     {"9999999999x360", false, 7, 9},
    };
    for (const auto& c : cases)
    {
        const std::string what = c.text != nullptr ? c.text : "(unset)";
        int width = 7;
        int height = 9;
        std::string why;
        EXPECT_EQ(OffscreenPresenter::ReadSize(c.text, width, height, why), c.read) << what;
        EXPECT_EQ(width, c.width) << what;
        EXPECT_EQ(height, c.height) << what;
        if (!c.read)
        {
            EXPECT_NE(why.find("is no size <width>x<height>, each from 160 to 8192"), std::string::npos) << why;
        }
    }
}

TEST(OffscreenPresenter, ReadsHowManyFramesADrawnOneStandsFor)
{
    const struct
    {
        const char* text;
        bool read;
        int every;
    } cases[] = {
        {nullptr, true, 1}, {"", true, 1},      {"1", true, 1},     {"4", true, 4},     {"1000", true, 1000},
        {"004", true, 4},   {"0", false, 7},    {"1001", false, 7}, {"-4", false, 7},   {"+4", false, 7},
        {" 4", false, 7},   {"4 ", false, 7},   {"4.5", false, 7},  {"often", false, 7},
    };
    for (const auto& c : cases)
    {
        const std::string what = c.text != nullptr ? c.text : "(unset)";
        int every = 7;
        std::string why;
        EXPECT_EQ(OffscreenPresenter::ReadDrawEvery(c.text, every, why), c.read) << what;
        EXPECT_EQ(every, c.every) << what;
        if (!c.read)
        {
            EXPECT_NE(why.find("\"" + what + "\" is no count of frames from 1 to 1000"), std::string::npos) << why;
        }
    }
}

// The first frame is drawn, then one in every count; by default every one.
TEST(OffscreenPresenter, DrawsTheFirstFrameThenOneInEveryCount)
{
    const struct
    {
        int every;
        const char* turns;
    } cases[] = {
        {1, "xxxxxxxxx"},
        {3, "x..x..x..x"},
        {4, "x...x...x"},
        {0, "xxxx"},       // below 1: every frame
        {5000, "x......"}, // above the largest count: that one
    };
    for (const auto& c : cases)
    {
        OffscreenPresenter presenter(60);
        presenter.SetDrawEvery(c.every);
        std::string turns;
        for (std::size_t i = 0; c.turns[i] != 0; ++i)
            turns += presenter.TakeDrawTurn() ? 'x' : '.';
        EXPECT_EQ(turns, c.turns) << "one in " << c.every;
    }
    OffscreenPresenter largest(60);
    largest.SetDrawEvery(5000);
    EXPECT_EQ(largest.GetDrawEvery(), OffscreenPresenter::kMaxDrawEvery);
}

TEST(OffscreenPresenter, TurnsComeAPeriodApartAndASlowFrameIsFollowedAtOnce)
{
    using std::chrono::milliseconds;
    const OffscreenPresenter::Clock::time_point start(std::chrono::hours(1));
    // 50 frames a second: a turn every 20 ms.
    const struct
    {
        int endsAt;
        int waits;
    } frames[] = {
        {0, 0},    // the first frame's end is the first turn
        {5, 15},   // ends 5 ms into its turn: the next turn is at 20
        {26, 14},  // a little late: the next turn is still at 40
        {40, 20},  // ends at the start of its turn
        {95, 0},   // took 35 ms, more than a period: the next starts at once
        {100, 15}, // and the turns count from the end of the slow one
        {135, 0},  // took exactly a period
    };
    OffscreenPresenter presenter(50);
    for (const auto& frame : frames)
        EXPECT_EQ(presenter.NextDelay(start + milliseconds(frame.endsAt)), milliseconds(frame.waits))
            << "frame ending at " << frame.endsAt;

    OffscreenPresenter unpaced(0);
    for (const auto& frame : frames)
        EXPECT_EQ(unpaced.NextDelay(start + milliseconds(frame.endsAt)), OffscreenPresenter::Clock::duration::zero());
}

// Bytes the heap holds for its callers, Mesa's allocations included.
std::size_t HeapInUse()
{
#ifdef ARKWARDEN_ASAN_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Frames that draw and are presented as fast as they come: a swap on the
// off-screen surface alone leaves each frame's work queued in the rasteriser,
// a few hundred bytes of a small surface (9 KiB of the program's), for ever.
TEST(OffscreenPresenter, TheHeapStaysFlatOver100000UnpacedFrames)
{
    // The rasteriser on the drawing thread: without the hand-off to its
    // threads the frames take a second instead of a minute, and they queue
    // their work just the same.
    setenv("LP_NUM_THREADS", "0", 1);
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    ASSERT_TRUE(egl.make(why)) << why;

    const char* vertexSource = "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fragmentSource = "precision mediump float; void main() { gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0); }";
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(vertex, 1, &vertexSource, nullptr);
    glCompileShader(vertex);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(fragment, 1, &fragmentSource, nullptr);
    glCompileShader(fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
    glUseProgram(program);
    static const float kTriangle[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kTriangle);

    OffscreenPresenter presenter(0);
    const auto frame = [&](int i) {
        glClearColor(static_cast<float>(i & 1), 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        presenter.Present(egl.getDisplay(), egl.getSurface());
    };
    // The driver's caches fill in the first frames.
    for (int i = 0; i < 1000; ++i)
        frame(i);
    const std::size_t before = HeapInUse();
    for (int i = 0; i < 100000; ++i)
        frame(i);
    const std::size_t after = HeapInUse();
    EXPECT_LT(after, before + 2 * 1024 * 1024) << before << " bytes before, " << after << " after";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

} // namespace
