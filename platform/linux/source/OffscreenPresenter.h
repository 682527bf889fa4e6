#pragma once

#include <chrono>
#include <string>

namespace brum {
namespace platform {

// Presents the frames of a run without a display. A swap on an off-screen
// surface does nothing, so nothing would wait for a frame: the software
// rasteriser's queue would grow by every frame drawn and the frame loop
// would spin a core. Present finishes the frame, as a swap to a display waits
// for it, and then holds the next frame back until its turn at the frame rate,
// as a window's swap interval does.
class OffscreenPresenter
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kDefaultRate = 60;
    static constexpr int kMaxRate = 1000;

    // rate: frames a second, 0 for frames as fast as they come. Without
    // finish, Present leaves the frame to the display's own swap (a window's).
    explicit OffscreenPresenter(int rate = kDefaultRate, bool finish = true);

    // The rate set by the text of ARKWARDEN_HEADLESS_RATE: a whole number from
    // 0 to kMaxRate; null or empty gives kDefaultRate. False, with rate left
    // as it is and why set, for any other text.
    static bool ReadRate(const char* text, int& rate, std::string& why);

    // The off-screen surface's size, kDefaultWidth x kDefaultHeight unless
    // ARKWARDEN_HEADLESS_SIZE asks for another.
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr int kMinimumSize = 160;
    static constexpr int kMaximumSize = 8192;
    // The size set by the text of ARKWARDEN_HEADLESS_SIZE: "<width>x<height>",
    // each a whole number from kMinimumSize to kMaximumSize; null or empty
    // gives the default. False, with the size left as it is and why set, for
    // any other text.
    static bool ReadSize(const char* text, int& width, int& height, std::string& why);
    // Whether a size can be an off-screen surface's.
    static bool IsSurfaceSize(int width, int height);

    // One frame in how many is drawn off-screen (ARKWARDEN_HEADLESS_DRAW_EVERY,
    // for runs that read no pixels: the game steps and paces the others
    // without drawing them); 1, every frame, by default.
    static constexpr int kMaxDrawEvery = 1000;
    // The count set by the text of ARKWARDEN_HEADLESS_DRAW_EVERY: a whole
    // number from 1 to kMaxDrawEvery; null or empty gives 1. False, with
    // every left as it is and why set, for any other text.
    static bool ReadDrawEvery(const char* text, int& every, std::string& why);
    void SetDrawEvery(int every) { mDrawEvery = every < 1 ? 1 : every > kMaxDrawEvery ? kMaxDrawEvery : every; }
    // Whether the frame about to be drawn is drawn: the first, then one in
    // every GetDrawEvery(). Moves on by one frame.
    bool TakeDrawTurn();
    int GetDrawEvery() const { return mDrawEvery; }

    int GetRate() const { return mRate; }

    // Swaps the surface, waits until the current context's drawing is done,
    // then waits for the next frame's turn.
    void Present(void* display, void* surface);
    // Waits for the next frame's turn without presenting anything: a frame
    // left undrawn takes as long as a drawn one.
    void Wait();

    // How long to wait for the next frame's turn when a frame ends at now;
    // moves the schedule on by one frame. Turns come a period apart from the
    // end of the first frame. A frame that took a whole period or more is
    // followed at once, and the turns start again from its end rather than
    // hurrying the frames after it.
    Clock::duration NextDelay(Clock::time_point now);

private:
    int mRate;
    bool mFinish;
    Clock::duration mPeriod;
    Clock::time_point mNext;
    bool mScheduled = false;
    int mDrawEvery = 1;
    // Frames since the last drawing turn.
    int mSinceDrawn = 0;
};

} // namespace platform
} // namespace brum
