#pragma once

#include <cstdint>
#include <string>

class RecordReader;

namespace Structs {

// The event records of a dope file, one class per kind. Every record begins
// with its kind (an i32) and reads all its fields, the kind included, in file
// order; strings are an i32 length and that many bytes (none for length 0).
// A reader that goes bad leaves the record incomplete: its owner drops it.
struct AnimDope
{
    enum Kind : std::int32_t
    {
        kSfx = 0,
        kSfxOnNode = 1,
        kSoundStep = 2,
        kParticles = 3,
        kFire = 4,
        kReload = 5,
        kMelee = 6,
        kGrenade = 8,
        kGrabGrenade = 9,
        kCallScript = 10,
        kQTE = 11,
        kPlayVoice = 12,
        kIncludeMotionRotation = 13,
    };

    virtual ~AnimDope() = default;
    virtual void Read(RecordReader& in);
    virtual void PostRead() {}

    std::int32_t kind = -1;

protected:
    static bool ReadFlag(RecordReader& in);
    static std::string ReadText(RecordReader& in);
};

struct AnimDopeSfx : AnimDope
{
    void Read(RecordReader& in) override;
    std::int32_t soundId = -1;
    bool loop = false, play = false, pitchFromAnimSpeed = false, highPriority = false, skipIfPlaying = false;
    std::int32_t fadeMs = 0;
    bool skipIfSilentFootsteps = false;
};

struct AnimDopeSfxOnNode : AnimDope
{
    void Read(RecordReader& in) override;
    std::int32_t soundId = -1;
    bool loop = false;
    std::string nodeName;
    std::int32_t fadeMs = 0;
};

struct AnimDopeSoundStep : AnimDope {};

struct AnimDopeParticles : AnimDope
{
    void Read(RecordReader& in) override;
    std::string firstName, secondName;
};

struct AnimDopeFire : AnimDope
{
    void Read(RecordReader& in) override;
    std::int32_t soundId = -1, silencedSoundId = -1;
    bool loopSound = false, muzzleFlashOnly = false;
    std::string targetName;
};

struct AnimDopeReload : AnimDope {};
struct AnimDopeMelee : AnimDope {};
struct AnimDopeGrenade : AnimDope {};
struct AnimDopeGrabGrenade : AnimDope {};

struct AnimDopeCallScript : AnimDope
{
    void Read(RecordReader& in) override;
    std::string targetName;
    std::int32_t actionId = 0, actionParam = 0;
};

struct AnimDopeQTE : AnimDope
{
    void Read(RecordReader& in) override;
    std::string nodeName;
    std::int32_t xPercent = 0, yPercent = 0, qteParam = 0;
    bool show = false;
};

struct AnimDopePlayVoice : AnimDope
{
    void Read(RecordReader& in) override;
    std::string nodeName;
    std::int32_t subtitleId = 0, soundId = -1;
};

struct AnimDopeIncludeMotionRotation : AnimDope {};

} // namespace Structs
