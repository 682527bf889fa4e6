/*
 * Checks textures and virtual textures against a test driver. RecordingTexture supplies the driver
 * side: its bind and unbind functions keep the flags and dirty mask that decide whether a later
 * bind reaches the driver, and count the calls. The fixture gives each test its own driver, so a
 * capability switched on in one test does not reach the next. Tests often clear DirtyMask before a
 * setter, because construction leaves many bits set that would hide the new one.
 */
#include "RecordingLogger.h"
#include "TestTextureDriver.h"

#include "zanith/io/CAttributes.h"
#include "zanith/video/texture/CVirtualTexture.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// A driver texture that follows the bind contract: it becomes bound and clean.
class RecordingTexture : public ITexture
{
public:
    RecordingTexture(const char* name, IVideoDriver* driver, const STextureDesc& desc) : ITexture(name, driver, desc) {}
    // A failure leaves DirtyMask as it was, so the next bind still comes here. A success clears
    // the bits that would otherwise stop bind from skipping this function.
    bool bindImpl(std::uint32_t options, std::uint32_t) override
    {
        ++binds;
        lastOptions = options;
        if (fail)
        {
            getState().Flags |= ETF_BIND_FAILED;
            return false;
        }
        getState().Flags |= ETF_BOUND;
        // 0x001F drops every bit above the low five and ~ETD_DATA drops the data bit; the other
        // low bits survive a bind.
        getState().DirtyMask &= 0x001F & ~ETD_DATA;
        return true;
    }
    bool unbindImpl(std::uint32_t, std::uint32_t) override
    {
        getState().Flags &= std::uint8_t(~(ETF_BOUND | ETF_BIND_FAILED));
        // 0xFFE0 is the 16-bit complement of 0x001F, so it raises again what a successful bind
        // cleared there. The level data is marked separately below.
        getState().DirtyMask |= 0xFFE0;
        markAllLevelsDirty(true);
        return true;
    }
    int binds = 0;
    std::uint32_t lastOptions = 0;
    bool fail = false;
};

STextureDesc desc(std::uint32_t type, std::uint32_t format, std::uint32_t w, std::uint32_t h, std::uint32_t d = 1,
                  bool mipmaps = true)
{
    STextureDesc result;
    result.Type = type;
    result.PixelFormat = format;
    result.Width = w;
    result.Height = h;
    result.Depth = d;
    result.HasMipmaps = mipmaps;
    return result;
}

// What a block of code writes to standard output (fd 1).
template <class F>
std::string captureStdout(F body)
{
    // Text already waiting in the stdio buffer must go to the old target now, or it would be
    // returned as output of body.
    std::fflush(stdout);
    char path[] = "/tmp/texture_stdout_XXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(1);
    dup2(file, 1);
    body();
    // Must come before the restore: text still in the buffer would otherwise reach the real output
    // later and be absent from the result.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    char buffer[256];
    // After dup2, descriptor 1 and file share one offset, which writing moved to the end of the
    // text.
    lseek(file, 0, SEEK_SET);
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(file);
    unlink(path);
    return text;
}

struct TextureTest : ::testing::Test
{
    boost::intrusive_ptr<videotest::TestDriver> driver{new videotest::TestDriver};
    boost::intrusive_ptr<RecordingTexture> make(const STextureDesc& d, const char* name = "t")
    {
        return new RecordingTexture(name, driver.get(), d);
    }
};

