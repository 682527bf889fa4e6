/*
 * Steps through a script in stored order by comparing each entry's time with the emitter's play
 * position in milliseconds.
 */
#include "sound/SoundScriptInstance.h"

#include "sound/SoundScript.h"
#include "tymp_engine.h"
#include "tymp_fixed_point.h"

SoundScriptInstance::SoundScriptInstance(SceneEntity* target, const SoundScript* script,
                                         const tymp::EmitterHandle& emitter)
    : m_target(target), m_script(script), m_emitter(emitter)
{
}

bool SoundScriptInstance::Update()
{
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    if (!m_script || m_next >= m_script->GetCount() || !engine->IsPlaying(m_emitter))
        return false;
    const std::int32_t now = tymp::fixed::ToInt(static_cast<double>(engine->GetPlayPosition(m_emitter)) * 1000.0);
    // The comparison is strict: an entry at 500 waits until now is 501. Entries with equal times
    // run in successive calls.
    if (m_script->GetTime(m_next) < now) {
        m_script->Apply(m_next, m_target);
        ++m_next;
        return m_next < m_script->GetCount();
    }
    return true;
}
