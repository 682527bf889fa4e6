/*
 * Drives the texture manager with a 512x512 DDS file and checks how a small companion texture and
 * the full data take turns. getTexture builds the companion from the smallest levels;
 * getTextureForBinding hands it out and, when a worker exists and the policy agrees, starts the
 * load of the rest. With WorkerCount at 1 and no main thread that load ends inside the call, so
 * the tests check its results at once, without waiting. They steer the manager through a policy
 * whose answers can change between calls, and read the outcome from flags, bind history and log
 * lines.
 */
#include "TextureFileFixture.h"

#include "zanith/TaskKinds.h"
#include "zanith/os/Timer.h"
#include "zanith/video/texture/CDefaultTexturePolicy.h"
#include "zanith/video/texture/CSimpleTexturePolicySelector.h"
#include "zanith/video/texture/CTextureMemoryBudget.h"
#include "zanith/video/image/pixelFormat.h"

#include "brum/TaskManager.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace zanith;
using namespace zanith::video;
using namespace texturefiles;
using zanith::test::SZipMember;

namespace {

// Answers two of the manager's policy questions from public fields, the same for every texture,
// while budget and eviction work stay with CDefaultTexturePolicy. With the defaults no level is
// skipped and the full data may load.
class ChosenPolicy : public CDefaultTexturePolicy
{
public:
    ChosenPolicy(std::uint32_t budget, CTextureManager* manager)
        : CDefaultTexturePolicy(new CTextureMemoryBudget(budget, manager))
    {
    }
    std::uint32_t getSkippedLevelCount(const boost::intrusive_ptr<ITexture>&) override { return skip; }
    bool isReducedOnly(const boost::intrusive_ptr<ITexture>&) override { return reducedOnly; }
    std::uint32_t skip = 0;
    bool reducedOnly = false;
};

// Unbind tasks run at once on the thread that pushes them (no main thread here).
struct GraphicsTasksAtOnce
{
    // The queue is a static instance shared by the whole process, so the flag holds only for this
    // object's lifetime. Left at 1 it would change how later tests run their tasks.
    GraphicsTasksAtOnce() { queue().m_RunInPlace = 1; }
    ~GraphicsTasksAtOnce() { queue().m_RunInPlace = 0; }
    static brum::TaskManager& queue() { return brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance; }
};

struct ProgressiveLoadingTest : ::testing::Test, TextureFiles
{
    // big.dds has a full chain of ten levels, from 512 down to 1. Level 8 is 2x2 and level 9 is
    // 1x1; these two are the ones the companion checks compare.
    ProgressiveLoadingTest() { write("big.dds", ddsFile(512, true)); }
    ~ProgressiveLoadingTest() override
    {
        // The tick count is global and one of the tests moves it, so it goes back to its earlier
        // value whether the test passed or failed.
        os::Timer::TickCount = savedTicks;
        if (HasFailure())
            for (const auto& line : logger.lines)
                std::printf("log %d: %s\n", line.second, line.first.c_str());
    }

    // The policy goes both to the selector and to the caller, so a test can still change skip and
    // reducedOnly after textures have been loaded. The default budget of 67108864 is far above the
    // 1398100 bytes of pixels in the big.dds chain.
    boost::intrusive_ptr<ChosenPolicy> usePolicy(std::uint32_t budget = 0x4000000)
    {
        boost::intrusive_ptr<ChosenPolicy> policy = new ChosenPolicy(budget, &manager);
        manager.setTexturePolicySelector(new CSimpleTexturePolicySelector(policy));
        return policy;
    }
    // The first bytes of a level as the file holds them.
    Bytes fileLevel(const char* name, std::uint32_t size, std::uint32_t level, std::size_t count = 64) const
    {
        const std::string bytes = folder.read(std::string("data/") + name);
        // The size is the edge of the file's level 0, from which the start of the level is worked
        // out. The count must stay inside the file: level 9 of big.dds is a single pixel at its
        // end, so callers pass 4 there instead of 64.
        const std::size_t at = ddsLevelOffset(size, level);
        return Bytes(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + count));
    }
    static Bytes textureLevel(const ITexture* texture, std::uint32_t level, std::size_t count = 64)
    {
        // Missing data gives an empty vector, so a comparison with file bytes fails instead of
        // reading through null.
        const auto* p = static_cast<const std::uint8_t*>(texture->getFaceLevelData(0, level));
        return p ? Bytes(p, p + count) : Bytes();
    }
    static videotest::BindableTexture* bindable(ITexture* texture)
    {
        return dynamic_cast<videotest::BindableTexture*>(texture);
    }

