// Playing sounds and events: the full play with its priority, distance
// culling, emitter reuse and bus routing; the choice of an event's member; the
// voice-event player with its chance, delay queue, cooldown and one voice at a
// time; the voice sets; and the play bookkeeping behind IsPlaying.
#include "sound/SoundManagerTymp.h"

#include <algorithm>
#include <cmath>

#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "services/GameServices.h"
#include "tymp_engine.h"
#include "tymp_fixed_point.h"
#include "zanith/scene/ISceneNode.h"

namespace {

constexpr float kSoundManagerPlayToMetres = 0.01f;
constexpr std::int32_t kHighPriority = 100000;
// As large as the biggest distance term, so distance can pull a sound down by one priority level
// at most: priority 3 far away gives 30000 - 10000 = 20000, the same as priority 2 right at the
// listener.
constexpr std::int32_t kPriorityStep = 10000;
// The distance term of the priority never goes below this, so maximum
// distances of 100 m and more never cull.
constexpr std::int32_t kDistanceTermFloor = -10000;
constexpr float kDefaultRefDistance = 5.0f;
constexpr float kDefaultMaxDistance = 50.0f;
constexpr float kVoiceRollOff = 0.5f;
constexpr std::int32_t kStopEmitters = 5;
constexpr std::int32_t kCampaignVoiceGroup = 8;
constexpr std::int32_t kBarkGroup = 9;
constexpr std::uint32_t kVoiceBits = 0x1FF;

enum EventType : std::int8_t { kRandom = 0, kPlaylist = 1, kPlaylistRandom = 2 };
enum CooldownType : std::int32_t { kCooldownTime = 0, kCooldownPlays = 1 };

// SetTimeScale rescales the playing emitters of the same two groups; the two lists must agree, or
// a sound would start at one speed and be rescaled as if it had another.
bool IsTimeScaledGroup(std::int32_t group) { return group == 2 || group == 5; }

// The range test comes before the shift because GroupOf answers -1 for an unknown sound, and
// shifting by a negative count is undefined.
bool IsVoiceGroup(std::int32_t group)
{
    return group >= 0 && group < 32 && (SoundManagerTymp::kThirdGroupsMask & (1u << group)) != 0;
}

std::int32_t CountVoices(std::uint32_t mask)
{
    std::int32_t count = 0;
    // Each pass clears the lowest set bit: 1011 becomes 1010, 1000, then 0, which counts 3 voices.
    for (std::uint32_t bits = mask & kVoiceBits; bits; bits &= bits - 1)
        ++count;
    return count;
}

} // namespace

void SoundManagerTymp::LogBadId(const char* operation, std::int32_t id)
{
    AKLogger::Log(AKLP_GENERAL, 3, "Error in : SoundManagerTymp::%s(int id = %d). Invalid index\n", operation, id);
}

bool SoundManagerTymp::IsMultiplayerMatch()
{
    const GameServices* services = GameServices::Get();
    return services && services->IsMultiplayer();
}

std::int32_t SoundManagerTymp::GroupOf(std::int32_t soundId) const
{
    const SoundRecord* sound = GetSound(soundId);
    return sound ? sound->group : -1;
}

// A reverb sound falls back to the filter bus when there is no reverb bus. Null means that no bus
// is named for the emitter.
const char* SoundManagerTymp::BusFor(const SoundRecord& sound, bool reverbBus, bool filterBus)
{
    if (sound.sendToReverb) {
        if (reverbBus)
            return "AUX2";
        return filterBus ? "AUX1" : nullptr;
    }
    return IsTimeScaledGroup(sound.group) && filterBus ? "AUX1" : nullptr;
}

void SoundManagerTymp::ShuffleMembers(std::int32_t* members, std::int32_t count, bool repeatRule)
{
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        // With the repeat rule the first draw leaves out the last member, the one just played when
        // PlayEvent has walked the whole list, so it cannot come twice in a row. With 3 members
        // the first draw is over slots 0 and 1. With 1 member the loop does not run, so the span
        // is never 0.
        const std::int32_t span = repeatRule && i == 0 ? count - 1 : count - i;
        const std::int32_t j = i + GameRandom::Next() % span;
        if (j != i)
            std::swap(members[i], members[j]);
    }
}

