#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Renders the game's sounds from their readable descriptions: layers of a
// tone (sine, square, saw, triangle, with a pitch glide) or of noise, each
// shaped by an attack-decay-sustain-release envelope and by low- and
// high-pass filters, summed and held to full scale as 16-bit mono samples.
// The same description always gives the same samples: the noise is seeded
// from the sound's name.
class SoundSynth
{
public:
    enum class Wave
    {
        Sine,
        Square,
        Saw,
        Triangle,
        Noise,
    };
    struct Layer
    {
        Wave wave = Wave::Sine;
        // The pitch at the layer's start and end (Hz, glided exponentially);
        // unused by noise.
        float fromHz = 440.0f;
        float toHz = 440.0f;
        float level = 1.0f;
        // Where the layer starts and how long it lasts (ms; 0 lasts to the
        // sound's end).
        std::int32_t startMs = 0;
        std::int32_t lengthMs = 0;
        // Envelope: attack, decay and release in ms, the sustain level 0..1;
        // the release ends with the layer.
        float attackMs = 0.0f;
        float decayMs = 0.0f;
        float sustain = 1.0f;
        float releaseMs = 0.0f;
        // Two-pole filters; 0 leaves the layer unfiltered.
        float lowpassHz = 0.0f;
        float highpassHz = 0.0f;
    };
    struct Sound
    {
        std::string name;
        std::int32_t lengthMs = 0;
        std::uint32_t rate = 22050;
        // A loop's end runs on into its start: the tail past the length is
        // faded into the head, so the join has no click.
        bool loop = false;
        std::vector<Layer> layers;
    };

    // The samples of the sound: lengthMs * rate / 1000 of them.
    static std::vector<std::int16_t> Render(const Sound& sound);
    // The length of the cross-fade a loop of that many samples gets.
    static std::size_t LoopFade(std::size_t samples, std::uint32_t rate);
};
