// One bullet tracer drawn by the OpenGL ES 2.0 driver over Mesa's pbuffer:
// the pixels it changes lie along its line.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GLTestDriver.h"
#include "PixelProbe.h"
#include "level/CustomSceneManager.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "weapons/BulletTraceManager.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace bullettracepixeltest {

using zanith::core::vector3df;

constexpr std::uint32_t kClear = 0xFF000000u;

class BulletTracePixel : public zanith::test::GLDriverFixture
{
protected:
    gametest::LogFilterScope quiet{false};
};

// All 64 x 64 pixels of the target.
std::vector<std::uint32_t> Frame(zanith::video::IVideoDriver& driver)
{
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x)
            pixels.push_back(zanith::test::probePixel(driver, x, y));
    return pixels;
}

TEST_F(BulletTracePixel, ATracerChangesPixelsAlongItsLine)
{
    boost::intrusive_ptr<CustomSceneManager> scene(new CustomSceneManager(driver.get(), nullptr));
    boost::intrusive_ptr<BulletTraceManager> traces(new BulletTraceManager(scene.get()));
    scene->getRootSceneNode()->addChild(traces);
    ASSERT_NE(traces->GetMaterial(), nullptr);
    // The camera only gives the eye that the tracer's side faces.
    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera(
        new zanith::scene::CCameraSceneNode(-1, vector3df(0, 0, -1000), vector3df(0, 0, 0), false));
    scene->getRootSceneNode()->addChild(camera);
    camera->updateAbsolutePosition();
    scene->setActiveCamera(camera);
    zanith::scene::ISceneNode::Ptr muzzle(new zanith::scene::CEmptySceneNode(-1));
    scene->getRootSceneNode()->addChild(muzzle);
    muzzle->setPosition(vector3df(-900, 0, 0));
    muzzle->updateAbsolutePosition();

    // Game units to clip space: 1000 units fill half the target.
    zanith::core::CMatrix4 projection;
    projection.setScale(vector3df(0.001f, 0.001f, 0.001f));
    const auto draw = [&] {
        driver->setClearColor(kClear);
        driver->clearBuffers(zanith::video::ECF_COLOR | zanith::video::ECF_DEPTH);
        driver->setTransform(zanith::video::ETS_VIEW, zanith::core::CMatrix4());
        driver->setTransform(zanith::video::ETS_PROJECTION, projection);
        traces->render(9);
    };
    // A 6000-unit shot along +x: its first 600 units are drawn, 500 units
    // wide at the head; its side (towards the eye) points down.
    gametest::ScriptedDraws draws({0});
    traces->AddTrace(muzzle.get(), vector3df(5100, 0, 0), 500, 600);
    ASSERT_EQ(traces->GetTraceCount(), 1);
    draw();
    const std::vector<std::uint32_t> after = Frame(*driver);

    std::int32_t changed = 0;
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 64 + x);
            if (after[i] == kClear)
                continue;
            ++changed;
            // From the line (the middle row, x -900 to -300: columns 3 to
            // 22) down to the wedge's widest point, 16 rows below at the head.
            EXPECT_GE(y, 31) << x;
            EXPECT_LE(y, 49) << x;
            EXPECT_GE(x, 2) << y;
            EXPECT_LE(x, 23) << y;
        }
    EXPECT_GT(changed, 10);
    traces->Clear();
    traces->remove();
    muzzle->remove();
    camera->remove();
}

} // namespace bullettracepixeltest
