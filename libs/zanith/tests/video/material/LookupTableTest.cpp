/*
 * Checks the generators that fill float tables and the manager that turns them into shared
 * textures. A generator's name is its key: the manager makes a texture once per name, so the name
 * must tell apart tables whose contents differ. The tests therefore cover the names, the plain
 * layout, the layout of values followed by slopes, and the manager's calls into a driver that
 * records or refuses textures.
 */
#include "RecordingLogger.h"
#include "TestTextureDriver.h"

#include "zanith/core/SSharedString.h"
#include "zanith/video/material/CAttenautionLookupTableGenerator.h"
#include "zanith/video/material/CExp2LookupTableGenerator.h"
#include "zanith/video/material/CExpLookupTableGenerator.h"
#include "zanith/video/material/CLinearLookupTableGenerator.h"
#include "zanith/video/material/CLookupTableManager.h"
#include "zanith/video/material/CPowLookupTableGenerator.h"
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

using Generator = boost::intrusive_ptr<ILookupTableGenerator>;

std::vector<float> generated(const ILookupTableGenerator& generator, std::uint32_t n = 512)
{
    // Prefilled with -7, a value the checked tables do not contain, so that an entry the generator
    // skips shows up.
    std::vector<float> table(n, -7.0f);
    generator.generate(table.data(), n);
    return table;
}

TEST(LookupTableGeneratorTest, NamesAreExactExceptForThePlainAttenuationTable)
{
    CAttenautionLookupTableGenerator att(1.0f, 0.5f, 0.25f, 0);
    EXPECT_TRUE(att.isNameStale());
    // Three letters, three coefficients as eight hex digits of their integer part (1.0 gives
    // 00000001, 0.5 and 0.25 give 00000000) and two digits for the last argument: 3 + 24 + 2 = 29.
    EXPECT_EQ(att.getName(), "Att00000001000000000000000000");
    EXPECT_EQ(att.getName().size(), 29u);
    EXPECT_FALSE(att.isNameStale());

    // Plain attenuation ignores the coefficients: equal integer parts share.
    EXPECT_EQ(CAttenautionLookupTableGenerator(1, 0.02f, 0, 0).getName(),
              CAttenautionLookupTableGenerator(1, 0.04f, 0, 0).getName());
    // Every other table depends on the fractions and must not share.
    struct SPair
    {
        Generator a, b;
    };
    const SPair differ[] = {
        {new CAttenautionLookupTableGenerator(1, 0.02f, 0, 1), new CAttenautionLookupTableGenerator(1, 0.04f, 0, 1)},
        {new CPowLookupTableGenerator(2.5f, 0), new CPowLookupTableGenerator(2.7f, 0)},
        {new CExpLookupTableGenerator(0.1f, 0), new CExpLookupTableGenerator(0.2f, 0)},
        {new CExp2LookupTableGenerator(0.1f, 1), new CExp2LookupTableGenerator(0.2f, 1)},
        {new CLinearLookupTableGenerator(0.25f, 0.75f, 0), new CLinearLookupTableGenerator(0.5f, 0.75f, 0)},
    };
    for (const SPair& pair : differ)
        EXPECT_NE(pair.a->getName(), pair.b->getName()) << pair.a->getName();
    // The stated form stays the name's beginning; out-of-range values clamp.
    EXPECT_EQ(CPowLookupTableGenerator(-3.0f, 1).getName().substr(0, 13), "Pow0000000001");
    // 1e20 is limited to ffffffff, the largest eight-digit value, and on the next line NaN becomes
    // 0.
    EXPECT_EQ(CExpLookupTableGenerator(1e20f, 0).getName().substr(0, 13), "Expffffffff00");
    EXPECT_EQ(CLinearLookupTableGenerator(NAN, 2.0f, 0).getName().substr(0, 21), "Lin000000000000000200");
}

