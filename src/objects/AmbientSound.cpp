/*
 * Switches a placed sound on and off by the listener's distance. Loading requests the sound named
 * in the record; after that, each update measures the distance in sound-engine units, tests it
 * against the ring and tells the sound manager only when the answer changes. m_playing remembers
 * the last answer. With debug drawing on, the same update also marks the object and draws its
 * radii.
 */
#include "objects/AmbientSound.h"

#include <cmath>

#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "records/AmbientSound.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "sound/SoundManager.h"
#include "tymp_engine.h"
#include "world/World.h"

namespace {

// Game units per sound-engine unit.
constexpr float kToSound = 0.01f;
// Measured both up and down from the object, so the mark is 40 game units tall.
constexpr float kMarkHeight = 20.0f;
constexpr float kAmbientSoundTwoPi = 6.28318530717959f;
constexpr std::uint32_t kColourMark = 0xFFFF0000;
constexpr std::uint32_t kColourOuter = 0xFF00FF00;
constexpr std::uint32_t kColourAttenuation = 0xFF0000FF;

} // namespace

void AmbientSound::Register()
{
    GameObjectManager::RegisterKind(kTypeAmbientSound, [](std::int32_t type, Structs::GameObjectBasic* record,
                                                          GameObject* owner, World* world) -> GameObject* {
        return new AmbientSound(type, record, owner, world);
    });
}

AmbientSound::AmbientSound(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
}

AmbientSound::~AmbientSound()
{
    // Done whatever m_playing says, so that the manager is not left with a pointer to a destroyed
    // object.
    if (SoundManager* sound = SoundManager::s_instance)
        sound->RemoveAmbientSound(this);
}

const Structs::AmbientSound& AmbientSound::GetRecord() const
{
    // The cast holds only if the object was created with a record of this kind.
    return *static_cast<const Structs::AmbientSound*>(m_record);
}

void AmbientSound::Load(DataStream* stream)
{
    GameObject::Load(stream);
    if (SoundManager* sound = SoundManager::s_instance)
        sound->LoadSound(GetRecord().soundId, false);
}

bool AmbientSound::IsInRing(float distanceSq) const
{
    const Structs::AmbientSound& record = GetRecord();
    const float inner = static_cast<float>(record.innerRadius) * kToSound;
    const float outer = static_cast<float>(record.outerRadius) * kToSound;
    if (distanceSq < inner * inner)
        return false;
    // The sign has to be tested on the record, because squaring loses it. With radii 200 and 1000
    // the limits are 4 and 100, both included.
    return record.outerRadius < 0 || distanceSq <= outer * outer;
}

void AmbientSound::Update(std::int32_t /*dt*/)
{
    if (!m_world || m_world->m_tickCount < kSettleUpdates)
        return;
    float listener[3] = {};
    tymp::TympEngine::GetTympEngine()->GetListenerPosition(&listener[0], &listener[1], &listener[2]);
    const float dx = listener[0] - m_position.X * kToSound;
    const float dy = listener[1] - m_position.Y * kToSound;
    const float dz = listener[2] - m_position.Z * kToSound;
    // Truncation widens the outer edge slightly: 100.9 becomes 100 and still passes a limit of
    // 100.
    const float distanceSq = std::trunc(dx * dx + dy * dy + dz * dz);
    const bool inRing = IsInRing(distanceSq);
    SoundManager* sound = SoundManager::s_instance;
    if (m_playing && !inRing) {
        if (sound)
            sound->RemoveAmbientSound(this);
        // Set even without a sound manager, so the flag follows the ring and not what is heard.
        m_playing = false;
    } else if (!m_playing && inRing) {
        if (sound)
            sound->AddAmbientSound(this);
        m_playing = true;
    }

    CustomSceneManager* scene = m_world->m_sceneManager;
    if (!Application::s_debugDrawing || !scene)
        return;
    scene->AddDebugLine(m_position - vector3df(0.0f, kMarkHeight, 0.0f), m_position + vector3df(0.0f, kMarkHeight, 0.0f),
                        kColourMark);
    // A negative outer radius, meaning no limit, draws nothing.
    DrawCircle(static_cast<float>(GetRecord().outerRadius) * kToSound, kColourOuter);
    DrawCircle(static_cast<float>(GetRecord().attenuationDistance) * kToSound, kColourAttenuation);
}

void AmbientSound::DrawCircle(float radius, std::uint32_t colour)
{
    const float wanted = radius * 10.0f;
    // Written as a negation so that NaN is refused along with negative values.
    if (!(wanted >= 0.0f))
        return;
    std::int32_t segments = kMaxCircleSegments;
    // Compared as floats before the cast, since converting a float too large for the integer is
    // undefined.
    if (wanted > static_cast<float>(kMaxCircleSegments)) {
        if (!m_segmentsCapLogged)
            AKLogger::Log(AKLP_GENERAL, 2, "Ambient sound %s: a debug circle of %.0f segments is drawn with %d\n",
                          GetName(), static_cast<double>(wanted), kMaxCircleSegments);
        m_segmentsCapLogged = true;
    } else {
        segments = static_cast<std::int32_t>(wanted);
    }
    // A radius below 0.1 gives no whole segment, and the step below would divide by zero.
    if (segments == 0)
        return;
    CustomSceneManager* scene = m_world->m_sceneManager;
    const float step = kAmbientSoundTwoPi / static_cast<float>(segments);
    // Back to game units, in which the position and the debug lines are given.
    const float reach = radius / kToSound;
    vector3df previous;
    // Runs one point past the segment count to close the circle: 4 segments take 5 points, the
    // last at the full turn.
    for (std::int32_t i = 0; i <= segments; ++i) {
        const float angle = static_cast<float>(i) * step;
        const vector3df point(m_position.X + std::sin(angle) * reach, m_position.Y,
                              m_position.Z + std::cos(angle) * reach);
        if (i > 0)
            scene->AddDebugLine(previous, point, colour);
        previous = point;
    }
}
