#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ResourceIndexScope.h"
#include "graphics/TextureSequence.h"
#include "level/LevelSceneDriver.h"
#include "level/RenderMaterials.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using contentkit::IndexEntry;
using Entries = std::vector<IndexEntry>;
using TexturePtr = TextureSequence::TexturePtr;

// The base example: three frames of 100, 500 (inherited by the third) ms.
const Entries kLamp = {{"data/fx/lamp_sequence_02.tga", "lamp_sequence_02_tga"},
                       {"data/fx/lamp_sequence_00.tga", "lamp_sequence_00_tga"},
                       {"data/fx/lamp.tga", "lamp_tga"},
                       {"data/other/lamp_sequence_03.tga", "lamp_sequence_03_tga"},
                       {"data/fx/lamp_sequence_01_time500.tga", "lamp_sequence_01_time500_tga"}};

class Sequences : public ::testing::Test
{
protected:
    // A texture the driver's texture manager holds under the name.
    TexturePtr Register(const std::string& name)
    {
        zanith::video::STextureDesc desc;
        desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
        desc.Width = desc.Height = 2;
        TexturePtr texture = level.driver->getTextureManager()->addTexture(name.c_str(), desc, false).first;
        EXPECT_TRUE(texture);
        held.push_back(texture);
        return texture;
    }
    // Registers the textures of every entry but those named in missing.
    void RegisterAll(const Entries& entries, const std::vector<std::string>& missing = {})
    {
        for (const IndexEntry& entry : entries)
            if (std::find(missing.begin(), missing.end(), entry.name) == missing.end())
                Register(entry.name);
    }
    struct Span
    {
        std::int32_t start;
        std::int32_t duration;
        bool operator==(const Span& other) const { return start == other.start && duration == other.duration; }
    };
    static std::vector<Span> Spans(const TextureSequence& sequence)
    {
        std::vector<Span> spans;
        std::int32_t expectedStart = 0;
        for (const TextureSequence::Frame& frame : sequence.GetFrames()) {
            EXPECT_EQ(frame.start, expectedStart);
            EXPECT_EQ(frame.end, frame.start + frame.duration);
            expectedStart = frame.end;
            spans.push_back({frame.start, frame.duration});
        }
        EXPECT_EQ(sequence.GetTotalDuration(), expectedStart);
        return spans;
    }

    gametest::LogFilterScope logs{true, 0};
    gametest::LevelScene level;
    std::vector<TexturePtr> held;
};

TEST(SequenceName, MarksAnywhereInTheName)
{
    EXPECT_TRUE(IsTextureSequenceName("lamp_sequence_00_tga"));
    EXPECT_TRUE(IsTextureSequenceName("_sequence_"));
    EXPECT_FALSE(IsTextureSequenceName("lamp_sequence00_tga"));
    EXPECT_FALSE(IsTextureSequenceName(""));
    EXPECT_FALSE(IsTextureSequenceName(nullptr));
}

// The folder's matching names in byte order, each with its own or the
// inherited duration; frames of other folders and other names stay out; the
// textures come from the given texture's manager, a missing one empty.
TEST_F(Sequences, FramesComeFromTheFolderInNameOrder)
{
    gametest::ResourceIndexScope index(kLamp);
    RegisterAll(kLamp, {"lamp_sequence_02_tga"});
    gametest::ConsoleCapture console;
    // The sequence's own texture is any of its frames: the prefix decides.
    TextureSequence sequence(7, Register("lamp_sequence_01_time500_tga").get());
    EXPECT_EQ(sequence.GetParameterId(), 7);
    EXPECT_EQ(Spans(sequence), (std::vector<Span>{{0, 100}, {100, 500}, {600, 500}}));
    ASSERT_EQ(sequence.GetFrames().size(), 3u);
    zanith::video::CTextureManager& textures = *level.driver->getTextureManager();
    EXPECT_EQ(sequence.GetFrames()[0].texture, textures.getTexture(textures.getTextureId("lamp_sequence_00_tga")));
    EXPECT_EQ(sequence.GetFrames()[1].texture,
              textures.getTexture(textures.getTextureId("lamp_sequence_01_time500_tga")));
    EXPECT_FALSE(sequence.GetFrames()[2].texture);
    // The texture manager reports the missing file; the sequence adds nothing.
    EXPECT_EQ(console.Take().find("WARNING"), std::string::npos);
}