TEST_F(TextureTest, InitCountsLevelsAndSetsDefaults)
{
    struct Case
    {
        STextureDesc d;
        std::uint32_t levels;
    };
    // The level count follows the largest side, halved down to 1: 256 gives 9 levels, and a depth
    // of 32 gives 6 although width and height are 8. Without mipmaps it is 1 whatever the size.
    const Case cases[] = {
        {desc(ETT_2D, EPF_R8G8B8A8, 1, 1), 1},
        {desc(ETT_2D, EPF_R8G8B8A8, 256, 64), 9},
        {desc(ETT_3D, EPF_R8G8B8A8, 8, 8, 32), 6},
        {desc(ETT_2D, EPF_R8G8B8A8, 256, 64, 1, false), 1},
    };
    for (const Case& c : cases)
    {
        auto t = make(c.d);
        EXPECT_EQ(t->getLevelCount(), c.levels) << c.d.Width << "x" << c.d.Height;
        // Every bit above the low five plus bit 1, so the first bind finds work to do.
        EXPECT_EQ(t->getDirtyMask(), 0xFFE2);
        EXPECT_EQ(t->getState().Sampling, 0xC000);
        EXPECT_EQ(t->getID(), 0xFFFF);
        EXPECT_EQ(t->getMinFilter(), c.d.HasMipmaps ? ETF_LINEAR_MIPMAP_NEAREST : ETF_LINEAR);
        EXPECT_EQ(t->getMagFilter(), ETF_LINEAR);
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            EXPECT_EQ(t->getWrap(axis), ETC_REPEAT);
        EXPECT_EQ(t->getCompareMode(), 0u);
        EXPECT_EQ(t->getState().MaxLOD, float(c.levels - 1));
    }
    // A cube map starts with clamping instead of repeat, even with power-of-two sides.
    EXPECT_EQ(make(desc(ETT_CUBE_MAP, EPF_R8G8B8A8, 16, 16))->getWrap(0), ETC_CLAMP_TO_EDGE);
    EXPECT_EQ(make(desc(ETT_2D, EPF_R8G8B8A8, 16, 16, 7))->getDepth(), 1u);
}

TEST_F(TextureTest, NonPowerOfTwoMipmapsAndWrapNeedTheDriver)
{
    test::RecordingLogger logger;
    boost::intrusive_ptr<RecordingTexture> plain;
    const std::string printed = captureStdout([&] { plain = make(desc(ETT_2D, EPF_R8G8B8A8, 100, 100), "npot"); });
    EXPECT_EQ(plain->getLevelCount(), 1u);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first,
              "initializing texture npot: disabling mipmaps because driver does not support NPOT mipmaps");
    EXPECT_EQ(logger.lines[0].second, 3);
    // Three refused "Repeat" requests, on standard output without line ends.
    EXPECT_EQ(printed, "set wrap mode Repeat failedset wrap mode Repeat failedset wrap mode Repeat failed");
    EXPECT_EQ(plain->getWrap(0), ETC_CLAMP_TO_EDGE);

    driver->enableCapability(ETCAP_NPOT_MIPMAPS);
    driver->enableCapability(ETCAP_NPOT_REPEAT_MIRROR);
    auto capable = make(desc(ETT_2D, EPF_R8G8B8A8, 100, 100));
    // 100 halves, rounding down, to 50, 25, 12, 6, 3 and 1: 7 levels.
    EXPECT_EQ(capable->getLevelCount(), 7u);
    EXPECT_EQ(capable->getWrap(1), ETC_REPEAT);

    // Mirror needs its own capability, also on a power-of-two texture.
    auto pot = make(desc(ETT_2D, EPF_R8G8B8A8, 64, 64));
    EXPECT_EQ(captureStdout([&] { pot->setWrap(2, ETC_MIRROR); }), "set wrap mode Mirror failed");
    EXPECT_EQ(pot->getWrap(2), ETC_REPEAT);
    driver->enableCapability(ETCAP_MIRROR);
    // Cleared so that the mask afterwards shows only what setWrap marked, 0x0200 for axis 2.
    pot->getState().DirtyMask = 0;
    pot->setWrap(2, ETC_MIRROR);
    EXPECT_EQ(pot->getWrap(2), ETC_MIRROR);
    EXPECT_EQ(pot->getDirtyMask(), 0x0200);
}