    const std::uint32_t savedTicks = os::Timer::TickCount;
};

// The function returns the number of levels kept and shrinks the desc to the largest of them. A
// 512x128 chain has ten levels; keeping 3 skips 7, which gives 512 >> 7 = 4 and 128 >> 7 = 1.
// Asking for 20 levels of a 256 chain keeps its nine. For DXT1, keeping 1 would mean 1x1, so the
// cut stops at the 4x4 block and three levels remain.
TEST(ReduceTextureDescLevels, KeepsTheSmallestLevelsDownToTheBlockSize)
{
    struct Case
    {
        std::uint32_t format, width, height, depth, kept;
        // The return value, then the sizes left in desc. Keeping 0 levels still gives sizes of 1,
        // because a shift that reaches zero is raised to 1.
        std::uint32_t levels, outWidth, outHeight, outDepth;
    } cases[] = {
        {EPF_R8G8B8A8, 256, 256, 1, 2, 2, 2, 2, 1},
        {EPF_R8G8B8A8, 256, 256, 1, 20, 9, 256, 256, 1},
        {EPF_R8G8B8A8, 512, 128, 1, 3, 3, 4, 1, 1},
        {EPF_R8G8B8A8, 256, 256, 1, 0, 0, 1, 1, 1},
        // Block-compressed levels stay at least one block.
        {EPF_COMPRESSED_RGBA_S3TC_DXT1, 256, 256, 1, 1, 3, 4, 4, 1},
        {EPF_COMPRESSED_RGBA_S3TC_DXT1, 2, 2, 1, 1, 2, 2, 2, 1},
        {EPF_R8G8B8A8, 64, 64, 64, 2, 2, 2, 2, 2},
        // A zero size has no chain.
        {EPF_R8G8B8A8, 256, 256, 0, 2, 0, 256, 256, 1},
    };
    for (const Case& c : cases) {
        STextureDesc desc = videotest::makeDesc(ETT_2D, c.format, c.width, c.height, true);
        desc.Depth = c.depth;
        EXPECT_EQ(reduceTextureDescLevels(desc, c.kept), c.levels) << c.width << " kept " << c.kept;
        EXPECT_EQ(desc.Width, c.outWidth) << c.width << " kept " << c.kept;
        EXPECT_EQ(desc.Height, c.outHeight) << c.width << " kept " << c.kept;
        EXPECT_EQ(desc.Depth, c.outDepth) << c.width << " kept " << c.kept;
    }
}

