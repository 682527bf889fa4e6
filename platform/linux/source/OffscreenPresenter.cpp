/*
 * Paces frames drawn without a window and parses the text settings for rate, drawing interval and
 * surface size. Present swaps, optionally finishes the GL work, then sleeps until the next turn
 * that NextDelay has planned. The readers share one pattern: empty text gives the default, and bad
 * text fills why and leaves the result untouched.
 */
#include "OffscreenPresenter.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace brum {
namespace platform {

// mPeriod is computed from the clamped mRate, so mRate must be declared before it in the class.
// Rate 0 means no pacing, and testing it first avoids a division by zero.
OffscreenPresenter::OffscreenPresenter(int rate, bool finish)
    : mRate(rate < 0 ? 0 : rate > kMaxRate ? kMaxRate : rate),
      mFinish(finish),
      mPeriod(mRate == 0 ? Clock::duration::zero()
                         : std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / mRate)
{
}

namespace {

// A whole number of digits only (no sign, no spaces), at most four of them
// so that it fits; -1 for any other text.
int ReadFourDigits(const char* text)
{
    // Leading zeros pass, so "0060" is 60, while "10000" is refused for its length.
    const std::size_t length = std::strlen(text);
    bool digits = length <= 4;
    for (std::size_t i = 0; digits && i < length; ++i)
        digits = text[i] >= '0' && text[i] <= '9';
    return digits ? std::atoi(text) : -1;
}

} // namespace

bool OffscreenPresenter::ReadRate(const char* text, int& rate, std::string& why)
{
    if (text == nullptr || text[0] == 0)
    {
        rate = kDefaultRate;
        return true;
    }
    const int value = ReadFourDigits(text);
    if (value < 0 || value > kMaxRate)
    {
        why = "\"" + std::string(text) + "\" is no frame rate from 0 to " + std::to_string(kMaxRate);
        return false;
    }
    rate = value;
    return true;
}

bool OffscreenPresenter::ReadDrawEvery(const char* text, int& every, std::string& why)
{
    if (text == nullptr || text[0] == 0)
    {
        every = 1;
        return true;
    }
    const int value = ReadFourDigits(text);
    if (value < 1 || value > kMaxDrawEvery)
    {
        why = "\"" + std::string(text).substr(0, 32) + "\" is no count of frames from 1 to " +
              std::to_string(kMaxDrawEvery);
        return false;
    }
    every = value;
    return true;
}

bool OffscreenPresenter::TakeDrawTurn()
{
    // With mDrawEvery at 3 the answers run true, false, false, true. mDrawEvery must not be 0, as
    // it is the divisor.
    const bool turn = mSinceDrawn == 0;
    mSinceDrawn = (mSinceDrawn + 1) % mDrawEvery;
    return turn;
}

namespace {

// A whole number of one to five digits from text up to the stop character;
// -1 otherwise. end: past the number.
int ReadWhole(const char* text, char stop, const char*& end)
{
    int value = 0;
    int digits = 0;
    for (end = text; *end >= '0' && *end <= '9'; ++end)
        if (++digits <= 5)
            value = value * 10 + (*end - '0');
    return digits == 0 || digits > 5 || *end != stop ? -1 : value;
}

} // namespace

bool OffscreenPresenter::IsSurfaceSize(int width, int height)
{
    return width >= kMinimumSize && width <= kMaximumSize && height >= kMinimumSize && height <= kMaximumSize;
}

bool OffscreenPresenter::ReadSize(const char* text, int& width, int& height, std::string& why)
{
    if (text == nullptr || text[0] == 0)
    {
        width = kDefaultWidth;
        height = kDefaultHeight;
        return true;
    }
    const char* end = nullptr;
    const int w = ReadWhole(text, 'x', end);
    // For "800x600", end stands on the x after the first number. If that number failed, end may be
    // at the terminator, and end + 1 would read past the text.
    const int h = w < 0 ? -1 : ReadWhole(end + 1, 0, end);
    if (!IsSurfaceSize(w, h))
    {
        why = "\"" + std::string(text).substr(0, 32) + "\" is no size <width>x<height>, each from " +
              std::to_string(kMinimumSize) + " to " + std::to_string(kMaximumSize);
        return false;
    }
    width = w;
    height = h;
    return true;
}

void OffscreenPresenter::Present(void* display, void* surface)
{
    eglSwapBuffers(display, surface);
    // glFinish blocks until the drawing is complete, so its time counts as part of the frame and
    // shortens the sleep.
    if (mFinish)
        glFinish();
    Wait();
}

void OffscreenPresenter::Wait()
{
    const Clock::duration delay = NextDelay(Clock::now());
    if (delay > Clock::duration::zero())
        std::this_thread::sleep_for(delay);
}

OffscreenPresenter::Clock::duration OffscreenPresenter::NextDelay(Clock::time_point now)
{
    if (mRate == 0)
        return Clock::duration::zero();
    // mNext is the turn of the frame that just ended.
    if (!mScheduled || now - mNext >= mPeriod)
    {
        mScheduled = true;
        mNext = now;
        return Clock::duration::zero();
    }
    // Adding to mNext rather than to now keeps small delays from piling up.
    mNext += mPeriod;
    return mNext - now;
}

} // namespace platform
} // namespace brum
