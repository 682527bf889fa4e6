#include "contentkit/MacroWriter.h"

#include "brum/CoreEvent.h"
#include "brum/Macro.h"
#include "brum/input/Keyboard.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>

namespace contentkit {

namespace {

std::int32_t HeldAtEnd(const MacroSpec& spec)
{
    return !spec.steps.empty() && !spec.steps.back().keys.empty() ? 1 : 0;
}

bool Holds(const MacroStep& step, std::uint32_t key)
{
    return std::find(step.keys.begin(), step.keys.end(), key) != step.keys.end();
}

void KeyRecord(std::ostream& out, bool pressed, std::uint32_t key)
{
    out << (pressed ? "IET_KEY_PRESSED " : "IET_KEY_RELEASED ")
        << (pressed ? brum::IET_KEY_PRESSED : brum::IET_KEY_RELEASED) << " none 0 0 0 " << key << " 0\n";
}

// The mouse's motion in its own pixels, played as the platform's: the same
// look whatever the size of the frame the run draws.
void MoveRecord(std::ostream& out, std::int64_t dx, std::int64_t dy)
{
    out << "MOUSE_MOVE " << brum::Macro::kMouseMoveStep << ' ' << dx << ' ' << dy << '\n';
}

void TouchRecord(std::ostream& out, bool down, const std::int32_t at[2], const std::int32_t screen[2])
{
    const std::int32_t type = down ? brum::IET_TOUCHPAD_BEGAN : brum::IET_TOUCHPAD_ENDED;
    out << (down ? "IET_TOUCHPAD_BEGAN " : "IET_TOUCHPAD_ENDED ") << type << " none 0 0 0 0 ";
    for (int axis = 0; axis < 2; ++axis)
        out << (static_cast<double>(at[axis]) + 0.5) / static_cast<double>(std::max(screen[axis], 1)) << ' ';
    out << '\n';
}

// A typed character as the keyboard posts one: pressed and released, with
// the typed-key code.
void TypedRecord(std::ostream& out, char character)
{
    for (const bool pressed : {true, false})
        out << (pressed ? "IET_KEY_PRESSED " : "IET_KEY_RELEASED ")
            << (pressed ? brum::IET_KEY_PRESSED : brum::IET_KEY_RELEASED) << " none 0 0 "
            << static_cast<std::int32_t>(static_cast<unsigned char>(character)) << ' ' << brum::Keyboard::KEY_TYPED
            << " 0\n";
}

} // namespace

std::int32_t MacroFrames(const MacroSpec& spec)
{
    std::int64_t frames = HeldAtEnd(spec);
    for (const MacroStep& step : spec.steps)
        frames += std::max(step.frames, 1);
    return static_cast<std::int32_t>(std::min<std::int64_t>(frames, INT32_MAX));
}

std::string BuildMacro(const MacroSpec& spec)
{
    // The records of each frame that has any, frames counted from 1.
    std::map<std::int64_t, std::ostringstream> frames;
    const auto at = [&frames](std::int64_t frame) -> std::ostringstream& {
        std::ostringstream& records = frames[frame];
        records.imbue(std::locale::classic());
        records << std::setprecision(9);
        return records;
    };
    const MacroStep none;
    std::int64_t first = 1;
    for (std::size_t i = 0; i < spec.steps.size(); ++i) {
        const MacroStep& step = spec.steps[i];
        const MacroStep& before = i > 0 ? spec.steps[i - 1] : none;
        const std::int32_t length = std::max(step.frames, 1);
        for (const std::uint32_t key : before.keys)
            if (!Holds(step, key))
                KeyRecord(at(first), false, key);
        for (const std::uint32_t key : step.keys)
            if (!Holds(before, key))
                KeyRecord(at(first), true, key);
        if (step.look[0] != 0 || step.look[1] != 0) {
            // The first move, of nothing, only tells where the mouse is;
            // each frame then moves it by its share of the look, rounded so
            // that the shares add up to the whole (each within a step's
            // limit: a look of up to 32767 pixels a frame).
            MoveRecord(at(first), 0, 0);
            for (std::int32_t part = 1; part <= length; ++part) {
                std::int64_t share[2];
                for (int axis = 0; axis < 2; ++axis) {
                    const double whole = step.look[axis];
                    share[axis] = std::llround(whole * part / length) - std::llround(whole * (part - 1) / length);
                    share[axis] = std::clamp<std::int64_t>(share[axis], -32767, 32767);
                }
                if (share[0] != 0 || share[1] != 0)
                    MoveRecord(at(first + part - 1), share[0], share[1]);
            }
        }
        if (step.tap) {
            TouchRecord(at(first), true, step.tapAt, spec.screen);
            TouchRecord(at(first + 1), false, step.tapAt, spec.screen);
        }
        for (std::size_t c = 0; c < step.typed.size(); ++c)
            TypedRecord(at(first + static_cast<std::int64_t>(c)), step.typed[c]);
        first += length;
    }
    if (HeldAtEnd(spec))
        for (const std::uint32_t key : spec.steps.back().keys)
            KeyRecord(at(first), false, key);

    // Playback reads the records of a frame and a marker of n frames, then
    // waits n frames before it reads on; reading the first marker takes a
    // frame of its own. The run's framework ends the macro once its frames
    // played reach the markers' sum, so the last marker keeps it playing to
    // its last frame.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    const auto marker = [&text](std::int64_t count) {
        text << "NEW_FRAME " << brum::Macro::kFrameMarker << ' ' << count << '\n';
    };
    const std::int64_t last = MacroFrames(spec);
    std::int64_t read = 0;    // the frame whose records were read last
    std::int64_t counted = 0; // the markers' sum so far
    for (const auto& [frame, records] : frames) {
        if (frame > 1) {
            const std::int64_t wait = read == 0 ? frame - 2 : frame - read - 1;
            marker(wait);
            counted += wait;
        }
        text << records.str();
        read = frame;
    }
    marker(std::max<std::int64_t>(last - counted, 1));
    return text.str();
}

} // namespace contentkit
