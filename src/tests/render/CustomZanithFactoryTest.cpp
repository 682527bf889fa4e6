#include <gtest/gtest.h>

#include "brum/Fs.h"
#include "level/CustomSceneManager.h"
#include "render/CustomZanithFactory.h"
#include "resources/CustomFileSystem.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/CNullDriver.h"

namespace customzanithfactory_test {

// The program's factory is the engine's from static initialisation on; any
// factory constructed later takes over, as the engine's own rule says.
TEST(CustomZanithFactory, TheStaticFactoryIsTheEnginesInstance)
{
    zanith::CZanithFactory* const saved = zanith::CZanithFactory::Instance;
    EXPECT_EQ(zanith::CZanithFactory::getInstance(), &CustomZanithFactory::factory);
    {
        CustomZanithFactory other;
        EXPECT_EQ(zanith::CZanithFactory::getInstance(), &other);
    }
    zanith::CZanithFactory::Instance = saved;
}

// The device's file system is the game's (the engine's own while the data
// folder holds no game content), and its scene manager the level scene
// manager, which the level load finds.
TEST(CustomZanithFactory, MakesTheGamesFileSystemAndSceneManager)
{
    zanith::CZanithFactory* const saved = zanith::CZanithFactory::Instance;
    CustomZanithFactory factory;
    brum::Fs fs;
    const boost::intrusive_ptr<zanith::io::IFileSystem> files = factory.createFileSystem(&fs);
    ASSERT_NE(dynamic_cast<CustomFileSystem*>(files.get()), nullptr);
    EXPECT_EQ(files->getReferenceCount(), 1);
    factory.SetGameContent(false);
    const boost::intrusive_ptr<zanith::io::IFileSystem> engineFiles = factory.createFileSystem(&fs);
    ASSERT_TRUE(engineFiles);
    EXPECT_EQ(dynamic_cast<CustomFileSystem*>(engineFiles.get()), nullptr);

    const boost::intrusive_ptr<zanith::video::IVideoDriver> driver = zanith::video::createNullDriver(nullptr);
    {
        const boost::intrusive_ptr<zanith::scene::CSceneManager> scene = factory.createSceneManager(driver, files);
        auto* level = dynamic_cast<CustomSceneManager*>(scene.get());
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(scene->getReferenceCount(), 1);
        EXPECT_EQ(CustomSceneManager::s_instance, level);
        EXPECT_EQ(scene->getVideoDriver(), driver.get());
    }
    EXPECT_EQ(CustomSceneManager::s_instance, nullptr);
    zanith::CZanithFactory::Instance = saved;
}

} // namespace customzanithfactory_test
