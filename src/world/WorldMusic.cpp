// Level music, its states by name, and the world's own sounds.
#include "world/World.h"

#include <cstring>

#include "Memory/CustomAlloc.h"
#include "records/RoomDescriptor.h"
#include "characters/CharacterManager.h"
#include "shell/Gameplay.h"
#include "multiplayer/WorldSynchronizer.h"
#include "sound/SoundManager.h"
#include "tymp_engine.h"

namespace {

constexpr float kStopMusicFade = 2.0f;
constexpr float kEndMusicFade = 0.5f;
constexpr std::int32_t kStateLowAction = 1;
constexpr std::int32_t kStateHighAction = 2;
// More characters than this in combat raise the music to high action.
constexpr std::int32_t kCombatForHighAction = 2;
constexpr std::int32_t kSuccessSound = 13;
constexpr std::int32_t kFailureSound = 12;
constexpr std::int32_t kBombSounds[] = {59, 7777, 7813};

tymp::TympEngine* Engine() { return tymp::TympEngine::GetTympEngine(); }

// A 2D sound on the emitter at full volume and pitch.
void PlayOn(tymp::EmitterHandle* emitter, std::int32_t soundId, std::int32_t fade)
{
    if (SoundManager* sound = SoundManager::s_instance)
        sound->PlaySoundEx(soundId, nullptr, false, 1.0f, 1.0f, fade, false, emitter, -1, -1.0f, -1.0f, nullptr, -1,
                           nullptr);
}

} // namespace

// Either the world or Gameplay reporting multiplayer is enough; UpdateMusic then leaves out its
// combat count and StartMusic doesn't restart a playing track.
bool World::IsMultiplayerMusic() const
{
    const Gameplay* game = Gameplay::s_instance;
    return IsMultiplayer() || (game && game->IsMultiplayer());
}

const char* World::GetMusicStateName(std::int32_t state)
{
    // An id without a name gets an empty entry.
    const char* name = m_musicStateNames[state];
    return name ? name : "";
}

// Starts m_currentMusicId in the pending state. An id of -1 means no music, so it stops the track
// instead.
void World::StartMusic(bool keepState, std::int32_t fade)
{
    if (m_currentMusicId == -1) {
        StopMusic();
        return;
    }
    Gameplay* game = Gameplay::s_instance;
    if (!game)
        return;
    tymp::TympEngine* engine = Engine();
    if (engine->IsPlaying(game->m_levelMusicEmitter)) {
        // In multiplayer the playing track goes on, and UpdateMusic later applies a changed state
        // to it.
        if (IsMultiplayerMusic())
            return;
        // StopMusic empties the emitter handle, so the nested call finds nothing playing and goes
        // straight to the start; the recursion is one level deep.
        StopMusic();
        StartMusic(false, 0);
        return;
    }
    if (m_pendingMusicState == -1)
        m_pendingMusicState = kStateLowAction;
    m_currentMusicState = m_pendingMusicState;
    PlayOn(&game->m_levelMusicEmitter, m_currentMusicId, fade);
    // With keepState the engine isn't told the state, although m_currentMusicState has already
    // been updated.
    if (!keepState)
        engine->SetInteractiveMusicState(game->m_levelMusicEmitter, GetMusicStateName(m_currentMusicState));
    // While end music is sounding, the level track starts paused; StopEndMusic or UpdateMusic
    // resumes it.
    if (m_musicFading && engine->IsPlaying(game->m_endMusicEmitter))
        engine->Pause(game->m_levelMusicEmitter);
}

void World::PlayMusic(std::int32_t soundId, std::int32_t fade)
{
    if (soundId == m_currentMusicId)
        return;
    // Has to come before StartMusic, which in multiplayer would return early on finding the old
    // track still playing.
    StopMusic();
    m_currentMusicId = soundId;
    StartMusic(false, fade);
}

void World::RestoreLevelMusic() { PlayMusic(m_levelMusicId, 0); }

void World::StopMusic()
{
    Gameplay* game = Gameplay::s_instance;
    if (!game || !Engine()->IsPlaying(game->m_levelMusicEmitter))
        return;
    Engine()->Stop(game->m_levelMusicEmitter, kStopMusicFade);
    // The old sound may still be fading for two seconds; a fresh handle separates it from the next
    // track.
    game->m_levelMusicEmitter = tymp::EmitterHandle();
}

void World::PauseMusic()
{
    Gameplay* game = Gameplay::s_instance;
    if (game && Engine()->IsPlaying(game->m_levelMusicEmitter))
        Engine()->Pause(game->m_levelMusicEmitter);
}

// The level track is paused, not stopped, so its handle stays usable for resuming. m_musicFading
// marks this time for StartMusic and UpdateMusic.
void World::PlayEndMusic(std::int32_t soundId)
{
    Gameplay* game = Gameplay::s_instance;
    if (!game)
        return;
    tymp::TympEngine* engine = Engine();
    if (engine->IsPlaying(game->m_endMusicEmitter))
        engine->Stop(game->m_endMusicEmitter, kEndMusicFade);
    m_musicFading = true;
    engine->Pause(game->m_levelMusicEmitter, kEndMusicFade);
    PlayOn(&game->m_endMusicEmitter, soundId, 0);
}

// Ends the end music early. When it runs out by itself, UpdateMusic does the same clean-up and
// resumes the level track.
void World::StopEndMusic()
{
    Gameplay* game = Gameplay::s_instance;
    if (!game)
        return;
    Engine()->Stop(game->m_endMusicEmitter, kEndMusicFade);
    game->m_endMusicEmitter = tymp::EmitterHandle();
    m_musicFading = false;
    Engine()->Resume(game->m_levelMusicEmitter, kEndMusicFade);
}

