#pragma once

#include <cstdint>

#include "records/PerformanceProfileHeader.h"

namespace Structs {

// The quality and performance options of one device class, as stored in
// "data/structs/PerformanceProfiles.gmap": six 16.16 values, seven integers
// and 41 flags besides the name. Options are numbered from 1 as the game's
// subsystems know them; a default profile holds zeros.
class PerformanceProfile : public PerformanceProfileHeader
{
public:
    static constexpr int kValueCount = 6;
    static constexpr int kIntegerCount = 7;
    static constexpr int kFlagCount = 41;
    // The stored size of a record without its name's bytes: the name's
    // length word, the values, the integers and the flags.
    static constexpr std::int32_t kFixedBytes = 4 + 4 * kValueCount + 4 * kIntegerCount + kFlagCount;
    // Value 5 is the render scale; flag 13 the frame limiter and flag 14 the
    // high-definition switch.
    static constexpr int kRenderScaleValue = 5;
    static constexpr int kFrameLimiterFlag = 13;
    static constexpr int kHighDefinitionFlag = 14;
    // The switches scene objects read: full-resolution models (the
    // full-detail byte; off, a model's "lr_" resource is loaded when there is
    // one), high-end shaders (the high-end byte, which also picks the
    // "HighEnd" techniques), per-model levels of detail (the "l0_" to "l2_"
    // nodes), and static mesh buffers kept on the GPU only (the static-buffer
    // byte).
    static constexpr int kFullResolutionModelsFlag = 15;
    static constexpr int kModelLevelsOfDetailFlag = 21;
    static constexpr int kHighEndShadersFlag = 22;
    static constexpr int kGpuOnlyMeshBuffersFlag = 40;

    bool Read(RecordReader& in) override;

    // n from 1; out-of-range numbers read as 0 and write nowhere.
    float Value(int n) const { return InRange(n, kValueCount) ? values[n - 1] : 0.0f; }
    std::int32_t Integer(int n) const { return InRange(n, kIntegerCount) ? integers[n - 1] : 0; }
    bool Flag(int n) const { return InRange(n, kFlagCount) && flags[n - 1]; }
    void SetValue(int n, float v)
    {
        if (InRange(n, kValueCount))
            values[n - 1] = v;
    }
    void SetInteger(int n, std::int32_t v)
    {
        if (InRange(n, kIntegerCount))
            integers[n - 1] = v;
    }
    void SetFlag(int n, bool on)
    {
        if (InRange(n, kFlagCount))
            flags[n - 1] = on;
    }

    float GetRenderScale() const { return Value(kRenderScaleValue); }
    bool FrameLimiter() const { return Flag(kFrameLimiterFlag); }
    bool FullResolutionModels() const { return Flag(kFullResolutionModelsFlag); }
    bool HighEndShaders() const { return Flag(kHighEndShadersFlag); }
    bool ModelLevelsOfDetail() const { return Flag(kModelLevelsOfDetailFlag); }
    bool GpuOnlyMeshBuffers() const { return Flag(kGpuOnlyMeshBuffersFlag); }

    float values[kValueCount] = {};
    std::int32_t integers[kIntegerCount] = {};
    bool flags[kFlagCount] = {};

private:
    static bool InRange(int n, int count) { return n >= 1 && n <= count; }
};

} // namespace Structs
