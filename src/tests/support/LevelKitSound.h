#pragma once

// The level kit's sounds: ambient sounds over whole ambient-sound records in
// a World, with the audio engine's listener placed by tests. Part of the
// level kit (LevelKit.h).

#include <cstdint>
#include <memory>
#include <string>

#include "objects/AmbientSound.h"
#include "records/AmbientSound.h"
#include "support/LevelKitObjects.h"
#include "tymp_engine.h"

namespace gametest {

// The ambient sound's own fields (distances in game units).
struct AmbientSoundFields
{
    std::int32_t attenuationDistance = 500;
    std::int32_t innerRadius = 0;
    std::int32_t outerRadius = 1000;
    std::int32_t priority = 1;
    std::int32_t repeatDelayMin = -1;
    std::int32_t repeatDelayMax = -1;
    std::int32_t soundId = 7;
};

inline Bytes BuildAmbientSoundRecord(const AmbientSoundFields& s, BasicFields basic = {})
{
    basic.type = 20;
    return RecordBytes()
        .Raw(BuildBasicRecord(basic))
        .Word(s.attenuationDistance)
        .Word(s.innerRadius)
        .Word(s.outerRadius)
        .Word(s.priority)
        .Word(s.repeatDelayMin)
        .Word(s.repeatDelayMax)
        .Word(s.soundId)
        .Get();
}

// An ambient sound of the World at the position (game units), loaded.
inline std::unique_ptr<AmbientSound> MakeAmbientSound(const AmbientSoundFields& fields, World* world,
                                                      const zanith::core::vector3df& position,
                                                      const std::string& name = "Wind")
{
    BasicFields basic;
    basic.name = name;
    std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(BuildAmbientSoundRecord(fields, basic));
    if (!record)
        return nullptr;
    auto sound = std::make_unique<AmbientSound>(20, record.release(), nullptr, world);
    sound->m_initialFlags = sound->m_flags = sound->m_record->flags;
    // Loading places the object at its record's position; tests place it here.
    sound->Load(nullptr);
    sound->m_position = position;
    return sound;
}

// Places the audio engine's listener (sound-engine units) while it lives,
// and puts it back at the origin.
class ListenerScope
{
public:
    ListenerScope() = default;
    ListenerScope(const ListenerScope&) = delete;
    ListenerScope& operator=(const ListenerScope&) = delete;
    ~ListenerScope() { Place(0.0f, 0.0f, 0.0f); }
    void Place(float x, float y, float z) { tymp::TympEngine::GetTympEngine()->SetListenerPosition(x, y, z); }
};

} // namespace gametest
