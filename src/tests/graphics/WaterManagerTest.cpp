/*
 * Checks animated water from the wave spectrum up to the manager that hands out normal maps. A
 * WaterGenerator turns a spectrum into a height field, WaterNormalMap::Step advances its clock by
 * 0.0002 per millisecond and writes the field's slopes into a texture, and WaterManager chooses
 * between such maps and rings of ready-made images. Expected texels and spectra are computed here
 * independently and compared with copies taken by Read. The fixture gives each test its own scene,
 * but the timer's tick count and Application's graphics settings are process-wide, so tests that
 * depend on them set them before building a map or manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/WaterGenerator.h"
#include "graphics/WaterGeneratorParameters.h"
#include "graphics/WaterManager.h"
#include "graphics/WaterNormalMap.h"
#include "level/LevelSceneDriver.h"
#include "shell/Application.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "zanith/os/Timer.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using Texels = std::vector<std::uint8_t>;

// The texels of level 0, read back from the texture's client memory.
Texels Read(const WaterNormalMap& map)
{
    zanith::video::ITexture* texture = map.GetTexture().get();
    const auto* data = static_cast<const std::uint8_t*>(texture->getLevelData(0));
    // A texture without client memory gives an empty vector, so callers that index the result
    // check its size first.
    if (!data)
        return {};
    // Returns a copy, not a view: the tests hold a snapshot across later steps and compare it with
    // the new contents.
    return Texels(data, data + texture->getLevelSize(0));
}

// Members are built in declaration order and destroyed in reverse, so the log filter covers both
// the building and the teardown of the scene.
class Water : public ::testing::Test
{
protected:
    zanith::video::CTextureManager& Textures() { return *level.driver->getTextureManager(); }
    // The texture registered under the name, null when none.
    zanith::video::ITexture* Registered(const char* name)
    {
        return Textures().getTexture(Textures().getTextureId(name)).get();
    }

    gametest::LogFilterScope quiet{false};
    gametest::LevelScene level;
};

TEST_F(Water, TheNormalMapTextureAndItsRelease)
{
    // A known tick count lets the ResidentTime check below prove that creating the map stamps the
    // texture with the current time. It must be set before the map is built.
    zanith::os::Timer::TickCount = 4321;
    for (std::int32_t n : {64, 128}) {
        const std::string name = "GeneratedWaterNormals-" + std::to_string(n);
        {
            // The inner scope ends the map's life before the lookup that follows it, which must
            // then find nothing under the name.
            WaterNormalMap map(level.scene.get(), n, false);
            zanith::video::ITexture* texture = map.GetTexture().get();
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getName(), name);
            EXPECT_EQ(texture->getType(), zanith::video::ETT_2D);
            EXPECT_EQ(texture->getPixelFormat(), zanith::video::EPF_R8G8B8A8);
            EXPECT_EQ(texture->getWidth(), static_cast<std::uint32_t>(n));
            EXPECT_EQ(texture->getHeight(), static_cast<std::uint32_t>(n));
            EXPECT_EQ(texture->getDepth(), 1u);
            EXPECT_GT(texture->getLevelCount(), 1u);
            EXPECT_EQ(texture->getState().ResidentTime, 4321u);
            EXPECT_TRUE(texture->getFlags() & zanith::video::ITexture::ETF_RESIDENT);
            EXPECT_EQ(Registered(name.c_str()), texture);
        }
        EXPECT_EQ(Registered(name.c_str()), nullptr) << name;
    }
}

TEST_F(Water, AStepWritesNormalsFromTheWrappedHeightDifferences)
{
    WaterNormalMap map(level.scene.get(), 64, false);
    map.Step(40);
    // 40 ms gives a time of 0.008.
    EXPECT_FLOAT_EQ(map.GetTime(), 40 * 0.0002f);
    const Texels texels = Read(map);
    // Clears the two low bits so that the row stride is a multiple of four bytes, the size of one
    // texel.
    const std::uint32_t pitch = map.GetTexture()->getPitch() & ~3u;
    ASSERT_GE(texels.size(), pitch * 64);
    const float* h = map.GetGenerator().GetReal();
    // Recomputes one texel from the height field. The normal is (dX, dY, 1) scaled to unit length,
    // so r is both the scale and the z component. The cast to int truncates toward zero before 127
    // is added: a flat spot has r = 1, and 127.5 becomes 127, giving 127, 127, 254; a component of
    // -0.5 gives -63.75, then -63, then 64.
    const auto expected = [&](std::uint32_t x, std::uint32_t y) {
        const float dX = h[y * 64 + x] - h[y * 64 + (x + 1) % 64];
        const float dY = h[y * 64 + x] - h[((y + 1) % 64) * 64 + x];
        const float r = 1.0f / std::sqrt(1.0f + dX * dX + dY * dY);
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(static_cast<int>(dX * r * 127.5f) + 127),
                                         static_cast<std::uint8_t>(static_cast<int>(dY * r * 127.5f) + 127),
                                         static_cast<std::uint8_t>(static_cast<int>(r * 127.5f) + 127), 255};
    };
    // The last row and column take their differences across the edge.
    for (const auto& at : {std::make_pair(0u, 0u), std::make_pair(63u, 5u), std::make_pair(7u, 63u),
                           std::make_pair(63u, 63u)}) {
        const std::uint8_t* texel = &texels[at.second * pitch + at.first * 4];
        EXPECT_EQ(std::vector<std::uint8_t>(texel, texel + 4), expected(at.first, at.second))
            << at.first << " " << at.second;
    }
    // Set once some texel leans away from vertical; without it a flat field would pass the range
    // checks below.
    bool waves = false;
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) {
            // Components lie within -1 to 1, so truncation leaves x and y in 0 to 254. The z
            // component is never negative, which puts its lower bound at 127.
            const std::uint8_t* texel = &texels[y * pitch + x * 4];
            ASSERT_LE(texel[0], 254);
            ASSERT_LE(texel[1], 254);
            ASSERT_GE(texel[2], 127);
            ASSERT_LE(texel[2], 254);
            ASSERT_EQ(texel[3], 255);
            waves = waves || texel[0] != 127 || texel[1] != 127;
        }
    EXPECT_TRUE(waves);

    // The same seed, the same waves.
    WaterNormalMap again(level.scene.get(), 64, false);
    again.Step(40);
    EXPECT_EQ(Read(again), texels);

    // Without waves the field is flat: every texel is straight up.
    WaterNormalMap flat(level.scene.get(), 64, false);
    // The new spectrum must be in place before the step, since the step is what writes texels from
    // it.
    flat.GetGenerator().Init(WaterGeneratorParameters::k_DefaultWindDirection, 16.0f, 0.0f, 2.0f, 0.015f, 0.00005f);
    flat.Step(40);
    // The row stride of the first map is used again below, as both maps have the same size and
    // format.
    const Texels still = Read(flat);
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(std::memcmp(&still[y * pitch + x * 4], "\x7f\x7f\xfe\xff", 4), 0) << x << " " << y;
}

TEST_F(Water, ASplitRefreshTakesTwoStepsAndShowsTheFirstStepsWaves)
{
    // The reference: an unsplit map that shows the waves of 30 ms after a single step.
    WaterNormalMap whole(level.scene.get(), 64, false);
    whole.Step(30);
    WaterNormalMap split(level.scene.get(), 64, true);
    const Texels before = Read(split);
    // The first half only computes: the phase moves to 1 and the texture keeps its old texels.
    split.Step(30);
    EXPECT_EQ(split.GetPhase(), 1);
    EXPECT_EQ(Read(split), before);
    split.Step(30);
    EXPECT_EQ(split.GetPhase(), 0);
    EXPECT_FLOAT_EQ(split.GetTime(), 60 * 0.0002f);
    // The split map's clock already stands at 60 ms, yet its texels equal those of the 30 ms map:
    // the second step finishes and writes the field begun by the first.
    EXPECT_EQ(Read(split), Read(whole));
}

TEST_F(Water, TheFieldIsTheSpectrumAtTheStepsTimeAtWrappedIndices)
{
    // Split: the first step leaves the field with its rows transformed.
    for (std::int32_t dt : {0, 5000}) {
        WaterNormalMap map(level.scene.get(), 16, true);
        map.Step(dt);
        WaterGenerator& g = map.GetGenerator();
        // 5000 ms gives a time of exactly one unit; 0 ms leaves the phase angle at zero, so the
        // sine terms drop out.
        const float t = static_cast<float>(dt) * 0.0002f;
        std::vector<float> re(16 * 16), im(16 * 16);
        for (std::int32_t m = -8; m < 8; ++m)
            for (std::int32_t n = -8; n < 8; ++n) {
                // h0(k) e^{i w t} + conj(h0(-k)) e^{-i w t}
                const float w = g.GetOmega(m, n) * t;
                const float* a = g.GetH0(m, n);
                // When m is -8 this asks for index 8, just past the loop's range; modulo 16 the
                // two are the same index, so GetH0 has to accept it.
                const float* b = g.GetH0(-m, -n);
                // Negative frequencies are stored in the upper half of each axis: -1 lands at 15
                // and -8 at 8. For m = -1, n = 2 the index is 15 * 16 + 2 = 242.
                const std::size_t at = static_cast<std::size_t>((m + 16) % 16) * 16 + static_cast<std::size_t>((n + 16) % 16);
                re[at] = a[0] * std::cos(w) - a[1] * std::sin(w) + b[0] * std::cos(w) - b[1] * std::sin(w);
                im[at] = a[0] * std::sin(w) + a[1] * std::cos(w) - b[0] * std::sin(w) - b[1] * std::cos(w);
            }
        // Applies to the expected spectrum the same partial transform that the split map's first
        // step has applied to its own.
        g.FFT2D(re.data(), im.data(), true, false);
        float largest = 0, error = 0;
        for (std::size_t i = 0; i < re.size(); ++i) {
            largest = std::max(largest, std::fabs(re[i]));
            error = std::max({error, std::fabs(re[i] - g.GetReal()[i]), std::fabs(im[i] - g.GetImaginary()[i])});
        }
        // An all-zero field would satisfy the relative error bound below with no error at all, so
        // the amplitude is checked first.
        EXPECT_GT(largest, 0.0f);
        EXPECT_LE(error, largest * 1e-5f) << dt;
    }
}

TEST_F(Water, ATextureThatDoesNotMapKeepsItsWavesAndIsReportedOnce)
{
    WaterNormalMap map(level.scene.get(), 64, false);
    map.Step(20);
    const Texels first = Read(map);
    // Level 1 mapped: level 0 cannot be mapped meanwhile.
    zanith::video::ITexture* texture = map.GetTexture().get();
    ASSERT_NE(texture->map(1, 0, 1), nullptr);
    // Takes over from the fixture's filter, so that the error line reaches the console capture
    // declared next.
    gametest::LogFilterScope logs(true, 0);
    gametest::ConsoleCapture console;
    // Two failing steps against one expected line: the second failure must stay silent.
    map.Step(500);
    map.Step(500);
    EXPECT_EQ(console.Take(),
              "ERROR: water normal map GeneratedWaterNormals-64 could not be written: its waves stay as they were\n");
    EXPECT_EQ(Read(map), first);
    texture->unmap();
    // With the level unmapped the next step writes again, so an earlier failure does not disable
    // the map.
    map.Step(500);
    EXPECT_NE(Read(map), first);
}

// A driver whose textures count their mip rebuilds and see whether level 0
// was still mapped then.
struct MipCountingTexture : zanith::video::ITexture
{
    MipCountingTexture(const char* name, zanith::video::IVideoDriver* driver, const zanith::video::STextureDesc& desc)
        : ITexture(name, driver, desc)
    {
    }
    // Only records the call and builds no mip data.
    void generateMipmapsImpl() override
    {
        ++rebuilds;
        // Once true it stays true, so a single rebuild during a mapping is still visible at the
        // end of the test.
        mappedDuringRebuild = mappedDuringRebuild || getState().MapState != 0;
    }
    std::int32_t rebuilds = 0;
    bool mappedDuringRebuild = false;
};

struct MipCountingDriver : gametest::LevelSceneDriver
{
    // The map's texture comes from this factory, which is why the test can cast it back to the
    // counting type.
    boost::intrusive_ptr<zanith::video::ITexture> createTexture(const char* name,
                                                                const zanith::video::STextureDesc& desc) override
    {
        return new MipCountingTexture(name, this, desc);
    }
};

TEST(WaterMipLevels, EachWrittenRefreshRebuildsTheLowerLevelsAfterTheUnmap)
{
    gametest::LogFilterScope quiet(false);
    // Built by hand instead of through the fixture, because the scene has to use the counting
    // driver from the start.
    boost::intrusive_ptr<MipCountingDriver> driver(new MipCountingDriver());
    zanith::video::SDriverLimits limits;
    zanith::video::IVideoDriver::resetLimits(limits);
    driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 64, 64, "screen"), limits);
    boost::intrusive_ptr<CustomSceneManager> scene(new CustomSceneManager(driver, nullptr));
    // The capability is only ever switched on, so the case without it has to run first.
    for (bool canGenerate : {false, true}) {
        if (canGenerate)
            driver->enableCapability(zanith::video::ETCAP_MIPMAP_GENERATION);
        // A new map in each pass brings a new texture, whose rebuild count starts at zero.
        WaterNormalMap map(scene.get(), 64, true);
        auto* texture = dynamic_cast<MipCountingTexture*>(map.GetTexture().get());
        ASSERT_NE(texture, nullptr);
        // The map is split, so this step writes no texels and must not trigger a rebuild; the next
        // one writes them.
        map.Step(10);
        EXPECT_EQ(texture->rebuilds, 0);
        map.Step(10);
        EXPECT_EQ(texture->rebuilds, canGenerate ? 1 : 0);
        EXPECT_FALSE(texture->mappedDuringRebuild);
    }
}

TEST_F(Water, TheManagerPicksItsModeFromTheGraphicsLevel)
{
    struct Case
    {
        std::int32_t graphicsLevel;
        bool highQuality;
        bool precomputed;
        bool split;
        bool highMap;
    } cases[] = {
        {0, true, true, false, false},
        {0, false, true, false, false},
        {1, true, false, false, true},
        {1, false, false, false, false},
        {2, true, false, true, true},
    };
    for (const Case& c : cases) {
        // EnsureWaterManager picks the mode from these two statics when it creates the manager, so
        // they are set first.
        Application::s_graphicsLevel = c.graphicsLevel;
        Application::s_highQualityWater = c.highQuality;
        level.scene->EnsureWaterManager();
        WaterManager* water = level.scene->GetWaterManager();
        ASSERT_NE(water, nullptr);
        // A second call must keep the existing manager instead of replacing it.
        level.scene->EnsureWaterManager();
        EXPECT_EQ(level.scene->GetWaterManager(), water);
        EXPECT_EQ(water->IsPrecomputed(), c.precomputed) << c.graphicsLevel;
        EXPECT_EQ(water->IsFrozen(), !c.highQuality);
        EXPECT_EQ(water->GetHighMap() != nullptr, c.highMap);
        EXPECT_EQ(water->GetLowMap() != nullptr, !c.precomputed);
        if (c.precomputed) {
            // The full ring lasts 64 * 55 = 3520 ms in high quality and 16 * 75 = 1200 ms
            // otherwise.
            EXPECT_EQ(water->GetPrecomputedCount(), c.highQuality ? 64 : 16);
            EXPECT_EQ(water->GetPrecomputedFrameTime(), c.highQuality ? 55 : 75);
        } else {
            // Stepped once by the scene's animate: split, half a refresh.
            level.scene->animate(16.9f, false);
            EXPECT_EQ(water->GetLowMap()->GetPhase(), c.split && !water->IsFrozen() ? 1 : 0);
            // The 16.9 ms frame counts as 16 whole milliseconds. A frozen manager's one refresh
            // advances the clock by twice that, hence 32.
            EXPECT_FLOAT_EQ(water->GetLowMap()->GetTime(), (water->IsFrozen() ? 32 : 16) * 0.0002f);
        }
        // Without this the next case would find the old manager and its old mode.
        level.scene->DestroyWaterManager();
        EXPECT_EQ(level.scene->GetWaterManager(), nullptr);
    }
    // The statics outlive the fixture, so later tests would otherwise inherit the last case's
    // values.
    Application::s_graphicsLevel = 1;
    Application::s_highQualityWater = true;
}

TEST_F(Water, GeneratedMapsStepWhenTheyWereHandedOut)
{
    {
        // High quality: each map steps in the update after it was used.
        WaterManager water(level.scene.get(), true, false, false);
        // The first update steps both maps although neither has been handed out yet.
        water.Update(10);
        EXPECT_FLOAT_EQ(water.GetHighMap()->GetTime(), 10 * 0.0002f);
        EXPECT_FLOAT_EQ(water.GetLowMap()->GetTime(), 10 * 0.0002f);
        // Nobody asked for a map since the last update, so the low map's clock stands still.
        water.Update(10);
        EXPECT_FLOAT_EQ(water.GetLowMap()->GetTime(), 10 * 0.0002f);
        // Asking for the high map marks that one alone: the next update moves it to 20 ms and
        // leaves the low map at 10.
        EXPECT_EQ(water.GetHighNormalMap(), water.GetHighMap()->GetTexture());
        water.Update(10);
        EXPECT_FLOAT_EQ(water.GetHighMap()->GetTime(), 20 * 0.0002f);
        EXPECT_FLOAT_EQ(water.GetLowMap()->GetTime(), 10 * 0.0002f);
        EXPECT_EQ(water.GetNormalMap(), water.GetLowMap()->GetTexture());
        // Asking twice between updates still earns a single step, as the clock check after the
        // next update shows.
        EXPECT_EQ(water.GetNormalMap(), water.GetLowMap()->GetTexture());
        water.Update(10);
        EXPECT_FLOAT_EQ(water.GetLowMap()->GetTime(), 20 * 0.0002f);
    }
    {
        // Without it the one map is refreshed whole by the first update and
        // then stays; the high getter falls back to it.
        WaterManager water(level.scene.get(), false, true, false);
        EXPECT_EQ(water.GetHighMap(), nullptr);
        water.Update(10);
        // Phase 0 means that no half-finished refresh is left pending.
        EXPECT_EQ(water.GetLowMap()->GetPhase(), 0);
        EXPECT_EQ(water.GetHighNormalMap(), water.GetLowMap()->GetTexture());
        EXPECT_EQ(water.GetNormalMap(), water.GetLowMap()->GetTexture());
        water.Update(10);
        // The clock reads 20 because the first update advanced it by twice its 10 ms; the second
        // adds nothing, even though the map was handed out in between.
        EXPECT_FLOAT_EQ(water.GetLowMap()->GetTime(), 20 * 0.0002f);
    }
}

TEST_F(Water, PrecomputedRingsShowOneImageAfterAnother)
{
    // The ring images a level ships, a few of them missing, held here as
    // the resource cache would hold them.
    std::vector<WaterManager::TexturePtr> shipped;
    const auto ring = [&](const char* format, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            // Leaves out image 3 and the last one, so the manager has to cope with gaps in the
            // ring.
            if (i == 3 || i == count - 1)
                continue;
            char name[64];
            std::snprintf(name, sizeof name, format, static_cast<unsigned>(i));
            zanith::video::STextureDesc desc;
            desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
            desc.Width = desc.Height = 4;
            shipped.push_back(Textures().addTexture(name, desc, true).first);
        }
    };
    // The updates are fed one after another, then the shown image is compared by name; a null name
    // means that no image may be shown. The image index is the elapsed time divided by the frame
    // time, modulo the ring's length: 1350 / 75 = 18, and 18 modulo 16 is 2.
    struct Case
    {
        bool highQuality;
        std::vector<std::uint32_t> updates;
        const char* shown;
    } cases[] = {
        {true, {}, "generated_water_high_0_tga"},
        {true, {54}, "generated_water_high_0_tga"},
        {true, {55, 55}, "generated_water_high_2_tga"},
        {true, {3520}, "generated_water_high_0_tga"},
        {true, {165}, nullptr},  // image 3 is missing
        {false, {75}, "generated_water_1_tga"},
        {false, {1200 + 150}, "generated_water_2_tga"},
        // The elapsed time wraps around 2^32 ms in unsigned arithmetic.
        {false, {0x7FFFFFFFu, 0x7FFFFFFFu, 2u + 75u}, "generated_water_1_tga"},
    };
    for (const Case& c : cases) {
        // Lets go of the previous case's images before the same names are registered again.
        shipped.clear();
        ring("generated_water_high_%u_tga", 64);
        ring("generated_water_%u_tga", 16);
        WaterManager water(level.scene.get(), c.highQuality, false, true);
        for (std::uint32_t dt : c.updates)
            water.Update(static_cast<std::int32_t>(dt));
        const WaterManager::TexturePtr shown = water.GetNormalMap();
        EXPECT_EQ(water.GetHighNormalMap(), shown);
        if (c.shown) {
            // Stops here on null, since the next line reads the name through the pointer.
            ASSERT_NE(shown, nullptr) << c.shown;
            EXPECT_STREQ(shown->getName(), c.shown);
        } else {
            EXPECT_EQ(shown, nullptr);
        }
    }
    // The manager gives its ring images back when it goes.
    const WaterManager::TexturePtr image = shipped.back();
    // Counted after the local pointer took its own reference, so any increase below comes from the
    // manager.
    const std::int32_t held = image->getReferenceCount();
    {
        WaterManager water(level.scene.get(), false, false, true);
        EXPECT_GT(image->getReferenceCount(), held);
    }
    EXPECT_EQ(image->getReferenceCount(), held);
}

} // namespace
