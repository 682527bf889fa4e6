#pragma once

#include <cstdint>

#include "tymp_emitter_handle.h"

class SceneEntity;
class SoundScript;

// One run of a sound's script against the emitter that plays the sound and
// the character it speaks for. The manager makes one per play of a sound
// with a script and updates it every frame until it is finished.
class SoundScriptInstance
{
public:
    // Neither the target nor the script is owned; the target may be null.
    SoundScriptInstance(SceneEntity* target, const SoundScript* script, const tymp::EmitterHandle& emitter);

    // Applies the next entry once the emitter's play position has passed its
    // time (at most one entry per call). False when the instance is finished:
    // the emitter no longer plays, or every entry ran.
    bool Update();

    SceneEntity* GetTarget() const { return m_target; }
    std::int32_t GetNextEntry() const { return m_next; }

private:
    SceneEntity* m_target;
    const SoundScript* m_script;
    std::int32_t m_next = 0;
    tymp::EmitterHandle m_emitter;
};
