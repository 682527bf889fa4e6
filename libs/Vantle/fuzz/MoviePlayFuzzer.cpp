// Movie files are outside data, and so is the timeline they describe:
// fuzz_movie_play loads a movie from its input into a root through the
// player and advances and draws it 30 times, with and without catch-up,
// going to frames chosen by the input.
// Input: 30 control bytes, then the movie file. In a control byte, bit 7
// goes to frame (byte & 0x3F) % (frame count + 2) - 1 before the step, bit 6
// turns catch-up on, and the low six bits are the step in milliseconds (at
// most two frames of a 24 frames-per-second movie, so that a deep timeline
// stays within the run's time). A first plain step starts the movie, so the
// one second a new root starts with is not caught up.
#include "support/DisplayFixtures.h"
#include "support/MemoryFileHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/vantle.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kSteps = 30;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kSteps)
        return 0;
    vantle_test::MemoryFileHost& h = vantle_test::installedFuzzHost();
    h.files["play.swf"] = vantle_test::Bytes(data + kSteps, data + size);
    {
        vantle_test::CallLog log;
        vantle_test::RecordingRenderHandler handler(log);
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        vantle::SmartPtr<vantle::Root> root = player->loadFile("play.swf");
        vantle::Character* top = root ? root->getRootMovie() : nullptr;
        if (top) {
            root->setDisplayViewport(0, 0, 1024, 600, data[0] & 3);
            const std::int32_t frames = top->getFrameCount();
            root->advance(0.0f, false);
            for (std::size_t step = 0; step < kSteps; ++step) {
                const std::uint8_t control = data[step];
                if (control & 0x80)
                    top->gotoFrame(std::int32_t((control & 0x3F) % (frames + 2)) - 1);
                root->advance(float(control & 0x3F) * 0.001f, (control & 0x40) != 0);
                root->display();
                log.clear();
            }
            top->clearDisplayList();
        }
        // The player's own end frees its sprites before its movie library.
    }
    h.lines.clear();
    h.requested.clear();
    return 0;
}
