// The glow curtains of a portal between rooms of different light levels:
// the darker side's colour fading in with the distance to the portal, and a
// glow over the enlarged doorway that grows as the doorway's centre is
// less occluded.
#include "level/CustomSceneManager.h"

#include <algorithm>

#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "records/RoomDescriptor.h"
#include "render/CurtainManager.h"
#include "level/SceneWorld.h"

using zanith::core::vector3df;

namespace {

constexpr float k_curtainStart = 500.0f;
constexpr float k_fadeRate = 0.000083333f;
constexpr float k_glowRate = 0.00022222222f;
constexpr float k_glowThreshold = 0.01f;
constexpr float k_glowSpread = 4.5f;

// Four colour components in vertex byte order; each stored as its low byte.
std::uint32_t Colour(std::int32_t c0, std::int32_t c1, std::int32_t c2, std::int32_t c3)
{
    return (static_cast<std::uint32_t>(c0) & 0xFFu) | ((static_cast<std::uint32_t>(c1) & 0xFFu) << 8) |
           ((static_cast<std::uint32_t>(c2) & 0xFFu) << 16) | ((static_cast<std::uint32_t>(c3) & 0xFFu) << 24);
}

std::int32_t Scaled(float t, std::int32_t field) { return static_cast<std::int32_t>(t * static_cast<float>(field)); }

} // namespace

void CustomSceneManager::AddPortalCurtains(ScenePortal* portal)
{
    CurtainManager* curtains = m_world ? dynamic_cast<CurtainManager*>(m_world->GetCurtainNode()) : nullptr;
    SceneRoom* near = portal->m_twin ? portal->m_twin->m_farRoom : nullptr;
    SceneRoom* far = portal->m_farRoom;
    // A room without a user-properties record has no light level to compare.
    const Structs::RoomDescriptor* ua = near ? near->GetUserProperties() : nullptr;
    const Structs::RoomDescriptor* ur = far ? far->GetUserProperties() : nullptr;
    if (!curtains || !ua || !ur)
        return;
    const std::int32_t levelA = ua->GetField(Structs::RoomDescriptor::kSunLevel);
    const std::int32_t levelR = ur->GetField(Structs::RoomDescriptor::kSunLevel);
    if (levelA == levelR)
        return;

    const float d = m_cameraPosition.getDistanceFrom(portal->m_position);
    float t1 = (d - k_curtainStart) * k_fadeRate;
    if (t1 > 0.0f) {
        t1 = std::min(t1, 1.0f);
        if (levelA >= levelR)
            curtains->AddCurtain(0, portal->m_corners,
                                 Colour(ur->GetField(13), ur->GetField(12), ur->GetField(11),
                                        Scaled(t1, ur->GetField(10))));
        else
            curtains->AddCurtain(1, portal->m_corners,
                                 Colour(Scaled(t1, ur->GetField(9)), Scaled(t1, ur->GetField(8)),
                                        Scaled(t1, ur->GetField(7)), -1));
    }
    if (levelA > levelR)
        return;

    float t2 = (d - k_curtainStart) * k_glowRate;
    if (t2 <= 0.0f)
        return;
    t2 = std::min(t2, 1.0f);
    const float o = t2 * portal->UpdateOcclusion(m_cameraPosition, m_world);
    if (o <= k_glowThreshold)
        return;
    const vector3df centre = portal->GetCenter();
    vector3df corners[4];
    for (int k = 0; k < 4; ++k)
        corners[k] = centre + (portal->m_corners[k] - centre) * k_glowSpread;
    curtains->AddCurtain(2, corners,
                         Colour(Scaled(o, ur->GetField(9)), Scaled(o, ur->GetField(8)), Scaled(o, ur->GetField(7)),
                                255));
}
