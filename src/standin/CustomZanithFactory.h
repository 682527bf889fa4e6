#pragma once

#include "zanith/CZanithFactory.h"

// Stand-in for the game's engine factory: the engine device's scene manager
// is the level scene manager, which the level load then finds.
class CustomZanithFactory : public zanith::CZanithFactory
{
public:
    using zanith::CZanithFactory::createSceneManager;
    boost::intrusive_ptr<zanith::scene::CSceneManager>
    createSceneManager(const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver,
                       const boost::intrusive_ptr<zanith::io::IFileSystem>& fileSystem) override;
};