std::int32_t SoundManagerTymp::ChooseVoiceVariant(std::int32_t eventIndex)
{
    // Events outside the voice range pass through unchanged. Inside it, the index names the first
    // of a run with one event for each voice.
    if (eventIndex < kFirstVoiceEvent || eventIndex > kLastVoiceVariantEvent)
        return eventIndex;
    // Keeps the remainder below from dividing by 0; with no voices selected the request turns into
    // event 0.
    if (m_voiceCount == 0)
        return 0;
    // Draws a rank among the selected voices, not a voice number. With mask 10110 there are 3
    // voices, and rank 1 skips voice 1 and lands on voice 2, giving eventIndex + 2.
    std::int32_t wanted = GameRandom::Next() % m_voiceCount;
    for (std::int32_t voice = 0; voice < kVoices; ++voice) {
        if (!(m_voiceMask & (1u << voice)))
            continue;
        if (wanted-- == 0)
            return eventIndex + voice;
    }
    return eventIndex;
}

// Chooses a member for PlaySoundEx and moves the event's cursor. Returns false with member at -1
// when the event is empty, its type is unknown or its play-count cooldown skips this request.
bool SoundManagerTymp::PickEventMember(EventRecord& event, std::int32_t& member)
{
    member = -1;
    if (event.count <= 0 || !event.members)
        return false;
    // PlayEvent leaves the cursor one past its last play; a choice here starts
    // again from the front rather than read past the list.
    if (event.position < 0 || event.position >= event.count)
        event.position = 0;
    switch (event.type) {
    case kRandom: {
        const std::int32_t history = event.history;
        // Draws from the slots after the history: 5 members with a history of 2 give slots 2 to 4.
        // The history must be smaller than the count, or the remainder has no valid divisor.
        const std::int32_t r = GameRandom::Next() % (event.count - history) + history;
        if (history < 1) {
            member = event.members[r];
        } else {
            // The first history slots hold the most recent choices, which the
            // draw above leaves out.
            std::swap(event.members[r], event.members[event.position]);
            member = event.members[event.position];
            // The cursor circles through the history slots, so the oldest choice is the next to be
            // replaced. From A B C D E with history 2, drawing slot 3 plays D and leaves D B C A
            // E; the next choice goes into slot 1 and D cannot be drawn.
            if (history > 1)
                event.position = (event.position + 1) % history;
        }
        if (event.cooldownType == kCooldownPlays && event.cooldownValue > 0) {
            // Lets one request in cooldownValue through: with 3, the requests counted 0, 3 and 6
            // play. The counter also moves on skipped requests, and the swap above has already
            // been made by then.
            if (event.playCounter++ % event.cooldownValue != 0) {
                member = -1;
                return false;
            }
        }
        return true;
    }
    // Both playlist types walk the list in its present order and wrap at the end; the shuffling is
    // done in PlayEvent.
    case kPlaylist:
    case kPlaylistRandom:
        member = event.members[event.position];
        event.position = (event.position + 1) % event.count;
        return true;
    default:
        return false;
    }
}

