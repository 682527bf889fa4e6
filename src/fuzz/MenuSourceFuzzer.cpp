// Reads arbitrary bytes as a HUD or menu page source and makes every movie it
// describes. Nothing may read outside the input or hang; a source that is
// taken whole describes movies that are made: each button has something to
// be clicked in and takes the mouse (by its name or as a button); one with
// an event raises an event of the game's event table and shows, if any, a
// page on the root of its own movie; a clip's methods write into a clip of
// its own movie that has a text; a clip shows by one answered value at most
// and only a button is pressed by the game.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "makecontent/ContentSources.h"
#include "makecontent/HudMovieMaker.h"
#include "makecontent/SourceText.h"
#include "menus/ASEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    const SourceText source("menus/fuzz.txt", text, errors);
    ContentSources sources;
    const bool read = sources.ReadHud(source, errors);
    const bool taken = sources.CheckShownPages(errors) && read;
    if (!taken) {
        if (errors.empty())
            std::abort();
        return 0;
    }
    const HudSpec& hud = sources.hud;
    for (const HudSpec::Clip& clip : hud.clips) {
        // A method writes into a clip of its own movie that has a text.
        for (const HudSpec::Clip::Method& method : clip.methods) {
            const std::string& target = method.target.empty() ? clip.id : method.target;
            if (std::none_of(hud.clips.begin(), hud.clips.end(), [&](const HudSpec::Clip& c) {
                    return c.id == target && c.movie == clip.movie && c.hasText;
                }))
                std::abort();
        }
        if (clip.plays < 0 || clip.plays > HudSpec::kMaxPlayFrames)
            std::abort();
        if (clip.button && clip.rects.empty())
            std::abort();
        // A clip shows by one value of its page's answer, the game presses
        // a button only.
        if (!clip.when.empty() && !clip.unless.empty())
            std::abort();
        if (!clip.pressedOn.empty() && clip.event.empty())
            std::abort();
        if (clip.event.empty())
            continue;
        if (ASEvents::Find(clip.event.c_str()) == nullptr || clip.rects.empty())
            std::abort();
        // The player gives the mouse to "btn..." clips, the script to buttons.
        if (clip.name.compare(0, 3, "btn") != 0 && !clip.button)
            std::abort();
        if (!clip.shows.empty() && std::none_of(hud.clips.begin(), hud.clips.end(), [&](const HudSpec::Clip& c) {
                return c.id == clip.shows && c.movie == clip.movie && c.parent.empty();
            }))
            std::abort();
    }
    for (const HudSpec::Movie& movie : hud.movies)
        if (HudMovieMaker::BuildMovie(hud, movie.name).empty())
            std::abort();
    return 0;
}
