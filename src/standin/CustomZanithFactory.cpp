/*
 * Builds the level scene manager for the engine device and publishes it through a static pointer
 * before handing it back.
 */
#include "standin/CustomZanithFactory.h"

#include "level/CustomSceneManager.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/video/IVideoDriver.h"

boost::intrusive_ptr<zanith::scene::CSceneManager>
CustomZanithFactory::createSceneManager(const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver,
                                        const boost::intrusive_ptr<zanith::io::IFileSystem>& fileSystem)
{
    boost::intrusive_ptr<CustomSceneManager> scene(new CustomSceneManager(driver, fileSystem));
    // A second call repoints this at the newer scene manager.
    CustomSceneManager::s_instance = scene.get();
    return scene;
}