// Resolves an event id to a sound, culls by distance, then loads, prepares an emitter and starts
// it. An event played this way goes through PickEventMember and so skips the chance, delay,
// millisecond cooldown and one-at-a-time rule of PlayEvent. Returns 1 when the sound was started
// and -1 when it was not.
std::int32_t SoundManagerTymp::PlaySoundEx(std::int32_t id, const float* position, bool loop, float gain, float pitch,
                                           std::int32_t fadeInMs, bool highPriority, tymp::EmitterHandle* emitter,
                                           std::int32_t driverParam, float refDistance, float maxDistance,
                                           zanith::scene::ISceneNode* follow, std::int32_t bank,
                                           SceneEntity* lipSyncTarget)
{
    if (m_soundDisabled)
        return -1;
    if (id >= m_soundCount) {
        const std::int32_t eventIndex = ChooseVoiceVariant(id - m_soundCount);
        if (!GetEvent(eventIndex)) {
            LogBadId("PlaySoundEx", m_soundCount + eventIndex);
            return -1;
        }
        std::int32_t member = -1;
        if (!PickEventMember(m_events[static_cast<std::size_t>(eventIndex)], member))
            return -1;
        // From here on the id is a sound's, and the check below also covers a member that names no
        // sound.
        id = member;
    }
    if (!GetSound(id)) {
        LogBadId("PlaySoundEx", id);
        return -1;
    }
    SoundRecord& sound = m_sounds[static_cast<std::size_t>(id)];
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();

    // Declared outside the block because position points at it until the coordinates are converted
    // below.
    float followed[3];
    if (follow) {
        const zanith::core::vector3df at = follow->getAbsolutePosition();
        followed[0] = at.X;
        followed[1] = at.Y;
        followed[2] = at.Z;
        position = followed;
    }

    std::int32_t priority = highPriority ? kHighPriority : sound.priority * kPriorityStep;
    float at[3] = {};
    if (position) {
        for (int i = 0; i < 3; ++i)
            at[i] = position[i] * kSoundManagerPlayToMetres;
        float listener[3] = {};
        engine->GetListenerPosition(&listener[0], &listener[1], &listener[2]);
        const float dx = at[0] - listener[0];
        const float dy = at[1] - listener[1];
        const float dz = at[2] - listener[2];
        // The term is the negative squared distance in metres. At 30 m it is -900, so a sound of
        // priority 3 gets 29100.
        const std::int32_t term =
            std::max(tymp::fixed::ToInt(-static_cast<double>(dx * dx + dy * dy + dz * dz)), kDistanceTermFloor);
        if (!highPriority)
            priority += term;
        if (refDistance == -1.0f)
            refDistance = kDefaultRefDistance;
        if (maxDistance == -1.0f)
            maxDistance = sound.maxDistance ? static_cast<float>(sound.maxDistance) : kDefaultMaxDistance;
        // Compares squares, so no root is needed: with a maximum of 50 m the limit is 2500, and a
        // sound 60 m away (3600) is dropped. Voices play at any distance, while a high-priority
        // sound is still culled.
        if (static_cast<float>(-term) > maxDistance * maxDistance && !IsVoiceGroup(sound.group))
            return -1;
    }

    // Done after the culling, so a sound too far away is not loaded for nothing, and before the
    // emitter check, which compares the sound's data.
    if (!sound.data.IsValid())
        LoadSound(id, false);

    tymp::EmitterHandle played;
    // The caller's emitter is reused when it already plays from this sound's data. It then keeps
    // its bus and priority bank, and only its priority is brought up to date.
    if (emitter && emitter->IsValid() && engine->GetDataSource(*emitter) == sound.data) {
        played = *emitter;
        engine->SetPriority(played, priority);
    } else {
        EmitterParams params;
        if (driverParam > 0)
            params.driverSourceParam.bufferCount = driverParam;
        if (bank != -1)
            params.priorityBank = bank;
        params.priority = priority;
        params.busName = BusFor(sound, m_reverb != nullptr, m_filter != nullptr);
        played = engine->CreateEmitter(sound.data, params);
    }

    if (position) {
        engine->SetEmitterParameterFloat(played, 2, refDistance);
        engine->SetEmitterParameterFloat(played, 1, maxDistance);
        engine->SetEmitterParameterInt(played, 0, 0);
        engine->SetPosition(played, at[0], at[1], at[2]);
    } else {
        // Both branches set parameter 0, since a reused emitter may still hold the value from a
        // play of the other kind.
        engine->SetEmitterParameterInt(played, 0, 1);
    }
    // The pause bookkeeping and SetTimeScale read this id back from the emitter to find its sound
    // and group, so it must be the resolved sound and not the event.
    const EmitterUserInfo info{id, nullptr};
    engine->SetUserInfo(played, &info);
    // SetTimeScale changes emitters that exist when it is called; a new one has to start at the
    // current scale. At scale 0.5 a pitch of 1.0 becomes 0.5.
    if (IsTimeScaledGroup(sound.group))
        pitch *= m_timeScale;
    if (IsVoiceGroup(sound.group) && !IsMultiplayerMatch())
        engine->SetEmitterParameterFloat(played, 3, kVoiceRollOff);
    engine->SetPitch(played, pitch);
    engine->SetGain(played, gain * sound.baseGain);
    // A sound the pack marks as looping loops whatever the caller asked.
    loop = loop || sound.packLoop != 0;
    engine->Play(played, loop, static_cast<float>(fadeInMs) * 0.001f);
    engine->SetKillOnResume(played, sound.killOnResume != 0);

    sound.looping = loop;
    // Together with the looping flag, this is what IsPlaying goes by; 0 stands for stopped.
    sound.startTime = m_clock;

    if (emitter)
        *emitter = played;
    // The entry stays until UpdateFollowedEmitters finds that the emitter no longer plays or has
    // no node.
    if (follow)
        m_followed.push_back(FollowedEmitter{zanith::scene::ISceneNode::Ptr(follow), played});
    StartScript(id, played, lipSyncTarget);
    return 1;
}

