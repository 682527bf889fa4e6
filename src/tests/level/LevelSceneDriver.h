#pragma once

// The level scene manager over the engine's recording driver: a driver with
// a 640 x 480 screen, the scratch resources of its immediate draws, every
// texture kind admitted (textures keep their texels in client memory, so
// tests read them back), a settable programmable-pipeline answer and the
// feature switches it was asked for.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "RecordingVideoDriver.h"
#include "level/CustomSceneManager.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/video/material/CMaterialRendererManager.h"

namespace gametest {

class LevelSceneDriver : public videotest::RecordingDriver
{
public:
    LevelSceneDriver()
    {
        for (std::uint32_t bit : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 21u, 22u, 23u})
            enableCapability(bit);
    }
    bool hasProgrammablePipeline() const override { return programmable; }
    void setFeatureEnabled(std::uint32_t mask, bool enable) override
    {
        featureSwitches.push_back({mask, enable});
        RecordingDriver::setFeatureEnabled(mask, enable);
    }
    bool programmable = false;
    struct FeatureSwitch
    {
        std::uint32_t mask;
        bool on;
    };
    std::vector<FeatureSwitch> featureSwitches;
};

// Technique maps "ShadowMap", "Default" and "Outline" (numbered by name:
// "Default" 0, "Outline" 1, "ShadowMap" 2) that take every renderer's
// techniques, as the frame selects them.
inline void LoadFrameTechniqueMaps(zanith::video::IVideoDriver& driver)
{
    const std::string maps = "<ZANITHTECHNIQUEMAPS version=\"0.0.2\"><map id=\"ShadowMap\"/><map id=\"Default\"/>"
                             "<map id=\"Outline\"/><group id=\"G\"/>"
                             "<renderer ref=\"*\"><map ref=\"*\"><group ref=\"*\"/></map></renderer>"
                             "</ZANITHTECHNIQUEMAPS>";
    driver.getMaterialRendererManager()->loadTechniqueMaps(
        new zanith::io::CMemoryReadFile(maps.data(), static_cast<std::int32_t>(maps.size()), "maps.xml", false));
}

struct LevelScene
{
    LevelScene()
    {
        zanith::video::SDriverLimits limits;
        zanith::video::IVideoDriver::resetLimits(limits);
        zanith::core::SSharedString::poolHook(true);
        driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
        driver->createImmediateResources();
        driver->calls.clear();
        scene = new CustomSceneManager(driver, nullptr);
    }

    boost::intrusive_ptr<LevelSceneDriver> driver{new LevelSceneDriver()};
    boost::intrusive_ptr<CustomSceneManager> scene;
};

} // namespace gametest
