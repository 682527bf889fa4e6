// The null driver: its two constructors, what it reports, and that the
// driver-neutral machinery works over it while nothing is drawn.

#include "RecordingLogger.h"

#include "zanith/core/SSharedString.h"
#include "zanith/io/CAttributes.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/IQuery.h"
#include "zanith/video/IRenderBuffer.h"
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

class NullDriverTest : public ::testing::Test
{
protected:
    // Runs before the test body, so the hook is set before a test creates its first driver.
    void SetUp() override { core::SSharedString::poolHook(true); }
};

} // namespace

TEST_F(NullDriverTest, StandAloneDriverLogsItselfAndDrawsNothingSafely)
{
    // Has to exist before the driver, because the lines being checked are written during creation.
    // At least two are required, so further startup lines do not break the test.
    test::RecordingLogger logger;
    boost::intrusive_ptr<IVideoDriver> driver = createNullDriver(nullptr);
    ASSERT_GE(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0], (std::pair<std::string, std::int32_t>("    Driver : Null", 1)));
    EXPECT_EQ(logger.lines[1], (std::pair<std::string, std::int32_t>("    Renderer : NullDriver", 1)));
    EXPECT_EQ(driver->getName(), "NullDriver");
    EXPECT_EQ(driver->getVendorName(), "Not available on this driver.");
    EXPECT_EQ(driver->getRendererName(), "");
    EXPECT_EQ(driver->getDriverTypeCode(), 0u);

    // The immediate draws have their scratch resources.
    logger.lines.clear();
    driver->draw3DLine({0, 0, 0}, {1, 1, 1}, SColor(1), SColor(2));
    driver->drawBox(core::aabbox3df({0, 0, 0}, {1, 1, 1}), SColor(3));
    driver->draw3DPoint({0, 0, 0}, SColor(4));
    driver->drawFullScreenQuad(SColor(1), SColor(2), SColor(3), SColor(4));
    EXPECT_TRUE(logger.lines.empty());

    // Drawing into the screen target works and produces nothing.
    EXPECT_TRUE(driver->beginScene(0));
    driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
    EXPECT_TRUE(driver->endScene());
    driver->endFrame(ECF_COLOR);

    // For this driver null is the ordinary answer from these factories, so code that runs on it
    // must test the result before use.
    EXPECT_EQ(driver->createRenderTarget(EAAS_NONE), nullptr);
    EXPECT_EQ(driver->createRenderBuffer({64, 64}, 29), nullptr);
    // Both capabilities are switched on first, so the null query below is the result even for a
    // driver that reports them.
    driver->enableCapability(44);
    driver->enableCapability(45);
    EXPECT_EQ(driver->createQueryChecked(0), nullptr);

    // 2D drawing brackets succeed and draw nothing; pixels cannot be read back.
    logger.lines.clear();
    // The brackets report success although nothing is drawn, so callers that stop on a failed
    // begin2D still run their whole path. Reading pixels back is different: it returns null, not
    // an empty image.
    EXPECT_TRUE(driver->begin2D());
    const core::recti clip(0, 0, 8, 8);
    const SColor white[4] = {SColor(0xFFFFFFFF), SColor(0xFFFFFFFF), SColor(0xFFFFFFFF), SColor(0xFFFFFFFF)};
    driver->draw2DImageImpl(core::recti(0, 0, 4, 4), core::recti(0, 0, 4, 4), white, &clip);
    EXPECT_TRUE(driver->end2D());
    EXPECT_EQ(driver->readPixels(core::recti(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(driver->getDriverQueryValue(), 5u);
    EXPECT_EQ(driver->getConcreteDriverValue(), 0u);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(NullDriverTest, DriverBuiltFromAnotherSharesItsManagersAndLogsNothing)
{
    boost::intrusive_ptr<IVideoDriver> source = createNullDriver(nullptr);
    test::RecordingLogger logger;
    // Uses the constructor that takes another driver instead of createNullDriver. The logger was
    // made after source, so a line seen here could only come from this second construction, and
    // there must be none.
    boost::intrusive_ptr<IVideoDriver> batch(new CNullDriver(source.get()));
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_EQ(batch->getName(), "");
    // These compare addresses: both drivers hold the very same manager objects, so a change made
    // through one is visible through the other. The shader manager is the exception, and each
    // driver has its own.
    EXPECT_EQ(batch->getTextureManager(), source->getTextureManager());
    EXPECT_EQ(batch->getMaterialRendererManager(), source->getMaterialRendererManager());
    EXPECT_EQ(batch->getLookupTableManager(), source->getLookupTableManager());
    EXPECT_EQ(batch->getGlobalMaterialParameterManager(), source->getGlobalMaterialParameterManager());
    EXPECT_EQ(batch->getDefaultLight(), source->getDefaultLight());
    EXPECT_NE(batch->getShaderManager(), source->getShaderManager());
    // Both name the same global parameters.
    EXPECT_EQ(batch->getFirstFogParameterId(), source->getFirstFogParameterId());

    // A texture registered through one is found through the other.
    STextureDesc d;
    d.Type = ETT_2D;
    d.PixelFormat = EPF_R8G8B8A8;
    d.Width = d.Height = 16;
    source->enableCapability(4);
    // The call returns a pair whose first member is the texture. Keeping it in a counted pointer
    // holds the texture alive through the lookups and the removal at the end.
    boost::intrusive_ptr<ITexture> texture = source->getTextureManager()->addTexture("shared", d, false).first;
    ASSERT_NE(texture, nullptr);
    // The lookups below pass a file name as well as the texture name, so the file name has to be
    // set before them.
    source->getTextureManager()->setTextureFileName(texture->getID(), "shared.png");
    EXPECT_EQ(batch->getTextureManager()->getTexture("shared.png", "shared"), texture);
    batch->draw3DLine({0, 0, 0}, {1, 0, 0}, SColor(1), SColor(1));

    // Drops the only reference to the second driver, so its destructor runs here, while source is
    // still in use.
    batch.reset();
    // The source's managers outlive the driver that shared them.
    EXPECT_EQ(source->getTextureManager()->getTexture("shared.png", "shared"), texture);
    // Safe to pass as a raw pointer because the local reference still holds the texture while the
    // manager lets go of it.
    source->getTextureManager()->removeTexture(texture.get());
}

TEST_F(NullDriverTest, NullTexturesTakeNewDescriptionsAndUploadByClearingTheirDirtyBit)
{
    boost::intrusive_ptr<IVideoDriver> driver = createNullDriver(nullptr);
    driver->enableCapability(4);
    STextureDesc d;
    d.Type = ETT_2D;
    d.PixelFormat = EPF_R8G8B8A8;
    d.Width = d.Height = 8;
    boost::intrusive_ptr<ITexture> texture = driver->createTextureChecked("n", d);
    ASSERT_NE(texture, nullptr);
    // Marks the data as changed first; otherwise the check after bind would pass without bind
    // having cleared anything.
    texture->markAllLevelsDirty(true);
    EXPECT_TRUE(texture->getDirtyMask() & ITexture::ETD_DATA);
    // There is no graphics memory to fill, so binding succeeds and the visible effect of the
    // upload is that the data bit goes away.
    EXPECT_TRUE(texture->bind(0, 0));
    EXPECT_FALSE(texture->getDirtyMask() & ITexture::ETD_DATA);

    // Type and format stay as they were and only the size grows, from 8 to 32. The same texture
    // object takes the new description, so pointers to it stay valid.
    d.Width = d.Height = 32;
    ASSERT_TRUE(driver->resetTexture(texture.get(), d));
    EXPECT_EQ(texture->getWidth(), 32u);
}
