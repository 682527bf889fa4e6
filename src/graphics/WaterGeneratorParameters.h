#pragma once

// The constants of the water waves: the wave vectors' factor, gravity, the
// patch size and the default wind-wave spectrum.
class WaterGeneratorParameters
{
public:
    static constexpr float k_Tau = 6.2831855f;
    static constexpr float k_Gravity = 9.81f;
    static constexpr float k_CellSize = 1.0f;
    static constexpr float k_DefaultWindDirection = 1.5707964f;
    static constexpr float k_DefaultWindSpeed = 16.0f;
    static constexpr float k_DefaultWaveHeight = 256.0f;
    static constexpr float k_DefaultDirectionFactor = 2.0f;
    static constexpr float k_DefaultChoppinessFactor = 0.015f;
    static constexpr float k_DefaultSuppressSmallWavesFactor = 0.00005f;
};
