// The driver's object list, told in order when the application drops the
// graphics resources, and the release of what nothing uses any more.

#include "MaterialBuilders.h"
#include "RecordingVideoDriver.h"
#include "TestTextureDriver.h"

#include "zanith/core/SSharedString.h"
#include "zanith/video/IDriverObject.h"
#include "zanith/video/material/CLinearLookupTableGenerator.h"
#include "zanith/video/material/CLookupTableManager.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/shader/CNullShader.h"
#include "zanith/video/shader/IShaderManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// A driver object that writes its name to a shared log when told, so the log shows who was told
// and in what order. It keeps only a reference to the log, which must outlive it.
struct Listener : IDriverObject
{
    Listener(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void onDriverObjectsNotified() override
    {
        // Logged before the callback runs, so an object that takes itself off the list still shows
        // up for that round.
        log.push_back(name);
        // Calling an empty std::function throws, and listeners without a callback are the usual
        // case.
        if (whenTold)
            whenTold();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> whenTold;
};

// A recording driver with a shader manager that admits the float lookup tables.
struct TableAdmittingDriver : videotest::RecordingDriver
{
    TableAdmittingDriver()
    {
        for (std::uint32_t bit : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 21u, 22u, 23u})
            enableCapability(bit);
    }
};

// Keeps the string pool hook on around each test. The locals of a test body are gone before the
// fixture's destructor runs, so drivers and materials are released while the hook is still on.
struct DriverObjectsTest : ::testing::Test
{
    DriverObjectsTest() { core::SSharedString::poolHook(true); }
    ~DriverObjectsTest() override { core::SSharedString::poolHook(false); }
};

} // namespace

TEST_F(DriverObjectsTest, ListedObjectsAreToldInOrderUntilRemoved)
{
    boost::intrusive_ptr<videotest::TestDriver> driver(new videotest::TestDriver);
    std::vector<std::string> log;
    // These live on the stack, so the driver's list can only refer to them and must not delete
    // them.
    Listener a(log, "a"), b(log, "b"), c(log, "c");
    driver->addDriverObject(&a);
    driver->addDriverObject(&b);
    driver->addDriverObject(&c);
    driver->addDriverObject(&a); // listed once
    driver->addDriverObject(nullptr);
    driver->notifyDriverObjects();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));

    // An object told may take itself or another off the list: one taken off
    // is not told any more, in this round or later.
    log.clear();
    // b is the one being told and c the next in line, so the list shrinks on both sides of the
    // running position. The log must then end at b.
    b.whenTold = [&] {
        driver->removeDriverObject(&b);
        driver->removeDriverObject(&c);
    };
    driver->notifyDriverObjects();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    // a is the last one left, so the list must be empty afterwards.
    driver->removeDriverObject(&a);
    driver->notifyDriverObjects();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(driver->getDriverObjects().empty());
}

TEST_F(DriverObjectsTest, ReleaseUnusedResourcesKeepsWhatIsStillHeld)
{
    // Declared first and so destroyed last: the shaders below are built with a plain pointer to
    // this driver.
    boost::intrusive_ptr<TableAdmittingDriver> driver(new TableAdmittingDriver);

    CLookupTableManager& tables = *driver->getLookupTableManager();
    const boost::intrusive_ptr<ITexture> kept = tables.getLookupTable(new CLinearLookupTableGenerator(0, 1, 0));
    ASSERT_TRUE(kept);
    // The returned pointer dies with this statement, leaving the table to the manager alone. The
    // different second argument makes it a table separate from the kept one, hence the size of 2.
    ASSERT_TRUE(tables.getLookupTable(new CLinearLookupTableGenerator(0, 2, 0)));
    ASSERT_EQ(tables.size(), 2);

    IShaderManager& shaders = *driver->getShaderManager();
    // This local pointer is what keeps the shader in use; "unused" below is handed over without
    // one.
    const boost::intrusive_ptr<IShader> held(new CNullShader(0, "held", driver.get()));
    ASSERT_TRUE(shaders.addShader("held", held));
    ASSERT_TRUE(shaders.addShader("unused", new CNullShader(1, "unused", driver.get())));
    // Taken as a starting value, so the test does not depend on what else the manager already
    // holds.
    const auto shaderCount = shaders.size();

    const boost::intrusive_ptr<CMaterialRenderer> renderer =
        materialtest::buildRenderer(driver.get(), "r", {}, {{"main", {{nullptr, {}, false}}}});
    // The material is a temporary, so after this call the test has no pointer of its own to it.
    // The check below makes sure there is a request to drop.
    driver->setMaterial(CMaterial::allocate(renderer, "m", 0), nullptr);
    ASSERT_TRUE(driver->getRequestedMaterial());

    driver->releaseUnusedResources();
    EXPECT_FALSE(driver->getRequestedMaterial());
    // Counted before the next lookup, which would make the table anew if it had been released and
    // so hide the loss.
    EXPECT_EQ(tables.size(), 1);
    // A new generator with equal arguments must find the same texture, so tables are matched by
    // the generator's values and not by its address.
    EXPECT_EQ(tables.getLookupTable(new CLinearLookupTableGenerator(0, 1, 0)), kept);
    EXPECT_EQ(shaders.size(), shaderCount - 1);
    EXPECT_NE(shaders.getId("held"), IShaderManager::InvalidId);
    EXPECT_EQ(shaders.getId("unused"), IShaderManager::InvalidId);

    // Nothing more to drop: a second release changes nothing.
    driver->releaseUnusedResources();
    EXPECT_EQ(tables.size(), 1);
    EXPECT_EQ(shaders.size(), shaderCount - 1);
}
