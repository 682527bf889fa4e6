#pragma once

// The bytes of sound-script resources, for the sound tests and the seeds of
// the sound-script fuzz target.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "contentkit/RecordWriter.h"

namespace gametest {

// A script resource: the ignored word and name, then one lip-sync switch
// (time in ms, lip-sync state) per entry.
inline std::vector<std::uint8_t> SoundScriptBytes(const std::vector<std::pair<std::int32_t, std::int32_t>>& switches,
                                                  const std::string& name = "voice_01")
{
    contentkit::RecordWriter out;
    out.Word(7).String(name).Word(static_cast<std::int32_t>(switches.size()));
    for (const auto& [time, state] : switches)
        out.Word(time).Word(0).Word(state);
    return out.Get();
}

} // namespace gametest
