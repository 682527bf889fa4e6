// Movie files are outside data, and so is the timeline they describe:
// fuzz_movie_play reads a movie from its input, makes the movie's top-level
// sprite and advances it 30 frames, going to frames chosen by the input.
// Input: 30 control bytes, then the movie file. A control byte of 0x80 or
// more goes to frame (byte & 0x7F) % (frame count + 2) - 1 before the step.
#include "support/MemoryFileHost.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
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
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        vantle::MovieDefinitionSub* movie = player->createMovie("play.swf");
        if (movie && movie->getFrameCount() > 0) {
            vantle::SmartPtr<vantle::Character> top(player->createSpriteInstance(movie, nullptr, nullptr, -1));
            if (top) {
                top->executeFrameTags(0, 0);
                const std::int32_t frames = top->getFrameCount();
                for (std::size_t step = 0; step < kSteps; ++step) {
                    if (data[step] & 0x80)
                        top->gotoFrame(std::int32_t((data[step] & 0x7F) % (frames + 2)) - 1);
                    top->advance(0.0f);
                }
                top->clearDisplayList();
            }
        }
        // The player's own end frees its sprites before its movie library.
    }
    h.lines.clear();
    h.requested.clear();
    return 0;
}
