#pragma once

#include "zanith/CZanithFactory.h"

// The engine's factory of top-level services as the game has it: the engine
// device's file system is the game's CustomFileSystem (files by their names
// in the resource index) and its scene manager the level scene manager
// (CustomSceneManager). The one object, `factory`, is made by static
// initialisation, and constructing it makes it the engine's factory in use,
// so every device the program creates asks it. Everything else is the
// engine's own. Main thread only.
class CustomZanithFactory : public zanith::CZanithFactory
{
public:
    static CustomZanithFactory factory;

    CustomZanithFactory() = default;

    // A new CustomFileSystem over the framework's file system; while the
    // data folder holds no game content (see SetGameContent) the engine's
    // own file system, which serves the engine's loose files.
    boost::intrusive_ptr<zanith::io::IFileSystem> createFileSystem(brum::Fs* fs) override;
    // A new CustomSceneManager over the driver and the file system, which
    // the level load then finds as CustomSceneManager::s_instance.
    using zanith::CZanithFactory::createSceneManager;
    boost::intrusive_ptr<zanith::scene::CSceneManager>
    createSceneManager(const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver,
                       const boost::intrusive_ptr<zanith::io::IFileSystem>& fileSystem) override;

    // Whether the data folder holds the game's archives (the application
    // tells before it creates the device); true until told otherwise. Only
    // the game's file system opens the archives, and only the engine's opens
    // the loose files of the engine's demo scene.
    void SetGameContent(bool present) { m_gameContent = present; }

private:
    bool m_gameContent = true;
};