// There are two ways to end up without a companion: no worker to finish the load later, or no
// smaller levels to build one from. In both cases getTexture must return a texture that is already
// resident and bound, and that is its own answer for binding.
TEST_F(ProgressiveLoadingTest, WithoutAWorkerOrWithoutMipmapsTheTextureLoadsWholeAtOnce)
{
    write("flat.dds", ddsFile(512, false));
    struct Case
    {
        const char* file;
        std::uint32_t workers;
    } cases[] = {{"big.dds", 0}, {"flat.dds", 1}};
    for (const Case& c : cases) {
        WorkerCount workers(c.workers);
        boost::intrusive_ptr<ITexture> texture = manager.getTexture(c.file);
        ASSERT_TRUE(texture) << c.file;
        EXPECT_TRUE(texture->getFlags() & ITexture::ETF_RESIDENT) << c.file;
        EXPECT_TRUE(texture->getFlags() & ITexture::ETF_BOUND) << c.file;
        EXPECT_FALSE(texture->getState().Companion) << c.file;
        EXPECT_EQ(manager.getTextureForBinding(texture.get()), texture.get()) << c.file;
        EXPECT_EQ(textureLevel(texture.get(), 0), fileLevel(c.file, 512, 0)) << c.file;
        // flat.dds has level 0 only, so the 1x1 level can be compared for big.dds alone.
        if (std::string(c.file) == "big.dds") {
            EXPECT_EQ(textureLevel(texture.get(), 9, 4), fileLevel(c.file, 512, 9, 4));
        }
    }
    EXPECT_FALSE(logged("- TASK: creating loading task for texture: big.dds"));
}

// The companion stands in until the background load ends; after an eviction
// it stands in again and the next bind loads again. The deflated member is
// read again through the archive (its stored bytes are no texture file).
TEST_F(ProgressiveLoadingTest, TheCompanionStandsInWhileTheFullDataLoadsInTheBackground)
{
    // The MULTI entry marks a container whose texture is the member with the container's own name.
    // That member holds the same bytes as big.dds, so both rounds compare against that file.
    // Without the split-archive option set next, the manager would not look inside.
    write("m.zip", zipFile({{"MULTI", ""}, {"m.zip", text(ddsFile(512, true)), 8}}));
    manager.setOptions(manager.getOptions() | ETMF_SPLIT_ARCHIVES);
    boost::intrusive_ptr<ChosenPolicy> policy = usePolicy();
    WorkerCount workers(1);
    GraphicsTasksAtOnce graphicsTasks;
    std::uint32_t ticks = 0;
    for (const char* name : {"big.dds", "m.zip"}) {
        SCOPED_TRACE(name);
        // The first round works at ticks 100 and 110 and the second at 200 and 210, so time does
        // not run backwards between them.
        ticks += 100;
        const std::string file = std::string(name) == "m.zip" ? "m.zip" : "big.dds";
        const Bytes level0 = fileLevel("big.dds", 512, 0);
        boost::intrusive_ptr<ITexture> texture = manager.getTexture(name);
        ASSERT_TRUE(texture);
        ITexture* companion = texture->getState().Companion.get();
        ASSERT_TRUE(companion);
        EXPECT_EQ(companion->getWidth(), 2u);
        EXPECT_EQ(companion->getLevelCount(), 2u);
        EXPECT_TRUE(companion->getFlags() & ITexture::ETF_BOUND);
        // The companion's levels 0 and 1 are the file's levels 8 and 9: 2 * 2 * 4 = 16 bytes and
        // then 4 bytes.
        EXPECT_EQ(textureLevel(companion, 0, 16), fileLevel("big.dds", 512, 8, 16));
        EXPECT_EQ(textureLevel(companion, 1, 4), fileLevel("big.dds", 512, 9, 4));
        EXPECT_FALSE(texture->getFlags() & ITexture::ETF_RESIDENT);

        // The first bind shows the companion, with the texture's sampling state,
        // and starts the load (here at once: no thread is the main thread).
        texture->setMinFilter(ETF_NEAREST);
        os::Timer::TickCount = ticks;
        // The answer is still the companion although the load has ended inside this call. The full
        // texture is handed out from the next call on, as checked below.
        EXPECT_EQ(manager.getTextureForBinding(texture.get()), companion);
        EXPECT_EQ(companion->getMinFilter(), std::uint32_t(ETF_NEAREST));
        EXPECT_EQ(count("- TASK: creating loading task for texture: " + file), 1);
        EXPECT_TRUE(logged("- TASK: loading texture: " + file));
        EXPECT_TRUE(texture->getFlags() & ITexture::ETF_RESIDENT);
        EXPECT_EQ(bindable(texture.get())->lastBindOptions, 5u);
        EXPECT_TRUE(policy->getBudget()->isResident(texture.get()));
        EXPECT_EQ(textureLevel(texture.get(), 0), level0);
        EXPECT_EQ(manager.getTextureForBinding(texture.get()), texture.get());

        // Recently used textures are not evicted; older ones are.
        EXPECT_FALSE(policy->makeRoom(policy->getBudget()->getBudget()));
        EXPECT_TRUE(texture->getFlags() & ITexture::ETF_RESIDENT);
        // Room for the whole budget needs everything counted to go. At the tick of its last use
        // the texture is spared and the request fails; ten ticks later it is old enough to be
        // evicted.
        os::Timer::TickCount = ticks + 10;
        EXPECT_TRUE(policy->makeRoom(policy->getBudget()->getBudget()));
        EXPECT_FALSE(texture->getFlags() & (ITexture::ETF_RESIDENT | ITexture::ETF_BOUND));
        // An evicted texture must not look as if a load were still under way; the next bind
        // creates a second task for it.
        EXPECT_FALSE(texture->getDirtyMask() & ITexture::ETD_LOAD_PENDING);

        EXPECT_EQ(manager.getTextureForBinding(texture.get()), companion);
        EXPECT_EQ(count("- TASK: creating loading task for texture: " + file), 2);
        EXPECT_TRUE(texture->getFlags() & ITexture::ETF_RESIDENT);
        EXPECT_EQ(textureLevel(texture.get(), 0), level0);
        EXPECT_FALSE(logged("loading " + file + ": corrupt header"));
    }
}

