#pragma once

// The level kit's dope files: sheet entries (a reserved word, the animation
// name, the event count, then frame and event record pairs) running to the
// end of the file, and the event records by kind. Part of the level kit
// (LevelKit.h).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "contentkit/DopeFileWriter.h"
#include "support/LevelKit.h"

namespace gametest {

// The dope file's writer is the content kit's, which the content tool uses
// too.
using contentkit::BuildDopeFile;
using contentkit::DopeEvent;
using contentkit::DopeKind;
using contentkit::DopeSheet;

struct DopeSfxFields
{
    std::int32_t soundId = 1;
    bool loop = false, play = true, pitchFromAnimSpeed = false, highPriority = false, skipIfPlaying = false;
    std::int32_t fadeMs = 0;
    bool skipIfSilentFootsteps = false;
};

inline Bytes DopeSfx(const DopeSfxFields& f)
{
    return RecordBytes()
        .Word(0)
        .Word(f.soundId)
        .Word(f.loop)
        .Word(f.play)
        .Word(f.pitchFromAnimSpeed)
        .Word(f.highPriority)
        .Word(f.skipIfPlaying)
        .Word(f.fadeMs)
        .Word(f.skipIfSilentFootsteps)
        .Get();
}

inline Bytes DopeSfxOnNode(std::int32_t soundId, bool loop, const std::string& node, std::int32_t fadeMs)
{
    return RecordBytes().Word(1).Word(soundId).Word(loop).String(node).Word(fadeMs).Get();
}

inline Bytes DopeParticles(const std::string& first, const std::string& second)
{
    return RecordBytes().Word(3).String(first).String(second).Get();
}

inline Bytes DopeFire(std::int32_t soundId, std::int32_t silencedSoundId, bool loopSound, bool muzzleFlashOnly,
                      const std::string& target)
{
    return RecordBytes().Word(4).Word(soundId).Word(silencedSoundId).Word(loopSound).Word(muzzleFlashOnly)
        .String(target).Get();
}

inline Bytes DopeCallScript(const std::string& target, std::int32_t action, std::int32_t param)
{
    return RecordBytes().Word(10).String(target).Word(action).Word(param).Get();
}

inline Bytes DopeQTE(const std::string& node, std::int32_t x, std::int32_t y, std::int32_t param, bool show)
{
    return RecordBytes().Word(11).String(node).Word(x).Word(y).Word(param).Word(show).Get();
}

inline Bytes DopePlayVoice(const std::string& node, std::int32_t subtitleId, std::int32_t soundId)
{
    return RecordBytes().Word(12).String(node).Word(subtitleId).Word(soundId).Get();
}

} // namespace gametest
