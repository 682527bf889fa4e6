#pragma once

// The sound manager over the audio engine's silent output without threads,
// started from tables that a test describes instead of a sound pack: each
// sound has a data source of its own (one second of silence in memory) in its
// engine group, so emitters keep the state they are given (nothing advances
// them). Events list their members; the engine knows groups 1 to G-1 under
// the top group 0 and priority banks 0 to 4.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/SoundManagerTymp.h"
#include "sound/SoundScript.h"
#include "support/SilentAudioOutput.h"
#include "tymp_engine.h"

namespace gametest {

struct TableSound
{
    std::int32_t group = 3;
    std::int32_t duration = 1000;
    std::int32_t kind = 0;
    std::int8_t priority = 1;
    std::uint16_t maxDistance = 0;
    bool sendToReverb = false;
    bool killOnResume = false;
    // The pack marks the sound as looping.
    bool packLoop = false;
    float baseGain = 1.0f;
    // An empty lip-sync script: a run starts with each play and ends at the
    // next update.
    bool script = false;
};

struct TableEvent
{
    std::vector<std::int32_t> members;
    std::int8_t type = 0;
    std::int8_t history = 0;
    std::int32_t delay = 0;
    std::int32_t delaySpreadEnd = -1;
    std::int32_t cooldownMs = 0;
    std::int8_t chance = 100;
    std::int32_t cooldownType = -1;
    std::int32_t cooldownValue = 0;
};

class SoundTableKit
{
public:
    static constexpr std::int32_t kGroups = 10;

    using Maker = std::unique_ptr<SoundManagerTymp> (*)(const SoundManagerTymp::ProfileSwitches& profile);

    // make: the manager of a test's own class (null: a SoundManagerTymp).
    explicit SoundTableKit(const SoundManagerTymp::ProfileSwitches& profile = {}, Maker make = nullptr)
    {
        Make(profile, make);
    }
    ~SoundTableKit()
    {
        manager.reset();
        tymp::TympEngine::DestroyTympEngine();
    }
    SoundTableKit(const SoundTableKit&) = delete;
    SoundTableKit& operator=(const SoundTableKit&) = delete;

    // Starts the manager with the sounds and events (event i is id
    // sounds.size() + i).
    void Start(const std::vector<TableSound>& sounds, const std::vector<TableEvent>& events = {})
    {
        std::vector<SoundManagerTymp::SoundRecord> records(sounds.size());
        m_samples.assign(sounds.size(), std::vector<std::int16_t>(8000, 0));
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            const TableSound& in = sounds[i];
            SoundManagerTymp::SoundRecord& out = records[i];
            tymp::MemoryBufferParams params;
            params.data = m_samples[i].data();
            params.size = static_cast<std::int32_t>(m_samples[i].size() * sizeof(std::int16_t));
            TrackParams format{1, 8000, 16, 8000};
            out.data = Engine()->LoadDataSource(0, &params, 0, &format, in.group);
            out.duration = in.duration;
            out.group = static_cast<std::int8_t>(in.group);
            out.kind = in.kind;
            out.priority = in.priority;
            out.maxDistance = in.maxDistance;
            out.sendToReverb = in.sendToReverb;
            out.killOnResume = in.killOnResume;
            out.packLoop = in.packLoop;
            out.baseGain = in.baseGain;
            if (in.script)
                out.script = new SoundScript();
            out.streamed = 1;
            out.format = 0;
        }
        std::vector<SoundManagerTymp::EventRecord> tables(events.size());
        for (std::size_t e = 0; e < events.size(); ++e) {
            const TableEvent& in = events[e];
            SoundManagerTymp::EventRecord& out = tables[e];
            out.count = static_cast<std::int32_t>(in.members.size());
            if (out.count > 0) {
                out.members = new std::int32_t[in.members.size()];
                std::copy(in.members.begin(), in.members.end(), out.members);
            }
            out.type = in.type;
            out.history = in.history;
            out.delay = in.delay;
            out.delaySpreadEnd = in.delaySpreadEnd;
            out.cooldownMs = in.cooldownMs;
            out.chance = in.chance;
            out.cooldownType = in.cooldownType;
            out.cooldownValue = in.cooldownValue;
        }
        manager->StartWithTables(std::move(records), std::move(tables), kGroups);
    }

    tymp::TympEngine* Engine() const { return tymp::TympEngine::GetTympEngine(); }
    // The emitters of a sound's data source (at most 8).
    std::vector<tymp::EmitterHandle> EmittersOf(std::int32_t soundId) const
    {
        tymp::EmitterHandle found[8];
        const std::int32_t n = Engine()->GetEmitters(manager->GetSound(soundId)->data, found, 8);
        return std::vector<tymp::EmitterHandle>(found, found + n);
    }
    // Plays the sound without position and hands back its emitter.
    tymp::EmitterHandle Play(std::int32_t soundId, bool loop = false)
    {
        tymp::EmitterHandle emitter;
        manager->PlaySoundEx(soundId, nullptr, loop, 1.0f, 1.0f, 0, false, &emitter, 0, -1.0f, -1.0f, nullptr, -1,
                             nullptr);
        return emitter;
    }

    SilentAudioOutput output;
    std::unique_ptr<SoundManagerTymp> manager;

private:
    void Make(const SoundManagerTymp::ProfileSwitches& profile, Maker make)
    {
        manager = make ? make(profile) : std::make_unique<SoundManagerTymp>(profile);
        for (std::int32_t g = 1; g < kGroups; ++g) {
            const std::string name = "g" + std::to_string(g);
            GroupDesc desc;
            desc.name = name.c_str();
            Engine()->AddGroup(desc);
        }
        // Priority banks 0 to 4 (ambient sounds play in bank 4), with room
        // for every emitter a test makes.
        PriorityBankDesc top;
        top.name = "default";
        top.maxPlaybacks = 256;
        Engine()->SetPriorityBank(0, top);
        for (std::int32_t b = 1; b <= 4; ++b) {
            const std::string name = "bank" + std::to_string(b);
            PriorityBankDesc bank = top;
            bank.name = name.c_str();
            Engine()->AddPriorityBank(bank);
        }
    }

    // Outlive the data sources over them: the manager goes first.
    std::vector<std::vector<std::int16_t>> m_samples;
};

} // namespace gametest
