/*
 * Keeps a portal's fixed array of objects and each object's m_portal pointer in step, and answers
 * camera-side and frustum queries. Live entries fill the first m_objectCount slots, in no lasting
 * order.
 */
#include "standin/ScenePortal.h"

#include "objects/GameObject.h"
#include "standin/CallLog.h"

void ScenePortal::AddObject(GameObject* object)
{
    // The capacity test comes before the old portal is left, so a full portal leaves the object
    // registered where it was.
    if (!object || object->m_portal == this || m_objectCount >= kMaxObjects)
        return;
    if (object->m_portal)
        object->m_portal->RemoveObject(object);
    m_objects[m_objectCount++] = object;
    object->m_portal = this;
}

void ScenePortal::RemoveObject(GameObject* object)
{
    for (std::int32_t i = 0; i < m_objectCount; ++i) {
        if (m_objects[i] != object)
            continue;
        // The last entry fills the gap: removing A from A, B, C leaves C, B and a null slot.
        m_objects[i] = m_objects[--m_objectCount];
        m_objects[m_objectCount] = nullptr;
        break;
    }
    if (object && object->m_portal == this)
        object->m_portal = nullptr;
}

bool ScenePortal::IsCameraBehind(const zanith::core::vector3df& camera) const
{
    const zanith::core::vector3df d = camera - m_centre;
    return d.X * m_normal.X + d.Z * m_normal.Z <= 0.0f;
}

const zanith::scene::SViewFrustum* ScenePortal::ClipFrustum(const zanith::scene::SViewFrustum* frustum,
                                                            std::int32_t /*stamp*/)
{
    if (IsBypass())
        return frustum;
    if (!m_visible || !frustum)
        return nullptr;
    // Each successful clip overwrites this one copy, so an earlier result changes with it.
    m_clipped = *frustum;
    return &m_clipped;
}

void ScenePortal::Open()
{
    CallLog::Record("ScenePortal::Open");
    m_open = true;
    if (m_twin)
        m_twin->m_open = true;
}

void ScenePortal::Close()
{
    CallLog::Record("ScenePortal::Close");
    m_open = false;
    if (m_twin)
        m_twin->m_open = false;
}