// First resumes the level track if the end music has finished, then brings the playing state in
// line with the requested one.
void World::UpdateMusic()
{
    Gameplay* game = Gameplay::s_instance;
    tymp::TympEngine* engine = Engine();
    if (game && m_musicFading && !engine->IsPlaying(game->m_endMusicEmitter)) {
        m_musicFading = false;
        game->m_endMusicEmitter = tymp::EmitterHandle();
        engine->Resume(game->m_levelMusicEmitter, kEndMusicFade);
    }

    std::int32_t target = m_pendingMusicState;
    // Multiplayer takes the pending state as it is; the pause, failure and combat rules apply only
    // outside it.
    if (!IsMultiplayerMusic()) {
        if ((game && game->m_paused) || m_missionFailed)
            return;
        if (!m_musicStarted) {
            const std::int32_t inCombat = m_characterManager ? m_characterManager->GetAlertedCount() : 0;
            // The two thresholds differ so that the music doesn't flicker: three alerted
            // characters raise it to high action, and it drops only when none is left. With one or
            // two, the state stays as it was.
            if (m_currentMusicState == kStateHighAction && inCombat < 1)
                m_pendingMusicState = kStateLowAction;
            else if (m_currentMusicState != kStateHighAction && inCombat > kCombatForHighAction)
                m_pendingMusicState = kStateHighAction;
            target = m_pendingMusicState;
        }
    }
    if (target == m_currentMusicState)
        return;
    m_currentMusicState = target;
    // A pending state of -1 is recorded above but not sent, since it stands for no choice.
    if (m_pendingMusicState != -1 && game)
        engine->SetInteractiveMusicState(game->m_levelMusicEmitter, GetMusicStateName(target));
}

// The world has one emitter for its own sounds, so a request made while it is busy is dropped, not
// queued.
void World::PlayWorldSound(std::int32_t soundId, std::int32_t arg)
{
    if (!Engine()->IsPlaying(m_emitter))
        PlayOn(&m_emitter, soundId, 0);
}

void World::PlayResultSound()
{
    m_promptActive = false;
    // A result still at -1 is settled as 0, which plays the failure sound; only 1 plays success.
    if (m_promptResult == -1)
        m_promptResult = 0;
    PlayOn(nullptr, m_promptResult == 1 ? kSuccessSound : kFailureSound, 0);
}

void World::StopBombSounds()
{
    if (SoundManager* sounds = SoundManager::s_instance)
        for (std::int32_t sound : kBombSounds)
            sounds->StopSound(sound, 0);
    if (Gameplay::s_instance && Gameplay::s_instance->m_synchronizer)
        Gameplay::s_instance->m_synchronizer->StopSabotageDeviceSounds();
}

// Unlike the music, which fades out, the world's own sound is cut off at once.
void World::StopLevelSounds()
{
    StopMusic();
    if (Engine()->IsPlaying(m_emitter))
        Engine()->Stop(m_emitter, 0.0f);
    m_emitter = tymp::EmitterHandle();
}

// The id is a hash of the name, multiplied by 31 before each character is added: "ab" gives 97 *
// 31 + 98 = 3105. The name is stored under its id so that GetMusicStateName can turn it back into
// text.
std::int32_t World::GetMusicStateId(const char* name)
{
    if (!name)
        return 0;
    // 32-bit two's complement: the sum wraps in unsigned arithmetic.
    std::uint32_t hash = 0;
    // The cast through signed char sign-extends bytes above 127, so ids don't depend on whether
    // plain char is signed on the platform.
    for (const char* c = name; *c != '\0'; ++c)
        hash = hash * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
    const auto id = static_cast<std::int32_t>(hash);
    if (m_musicStateNames.find(id) == m_musicStateNames.end()) {
        // A copy is kept, so the caller's string needn't outlive the call; later calls with the
        // same name allocate nothing.
        m_musicStateNames[id] = CopyStateName(name);
    }
    return id;
}

char* World::CopyStateName(const char* name)
{
    // The extra byte is for the terminating zero, which memcpy copies along.
    const std::size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(CustomAlloc(size));
    std::memcpy(copy, name, size);
    return copy;
}

std::int32_t World::GetRoomReverb() const
{
    const Structs::RoomDescriptor* settings = m_currentRoomSettings;
    if (!settings)
        return -1;
    const std::int32_t reverb = settings->GetField(Structs::RoomDescriptor::kReverb);
    if (reverb >= 0 && reverb <= 3)
        return reverb;
    // Only -1 falls through to the sun level; any other value outside 0 to 3 gives no reverb
    // preset.
    if (reverb != -1)
        return -1;
    // No preset of its own: a dark room is small, a sunlit one exterior.
    switch (settings->GetField(Structs::RoomDescriptor::kSunLevel)) {
    case 0:
        return 0;
    case 100:
        return 3;
    default:
        return -1;
    }
}

void World::SetMusicState(const char* name)
{
    // Set before StartMusic, which reads the pending state when it starts the track.
    m_pendingMusicState = GetMusicStateId(name);
    StartMusic(false, 0);
}

void World::ChangeMusic(std::int32_t soundId, const char* name)
{
    // If soundId is already current, PlayMusic returns at once and only this request remains, for
    // UpdateMusic to act on.
    m_pendingMusicState = GetMusicStateId(name);
    PlayMusic(soundId, 0);
}
