#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace scene {

class CSceneManager;

// The scene's collision queries. The scene manager makes one and holds it;
// the queries themselves belong to the collision subsystem and are not part
// of the engine yet, so this holds only what it is made with.
class CSceneCollisionManager : public IReferenceCounted
{
public:
    CSceneCollisionManager(CSceneManager* sceneManager, video::IVideoDriver* driver)
        : m_sceneManager(sceneManager), m_driver(driver)
    {
    }

    CSceneManager* getSceneManager() const { return m_sceneManager; }
    video::IVideoDriver* getVideoDriver() const { return m_driver; }

private:
    CSceneManager* m_sceneManager;
    video::IVideoDriver* m_driver;
};

} // namespace scene
} // namespace zanith
