#pragma once

// The level kit's sounds: ambient sounds over whole ambient-sound records in
// a World, with the audio engine's listener placed by tests. Part of the
// level kit (LevelKit.h); the audio engine with emitters that tests make
// playing is AudioEngineScope.h.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects/AmbientSound.h"
#include "contentkit/ObjectRecordWriter.h"
#include "records/AmbientSound.h"
#include "support/LevelKitObjects.h"
#include "support/SilentAudioOutput.h"
#include "tymp_engine.h"

namespace gametest {

// The ambient sound's own fields (distances in game units), written by the
// content kit's writer; the kit's sounds loop within 1000 units of sound 7.
struct AmbientSoundFields : contentkit::AmbientSoundFields
{
    AmbientSoundFields()
    {
        attenuationDistance = 500;
        outerRadius = 1000;
        priority = 1;
        soundId = 7;
    }
};

inline Bytes BuildAmbientSoundRecord(const AmbientSoundFields& s, BasicFields basic = {})
{
    basic.type = 20;
    return RecordBytes().Raw(BuildBasicRecord(basic)).Raw(contentkit::BuildAmbientSoundFields(s)).Get();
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
