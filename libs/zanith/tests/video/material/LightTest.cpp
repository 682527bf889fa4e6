/*
 * Exercises the light class: its defaults and round trip through attributes, its transformation
 * kept in an outside slot or in a pooled matrix of its own, copying, and the sharing of
 * attenuation tables through the driver's table manager. A flag word ties these together: reading
 * the falloff marks the spot table stale and building the attenuation table clears its own bit, so
 * the order of reads and checks matters. The fixture compares pooled matrix blocks before and
 * after each test.
 */
#include "RecordingLogger.h"
#include "TestTextureDriver.h"

#include "zanith/core/MemoryPools.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CAttributes.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/material/CLookupTableManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace zanith;
using namespace zanith::video;

namespace {

// The lights are locals of the test bodies, so they are gone before TearDown counts the matrix
// blocks.
class LightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        blocksBefore = memory::getMatrix4BlocksInUse();
        driver = new videotest::TestDriver();
    }
    void TearDown() override
    {
        // The driver goes first, so that nothing it holds is counted as a leak; the hook switched
        // on in SetUp is switched off last.
        driver.reset();
        EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore);
        core::SSharedString::poolHook(false);
    }

    std::size_t blocksBefore = 0;
    boost::intrusive_ptr<videotest::TestDriver> driver;
    test::RecordingLogger logger;
};

