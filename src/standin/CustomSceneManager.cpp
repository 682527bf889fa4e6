#include "standin/CustomSceneManager.h"

#include "standin/SceneRoom.h"

SceneRoom* CustomSceneManager::GetRoomAt(const zanith::core::vector3df& point) const
{
    for (SceneRoom* room : m_rooms)
        if (room->m_box.isPointInside(point))
            return room;
    return nullptr;
}
