#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "support/RecordingSoundManager.h"
#include "support/SilentAudioOutput.h"
#include "tymp_engine.h"

namespace gametest {

// The audio engine on its silent output without threads while it lives, with
// one short sound in memory: emitters of it made playing, paused or stopped
// keep that state (nothing advances it). Plays of the sound manager that are
// given an emitter handle get such a playing emitter, and their sound id is
// remembered for that handle. Handles that tests keep go before the scope.
class AudioEngineScope
{
public:
    AudioEngineScope()
    {
        m_engine = tymp::TympEngine::GetTympEngine();
        m_engine->Initialize();
        m_format = TrackParams{1, 8000, 16, 8000};
        m_samples.assign(16000, 0);
        tymp::MemoryBufferParams params;
        params.data = m_samples.data();
        params.size = static_cast<std::int32_t>(m_samples.size());
        m_data = m_engine->LoadDataSource(0, &params, 0, &m_format, 0);
        gametest::RecordingSoundManager* sound = &gametest::RecordingSoundManager::Get();
        sound->emitterMaker = &MakeFor;
        sound->emitterMakerData = this;
    }
    ~AudioEngineScope()
    {
        gametest::RecordingSoundManager* sound = &gametest::RecordingSoundManager::Get();
        sound->emitterMaker = nullptr;
        sound->emitterMakerData = nullptr;
        sound->plays.clear();
        m_made.clear();
        m_data = tymp::DataHandle();
        tymp::TympEngine::DestroyTympEngine();
    }
    AudioEngineScope(const AudioEngineScope&) = delete;
    AudioEngineScope& operator=(const AudioEngineScope&) = delete;

    tymp::TympEngine* Engine() const { return m_engine; }
    // A new emitter of the sound, playing.
    void MakePlaying(tymp::EmitterHandle& handle)
    {
        handle = m_engine->CreateEmitter(m_data, EmitterParams());
        m_engine->Play(handle);
    }
    bool IsPlaying(const tymp::EmitterHandle& handle) const { return m_engine->IsPlaying(handle); }
    // Stopped at once, as a sound that came to its end.
    void End(const tymp::EmitterHandle& handle) { m_engine->Stop(handle, 0.0f); }
    // The sound id last played on the handle, -1 for none.
    std::int32_t SoundOf(const tymp::EmitterHandle& handle) const
    {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
            if (it->first == handle)
                return it->second;
        return -1;
    }

private:
    static void MakeFor(std::int32_t soundId, tymp::EmitterHandle* handle, void* data)
    {
        auto* self = static_cast<AudioEngineScope*>(data);
        self->MakePlaying(*handle);
        self->m_made.emplace_back(*handle, soundId);
    }

    SilentAudioOutput m_output;
    tymp::TympEngine* m_engine = nullptr;
    TrackParams m_format;
    std::vector<std::uint8_t> m_samples;
    tymp::DataHandle m_data;
    std::vector<std::pair<tymp::EmitterHandle, std::int32_t>> m_made;
};

} // namespace gametest