// A default matrix is the identity, so setting elements 12 to 14 gives a pure move by x, y and z.
core::CMatrix4 translation(float x, float y, float z)
{
    core::CMatrix4 m;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

TEST_F(LightTest, DefaultsWrittenAsAttributesAndReadBack)
{
    const boost::intrusive_ptr<CLight> light = CLight::allocate();
    EXPECT_EQ(light->getFlags(), CLight::ELF_CAST_SHADOWS | CLight::ELF_ATTENUATION_TABLE_STALE |
                                     CLight::ELF_SPOT_TABLE_STALE);
    EXPECT_EQ(light->Radius, std::sqrt(FLT_MAX / 12.0f));
    // FLT_MAX / 12 is about 2.8357e37 and its root about 5.3251e18; the tolerance of 1e15 covers
    // the rounded digits.
    EXPECT_NEAR(light->Radius, 5.3251e18f, 1e15f);
    EXPECT_FALSE(light->isAttached());
    EXPECT_TRUE(light->getTransformation().isIdentity());

    // Clears both stale bits, so that the check after writing shows which of them serialization
    // sets by itself.
    light->setFlags(CLight::ELF_CAST_SHADOWS);
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
    light->serializeAttributes(attributes.get());
    EXPECT_STREQ(attributes->getEnum("Type"), "Point");
    EXPECT_EQ(attributes->getVector3D("Attenuation"), core::vector3df(1, 0, 0));
    EXPECT_EQ(attributes->getColorf("AmbientColor"), SColorf(0, 0, 0, 1));
    EXPECT_EQ(attributes->getColorf("DiffuseColor"), SColorf(1, 1, 1, 1));
    EXPECT_EQ(attributes->getFloat("InnerConeAngle"), 0.0f);
    EXPECT_EQ(attributes->getFloat("OuterConeAngle"), 45.0f);
    EXPECT_EQ(attributes->getFloat("Falloff"), 2.0f);
    EXPECT_TRUE(attributes->getBool("CastShadows"));
    // Writing reads the falloff, which asks for the spot table again.
    EXPECT_EQ(light->getFlags(), CLight::ELF_CAST_SHADOWS | CLight::ELF_SPOT_TABLE_STALE);

    // Changes the written set rather than the light: the values differ from the defaults, so the
    // second light can have got them only by reading.
    attributes->setEnum("Type", "Spot", nullptr);
    attributes->setFloat("Radius", 12.5f);
    attributes->setFloat("Falloff", 4.0f);
    attributes->setBool("CastShadows", false);
    attributes->setColorf("SpecularColor", SColorf(0.5f, 0.25f, 0.125f, 1));
    const boost::intrusive_ptr<CLight> read = CLight::allocate();
    read->setFlags(CLight::ELF_CAST_SHADOWS);
    read->deserializeAttributes(attributes.get());
    EXPECT_EQ(read->Type, ELT_SPOT);
    EXPECT_EQ(read->Radius, 12.5f);
    EXPECT_EQ(read->SpecularColor, SColorf(0.5f, 0.25f, 0.125f, 1));
    EXPECT_EQ(read->getFlags(), 0u); // table bits untouched, shadows cleared
    // Read after the flag check, since reading the falloff sets the spot-table bit.
    EXPECT_EQ(read->getFalloff(), 4.0f);

    // A missing type name gives 0xFFFF.
    const boost::intrusive_ptr<CLight> empty = CLight::allocate();
    boost::intrusive_ptr<io::CAttributes> none(new io::CAttributes(nullptr));
    empty->deserializeAttributes(none.get());
    EXPECT_EQ(empty->Type, 0xFFFF);
}

TEST_F(LightTest, AttachedAndOwnedTransformations)
{
    CLight::STransformationSlot* slot = nullptr;
    const boost::intrusive_ptr<CLight> attached = CLight::allocate(&slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->Attached);
    // The slot starts attached but without a matrix; the light then answers with the identity, and
    // refuses a transformation of its own with a logged message.
    EXPECT_EQ(slot->Matrix, nullptr);
    EXPECT_TRUE(attached->getTransformation().isIdentity());
    EXPECT_FALSE(attached->setAbsoluteTransformation(translation(1, 2, 3)));
    EXPECT_EQ(logger.lines.back().first, "Can not set absolute transform on light attached to a transformation source");
    EXPECT_EQ(logger.lines.back().second, 3);

    // The holder points the slot at its matrix; detaching copies it.
    core::CMatrix4 nodeMatrix = translation(4, 5, 6);
    CLight::attachTransformation(*slot, &nodeMatrix);
    // Compares addresses: while attached, the light hands out the holder's own matrix, so that
    // matrix has to outlive the attachment.
    EXPECT_EQ(&attached->getTransformation(), &nodeMatrix);
    attached->detachTransformation();
    EXPECT_FALSE(attached->isAttached());
    // Overwrites the holder's matrix after detaching; the light still gives 4, 5, 6, which proves
    // the copy.
    nodeMatrix = translation(0, 0, 0);
    EXPECT_EQ(attached->getTransformation(), translation(4, 5, 6));
    EXPECT_TRUE(attached->setAbsoluteTransformation(translation(7, 8, 9)));
    EXPECT_EQ(attached->getTransformation(), translation(7, 8, 9));

    // Attaching an owned light returns its matrix to the pool.
    const boost::intrusive_ptr<CLight> owned = CLight::allocate();
    EXPECT_TRUE(owned->setAbsoluteTransformation(translation(1, 1, 1)));
    // Taken once the owned light has its matrix, so an equal count below means that allocating
    // with a slot took no block.
    const std::size_t blocks = memory::getMatrix4BlocksInUse();
    CLight::STransformationSlot* ownedSlot = nullptr;
    const boost::intrusive_ptr<CLight> probe = CLight::allocate(&ownedSlot); // no block
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocks);
    owned->detachTransformation(); // not attached: nothing
    EXPECT_EQ(owned->getTransformation(), translation(1, 1, 1));
}