TEST_F(Sequences, DurationsFromTheNames)
{
    struct Case
    {
        const char* label;
        std::vector<const char*> names;
        std::vector<Span> spans;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"all zero", {"a_sequence_0_time0", "a_sequence_1_time0"}, {{0, 0}, {0, 0}}, ""},
        {"first time only after the mark", {"a_sequence_0_time30_time99", "a_sequence_1"}, {{0, 30}, {30, 30}}, ""},
        {"negative counts as 0, logged once",
         {"a_sequence_0_time-50", "a_sequence_1_time-7", "a_sequence_2_time20"},
         {{0, 0}, {0, 0}, {0, 20}},
         "WARNING: texture sequence a_sequence_: frame a_sequence_0_time-50 has a negative duration; shown for 0 "
         "ms\n"},
        {"the loop stays within 32 bits",
         {"a_sequence_0_time2147483000", "a_sequence_1_time99999999999"},
         {{0, 2147483000}, {2147483000, 647}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Entries entries;
        for (const char* name : c.names)
            entries.push_back({std::string("data/fx/") + name, name});
        gametest::ResourceIndexScope index(entries);
        RegisterAll(entries);
        gametest::ConsoleCapture console;
        TextureSequence sequence(0, held.back().get());
        EXPECT_EQ(Spans(sequence), c.spans);
        EXPECT_EQ(console.Take(), c.logged);
    }
}

// No folder to list gives a sequence without frames, which draws nothing
// and leaves the material's parameter as it was.
TEST_F(Sequences, NothingToPlayLeavesTheParameter)
{
    gametest::RenderMaterials materials(level.driver.get());
    const boost::intrusive_ptr<zanith::video::CMaterial> material = materials.Make("m", 1, false, 1, {"DiffuseSampler"});
    ASSERT_TRUE(material);
    const TexturePtr own = Register("tv_sequence_00_tga");
    material->setParameter(0, 0, own.get());
    struct Case
    {
        const char* label;
        Entries entries;
        bool withIndex;
    };
    const std::vector<Case> cases = {
        {"no resource index", {}, false},
        {"no resource with the prefix", {{"data/fx/tv_00.tga", "tv_00_tga"}}, true},
        {"a resource outside any folder", {{"tv_sequence_00.tga", "tv_sequence_00_tga"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<gametest::ResourceIndexScope> index;
        if (c.withIndex)
            index = std::make_unique<gametest::ResourceIndexScope>(c.entries);
        TextureSequence sequence(0, own.get());
        EXPECT_TRUE(sequence.GetFrames().empty());
        EXPECT_FALSE(sequence.GetFrame(50));
        sequence.Apply(material.get(), 50);
        zanith::video::ITexture* bound = nullptr;
        ASSERT_TRUE(material->getParameter(0, 0, bound));
        EXPECT_EQ(bound, own.get());
    }
}

// The frame of a run of times on one sequence, whose cached frame carries
// from call to call: ends are inclusive, the loop wraps, negative times show
// the first frame, and a time going back within the first loop finds its
// frame again rather than a later one.
TEST_F(Sequences, FrameOfTime)
{
    gametest::ResourceIndexScope index(kLamp);
    RegisterAll(kLamp);
    TextureSequence sequence(0, held.front().get());
    ASSERT_EQ(sequence.GetTotalDuration(), 1100);
    std::vector<zanith::video::ITexture*> frames;
    for (const TextureSequence::Frame& frame : sequence.GetFrames())
        frames.push_back(frame.texture.get());
    const std::vector<std::pair<std::int32_t, int>> run = {
        {0, 0},    {100, 0},  {101, 1},  {600, 1},  {601, 2}, {1099, 2}, {1100, 0}, {1250, 1},
        {1750, 2}, {-50, 0},  {2250, 0}, {-1150, 0}, {700, 2}, {50, 0},   {650, 2},  {120, 1}};
    for (const auto& [time, frame] : run) {
        SCOPED_TRACE(time);
        EXPECT_EQ(sequence.GetFrame(time).get(), frames[static_cast<std::size_t>(frame)]);
    }
}

// A loop of 0 ms shows its first frame instead of dividing by zero.
TEST_F(Sequences, ALoopOfNoTimeShowsTheFirstFrame)
{
    const Entries entries = {{"data/fx/s_sequence_0_time0.tga", "s_sequence_0_time0_tga"},
                             {"data/fx/s_sequence_1_time0.tga", "s_sequence_1_time0_tga"}};
    gametest::ResourceIndexScope index(entries);
    RegisterAll(entries);
    TextureSequence sequence(0, held.front().get());
    ASSERT_EQ(sequence.GetTotalDuration(), 0);
    for (std::int32_t time : {0, 5, -5})
        EXPECT_EQ(sequence.GetFrame(time).get(), held[0].get());
}

// Applying sets array index 0 of the sequence's parameter to the frame.
TEST_F(Sequences, ApplySetsTheFrameIntoTheParameter)
{
    gametest::ResourceIndexScope index(kLamp);
    RegisterAll(kLamp);
    gametest::RenderMaterials materials(level.driver.get());
    const boost::intrusive_ptr<zanith::video::CMaterial> material =
        materials.Make("m", 1, false, 1, {"OtherSampler", "DiffuseSampler"});
    ASSERT_TRUE(material);
    TextureSequence sequence(1, held.front().get());
    for (const auto& [time, frame] : std::vector<std::pair<std::int32_t, std::size_t>>{{650, 2}, {1150, 0}}) {
        sequence.Apply(material.get(), time);
        zanith::video::ITexture* bound = nullptr;
        ASSERT_TRUE(material->getParameter(1, 0, bound));
        EXPECT_EQ(bound, sequence.GetFrames()[frame].texture.get());
    }
    zanith::video::ITexture* other = nullptr;
    ASSERT_TRUE(material->getParameter(0, 0, other));
    EXPECT_EQ(other, nullptr);
}

// More files than the listing holds: the first ones in name order play,
// and the cut is logged once.
TEST_F(Sequences, AtMostTheListingsFramesInNameOrder)
{
    Entries entries;
    for (int i = 299; i >= 0; --i) {
        char name[32];
        std::snprintf(name, sizeof name, "m_sequence_%03d", i);
        entries.push_back({std::string("data/fx/") + name, name});
    }
    gametest::ResourceIndexScope index(entries);
    RegisterAll(entries);
    gametest::ConsoleCapture console;
    TextureSequence sequence(0, held.front().get());
    ASSERT_EQ(sequence.GetFrames().size(), 256u);
    EXPECT_EQ(sequence.GetTotalDuration(), 25600);
    EXPECT_EQ(console.Take(), "WARNING: texture sequence m_sequence_ has 300 frames; only the first 256 are played\n");
    zanith::video::CTextureManager& textures = *level.driver->getTextureManager();
    EXPECT_EQ(sequence.GetFrames()[0].texture, textures.getTexture(textures.getTextureId("m_sequence_000")));
    EXPECT_EQ(sequence.GetFrames()[255].texture, textures.getTexture(textures.getTextureId("m_sequence_255")));
}

} // namespace