// Moves the cursor without playing. The next PlayEvent plays that member and then walks on to the
// end of the list before it shuffles.
void SoundManagerTymp::PickRandomGroupMember(std::int32_t eventId)
{
    const std::int32_t eventIndex = eventId - m_soundCount;
    if (!GetEvent(eventIndex)) {
        LogBadId("PickRandomGroupMember", eventId);
        return;
    }
    EventRecord& event = m_events[static_cast<std::size_t>(eventIndex)];
    if (event.count > 0)
        event.position = GameRandom::Next() % event.count;
}

// Applies chance and delay first, then the one-at-a-time rule, the cooldown and the choice of
// member. A result of 1 does not prove that a sound started: a queued event and one still in its
// cooldown answer 1 as well.
std::int32_t SoundManagerTymp::PlayEvent(std::int32_t eventId, const float* position, bool immediate)
{
    const std::int32_t eventIndex = ChooseVoiceVariant(eventId - m_soundCount);
    if (!GetEvent(eventIndex)) {
        LogBadId("PlayEvent", m_soundCount + eventIndex);
        return 0;
    }
    EventRecord& event = m_events[static_cast<std::size_t>(eventIndex)];
    if (event.count <= 0 || !event.members)
        return 0;

    // PlayDueDelayedEvents passes true here, so a queued event is not put to the chance again or
    // queued a second time.
    if (!immediate) {
        // The draw is 0 to 99, so a chance of 100 passes every time and 0 not once.
        if (GameRandom::Next() % 100 >= event.chance)
            return 0;
        if (event.delay != 0) {
            // The spread is drawn over the unsigned difference, so that a
            // spread end below the delay can make the event due at once; an
            // end equal to the delay has no spread.
            std::uint32_t spread = 0;
            if (event.delaySpreadEnd != -1 && event.delaySpreadEnd != event.delay) {
                const std::uint32_t span =
                    static_cast<std::uint32_t>(event.delaySpreadEnd) - static_cast<std::uint32_t>(event.delay);
                // The spread shortens the delay: with a delay of 1000 and an end of 1500 it is 0
                // to 499, so the event falls due 501 to 1000 ms from now.
                spread = static_cast<std::uint32_t>(GameRandom::Next()) % span;
            }
            // Held at 0 rather than wrapped, so that a due time in the past
            // plays at the next update.
            const std::int64_t due = static_cast<std::int64_t>(m_clock) + event.delay - spread;
            // Queues the id as the caller gave it, so a voice event draws its voice again when it
            // is due. The position is not kept; the event then plays without one.
            m_delayed.push_back(DelayedEvent{eventId, static_cast<std::uint32_t>(std::clamp<std::int64_t>(
                                                          due, 0, static_cast<std::int64_t>(UINT32_MAX)))});
            return 1;
        }
    }

    if (IsEventSoundPlaying())
        return 0;
    // The end of the cooldown still counts as inside it: after a play at 5000 with 3000 ms, a
    // request at 8000 is held back and one at 8001 plays. The times are on the game clock, so the
    // time scale stretches them.
    if (event.lastPlay + static_cast<std::uint32_t>(event.cooldownMs) >= m_clock)
        return 1;
    if (event.position >= event.count || event.position < 0) {
        ShuffleMembers(event.members, event.count, true);
        event.position = 0;
    }
    const std::int32_t member = event.members[event.position];
    // Refused before the cursor moves, so the line is kept for the next request.
    if (GroupOf(member) == kCampaignVoiceGroup && (IsMultiplayerMatch() || m_voicesMuted))
        return 0;
    PlaySoundEx(member, position, false, 1.0f, 1.0f, 0, false, nullptr, -1, -1.0f, -1.0f, nullptr, -1, nullptr);
    // These three are updated whatever PlaySoundEx answered, so a play culled by distance also
    // uses up its member and starts the cooldown.
    m_lastEventSound = member;
    ++event.position;
    event.lastPlay = m_clock;
    return 1;
}

