#pragma once

#include <cstdint>

#include "objects/GameObject.h"

namespace Structs {
class AmbientSound;
}

// A world sound placed in the level (type id 20): wind, machinery, birds.
// Each frame it hands itself to the sound manager when the listener enters
// its audible ring and takes itself back when the listener leaves; the sound
// manager plays, repeats and attenuates it from the record.
class AmbientSound : public GameObject
{
public:
    // The World's updates before the listener is in place.
    static constexpr std::int32_t kSettleUpdates = 10;
    // Debug circles are drawn with radius x 10 segments, at most this many.
    static constexpr std::int32_t kMaxCircleSegments = 2048;

    AmbientSound(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    ~AmbientSound() override;
    // Registers the kind with the object factory for its type id.
    static void Register();

    void Load(DataStream* stream) override;
    Structs::GameObjectBasic* GetDescriptor() override { return m_record; }
    // The ring test and, with the debug drawing flag, the debug lines; the
    // object runs no automaton and does not move.
    void Update(std::int32_t dt) override;
    // An ambient sound accepts no script action.
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override {}

    const Structs::AmbientSound& GetRecord() const;
    // Whether the listener's truncated squared distance (sound-engine units)
    // lies in the ring. A negative outer radius sets no outer limit.
    bool IsInRing(float distanceSq) const;

    bool m_playing = false;

private:
    // A circle of radius (sound-engine units) around the object.
    void DrawCircle(float radius, std::uint32_t colour);

    bool m_segmentsCapLogged = false;
};
