// Groups, pause, time and the per-frame update: group-wide stop, pause,
// resume and volumes, the pause bookkeeping that keeps IsPlaying right across
// a pause, the game clock and time scale, the listener, the engine
// suspension, the low-pass controls, the reverb that follows the player's
// room, and Update.
#include "sound/SoundManagerTymp.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "resources/AKLogger.h"
#include "services/GameServices.h"
#include "sound/SoundScriptInstance.h"
#include "sound/dsp/ReverbHQ.h"
#include "tymp_engine.h"
#include "tymp_fixed_point.h"
#include "tymp_memory.h"
#include "zanith/scene/ISceneNode.h"

namespace {

constexpr float kSoundManagerGroupsToMetres = 0.01f;
constexpr float kPauseAllFade = 0.5f;
constexpr float kResumeAllFade = 0.1f;
constexpr float kReverbFade = 0.5f;
constexpr float kMasterFade = 0.05f;
// Emitters looked at when the time scale changes.
constexpr std::int32_t kRescaledEmitters = 50;

tymp::TympEngine* SoundManagerGroupsEngine() { return tymp::TympEngine::GetTympEngine(); }

// The information pair's id of an emitter; the label copy is freed.
std::int32_t EmitterSoundId(tymp::TympEngine* engine, const tymp::EmitterHandle& emitter)
{
    const EmitterUserInfo info = engine->GetUserInfo(emitter);
    if (info.text)
        TympFree(const_cast<char*>(info.text));
    return info.id;
}

} // namespace

const char* const SoundManagerTymp::SoundReverbChar[4] = {"small", "medium", "big", "exterior"};

bool SoundManagerTymp::MaskHoldsGroup(std::uint32_t mask, std::int32_t group)
{
    return group >= 0 && group < 32 && static_cast<std::int32_t>(mask & (1u << group)) > 0;
}

bool SoundManagerTymp::IsPausedSound(std::int32_t soundId) const
{
    for (const PausedSoundSlot& slot : m_pausedSlots)
        if (slot.soundId == soundId)
            return true;
    return false;
}

void SoundManagerTymp::RecordPlayingSounds()
{
    tymp::TympEngine* engine = SoundManagerGroupsEngine();
    tymp::EmitterHandle emitters[kPausedSlots];
    const std::int32_t count = std::min(engine->GetAllEmitters(emitters, kPausedSlots), kPausedSlots);
    for (std::int32_t i = 0; i < count; ++i) {
        if (!engine->IsPlaying(emitters[i]))
            continue;
        const std::int32_t id = EmitterSoundId(engine, emitters[i]);
        // Emitters made outside the manager carry no sound id and have no
        // bookkeeping to keep. A sound is held once, however many emitters
        // play it or pauses reach it: its start time moves once on resume.
        if (!GetSound(id) || IsPausedSound(id))
            continue;
        std::int32_t slot = -1;
        for (std::int32_t n = 0; n < kPausedSlots && slot < 0; ++n) {
            const std::int32_t candidate = (m_nextPausedSlot + n) % kPausedSlots;
            if (m_pausedSlots[candidate].soundId == -1)
                slot = candidate;
        }
        if (slot < 0)
            return;
        m_pausedSlots[slot] = PausedSoundSlot{id, m_clock};
        m_nextPausedSlot = (slot + 1) % kPausedSlots;
    }
}

void SoundManagerTymp::ForgetPausedSounds(std::uint32_t mask)
{
    for (PausedSoundSlot& slot : m_pausedSlots)
        if (mask == 0xFFFFFFFFu || (slot.soundId != -1 && MaskHoldsGroup(mask, GroupOf(slot.soundId))))
            slot = PausedSoundSlot();
}

void SoundManagerTymp::ResumePausedSounds(std::uint32_t mask)
{
    for (PausedSoundSlot& slot : m_pausedSlots) {
        if (slot.soundId == -1 || !MaskHoldsGroup(mask, GroupOf(slot.soundId)))
            continue;
        SoundRecord& sound = m_sounds[static_cast<std::size_t>(slot.soundId)];
        // The pause does not count as playing time; a sound stopped while
        // paused stays stopped.
        if (sound.startTime != 0)
            sound.startTime = m_clock + sound.startTime - slot.pauseTime;
        slot = PausedSoundSlot();
    }
}