// The test for a negative id keeps IsPlaying from logging an error before the first event has
// played.
bool SoundManagerTymp::IsEventSoundPlaying() { return m_lastEventSound >= 0 && IsPlaying(m_lastEventSound, 0); }

void SoundManagerTymp::StopLastEventSound()
{
    if (IsEventSoundPlaying())
        StopSound(m_lastEventSound, 0);
}

void SoundManagerTymp::StopSound(std::int32_t id, std::int32_t fadeMs)
{
    // An event stops those of its members that are playing. An id past the last event finds no
    // record and ends in the error below.
    if (const EventRecord* event = id >= m_soundCount ? GetEvent(id - m_soundCount) : nullptr) {
        for (std::int32_t i = 0; i < event->count; ++i)
            if (IsPlaying(event->members[i], 0))
                StopSound(event->members[i], fadeMs);
        return;
    }
    if (!GetSound(id)) {
        LogBadId("StopSound", id);
        return;
    }
    SoundRecord& sound = m_sounds[static_cast<std::size_t>(id)];
    // Cleared before the fade, so IsPlaying answers false at once and a resume does not bring the
    // start time back.
    sound.startTime = 0;
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    tymp::EmitterHandle emitters[kStopEmitters];
    const std::int32_t count = engine->GetEmitters(sound.data, emitters, kStopEmitters);
    for (std::int32_t i = 0; i < count && i < kStopEmitters; ++i)
        engine->Stop(emitters[i], static_cast<float>(fadeMs) * 0.001f);
}

bool SoundManagerTymp::IsPlaying(std::int32_t id, std::int32_t)
{
    if (const EventRecord* event = id >= m_soundCount ? GetEvent(id - m_soundCount) : nullptr) {
        // Members without a sound record are passed over here, which spares the error log of the
        // nested call.
        for (std::int32_t i = 0; i < event->count; ++i)
            if (GetSound(event->members[i]) && IsPlaying(event->members[i], 0))
                return true;
        return false;
    }
    const SoundRecord* sound = GetSound(id);
    if (!sound) {
        LogBadId("IsPlaying", id);
        return false;
    }
    // The engine is not asked: a looping sound plays until it is stopped
    // here, a one-shot until its length has passed on the clock.
    return sound->startTime != 0 &&
           (sound->looping || m_clock < sound->startTime + static_cast<std::uint32_t>(sound->duration));
}

