#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// The audio engine's sound-pack description (XML) as the game's sound
// manager reads it: groups, priority banks, sounds and events, each section
// with its "size". The first group is the engine's group 0 and the first bank
// its bank 0; sounds and events are numbered in order, events after the
// sounds.
struct SoundPackSpec
{
    struct Group
    {
        std::string name;
        std::string parent; // empty for none
    };
    struct Bank
    {
        std::string label;
        std::string parent;
        std::int32_t maxPlaybacks = 16;
    };
    struct Sound
    {
        std::string label;
        std::string group;
        std::string bank;
        // The file the sound manager loads: the decimal resource id.
        std::string fileName;
        // "pcm" (a WAV file) or "vud" (native segmented music).
        std::string format = "pcm";
        // Decoded whole when loaded; else read into memory and decoded as it
        // plays (music, which plays on without end).
        bool decoded = true;
        std::int32_t priority = 0;
        bool loop = false;
        // 0 3D positioned, 1 not.
        bool flat = false;
        std::int32_t maxDistance = 0;
        // The manager's three parameters: kind, reverb send (0/1), script (0/1).
        std::int32_t kind = 0;
        bool sendToReverb = false;
    };
    struct Event
    {
        std::string label;
        // "random", "playlist" or "pl_random".
        std::string type = "random";
        std::vector<std::string> sounds;
        // The manager's three parameters: delay ("ms" or "ms-ms"), cooldown
        // ms, chance 0..100.
        std::string delay = "0";
        std::int32_t cooldownMs = 0;
        std::int32_t chance = 100;
    };
    std::vector<Group> groups;
    std::vector<Bank> banks;
    std::vector<Sound> sounds;
    std::vector<Event> events;
};

Bytes BuildSoundPack(const SoundPackSpec& pack);

} // namespace contentkit
