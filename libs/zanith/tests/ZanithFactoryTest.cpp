/*
 * Tests which factory is the current one and what a factory creates. The first part works on the
 * static Instance pointer: it is filled on first use, taken over by each newly constructed
 * factory, and replaced by setInstance only when empty. The second part takes the current factory
 * and checks that each created object holds the collaborators passed in and, where it is reference
 * counted, that the caller has the sole reference.
 */
#include "zanith/CZanithFactory.h"

#include "zanith/COSOperator.h"
#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/CHardwareMatrixSkinTechnique.h"
#include "zanith/collada/animation/CSoftwareSkinTechnique.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/CNullDriver.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zanith;

namespace {

// Restores the factory in use after a test that replaces it.
struct FactoryInstanceTest : ::testing::Test
{
    // Done in the destructor so that it also runs when an ASSERT leaves the test early. Otherwise
    // Instance could keep pointing at a factory from a finished test's stack.
    ~FactoryInstanceTest() override { CZanithFactory::Instance = saved; }
    // Read while the fixture is constructed, before the test body clears the pointer.
    CZanithFactory* saved = CZanithFactory::Instance;
};

} // namespace

TEST_F(FactoryInstanceTest, DefaultOnFirstUseAndConstructionTakesOver)
{
    CZanithFactory::Instance = nullptr;
    CZanithFactory* first = CZanithFactory::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CZanithFactory::getInstance(), first);

    {
        CZanithFactory derived;
        EXPECT_EQ(CZanithFactory::Instance, &derived);
        EXPECT_EQ(CZanithFactory::getInstance(), &derived);
        CZanithFactory other;
        // Refused because constructing other has already made it the current factory. Once the
        // pointer is null the same call succeeds.
        EXPECT_FALSE(CZanithFactory::setInstance(&derived));
        EXPECT_EQ(CZanithFactory::Instance, &other);
        CZanithFactory::Instance = nullptr;
        EXPECT_TRUE(CZanithFactory::setInstance(&derived));
        EXPECT_EQ(CZanithFactory::Instance, &derived);
    }
    // Destruction leaves the pointer as it is; the test fixture restores it.
}

TEST(ZanithFactory, CreatesWhatItNames)
{
    CZanithFactory& factory = *CZanithFactory::getInstance();
    boost::intrusive_ptr<video::IVideoDriver> driver = video::createNullDriver(nullptr);
    boost::intrusive_ptr<IOSOperator> os(new COSOperator("linux - BRUM"));

    boost::intrusive_ptr<scene::CSceneManager> scene = factory.createSceneManager(driver, nullptr);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getReferenceCount(), 1);
    EXPECT_EQ(scene->getVideoDriver(), driver.get());
    ASSERT_NE(scene->getCuller(), nullptr);
    EXPECT_EQ(scene->getCuller()->getReferenceCount(), 1); // only the scene manager holds it
    EXPECT_NE(dynamic_cast<scene::CSceneGraphCuller*>(scene->getCuller()), nullptr);

    // One object serves for both optional arguments, as the test only checks that each is handed
    // back.
    boost::intrusive_ptr<IReferenceCounted> extra(os.get());
    boost::intrusive_ptr<scene::CSceneManager> scene2 = factory.createSceneManager(driver, nullptr, extra, extra);
    EXPECT_EQ(scene2->getFourthCollaborator(), os.get());
    EXPECT_EQ(scene2->getFifthCollaborator(), os.get());

    boost::intrusive_ptr<gui::CGUIEnvironment> gui = factory.createGUIEnvironment(nullptr, driver, os);
    ASSERT_TRUE(gui);
    EXPECT_EQ(gui->getReferenceCount(), 1);
    EXPECT_EQ(gui->getOSOperator(), os.get());

    collada::SSkinRecord skin;
    collada::detail::SSkinState state;
    // The techniques are owned through unique_ptr, not counted. They keep plain pointers to skin
    // and state, which are declared earlier and so outlive them.
    std::unique_ptr<collada::detail::CSoftwareSkinTechnique> software(
        factory.createSoftwareSkinTechnique(&skin, &state));
    EXPECT_EQ(software->getSkinRecord(), &skin);
    EXPECT_EQ(software->getSkinState(), &state);
    EXPECT_TRUE(software->isSoftware());
    std::unique_ptr<collada::detail::CHardwareMatrixSkinTechnique> hardware(
        factory.createHardwareMatrixSkinTechnique(&skin, &state));
    EXPECT_EQ(hardware->getSkinState(), &state);
    EXPECT_FALSE(hardware->isSoftware());

    boost::intrusive_ptr<collada::CTimelineController> timeline = factory.createTimelineController();
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->getReferenceCount(), 1);
}