TEST_F(ProgressiveLoadingTest, AReleasedCompanionIsBuiltAgain)
{
    // Reduced only gives the texture a companion although no WorkerCount is set here, and it keeps
    // a full load from starting at the bind, so the rebuild can be checked by itself.
    usePolicy()->reducedOnly = true;
    boost::intrusive_ptr<ITexture> texture = manager.getTexture("big.dds");
    ASSERT_TRUE(texture);
    ITexture* first = texture->getState().Companion.get();
    ASSERT_TRUE(first);
    first->unbind(4, 0);
    ITexture* again = manager.getTextureForBinding(texture.get());
    ASSERT_TRUE(again);
    // From here on the old pointer is compared but not read, since the texture has replaced that
    // companion and may have held its last reference.
    EXPECT_NE(again, first);
    EXPECT_EQ(again, texture->getState().Companion.get());
    EXPECT_TRUE(again->getFlags() & ITexture::ETF_BOUND);
    EXPECT_STREQ(again->getName(), "big.dds");
    EXPECT_EQ(textureLevel(again, 0, 16), fileLevel("big.dds", 512, 8, 16));
}

TEST_F(ProgressiveLoadingTest, PoliciesSkipLevelsOrKeepOnlyTheCompanion)
{
    boost::intrusive_ptr<ChosenPolicy> policy = usePolicy();
    // Skipping one level drops the 512 one: the texture starts at 256 with nine levels, and its
    // level n is the file's level n + 1.
    policy->skip = 1;
    boost::intrusive_ptr<ITexture> skipped = manager.getTexture("big.dds");
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->getWidth(), 256u);
    EXPECT_EQ(skipped->getLevelCount(), 9u);
    EXPECT_EQ(textureLevel(skipped.get(), 0), fileLevel("big.dds", 512, 1));
    EXPECT_EQ(textureLevel(skipped.get(), 8, 4), fileLevel("big.dds", 512, 9, 4));

    // Reduced only: the companion, for ever, even with a worker.
    policy->skip = 0;
    policy->reducedOnly = true;
    WorkerCount workers(1);
    // A separate key is needed because big.dds already names the skipped texture, which a lookup
    // with the same key would return.
    boost::intrusive_ptr<ITexture> reduced = manager.getTexture("big.dds", "reduced");
    ASSERT_TRUE(reduced);
    ITexture* companion = reduced->getState().Companion.get();
    ASSERT_TRUE(companion);
    for (int bind = 0; bind < 3; ++bind)
        EXPECT_EQ(manager.getTextureForBinding(reduced.get()), companion);
    EXPECT_FALSE(reduced->getFlags() & ITexture::ETF_RESIDENT);
    EXPECT_FALSE(logged("- TASK: creating loading task for texture: big.dds"));
}

