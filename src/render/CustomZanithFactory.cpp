/*
 * Picks the file system at each call, so the content flag counts only if set before the device
 * asks, and publishes the newest scene manager through a static pointer.
 */
#include "render/CustomZanithFactory.h"

#include "level/CustomSceneManager.h"
#include "resources/CustomFileSystem.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/video/IVideoDriver.h"

CustomZanithFactory CustomZanithFactory::factory;

boost::intrusive_ptr<zanith::io::IFileSystem> CustomZanithFactory::createFileSystem(brum::Fs* fs)
{
    if (!m_gameContent)
        return zanith::CZanithFactory::createFileSystem(fs);
    return new CustomFileSystem(fs);
}

boost::intrusive_ptr<zanith::scene::CSceneManager>
CustomZanithFactory::createSceneManager(const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver,
                                        const boost::intrusive_ptr<zanith::io::IFileSystem>& fileSystem)
{
    boost::intrusive_ptr<CustomSceneManager> scene(new CustomSceneManager(driver, fileSystem));
    // A second call redirects s_instance to the newer manager, whatever still holds the older one.
    CustomSceneManager::s_instance = scene.get();
    return scene;
}
