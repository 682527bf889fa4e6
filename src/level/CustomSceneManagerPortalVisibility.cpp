// The level scene's portal visibility: from the camera's room through the
// portals it can see, each narrowing the view, into the rooms behind them;
// then the contents of every room reached are registered for rendering.
#include "level/CustomSceneManager.h"

#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "resources/AKLogger.h"
#include "graphics/RenderSettings.h"
#include "level/SceneWorld.h"

namespace {

constexpr std::uint32_t k_portalLineColour = 0xFF00FF00u;
constexpr std::uint32_t k_portalBoxColour = 0xFF007F00u;
// Mode of the registration for the always-render node and a level without
// rooms: lights are admitted.
constexpr std::int32_t k_modeAlways = 7;

std::uint32_t CountPortals(const std::vector<SceneRoom*>& rooms)
{
    std::uint32_t count = 0;
    for (const SceneRoom* room : rooms)
        count += static_cast<std::uint32_t>(room->GetPortalCount());
    return count;
}

} // namespace

void CustomSceneManager::UpdatePortalVisibility(zanith::scene::ISceneNode* /*start*/)
{
    NextVisitStamp();

    // The camera is placed with the arms' spine in its rest pose.
    const bool posed = m_world && m_world->SaveArmsPose();
    const zanith::core::CMatrix4 cameraMatrix = UpdateCamera();
    if (posed)
        m_world->RestoreArmsPose();

    // Both keep their storage from pass to pass: a pass allocates only when
    // it reaches more rooms or narrows more frustums than any pass before.
    m_visibleRooms.clear();
    SPortalViewFrustumList::Clear();
    SPortalViewFrustumList::s_cameraFrustum = &m_cameraPortalFrustum;
    m_portalTraversals = 0;
    m_traversalBudget = k_traversalsPerPortal * CountPortals(m_rooms);

    if (m_registerAllRooms) {
        for (SceneRoom* room : m_rooms)
            VisitRoom(room, &m_cameraPortalFrustum, 0, false);
    } else if (!m_currentRoom) {
        if (!m_world) {
            zanith::scene::ISceneNode* root = getRootSceneNode();
            for (zanith::scene::ISceneNode& child : root->getChildren())
                RegisterNodeInFrustum(&child, &m_cameraPortalFrustum, k_modeAlways);
        }
        ApplyAnchoredCamera(cameraMatrix);
        return;
    } else {
        VisitRoom(m_currentRoom, &m_cameraPortalFrustum, 0xFFFFFFFFu, true);
    }
    // Registration may not add rooms, but it reads the records by index.
    for (std::size_t i = 0; i < m_visibleRooms.size(); ++i)
        RegisterVisibleRoom(m_visibleRooms[i]);

    if (m_alwaysRenderNode) {
        for (zanith::scene::ISceneNode& child : m_alwaysRenderNode->getChildren())
            RegisterNodeInFrustum(&child, &m_cameraPortalFrustum, k_modeAlways);
        RegisterEmitterNodes(&m_cameraPortalFrustum);
    }
    RegisterFreeObjects(&m_cameraPortalFrustum);
    ApplyAnchoredCamera(cameraMatrix);
}

void CustomSceneManager::VisitRoom(SceneRoom* room, const SPortalViewFrustum* frustum, std::uint32_t mask,
                                   bool followPortals)
{
    if (!room || !frustum)
        return;
    const std::int32_t stamp = static_cast<std::int32_t>(m_visitStamp);
    std::size_t index;
    if (room->m_lastVisit == stamp && room->m_visibleIndex >= 0 &&
        static_cast<std::size_t>(room->m_visibleIndex) < m_visibleRooms.size()) {
        index = static_cast<std::size_t>(room->m_visibleIndex);
    } else {
        index = m_visibleRooms.size();
        m_visibleRooms.emplace_back();
        room->m_lastVisit = stamp;
        room->m_visibleIndex = static_cast<std::int32_t>(index);
    }
    {
        VisibleRoom& record = m_visibleRooms[index];
        record.room = room;
        FrustumList& list = record.list;
        const SPortalViewFrustum* camera = SPortalViewFrustumList::s_cameraFrustum;
        const bool seenWhole = list.count == 1 && list.frustums[0] == camera;
        if (!seenWhole && list.count < FrustumList::k_maxFrustums) {
            if (frustum == camera) {
                list.frustums[0] = camera;
                list.count = 1;
            } else {
                list.frustums[list.count++] = SPortalViewFrustumList::s_frustumPool.push_back(*frustum);
            }
        }
    }
    room->SetActive();
    if (!followPortals)
        return;

    for (std::int32_t i = 0; i < room->GetPortalCount(); ++i) {
        ScenePortal* portal = room->GetPortals()[i];
        if (portal->IsBypass()) {
            if (room == m_currentRoom)
                TraversePortal(portal, frustum, false);
            continue;
        }
        // Portals past the mask's width read its top bit.
        const std::uint32_t bit = i < 32 ? static_cast<std::uint32_t>(i) : 31u;
        if (mask & (1u << bit))
            TraversePortal(portal, frustum, true);
    }
}

void CustomSceneManager::TraversePortal(ScenePortal* portal, const SPortalViewFrustum* frustum, bool followPortals)
{
    if (!portal->m_open || portal->m_inTraversal)
        return;
    if (m_portalTraversals >= m_traversalBudget) {
        if (!m_traversalBudgetLogged) {
            AKLogger::LogGeneral("WARNING: portal visibility stopped after %u portals in one frame",
                                 m_portalTraversals);
            m_traversalBudgetLogged = true;
        }
        return;
    }
    ++m_portalTraversals;
    portal->m_inTraversal = true;

    SPortalViewFrustum narrowed;
    const SPortalViewFrustum* use = frustum;
    if (!portal->IsBypass()) {
        const SPortalViewFrustum* clipped = portal->ClipFrustum(frustum);
        if (!clipped) {
            portal->m_inTraversal = false;
            return;
        }
        if (clipped != frustum) {
            // The clip's buffer is shared by every portal further on.
            narrowed = *clipped;
            use = &narrowed;
        }
        if (RenderSettings::s_portalCurtains)
            AddPortalCurtains(portal);
    }

    VisitRoom(portal->m_farRoom, use, portal->m_visibleMask, followPortals);

    if (RenderSettings::s_portalDebug) {
        const zanith::core::vector3df* c = portal->m_corners;
        for (int k = 0; k < 4; ++k)
            AddDebugLine(c[k], c[(k + 1) % 4], k_portalLineColour);
        AddDebugBox(portal->m_box, k_portalBoxColour);
    }
    portal->m_inTraversal = false;
}
