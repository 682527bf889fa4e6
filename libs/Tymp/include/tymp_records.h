#pragma once

#include <cfloat>
#include <cstdint>

// The records that callers fill and hand to the audio engine. Stream, decoder,
// group and priority-bank numbers are indexes into the engine's tables.

// Format of a source or of a decoded sound; a frame is one sample of every channel.
struct TrackParams {
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    std::int32_t bitsPerSample = 0;
    std::int32_t sampleFrames = 0;
};

// Position and distance model of an emitter (emitter parameters 0 to 6).
struct Emitter3DParameters {
    // 0: absolute world position; 1: relative to the listener; -1: non-positional.
    std::int32_t relative = 0;
    float maxDistance = FLT_MAX;
    float referenceDistance = 1.0f;
    float rolloffFactor = 1.0f;
    float innerConeAngle = 360.0f;
    float outerConeAngle = 360.0f;
    float outerConeGain = 0.0f;
};

namespace tymp {
// Buffer layout of an emitter's driver source.
struct DriverSourceParam {
    virtual ~DriverSourceParam() = default;
    std::int32_t bufferCount = 3;
    std::int32_t bufferDurationMs = 100;
};
}

// A tag the caller attaches to an emitter; the engine keeps its own copy of the text.
struct EmitterUserInfo {
    std::int32_t id = -1;
    const char* text = nullptr;
};

// Called by the game with the code of an emitter's state change.
typedef void (*EmitterCallback)(void* data, std::int32_t code);

// Creation parameters of an emitter.
struct EmitterParams {
    EmitterParams() = default;
    EmitterParams(float gain, float pitch, std::int32_t group, std::int32_t priority)
        : gain(gain), pitch(pitch), group(group), priority(priority)
    {
    }

    float gain = 1.0f;
    float minGainModulation = 1.0f;
    float maxGainModulation = 1.0f;
    std::uint8_t gainModulation = 0;
    float pitch = 1.0f;
    float minPitchModulation = 0.0f; // cents
    float maxPitchModulation = 0.0f; // cents
    std::uint8_t pitchModulation = 0;
    std::uint8_t loop = 0;
    std::int32_t group = -1; // -1: the data source's group
    std::int32_t priorityBank = 0;
    std::int32_t priority = 0;
    std::uint8_t positional = 1;
    Emitter3DParameters params3D;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    const char* busName = nullptr; // null: "master"
    std::uint8_t killOnResume = 1;
    float fadeOnPlay = 0.0f;  // seconds
    float fadeOnStop = 0.05f; // seconds, also for Pause and Resume
    std::int32_t soundIndex = -1;
    const EmitterUserInfo* userInfo = nullptr;
    EmitterCallback callback = nullptr;
    void* callbackData = nullptr;
    std::uint32_t customParamCount = 0;
    void* customParams = nullptr;
    tymp::DriverSourceParam driverSourceParam;
};

// Description of a data source to load.
struct DataSourceInfo {
    DataSourceInfo() = default;
    DataSourceInfo(std::int32_t streamType, void* streamParams, std::int32_t decoderType, void* decoderParams,
                   std::uint32_t loadingFlags)
        : streamType(streamType), streamParams(streamParams), decoderType(decoderType),
          decoderParams(decoderParams), loadingFlags(loadingFlags)
    {
    }

    std::int32_t streamType = -1;
    void* streamParams = nullptr; // file name for stream type 1, memory-buffer description for type 0
    std::int32_t decoderType = -1;
    void* decoderParams = nullptr;
    std::uint32_t loadingFlags = 0;
    std::int32_t soundIndex = -1;
    std::int32_t group = 0;
    std::uint32_t customParamCount = 0;
    void* customParams = nullptr;
};

// Description of a volume group: made by AddGroup, reconfigured by SetGroup.
struct GroupDesc {
    const char* name = nullptr;
    std::int32_t parent = 0;
    float volume = 1.0f;
    std::uint8_t enabled = 1;
};

// Description of a priority bank: made by AddPriorityBank, reconfigured by
// SetPriorityBank. Behaviours: 0 steal the oldest, 1 the lowest priority, 2 the
// lowest priority not above the request's (oldest first), 3 the quietest,
// anything else refuse when full.
struct PriorityBankDesc {
    const char* name = nullptr;
    std::int32_t threshold = -2147483647;
    std::uint32_t maxPlaybacks = 0xFFFFFFFFu;
    std::int32_t behaviour = 4;
    std::int32_t parent = 0;
    std::uint8_t hasPriority = 0;
    std::int32_t priority = 0;
};

// The global parameters of 3D sound, without the listener's: read and written
// whole by GetGlobalParameters and SetGlobalParameters. Global parameter indices:
// 0 doppler factor, 1 speed of sound, 2 distance model (1 inverse, 2 linear,
// 3 exponential), 3 3D simulation on, 4 to 6 the listener's position, velocity
// and orientation, 7 to 24 the tweak parameters of the 3D simulation.
struct GlobalParameters {
    float dopplerFactor = 1.0f;
    float speedOfSound = 343.3f;
    std::int32_t distanceModel = 1;
    std::int32_t enable3dSimulation = 0;
    float tweak[18] = {0.96f, 0.355f, 0.555f, 40.0f, -0.5f, -0.1f, 0.0f,  0.025f, 5.0f,
                       1.0f,  0.0f,   3.0f,   12.0f, 6.0f,  0.0f,  0.2f, 1500.0f, 1.0f};
};
