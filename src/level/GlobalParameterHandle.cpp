/*
 * Keeps the reference count of a global parameter entry in step with the handles that name it. The
 * manager is stored only after a successful grab, so a non-null m_manager means that this handle
 * owes exactly one drop. Reset relies on that and clears both fields, which makes a second call
 * harmless.
 */
#include "level/GlobalParameterHandle.h"

#include "zanith/video/material/CGlobalMaterialParameterManager.h"

GlobalParameterHandle::GlobalParameterHandle(zanith::video::CGlobalMaterialParameterManager* manager,
                                             std::uint16_t id)
{
    if (manager && id != k_none && manager->grabParameter(id)) {
        m_manager = manager;
        m_id = id;
    }
}

GlobalParameterHandle::GlobalParameterHandle(const GlobalParameterHandle& other)
    : GlobalParameterHandle(other.m_manager, other.m_id)
{
}

GlobalParameterHandle& GlobalParameterHandle::operator=(const GlobalParameterHandle& other)
{
    if (this != &other) {
        // If the manager does not grant the grab, the copy is empty and this handle ends up empty
        // too.
        GlobalParameterHandle copy(other);
        Reset();
        m_manager = copy.m_manager;
        m_id = copy.m_id;
        // Emptying the copy hands its reference over; otherwise its destructor would drop it.
        copy.m_manager = nullptr;
        copy.m_id = k_none;
    }
    return *this;
}

void GlobalParameterHandle::Reset()
{
    if (m_manager)
        m_manager->dropParameter(m_id);
    m_manager = nullptr;
    m_id = k_none;
}