TEST(LookupTableGeneratorTest, PlainTablesFollowTheirFunctions)
{
    const std::vector<float> att = generated(CAttenautionLookupTableGenerator(3, 7, 9, 0));
    for (std::uint32_t i = 0; i < 512; ++i)
        ASSERT_EQ(att[i], 1.0f - static_cast<float>(i) / 512.0f) << i;
    // The ramp stops one step short of zero, because entry i stands for i / 512 and 512 itself is
    // outside.
    EXPECT_EQ(att[511], 1.0f / 512.0f);

    const std::vector<float> lin = generated(CLinearLookupTableGenerator(0.25f, 0.75f, 0));
    for (std::uint32_t i = 0; i <= 128; ++i)
        ASSERT_EQ(lin[i], 0.0f) << i;
    // 200 / 512 is 0.390625, so the ramp from 0.25 to 0.75 gives 0.140625 / 0.5 = 0.28125.
    EXPECT_FLOAT_EQ(lin[200], (200.0f / 512.0f - 0.25f) / 0.5f);
    EXPECT_LT(lin[383], 1.0f);
    for (std::uint32_t i = 384; i < 512; ++i)
        ASSERT_EQ(lin[i], 1.0f) << i;

    // Entry 256 of 512 stands for 0.5, hence 0.5 squared is 0.25, and the exponential with 0.5 has
    // the exponent 0 there.
    EXPECT_EQ(generated(CPowLookupTableGenerator(2.0f, 0))[256], 0.25f);
    EXPECT_EQ(generated(CExpLookupTableGenerator(0.5f, 0))[256], std::exp(0.0f));
    EXPECT_EQ(generated(CExp2LookupTableGenerator(1.0f, 0))[0], std::exp(-1.0f));
}

TEST(LookupTableGeneratorTest, ValuesAndSlopesLayout)
{
    const std::vector<float> pow = generated(CPowLookupTableGenerator(2.0f, 1));
    // The first half holds the function at k / 256, the second the step from each value to the
    // next, so a lookup can interpolate with value + fraction * slope.
    for (std::uint32_t k = 0; k < 256; ++k)
        ASSERT_EQ(pow[k], std::pow(static_cast<float>(k) / 256.0f, 2.0f)) << k;
    for (std::uint32_t k = 0; k < 255; ++k)
        ASSERT_EQ(pow[256 + k], pow[k + 1] - pow[k]) << k;
    // The last slope needs the function at 1, which is not stored as a value; here that is 1.
    EXPECT_EQ(pow[511], 1.0f - pow[255]);

    const std::vector<float> exp = generated(CExpLookupTableGenerator(0.5f, 1), 8);
    // With 8 entries the halves are 4 long, so index 7 is the last slope and 3 the last value.
    EXPECT_EQ(exp[7], std::exp(0.5f) - exp[3]);

    // Attenuation over distances 0 to 1000: entry 0 is 1/c, the end value
    // 1/(c + 1000 l + 1000000 q).
    const std::vector<float> att = generated(CAttenautionLookupTableGenerator(2.0f, 0.5f, 0.25f, 1));
    EXPECT_EQ(att[0], 0.5f);
    // Unlike in the power table, the last value lies on the end of the range, at distance 1000: 1
    // / 250502. The last slope is therefore 0.
    EXPECT_EQ(att[255], 1.0f / (2.0f + 500.0f + 250000.0f));
    EXPECT_EQ(att[511], 1.0f / (2.0f + 500.0f + 250000.0f) - att[255]);

    // No constant term: the distance 0 would divide by zero.
    const std::vector<float> noConstant = generated(CAttenautionLookupTableGenerator(0.0f, 1.0f, 0.0f, 1));
    // FLT_MAX takes the place of infinity, which would also spoil the slope beside it.
    EXPECT_EQ(noConstant[0], FLT_MAX);
    for (float v : noConstant)
        ASSERT_TRUE(std::isfinite(v));

    // Tables too short for the layout are zeros, never a read or write outside.
    EXPECT_EQ(generated(CPowLookupTableGenerator(2.0f, 1), 1), std::vector<float>{0.0f});
    const std::vector<float> two = generated(CAttenautionLookupTableGenerator(4.0f, 0.0f, 0.0f, 1), 2);
    // One value and one slope: the curve is 1 / 4 throughout, so the difference is 0.
    EXPECT_EQ(two[0], 0.25f);
    EXPECT_EQ(two[1], 0.0f);
}