// A background load that fails binds nothing, leaves nothing counted, and is
// tried again at the next bind.
TEST_F(ProgressiveLoadingTest, FailedBackgroundLoadsAreTriedAgain)
{
    boost::intrusive_ptr<ChosenPolicy> policy = usePolicy();
    WorkerCount workers(1);
    // The companion comes from the intact file; only the background loads meet the broken contents
    // written over it later.
    boost::intrusive_ptr<ITexture> texture = manager.getTexture("big.dds");
    ASSERT_TRUE(texture);
    ITexture* companion = texture->getState().Companion.get();

    Bytes truncated = ddsFile(512, true);
    // This keeps the 128-byte DDS header and 1000 bytes of pixels. The header still parses, and
    // the load fails on level 0, which needs 512 * 512 * 4 = 1048576 bytes.
    truncated.resize(128 + 1000);
    write("big.dds", truncated);
    EXPECT_EQ(manager.getTextureForBinding(texture.get()), companion);
    EXPECT_TRUE(logged("loading big.dds: failed to load data"));
    EXPECT_TRUE(bindable(texture.get())->bindHistory.empty());
    EXPECT_FALSE(texture->getFlags() & ITexture::ETF_RESIDENT);
    EXPECT_FALSE(texture->getDirtyMask() & ITexture::ETD_LOAD_PENDING);
    // Zero also shows that the companion itself is not counted in the budget.
    EXPECT_EQ(policy->getBudget()->getUsed(), 0u);

    // Four bytes hold no DDS header, so this load fails at an earlier stage and must clean up just
    // the same.
    write("big.dds", {'n', 'o', 'n', 'e'});
    EXPECT_EQ(manager.getTextureForBinding(texture.get()), companion);
    EXPECT_EQ(policy->getBudget()->getUsed(), 0u);
    EXPECT_FALSE(texture->getDirtyMask() & ITexture::ETD_LOAD_PENDING);

    write("big.dds", ddsFile(512, true));
    EXPECT_EQ(manager.getTextureForBinding(texture.get()), companion);
    EXPECT_TRUE(texture->getFlags() & ITexture::ETF_RESIDENT);
    EXPECT_EQ(policy->getBudget()->getUsed(), CTextureMemoryBudget::getTextureSize(texture.get()));
    // Three binds made three tasks: two failures and the success after the intact file came back.
    EXPECT_EQ(count("- TASK: creating loading task for texture: big.dds"), 3);
}

TEST_F(ProgressiveLoadingTest, ABackgroundLoadWithoutRoomWaitsForTheNextBind)
{
    // Level 0 alone takes 1048576 bytes, so no eviction could make the full data fit into 4096.
    usePolicy(4096);
    WorkerCount workers(1);
    boost::intrusive_ptr<ITexture> texture = manager.getTexture("big.dds");
    ASSERT_TRUE(texture);
    for (int bind = 1; bind <= 2; ++bind) {
        EXPECT_EQ(manager.getTextureForBinding(texture.get()), texture->getState().Companion.get());
        // One refusal is logged per bind, so the count equals the loop number. The pending mark is
        // cleared each time, which leaves the next bind free to try again.
        EXPECT_EQ(count("- TASK: not enough memory to load texture: big.dds"), bind);
        EXPECT_FALSE(texture->getDirtyMask() & ITexture::ETD_LOAD_PENDING);
    }
}