void SoundManagerTymp::SetLowPassControls(float amount, float sweep, bool hold)
{
    for (tymp::ReverbHQ* bus : {m_reverb, m_filter}) {
        if (!bus)
            continue;
        bus->SetLowPassAmount(amount);
        bus->SetLowPassSweep(sweep);
        bus->SetLowPassHold(hold);
    }
}

void SoundManagerTymp::StopGroups(std::uint32_t mask, std::int32_t, float fadeSeconds)
{
    ForgetPausedSounds(mask);
    tymp::TympEngine* engine = SoundManagerGroupsEngine();
    for (std::int32_t group = 0; group < m_groupCount; ++group)
        if (MaskHoldsGroup(mask, group))
            engine->StopGroup(group, fadeSeconds);
    for (SoundRecord& sound : m_sounds)
        if (sound.group >= 0 && sound.group < 32 && (mask & (1u << sound.group)))
            sound.startTime = 0;
    SetLowPassControls(0.0f, 0.0f, false);
}

void SoundManagerTymp::PauseGroups(std::uint32_t mask, float fadeSeconds)
{
    RecordPlayingSounds();
    tymp::TympEngine* engine = SoundManagerGroupsEngine();
    for (std::int32_t group = 0; group < m_groupCount; ++group)
        if (MaskHoldsGroup(mask, group))
            engine->PauseGroup(group, fadeSeconds);
}

void SoundManagerTymp::ResumeGroups(std::uint32_t mask, float fadeSeconds)
{
    ResumePausedSounds(mask);
    tymp::TympEngine* engine = SoundManagerGroupsEngine();
    for (std::int32_t group = 0; group < m_groupCount; ++group)
        if (MaskHoldsGroup(mask, group))
            engine->ResumeGroup(group, fadeSeconds);
}

void SoundManagerTymp::PauseAll()
{
    RecordPlayingSounds();
    m_pauseAllState = 0;
    SetLowPassControls(0.0f, 0.0f, false);
}

void SoundManagerTymp::ResumeAll(std::int32_t)
{
    // A pause still waiting for its update would silence the game after the
    // menu has closed.
    m_pauseAllState = -1;
    ResumePausedSounds(0xFFFFFFFFu);
    SoundManagerGroupsEngine()->ResumeGroup(0, kResumeAllFade);
    if (GameServices* services = GameServices::Get())
        services->PauseFadingMusic();
}

void SoundManagerTymp::SetGroupsVolume(std::uint32_t mask, float factor)
{
    const GameServices* services = GameServices::Get();
    const float sounds = services ? services->SoundsVolume() : 1.0f;
    const float music = services ? services->MusicVolume() : 1.0f;
    for (std::int32_t group = 0; group < m_groupCount && group < 32; ++group) {
        const std::uint32_t bit = 1u << group;
        if (!(mask & bit))
            continue;
        m_groupFactors[static_cast<std::size_t>(group)] = factor;
        if (kMusicGroupsMask & bit)
            SetGroupsVolumeRaw(bit, music, false);
        else if (kSoundGroupsMask & bit)
            SetGroupsVolumeRaw(bit, sounds, false);
    }
}

void SoundManagerTymp::SetMasterVolume(float volume)
{
    SoundManagerGroupsEngine()->SetMasterVolume(volume > 0.0f ? std::min(volume, 1.0f) : 0.0f, kMasterFade);
}

void SoundManagerTymp::SetTimeScale(float scale)
{
    if (scale == m_timeScale)
        return;
    tymp::TympEngine* engine = SoundManagerGroupsEngine();
    tymp::EmitterHandle emitters[kRescaledEmitters];
    const std::int32_t count = std::min(engine->GetAllEmitters(emitters, kRescaledEmitters), kRescaledEmitters);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t group = GroupOf(EmitterSoundId(engine, emitters[i]));
        if (group != 2 && group != 5)
            continue;
        // A pitch stopped by a scale of 0 keeps no trace of what it was: it
        // comes back as the new scale itself rather than staying silent.
        const float pitch = m_timeScale > 0.0f ? engine->GetPitch(emitters[i]) * scale / m_timeScale : scale;
        engine->SetPitch(emitters[i], pitch);
    }
    m_timeScale = scale;
}