TEST_F(TextureTest, LevelTableAndFaceLayout)
{
    // Needed for the level-0-only data further down; without it the cube would lose its mipmaps
    // there.
    driver->enableCapability(ETCAP_MIPMAP_GENERATION);
    auto cube = make(desc(ETT_CUBE_MAP, EPF_R8G8B8A8, 16, 16));
    // A 16 x 16 face at 4 bytes a texel takes 1364 bytes with its five levels. 1408 is the next
    // multiple of 128 and the distance from one face to the next.
    const std::uint32_t chain = 1024 + 256 + 64 + 16 + 4, padded = 1408;
    EXPECT_EQ(cube->getFaceDataSize(), chain);
    // The last face is not padded: 1364 + 5 x 1408 = 8404.
    EXPECT_EQ(cube->getDataSize(), chain + 5 * padded);
    EXPECT_EQ(cube->getLevelSize(2), 64u);
    EXPECT_EQ(cube->getLevelPitch(2), 16u);
    EXPECT_EQ(cube->getLevelImageSize(2), 64u);
    std::vector<std::uint8_t> data(cube->getDataSize());
    cube->setClientData(data.data(), false, false);
    EXPECT_EQ(cube->getFaceLevelData(1, 0), data.data() + padded);
    EXPECT_EQ(cube->getFaceLevelData(1, 2), data.data() + padded + 1024 + 256);
    // Faces run from 0 to 5 and levels from 0 to 4; the first index past either end gives null.
    EXPECT_EQ(cube->getFaceLevelData(6, 0), nullptr);
    EXPECT_EQ(cube->getFaceLevelData(0, 5), nullptr);

    // Level 0 only: faces follow each other, the size keeps the padding.
    std::vector<std::uint8_t> level0(cube->getDataSize());
    cube->setClientData(level0.data(), false, true);
    // 1024 is already a multiple of 128, so the faces follow without a gap and take 6144 bytes.
    EXPECT_EQ(cube->getFaceLevelData(1, 0), level0.data() + 1024);
    EXPECT_EQ(cube->getDataSize(), 1024u + 5 * 1024);
    EXPECT_TRUE(cube->isLevelDirty(5, 0));
    EXPECT_FALSE(cube->isLevelDirty(5, 1));

    // The uniform-pitch layout sizes every level with the width of level 0.
    STextureDesc uniform = desc(ETT_2D, EPF_R8G8B8A8, 8, 8);
    uniform.Layout = ETL_LINEAR_UNIFORM_PITCH;
    auto u = make(uniform);
    // A row stays 8 x 4 = 32 bytes long: the 4 rows of level 1 take 128 bytes instead of 64, and
    // the single texel of level 3 still has a pitch of 32.
    EXPECT_EQ(u->getLevelSize(1), 32u * 4);
    EXPECT_EQ(u->getLevelPitch(3), 32u);
}

TEST_F(TextureTest, LevelZeroOnlyDataNeedsMipmapGeneration)
{
    struct Case
    {
        bool generation, compressedGeneration;
        std::uint32_t format;
        const char* prefix; // null: mipmaps stay
    };
    // For a compressed format the general capability is not enough, and the message names the
    // format even when both are absent. An empty prefix differs from null: it expects the message
    // without extra words.
    const Case cases[] = {
        {true, false, EPF_R8G8B8A8, nullptr},
        {true, true, EPF_COMPRESSED_RGB8_ETC, nullptr},
        {true, false, EPF_COMPRESSED_RGB8_ETC, "compressed pixel format "},
        {false, false, EPF_COMPRESSED_RGB8_ETC, "compressed pixel format "},
        {false, false, EPF_R8G8B8A8, ""},
    };
    for (const Case& c : cases)
    {
        boost::intrusive_ptr<videotest::TestDriver> d(new videotest::TestDriver);
        if (c.generation)
            d->enableCapability(ETCAP_MIPMAP_GENERATION);
        if (c.compressedGeneration)
            d->enableCapability(ETCAP_COMPRESSED_MIPMAP_GENERATION);
        boost::intrusive_ptr<ITexture> t(new RecordingTexture("lz", d.get(), desc(ETT_2D, c.format, 64, 64)));
        std::vector<std::uint8_t> data(t->getDataSize());
        // Created after the texture, so it holds only what setClientData reports.
        test::RecordingLogger logger;
        t->setClientData(data.data(), false, true);
        if (!c.prefix)
        {
            EXPECT_EQ(t->getLevelCount(), 7u);
            EXPECT_TRUE(t->getFlags() & ITexture::ETF_ONLY_LEVEL0);
            EXPECT_TRUE(logger.lines.empty());
            continue;
        }
        // The lower levels are neither supplied nor can be generated, so the chain of 7 shrinks to
        // 1 and the level-0-only flag goes too.
        EXPECT_EQ(t->getLevelCount(), 1u);
        EXPECT_FALSE(t->getFlags() & ITexture::ETF_ONLY_LEVEL0);
        EXPECT_EQ(t->getMinFilter(), ETF_NEAREST);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].first, std::string("texture lz: disablin mipmaps for texture with level 0 only data "
                                                     "because ") + c.prefix + "mipmap generation is not supported");
    }
}