// A generator that counts its runs.
class CountingGenerator : public CLinearLookupTableGenerator
{
public:
    CountingGenerator() : CLinearLookupTableGenerator(0.0f, 1.0f, 0) {}
    void generate(float* table, std::uint32_t n) const override
    {
        ++runs;
        CLinearLookupTableGenerator::generate(table, n);
    }
    mutable int runs = 0;
};

// Records the descriptions it is asked for and can refuse them.
class TableDriver : public videotest::TestDriver
{
public:
    boost::intrusive_ptr<ITexture> createTexture(const char* name, const STextureDesc& desc) override
    {
        // Recorded before the refusal, so a refused request is still listed.
        descriptions.push_back(desc);
        names.push_back(name);
        if (refuse)
            return nullptr;
        return TestDriver::createTexture(name, desc);
    }
    using IVideoDriver::createTexture;

    std::vector<STextureDesc> descriptions;
    std::vector<std::string> names;
    bool refuse = false;
};

// The drivers are locals of the tests and so are released before the hook is switched off.
class LookupTableManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { core::SSharedString::poolHook(true); }
    void TearDown() override { core::SSharedString::poolHook(false); }
};

TEST_F(LookupTableManagerTest, TablesAreMadeOncePerNameAndShared)
{
    boost::intrusive_ptr<TableDriver> driver(new TableDriver());
    CLookupTableManager& manager = *driver->getLookupTableManager();
    const boost::intrusive_ptr<CountingGenerator> generator(new CountingGenerator());

    const boost::intrusive_ptr<ITexture> first = manager.getLookupTable(generator);
    ASSERT_TRUE(first);
    EXPECT_EQ(manager.getLookupTable(generator), first);
    // Another generator object with an equal name gets the same texture: the name decides, not the
    // object.
    EXPECT_EQ(manager.getLookupTable(new CountingGenerator()), first);
    EXPECT_EQ(generator->runs, 1);

    ASSERT_EQ(driver->descriptions.size(), 1u);
    const STextureDesc& desc = driver->descriptions[0];
    EXPECT_EQ(desc.Type, 0u);
    EXPECT_EQ(desc.PixelFormat, 43u);
    // Checked as a number and as an enumerator, so that renumbering the formats is noticed.
    EXPECT_EQ(desc.PixelFormat, static_cast<std::uint32_t>(EPF_LF));
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Depth, 1u);
    EXPECT_EQ(driver->names[0], generator->getName());

    // The texture owns the generated floats.
    const float* data = static_cast<const float*>(first->getData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 0.0f);
    EXPECT_EQ(data[256], 0.5f);

    // The entry keeps the generator and its own copy of the name.
    const std::uint16_t id = manager.getId(generator->getName().c_str());
    ASSERT_NE(id, CLookupTableManager::InvalidId);
    EXPECT_EQ(manager.getProperties(id).Generator, generator);
    // Compares the two addresses, not the text.
    EXPECT_NE(manager.getName(id), generator->getName().c_str());

    // Held elsewhere, a table survives the not-forced clean-up.
    EXPECT_EQ(manager.removeAll(false), 0);
    EXPECT_EQ(manager.size(), 1);
}

TEST_F(LookupTableManagerTest, ARefusedTextureGivesNoneAndRegistersNothing)
{
    boost::intrusive_ptr<TableDriver> driver(new TableDriver());
    driver->refuse = true;
    CLookupTableManager& manager = *driver->getLookupTableManager();
    EXPECT_FALSE(manager.getLookupTable(new CAttenautionLookupTableGenerator(1, 0, 0, 0)));
    EXPECT_EQ(manager.size(), 0);
    driver->refuse = false;
    EXPECT_TRUE(manager.getLookupTable(new CAttenautionLookupTableGenerator(1, 0, 0, 0)));
    EXPECT_EQ(manager.size(), 1);
    // The texture returned above was dropped at once, so the manager alone holds it and the
    // unforced clean-up removes it.
    EXPECT_EQ(manager.removeAll(false), 1);
}

} // namespace