void SoundManagerTymp::SetListener(const float* position, const float* forward, const float* up)
{
    tymp::TympEngine* engine = SoundManagerGroupsEngine();
    if (position)
        engine->SetListenerPosition(position[0] * kSoundManagerGroupsToMetres,
                                    position[1] * kSoundManagerGroupsToMetres,
                                    position[2] * kSoundManagerGroupsToMetres);
    if (forward && up)
        engine->SetListenerOrientation(forward[0], forward[1], forward[2], up[0], up[1], up[2]);
}

void SoundManagerTymp::Suspend() { SoundManagerGroupsEngine()->Suspend(); }
void SoundManagerTymp::Resume() { SoundManagerGroupsEngine()->Resume(); }
bool SoundManagerTymp::IsSuspended() { return SoundManagerGroupsEngine()->IsSuspended(); }

void SoundManagerTymp::SetLowPassAmount(float amount)
{
    for (tymp::ReverbHQ* bus : {m_reverb, m_filter})
        if (bus)
            bus->SetLowPassAmount(amount);
}

void SoundManagerTymp::SetLowPassSweep(float sweep)
{
    for (tymp::ReverbHQ* bus : {m_reverb, m_filter})
        if (bus)
            bus->SetLowPassSweep(sweep);
}

void SoundManagerTymp::SetLowPassHold(bool hold)
{
    if (IsMultiplayerMatch())
        return;
    for (tymp::ReverbHQ* bus : {m_reverb, m_filter})
        if (bus)
            bus->SetLowPassHold(hold);
}

void SoundManagerTymp::ForceReverbPreset(std::int32_t preset) { m_forcedReverbPreset = preset; }

void SoundManagerTymp::FollowRoomReverb()
{
    const GameServices* services = GameServices::Get();
    std::int32_t roomPreset = -1;
    if (!services || !services->RoomReverb(roomPreset))
        return;
    const std::int32_t preset = m_forcedReverbPreset != -1 ? m_forcedReverbPreset : roomPreset;
    // Only the four named presets exist; anything else leaves the reverb as
    // it is.
    if (!m_reverb || preset < 0 || preset > 3 || preset == m_reverbPreset)
        return;
    m_reverbPreset = preset;
    m_reverb->SetPreset(SoundReverbChar[preset], kReverbFade);
    AKLogger::Log(AKLP_GENERAL, 1, "Change reverb to %s\n", SoundReverbChar[preset]);
}

void SoundManagerTymp::PlayDueDelayedEvents()
{
    // One due event at a time, the first in queue order, taken off the queue
    // before it plays so that the queue is never changed under a walk. While
    // another event sound plays the due ones wait (one event sound at a
    // time) instead of being refused and lost; they play as each sound ends.
    for (;;) {
        const auto it = std::find_if(m_delayed.begin(), m_delayed.end(),
                                     [this](const DelayedEvent& event) { return event.due < m_clock; });
        if (it == m_delayed.end() || IsEventSoundPlaying())
            return;
        const std::int32_t eventId = it->eventId;
        m_delayed.erase(it);
        PlayEvent(eventId, nullptr, true);
    }
}

void SoundManagerTymp::UpdateFollowedEmitters()
{
    tymp::TympEngine* engine = SoundManagerGroupsEngine();
    for (auto it = m_followed.begin(); it != m_followed.end();) {
        if (!it->node || !engine->IsPlaying(it->emitter)) {
            it = m_followed.erase(it);
            continue;
        }
        const zanith::core::vector3df at = it->node->getAbsolutePosition() * kSoundManagerGroupsToMetres;
        engine->SetPosition(it->emitter, at.X, at.Y, at.Z);
        ++it;
    }
}

void SoundManagerTymp::Update(std::int32_t dtMs)
{
    for (auto it = m_scripts.begin(); it != m_scripts.end();) {
        if ((*it)->Update()) {
            ++it;
            continue;
        }
        delete *it;
        it = m_scripts.erase(it);
    }
    FollowRoomReverb();
    UpdateAmbientSounds(dtMs);
    if (m_pauseAllState == 0) {
        m_pauseAllState = 1;
    } else if (m_pauseAllState == 1) {
        SoundManagerGroupsEngine()->PauseGroup(0, kPauseAllFade);
        m_pauseAllState = -1;
    }
    // The clock only grows: a negative frame time adds nothing.
    const std::int32_t step = tymp::fixed::ToInt(static_cast<float>(dtMs) * m_timeScale);
    m_clock += static_cast<std::uint32_t>(std::max(step, 0));
    PlayDueDelayedEvents();
    UpdateFollowedEmitters();
}
