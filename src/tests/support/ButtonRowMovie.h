#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/MovieBuilder.h"

namespace gametest {

// A menu movie for the button rows: one sprite character per button name
// under the root, each a 60-frame timeline with the labels "focus_out"
// (frame 31), "43" (frame 43) and "51" (frame 51), as the menu movies
// number them, and, under the names in unlabelled, the same timeline
// without labels. Filler sprites make the
// display list as long as a real menu's.
inline vantle_test::Bytes BuildButtonRowMovie(const std::vector<std::string>& buttons,
                                              const std::vector<std::string>& unlabelled = {},
                                              std::int32_t fillers = 0)
{
    using vantle_test::BitWriter;
    constexpr std::uint16_t kFrames = 60;
    constexpr std::uint16_t kLabelled = 1;
    constexpr std::uint16_t kPlain = 2;
    BitWriter out;
    vantle_test::writeMovieHeader(out, 960 * 20, 640 * 20, 0x1800, 1);
    for (const std::uint16_t id : {kLabelled, kPlain}) {
        BitWriter frames;
        for (int frame = 0; frame < kFrames; ++frame) {
            const char* label = nullptr;
            if (id == kLabelled)
                label = frame == 30 ? "focus_out" : frame == 42 ? "43" : frame == 50 ? "51" : nullptr;
            if (label != nullptr)
                vantle_test::writeFrameLabel(frames, label);
            vantle_test::writeShowFrame(frames);
        }
        vantle_test::writeTag(frames, 0, {});
        vantle_test::writeDefineSprite(out, id, kFrames, frames.bytes());
    }
    std::uint16_t depth = 1;
    const auto place = [&out, &depth](std::uint16_t id, const std::string& name) {
        vantle_test::PlaceRecord record;
        record.depth = depth++;
        record.characterId = id;
        record.name = name.c_str();
        vantle_test::writePlaceObject2(out, record);
    };
    for (std::int32_t n = 0; n < fillers; ++n)
        place(kPlain, "filler" + std::to_string(n));
    for (const std::string& name : buttons)
        place(kLabelled, name);
    for (const std::string& name : unlabelled)
        place(kPlain, name);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

} // namespace gametest