TEST_F(TextureTest, MapNestsAndRefuses)
{
    auto t = make(desc(ETT_2D, EPF_R8G8B8A8, 8, 8));
    // Without client data and unbound: a zeroed buffer of the whole data size.
    auto* level1 = static_cast<std::uint8_t*>(t->map(1, 0, 1));
    ASSERT_NE(level1, nullptr);
    // Level 0 takes 8 x 8 x 4 = 256 bytes, so level 1 begins there even when it alone is mapped.
    EXPECT_EQ(level1, static_cast<std::uint8_t*>(t->getData()) + 256);
    for (std::uint32_t i = 0; i < t->getDataSize(); ++i)
        ASSERT_EQ(static_cast<std::uint8_t*>(t->getData())[i], 0) << i;
    EXPECT_FALSE(t->getFlags() & ITexture::ETF_LEVEL0_MAPPED);
    EXPECT_EQ(t->map(1, 0, 0), nullptr); // another level while mapped
    t->unmap();
    EXPECT_EQ(t->getState().MapState, 0);

    ASSERT_EQ(t->map(1, 0, 0), t->getData());
    EXPECT_TRUE(t->getFlags() & ITexture::ETF_LEVEL0_MAPPED);
    EXPECT_TRUE(t->isLevelDirty(0, 0));
    // Up to 31 nested maps; the 32nd is refused and changes nothing.
    for (std::uint32_t i = 1; i < ITexture::MaxMapNesting; ++i)
        ASSERT_EQ(t->map(1, 0, 0), t->getData()) << i;
    // The low five bits of MapState are the nesting count. The first map and the MaxMapNesting - 1
    // in the loop make 31, the largest value five bits hold.
    EXPECT_EQ(t->getState().MapState & 0x1F, 31);
    EXPECT_EQ(t->map(1, 0, 0), nullptr);
    EXPECT_EQ(t->getState().MapState & 0x1F, 31);
    for (std::uint32_t i = 1; i < ITexture::MaxMapNesting; ++i)
        t->unmap();
    EXPECT_EQ(t->getState().MapState & 0x1F, 1);
    t->unmap();
    EXPECT_EQ(t->getState().MapState, 0);
    EXPECT_FALSE(t->getFlags() & ITexture::ETF_LEVEL0_MAPPED);
}

