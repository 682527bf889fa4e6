#pragma once

namespace tymp {
// One parameter set of the reverb, in the order a program of the preset bank
// stores its fifteen values. A default-constructed preset is the default preset.
struct ReverbPreset {
    float density = 1.0f;
    float diffusion = 1.0f;
    float gainHF = 0.89f;
    float hfReference = 5000.0f;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    bool decayHFLimit = true;
    float airAbsorptionGainHF = 0.994f;
    float gain = 0.427f;
    float reflectionsGain = 0.0375f;
    float reflectionsDelay = 0.007f;
    float lateReverbGain = 0.945f;
    float lateReverbDelay = 0.011f;
    float dryLevel = 1.0f;
    float wetLevel = 0.2f;
    // The program's 28 name bytes and a terminating zero.
    char name[29] = {};
};
}