TEST_F(LightTest, CopiesTakeValuesAndTwoFlagBitsButNoTables)
{
    const boost::intrusive_ptr<CLight> source = CLight::allocate();
    source->DiffuseColor = SColorf(0.1f, 0.2f, 0.3f, 0.4f);
    source->Attenuation = core::vector3df(1, 2, 3);
    source->Radius = 7;
    source->OuterConeAngle = 30;
    source->setFalloff(5);
    source->Type = ELT_DIRECTIONAL;
    // Replaces the whole flag word, which also drops the stale bits a new light starts with.
    source->setFlags(CLight::ELF_KEPT_ON_COPY);
    source->updateAttenuationLookupTable(driver.get());
    ASSERT_TRUE(source->getAttenuationLookupTable());

    CLight::STransformationSlot* slot = nullptr;
    const boost::intrusive_ptr<CLight> copy = CLight::allocate(*source, &slot);
    EXPECT_EQ(copy->DiffuseColor, source->DiffuseColor);
    EXPECT_EQ(copy->Attenuation, source->Attenuation);
    EXPECT_EQ(copy->Radius, 7.0f);
    EXPECT_EQ(copy->OuterConeAngle, 30.0f);
    EXPECT_EQ(copy->Type, ELT_DIRECTIONAL);
    // Both tables are marked stale on the copy, which starts with no attenuation table and has to
    // build its own.
    EXPECT_EQ(copy->getFlags(),
              CLight::ELF_KEPT_ON_COPY | CLight::ELF_ATTENUATION_TABLE_STALE | CLight::ELF_SPOT_TABLE_STALE);
    EXPECT_FALSE(copy->getAttenuationLookupTable());
    EXPECT_TRUE(copy->isAttached());
    // Reading the source's falloff for the copy marked its spot table.
    EXPECT_EQ(source->getFlags(), CLight::ELF_KEPT_ON_COPY | CLight::ELF_SPOT_TABLE_STALE);
    EXPECT_EQ(copy->getFalloff(), 5.0f);
}

TEST_F(LightTest, AttenuationTablesAreSharedAndLeaveWithTheirLastHolder)
{
    CLookupTableManager& tables = *driver->getLookupTableManager();
    const boost::intrusive_ptr<CLight> a = CLight::allocate();
    const boost::intrusive_ptr<CLight> b = CLight::allocate();
    a->updateAttenuationLookupTable(driver.get());
    b->updateAttenuationLookupTable(driver.get());
    EXPECT_EQ(a->getFlags() & CLight::ELF_ATTENUATION_TABLE_STALE, 0);
    ASSERT_TRUE(a->getAttenuationLookupTable());
    EXPECT_EQ(a->getAttenuationLookupTable(), b->getAttenuationLookupTable());
    EXPECT_EQ(tables.size(), 1);
    // Copied as text because the name is looked up again after the texture has been given up.
    const std::string shared = a->getAttenuationLookupTable()->getName();

    // a rebuilds with another name: the shared table stays for b.
    a->Attenuation = core::vector3df(2, 0, 0);
    // The constant term 2 in place of 1 changes the integer part in the table's name, so a gets an
    // entry of its own.
    a->updateAttenuationLookupTable(driver.get());
    EXPECT_NE(a->getAttenuationLookupTable(), b->getAttenuationLookupTable());
    EXPECT_EQ(tables.size(), 2);
    EXPECT_NE(tables.getId(shared.c_str()), CLookupTableManager::InvalidId);

    // b rebuilds with the same name: the table it alone held is made anew.
    b->updateAttenuationLookupTable(driver.get());
    EXPECT_EQ(tables.size(), 2);
    EXPECT_EQ(b->getAttenuationLookupTable()->getName(), shared);

    // The last holder moving on takes the entry with it.
    b->Attenuation = core::vector3df(2, 0, 0);
    // Now b asks for the name a already uses, so it joins that entry and the total drops from two
    // to one.
    b->updateAttenuationLookupTable(driver.get());
    EXPECT_EQ(tables.getId(shared.c_str()), CLookupTableManager::InvalidId);
    EXPECT_EQ(tables.size(), 1);

    // The spot table is never made; releasing clears bit 3.
    EXPECT_TRUE(a->getFlags() & CLight::ELF_SPOT_TABLE_STALE);
    a->releaseSpotLookupTable(driver.get());
    EXPECT_FALSE(a->getFlags() & CLight::ELF_SPOT_TABLE_STALE);
    EXPECT_FALSE(a->getSpotLookupTable());
}

} // namespace