std::int32_t SoundManagerTymp::GetPlayTime(std::int32_t soundId)
{
    const SoundRecord* sound = GetSound(soundId);
    if (!sound) {
        LogBadId("GetPlayTime", soundId);
        return SoundManager::GetPlayTime(soundId);
    }
    // Holds for a playing sound; after a stop startTime is 0 and the result is the whole clock.
    // Time spent paused is left out once ResumePausedSounds has moved the start time.
    return static_cast<std::int32_t>(m_clock - sound->startTime);
}

std::int32_t SoundManagerTymp::GetDuration(std::int32_t soundId)
{
    const SoundRecord* sound = GetSound(soundId);
    if (!sound) {
        LogBadId("GetDuration", soundId);
        return SoundManager::GetDuration(soundId);
    }
    return sound->duration;
}

void SoundManagerTymp::LoadPreloadSounds()
{
    // Kind 4 is among the kinds that UnloadLevelSounds releases, so these sounds need loading
    // again after it.
    for (std::int32_t i = 0; i < m_soundCount; ++i)
        if (m_sounds[static_cast<std::size_t>(i)].kind == 4)
            LoadSound(i, false);
}

void SoundManagerTymp::UnloadLevelSounds()
{
    // Dropping the handle is enough for a later play, because PlaySoundEx loads a sound whose data
    // is not valid.
    for (SoundRecord& sound : m_sounds)
        if (sound.kind >= 2 && sound.kind <= 6)
            sound.data = tymp::DataHandle();
    UnloadBarks();
    // A frame time of 0 runs the per-frame work without moving the clock.
    Update(0);
}

// Loads or releases the events of the given voices, barks or campaign lines. The mask is added to
// the selected voices even when unloading, so a caller that wants them gone must clear it
// afterwards, as UnloadBarks does.
void SoundManagerTymp::LoadVoiceSets(std::uint32_t voiceMask, bool barks, bool unload)
{
    m_voiceMask |= voiceMask;
    m_voiceCount = CountVoices(m_voiceMask);
    const std::int32_t wantedGroup = barks ? kBarkGroup : kCampaignVoiceGroup;
    for (std::int32_t voice = 0; voice < kVoices; ++voice) {
        if (!(voiceMask & (1u << voice)))
            continue;
        // Voice events lie in runs of kVoices, so this stride visits the same voice in each run.
        for (std::int32_t e = kFirstVoiceEvent + voice; e <= kLastVoiceEvent && e < m_eventCount; e += kVoices) {
            const EventRecord& event = m_events[static_cast<std::size_t>(e)];
            // The first member's group stands for the whole event. Shuffling can put any member
            // first, so all members of an event must share one group.
            if (event.count <= 0 || !event.members || GroupOf(event.members[0]) != wantedGroup)
                continue;
            for (std::int32_t i = 0; i < event.count; ++i) {
                if (!unload)
                    LoadSound(event.members[i], true);
                else if (GetSound(event.members[i]))
                    m_sounds[static_cast<std::size_t>(event.members[i])].data = tymp::DataHandle();
            }
        }
    }
    if (unload)
        Update(0);
}

void SoundManagerTymp::UnloadBarks()
{
    // Must come before the mask is cleared, since the mask tells which voices to release. Events
    // outside the bark group keep their data.
    LoadVoiceSets(m_voiceMask, true, true);
    m_voiceMask = 0;
    m_voiceCount = 0;
}

void SoundManagerTymp::SetVoiceMask(std::uint32_t voiceMask)
{
    if (voiceMask == m_voiceMask)
        return;
    // Clears the old mask first, because LoadVoiceSets adds to it: going from 0011 to 0100 without
    // this would leave 0111, and ChooseVoiceVariant would still pick the old voices.
    UnloadBarks();
    LoadVoiceSets(voiceMask, false, false);
}

// Shares its mask with SetVoiceMask, so the voices in use are those set last by either of the two.
void SoundManagerTymp::SetBarksMask(std::uint32_t voiceMask)
{
    if (voiceMask == m_voiceMask)
        return;
    UnloadBarks();
    LoadVoiceSets(voiceMask, true, false);
}