TEST_F(TextureTest, SettersStoreMarkAndRefuse)
{
    auto single = make(desc(ETT_2D, EPF_R8G8B8A8, 8, 8, 1, false));
    single->getState().DirtyMask = 0;
    // A single level leaves no mipmaps to filter between, so the request becomes ETF_LINEAR. That
    // value is already stored, and storing an equal value marks nothing.
    single->setMinFilter(ETF_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(single->getMinFilter(), ETF_LINEAR);
    EXPECT_EQ(single->getDirtyMask(), 0);
    single->setMinFilter(ETF_NEAREST);
    EXPECT_EQ(single->getMinFilter(), ETF_NEAREST);
    EXPECT_EQ(single->getDirtyMask(), 0x0020);

    // Starts away from 1, so that the next call is a real change: 0.5 is raised to 1.0 and marks
    // 0x0400. Then 0.25 is raised to 1.0 as well, equals the stored value and marks nothing.
    single->setAnisotropy(4.0f);
    single->getState().DirtyMask = 0;
    single->setAnisotropy(0.5f);
    EXPECT_EQ(single->getState().Anisotropy, 1.0f);
    EXPECT_EQ(single->getDirtyMask(), 0x0400);
    single->getState().DirtyMask = 0;
    single->setAnisotropy(0.25f);
    EXPECT_EQ(single->getDirtyMask(), 0);

    single->setMagFilter(ETF_NEAREST);
    single->setCompareRToTexture(true);
    single->setCompareMode(3);
    single->setLODBias(0.5f);
    single->setMinLOD(1.0f);
    single->setMaxLOD(2.0f);
    EXPECT_EQ(single->getDirtyMask(), 0x0040 | 0x4000 | 0x8000 | 0x0800 | 0x1000 | 0x2000);
    EXPECT_EQ(single->getCompareMode(), 3u);

    // This texture has 4 levels and starts with a mipmap filter, so finding ETF_NEAREST shows that
    // the copy worked.
    auto other = make(desc(ETT_2D, EPF_R8G8B8A8, 8, 8));
    other->copySamplingState(single);
    EXPECT_EQ(other->getMinFilter(), ETF_NEAREST);
    EXPECT_EQ(other->getMagFilter(), ETF_NEAREST);
    EXPECT_EQ(other->getState().LODBias, 0.5f);
    EXPECT_FALSE(other->getCompareRToTexture()); // comparison values are not copied
}

TEST_F(TextureTest, AttributesAndReset)
{
    auto t = make(desc(ETT_CUBE_MAP, EPF_R5G6B5, 32, 32), "attr");
    t->setID(7);
    t->setMinFilter(ETF_NEAREST_MIPMAP_LINEAR);
    t->setWrap(0, ETC_CLAMP);
    t->setAnisotropy(2.0f);
    io::CAttributes attributes(nullptr);
    t->writeAttributes(&attributes);
    const char* const keys[] = {"Name", "Id", "Type", "Layout", "Usage", "Pixel Format", "Width", "Height", "Depth",
                                "Size", "Pitch", "Slice Pitch", "Mipmap Count", "Has Only Client Level 0",
                                "Is Render Target", "Bind Status"};
    ASSERT_EQ(attributes.getAttributeCount(), int(std::size(keys)));
    for (int i = 0; i < int(std::size(keys)); ++i)
        EXPECT_STREQ(attributes.getAttributeName(i), keys[i]);
    EXPECT_STREQ(attributes.getEnum("Type"), "Cube Map");
    EXPECT_STREQ(attributes.getEnum("Pixel Format"), "R5G6B5");
    EXPECT_EQ(attributes.getString("Bind Status"), "not bound");
    attributes.enterGroup("Sampling State");
    const char* const sampling[] = {"Min Filter", "Max Filter", "Wrap S", "Wrap T", "Wrap R", "Compare R To Texture",
                                    "Compare Mode", "Anisotropy", "LOD Bias", "Min LOD", "Max LOD"};
    ASSERT_EQ(attributes.getAttributeCount(), int(std::size(sampling)));
    for (int i = 0; i < int(std::size(sampling)); ++i)
        EXPECT_STREQ(attributes.getAttributeName(i), sampling[i]);
    EXPECT_STREQ(attributes.getEnum("Min Filter"), "Nearest Mipmap Linear");
    // Only axis 0 was set, so axis 1 still shows the cube map default.
    EXPECT_STREQ(attributes.getEnum("Wrap T"), "Clamp to Edge");

    // reset keeps the id and the sampling state, unless the new description refuses it.
    t->reset(desc(ETT_CUBE_MAP, EPF_R5G6B5, 64, 64));
    EXPECT_EQ(t->getID(), 7);
    EXPECT_EQ(t->getWidth(), 64u);
    EXPECT_EQ(t->getMinFilter(), ETF_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(t->getWrap(0), ETC_CLAMP);
    EXPECT_EQ(t->getState().Anisotropy, 2.0f);
    // Without mipmaps the kept mipmap filter no longer fits, so this reset falls back to
    // ETF_LINEAR.
    t->reset(desc(ETT_CUBE_MAP, EPF_R5G6B5, 64, 64, 1, false));
    EXPECT_EQ(t->getMinFilter(), ETF_LINEAR);

    t->bind(0, 0);
    io::CAttributes bound(nullptr);
    t->writeAttributes(&bound);
    EXPECT_EQ(bound.getString("Bind Status"), "bound");
}

TEST_F(TextureTest, BindCountsResidencyAndSkipsCleanTextures)
{
    auto t = make(desc(ETT_2D, EPF_R8G8B8A8, 8, 8));
    t->fail = true;
    EXPECT_FALSE(t->bind(4, 0));
    EXPECT_FALSE(t->getFlags() & ITexture::ETF_RESIDENT);
    t->fail = false;
    EXPECT_TRUE(t->bind(4, 0));
    EXPECT_EQ(t->binds, 2);
    EXPECT_TRUE(t->getFlags() & ITexture::ETF_RESIDENT);
    EXPECT_TRUE(t->bind(6, 0)); // bound and clean: the driver is not asked
    EXPECT_EQ(t->binds, 2);
    t->unbind(4, 0);
    EXPECT_FALSE(t->getFlags() & (ITexture::ETF_RESIDENT | ITexture::ETF_BOUND));
    EXPECT_TRUE(t->getDirtyMask() & ITexture::ETD_DATA);
    // Option bit 4 is what makes a bound texture resident. With options 0 the driver is asked
    // again, since unbind dropped ETF_BOUND, but the flag stays off.
    EXPECT_TRUE(t->bind(0, 0));
    EXPECT_EQ(t->binds, 3);
    EXPECT_FALSE(t->getFlags() & ITexture::ETF_RESIDENT);
}

TEST_F(TextureTest, ClientDataOwnershipAndAlphaTextures)
{
    // One level of 4 x 4 texels takes 64 bytes, the length of foreign, so index 63 is the last
    // byte copied.
    auto t = make(desc(ETT_2D, EPF_R8G8B8A8, 4, 4, 1, false));
    EXPECT_FALSE(t->copyClientData()); // nothing to copy
    std::vector<std::uint8_t> foreign(64, 9);
    t->setClientData(foreign.data(), false, false);
    ASSERT_TRUE(t->copyClientData());
    EXPECT_NE(t->getData(), foreign.data());
    EXPECT_EQ(static_cast<std::uint8_t*>(t->getData())[63], 9);
    EXPECT_FALSE(t->copyClientData()); // already owned

    // Null client data on a bound texture leaves nothing to upload.
    t->bind(0, 0);
    // Raised by hand because the bind has just cleared it; otherwise the check below would pass
    // whatever setClientData did.
    t->getState().DirtyMask |= ITexture::ETD_DATA;
    t->setClientData(nullptr, true, false);
    EXPECT_FALSE(t->getDirtyMask() & ITexture::ETD_DATA);

    boost::intrusive_ptr<ITexture> cube = make(desc(ETT_CUBE_MAP, EPF_A8, 4, 4));
    boost::intrusive_ptr<ITexture> alpha = make(desc(ETT_2D, EPF_A8, 4, 4));
    // A cube map is refused for a 2D texture, and so is channel 4, as channels run from 0 to 3.
    EXPECT_FALSE(t->setAlphaTexture(cube, 0));
    EXPECT_FALSE(t->setAlphaTexture(alpha, 4));
    EXPECT_EQ(t->getAlphaChannel(), 3u);
    EXPECT_TRUE(t->setAlphaTexture(alpha, 1));
    EXPECT_EQ(t->getAlphaChannel(), 1u);
    // Null returns the channel to 3, whatever channel is passed with it.
    EXPECT_TRUE(t->setAlphaTexture(nullptr, 1));
    EXPECT_EQ(t->getAlphaChannel(), 3u);
}

// Reports its destruction through an int owned by the test, since the object cannot be asked
// afterwards. The int must outlive every reference to the texture, including the manager's.
struct CountedTexture : ITexture
{
    CountedTexture(IVideoDriver* driver, int& destroyed)
        : ITexture("counted", driver, desc(ETT_2D, EPF_R8G8B8A8, 4, 4)), destroyed(destroyed)
    {
    }
    ~CountedTexture() override { ++destroyed; }
    int& destroyed;
};

TEST_F(TextureTest, ReleaseLeavingOneReferenceRemovesTheTextureFromItsManager)
{
    int destroyed = 0;
    {
        boost::intrusive_ptr<ITexture> user(new CountedTexture(driver.get(), destroyed));
        ASSERT_EQ(driver->manager.registerTexture(user, EPF_R8G8B8A8, ETL_LINEAR, "counted.png"), 0);
        EXPECT_EQ(user->getReferenceCount(), 2);
        boost::intrusive_ptr<ITexture> second = user;
        second.reset(); // back to two holders: nothing happens
        EXPECT_EQ(destroyed, 0);
    }
    // The user's release left the manager alone with it: the manager let it go.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(driver->manager.getTextureName(0), nullptr);
}

TEST_F(TextureTest, VirtualTextureIsAWindowIntoItsParent)
{
    boost::intrusive_ptr<ITexture> parent = make(desc(ETT_2D, EPF_R8G8B8A8, 256, 256));
    std::vector<std::uint8_t> data(parent->getDataSize());
    parent->setClientData(data.data(), false, false);
    const std::int32_t origin[3] = {128, 64, 0};
    auto window = CVirtualTexture::create("window", parent, origin, 64, 32, 1);
    ASSERT_TRUE(window);
    // A parent row is 256 x 4 = 1024 bytes, so the origin (128, 64) lies 66048 bytes in. At level
    // 1 the origin halves to (64, 32) and the row to 512 bytes.
    EXPECT_EQ(window->getData(), data.data() + 64 * 1024 + 128 * 4);
    EXPECT_EQ(window->getLevelData(1), static_cast<std::uint8_t*>(parent->getLevelData(1)) + 32 * 512 + 64 * 4);
    // The window has its own chain of 7 levels, from 64 x 32 down to 1 x 1, counted without the
    // rest of the parent's rows.
    EXPECT_EQ(window->getDataSize(), 8192u + 2048 + 512 + 128 + 32 + 8 + 4);
    core::vector3df scale, offset;
    window->getUVTransform(scale, offset);
    // Scale is window size over parent size, 64 / 256 and 32 / 256; offset is origin over parent
    // size, 128 / 256 and 64 / 256.
    EXPECT_EQ(scale, core::vector3df(0.25f, 0.125f, 1.0f));
    EXPECT_EQ(offset, core::vector3df(0.5f, 0.25f, 0.0f));

    // Binding a window reports false; mapping goes to the parent at the window.
    EXPECT_FALSE(window->bindImpl(0, 0));
    EXPECT_FALSE(window->bind(0, 0));
    EXPECT_EQ(window->map(1, 0, 0), window->getData());
    EXPECT_EQ(parent->getState().MapState & 0x1F, 1);
    EXPECT_EQ(window->map(1, 0, 1), nullptr);
    window->unmap();
    EXPECT_EQ(parent->getState().MapState, 0);

    // Windows that would address outside the parent, or into compressed blocks, are refused.
    test::RecordingLogger logger;
    // 200 + 64 = 264 passes the parent's width of 256. The negative origin is refused although its
    // far edge, 7, lies inside.
    const std::int32_t outside[3] = {200, 0, 0}, negative[3] = {-1, 0, 0};
    EXPECT_FALSE(CVirtualTexture::create("w", parent, outside, 64, 32, 1));
    EXPECT_FALSE(CVirtualTexture::create("w", parent, negative, 8, 8, 1));
    boost::intrusive_ptr<ITexture> etc = make(desc(ETT_2D, EPF_COMPRESSED_RGB8_ETC, 64, 64));
    EXPECT_FALSE(CVirtualTexture::create("w", etc, origin + 2, 8, 8, 1));
    EXPECT_EQ(logger.lines.size(), 3u);
}

} // namespace

namespace {

struct MipmapTexture : RecordingTexture
{
    using RecordingTexture::RecordingTexture;
    void generateMipmapsImpl() override { ++generated; }
    int generated = 0;
};

TEST_F(TextureTest, GenerateMipmapsNeedsLevelsAndTheCapability)
{
    boost::intrusive_ptr<MipmapTexture> t(new MipmapTexture("m", driver.get(), desc(ETT_2D, EPF_R8G8B8A8, 8, 8)));
    boost::intrusive_ptr<MipmapTexture> single(
        new MipmapTexture("s", driver.get(), desc(ETT_2D, EPF_R8G8B8A8, 8, 8, 1, false)));
    EXPECT_FALSE(t->generateMipmaps()); // the driver cannot
    // From here on single fails for its one level alone, and its generateMipmapsImpl must not be
    // reached.
    driver->enableCapability(ETCAP_MIPMAP_GENERATION);
    EXPECT_FALSE(single->generateMipmaps());
    EXPECT_EQ(single->generated, 0);
    // With the graphics context (no application: this thread is the only one),
    // the texture is bound for a texture unit and generated at once.
    EXPECT_TRUE(t->generateMipmaps());
    EXPECT_EQ(t->generated, 1);
    // 6 contains bit 4, the option tied to residency in the bind test, which is why the flag is
    // set below.
    EXPECT_EQ(t->lastOptions, 6u);
    EXPECT_TRUE(t->getFlags() & ITexture::ETF_RESIDENT);
}

} // namespace