TEST_F(ProgressiveLoadingTest, EarlyUploadMakesTheVideoMemoryObjectBeforeTheData)
{
    driver->enableCapability(ETCAP_EARLY_UPLOAD);
    boost::intrusive_ptr<ITexture> texture = manager.getTexture("big.dds");
    ASSERT_TRUE(texture);
    EXPECT_EQ(bindable(texture.get())->bindHistory, (std::vector<std::uint32_t>{10, 1}));

    // Not for a compressed texture that is neither a power of two nor level 0 only.
    imagetest::DDSSpec dxt;
    dxt.PFFlags = 0x4;
    dxt.FourCC = "DXT1";
    dxt.Width = dxt.Height = 12;
    // A 12x12 DXT1 level is 3x3 blocks of 8 bytes, so 72 bytes hold level 0 and nothing more.
    dxt.Payload = 72;
    write("odd.dds", imagetest::ddsFile(dxt));
    driver->setFeatureEnabled(IVideoDriver::EVDF_AUTOMATIC_MIPMAPS, false);
    boost::intrusive_ptr<ITexture> odd = manager.getTexture("odd.dds");
    ASSERT_TRUE(odd);
    EXPECT_EQ(bindable(odd.get())->bindHistory, (std::vector<std::uint32_t>{1}));
}

// The expected options are made of two bits: 1 when client data need not be kept and 2 when the
// buffer is foreign, so a foreign buffer without keep gives 3. A texture that is already bound is
// bound again even without bindOnLoad, but not when it has no data or must keep it. An unbound one
// needs bindOnLoad, and is then bound even without data.
TEST_F(ProgressiveLoadingTest, LoadedTexturesAreBoundAsTheOptionsAsk)
{
    // Textures given this buffer do not own it, so it is static and outlives them. Its 64 bytes
    // are one 4x4 level of 4-byte pixels.
    static std::uint8_t foreign[64];
    enum Data { None, Owned, Foreign };
    struct Case
    {
        bool bound;
        Data data;
        bool keep, bindOnLoad;
        std::uint32_t expected; // 0xFF: no bind
    } cases[] = {
        {true, Owned, false, true, 1},      {true, Foreign, false, false, 3}, {true, Owned, true, true, 0xFF},
        {true, None, false, true, 0xFF},    {false, Owned, false, true, 1},   {false, Foreign, true, true, 2},
        {false, Owned, true, true, 0},      {false, None, false, true, 1},    {false, Owned, false, false, 0xFF},
    };
    for (const Case& c : cases) {
        std::uint32_t options = 0;
        if (c.keep)
            options |= ETMF_KEEP_CLIENT_DATA;
        if (c.bindOnLoad)
            options |= ETMF_BIND_ON_LOAD;
        manager.setOptions(options);
        boost::intrusive_ptr<ITexture> texture =
            driver->createTexture("t", videotest::makeDesc(ETT_2D, EPF_R8G8B8A8, 4, 4));
        if (c.bound)
            texture->bind(0, 0);
        if (c.data == None)
            texture->setClientData(nullptr, true, false);
        else if (c.data == Owned)
            texture->setClientData(new std::uint8_t[64](), true, false);
        else if (c.data == Foreign)
            texture->setClientData(foreign, false, false);
        texture->getState().DirtyMask |= ITexture::ETD_DATA;
        auto* t = bindable(texture.get());
        // The set-up bind is in the history too; without this the bound cases would show an extra
        // 0.
        t->bindHistory.clear();
        manager.commitLoadedTexture(texture.get());
        const std::vector<std::uint32_t> expected =
            c.expected == 0xFF ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{c.expected};
        EXPECT_EQ(t->bindHistory, expected) << c.bound << c.data << c.keep << c.bindOnLoad;
        texture->setClientData(nullptr, true, false);
    }
}

} // namespace
