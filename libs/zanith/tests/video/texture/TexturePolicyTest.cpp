/*
 * Tests the default texture policy and the memory budget behind it, which counts resident textures
 * in bytes and evicts the least recently used ones to make room. Time is the global tick count,
 * set by hand so that ages are exact. Textures come straight from the driver, and a test adds them
 * to a budget itself. Where a texture holds a policy, destroying or resetting the texture must
 * also take its bytes out of that policy's budget.
 */
#include "TextureManagerTestDriver.h"

#include "zanith/TaskKinds.h"
#include "zanith/os/Timer.h"
#include "zanith/video/texture/CDefaultTexturePolicy.h"
#include "zanith/video/texture/CSimpleTexturePolicySelector.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/CTextureMemoryBudget.h"
#include "zanith/video/image/pixelFormat.h"

#include "brum/TaskManager.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::video;
using videotest::makeDesc;

namespace {

// Evictions from a thread that is not the main thread run their graphics work
// in place here, as no main thread pumps the queue.
struct GraphicsInPlace
{
    brum::TaskManager& queue = brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    // Read before the constructor body sets the flag, so the destructor puts back the earlier
    // value. The queue is shared by the whole process, and a leftover flag would affect other
    // tests.
    std::uint8_t saved = queue.m_RunInPlace;
    GraphicsInPlace() { queue.m_RunInPlace = 1; }
    ~GraphicsInPlace() { queue.m_RunInPlace = saved; }
};

struct TexturePolicyTest : ::testing::Test
{
    ~TexturePolicyTest() override { os::Timer::TickCount = savedTicks; }

    // Without mipmaps a 2D texture takes size × size × 4 bytes: 256 for size 8, 1024 for size 16.
    boost::intrusive_ptr<ITexture> make(std::uint32_t type, std::uint32_t size, bool mipmaps = false)
    {
        return driver->createTexture("t", makeDesc(type, EPF_R8G8B8A8, size, size, mipmaps));
    }

    std::uint32_t savedTicks = os::Timer::TickCount;
    // Declared before the driver, so the driver is destroyed first, while graphics work still runs
    // in place.
    GraphicsInPlace inPlace;
    boost::intrusive_ptr<videotest::BindingDriver> driver{new videotest::BindingDriver};
};

TEST_F(TexturePolicyTest, DefaultPolicyAnswers)
{
    boost::intrusive_ptr<CDefaultTexturePolicy> policy = new CDefaultTexturePolicy(new CTextureMemoryBudget(100, nullptr));
    const boost::intrusive_ptr<ITexture> texture = make(ETT_2D, 4);
    EXPECT_EQ(policy->getSkippedLevelCount(texture), 0u);
    EXPECT_FALSE(policy->isMipmappingDisabled(texture));
    EXPECT_FALSE(policy->isReducedOnly(texture));
    EXPECT_FALSE(policy->isLoadedInBackgroundAtOnce(texture));
    EXPECT_TRUE(policy->isStreamingAllowed(texture));
    EXPECT_EQ(policy->getReducedLevelCount(texture), 2u);
    EXPECT_FALSE(policy->isReserved(texture));
    EXPECT_FALSE(policy->getReducedTexture(texture));

    // This selector gives the same policy for any texture, including null.
    CSimpleTexturePolicySelector selector(policy);
    EXPECT_EQ(selector.getTexturePolicy(texture), policy.get());
    EXPECT_EQ(selector.getTexturePolicy(nullptr), policy.get());
}

TEST_F(TexturePolicyTest, BudgetCountsEachTextureOnceAndWithinTheLimit)
{
    CTextureMemoryBudget budget(1000, &driver->manager);
    const boost::intrusive_ptr<ITexture> small = make(ETT_2D, 8), cube = make(ETT_CUBE_MAP, 4, true),
                                         big = make(ETT_2D, 16);
    EXPECT_EQ(CTextureMemoryBudget::getTextureSize(small.get()), 256u);
    // A cube map counts six faces of its whole chain: 6 × (64 + 16 + 4) bytes.
    EXPECT_EQ(CTextureMemoryBudget::getTextureSize(cube.get()), 504u);

    // add stamps the current tick as the last use, which is what eviction later sorts by.
    os::Timer::TickCount = 40;
    EXPECT_TRUE(budget.add(small.get()));
    EXPECT_EQ(small->getState().ResidentTime, 40u);
    // A second add is refused and leaves the total at 256, so no texture is counted twice.
    EXPECT_FALSE(budget.add(small.get()));
    EXPECT_EQ(budget.getUsed(), 256u);
    EXPECT_TRUE(budget.add(cube.get()));
    EXPECT_EQ(budget.getAvailable(), 1000 - 256 - 504);
    EXPECT_FALSE(budget.add(big.get())); // 1024 bytes: larger than the whole budget
    EXPECT_FALSE(budget.isResident(big.get()));

    EXPECT_TRUE(budget.remove(cube.get()));
    EXPECT_FALSE(budget.remove(cube.get()));
    EXPECT_EQ(budget.getUsed(), 256u);

    // A bound texture leaving the budget is unbound at once.
    ASSERT_TRUE(small->bind(4, 0));
    EXPECT_TRUE(budget.remove(small.get()));
    EXPECT_FALSE(small->getFlags() & (ITexture::ETF_BOUND | ITexture::ETF_RESIDENT));
    EXPECT_EQ(budget.getUsed(), 0u);
}

TEST_F(TexturePolicyTest, MakeRoomEvictsTheLeastRecentlyUsed)
{
    CTextureMemoryBudget budget(1024, &driver->manager);
    EXPECT_TRUE(budget.makeRoom(0));
    EXPECT_TRUE(budget.makeRoom(1024));
    // 1025 exceeds the whole budget, so no eviction could ever satisfy it.
    EXPECT_FALSE(budget.makeRoom(1025)); // nothing to evict

    // Four textures of 256 bytes fill the budget of 1024 exactly.
    boost::intrusive_ptr<ITexture> textures[4] = {make(ETT_2D, 8), make(ETT_2D, 8), make(ETT_2D, 8), make(ETT_2D, 8)};
    const std::uint32_t times[4] = {20, 10, 30, 10};
    for (int i = 0; i < 4; ++i) {
        os::Timer::TickCount = times[i];
        ASSERT_TRUE(budget.add(textures[i].get()));
        ASSERT_TRUE(textures[i]->bind(4, 0));
        // Written again after the bind, so the order of eviction rests on these times whatever the
        // bind does.
        textures[i]->getState().ResidentTime = times[i];
    }
    EXPECT_EQ(budget.getAvailable(), 0);

    // The oldest was used less than three ticks ago: nothing goes.
    os::Timer::TickCount = 12;
    EXPECT_FALSE(budget.makeRoom(1));
    EXPECT_EQ(budget.getUsed(), 1024u);

    // Time 10 twice: the first of them goes first, then the other one.
    os::Timer::TickCount = 33;
    EXPECT_TRUE(budget.makeRoom(300));
    EXPECT_FALSE(budget.isResident(textures[1].get()));
    EXPECT_FALSE(budget.isResident(textures[3].get()));
    EXPECT_TRUE(budget.isResident(textures[0].get()));
    EXPECT_EQ(budget.getUsed(), 512u);
    for (int i : {1, 3}) {
        EXPECT_FALSE(textures[i]->getFlags() & (ITexture::ETF_BOUND | ITexture::ETF_RESIDENT));
        EXPECT_EQ(textures[i]->getData(), nullptr);
    }
    EXPECT_TRUE(textures[0]->getFlags() & ITexture::ETF_BOUND);

    // The next one (time 20) goes; the one at 30 is too recent and stops the walk.
    os::Timer::TickCount = 32;
    EXPECT_FALSE(budget.makeRoom(1024));
    EXPECT_FALSE(budget.isResident(textures[0].get()));
    EXPECT_TRUE(budget.isResident(textures[2].get()));

    // touch refreshes the last use.
    os::Timer::TickCount = 90;
    budget.touch(textures[2].get());
    EXPECT_EQ(textures[2]->getState().ResidentTime, 90u);
}

TEST_F(TexturePolicyTest, TexturesLeaveTheirPolicysBudgetWhenDestroyedOrReset)
{
    boost::intrusive_ptr<CDefaultTexturePolicy> policy = new CDefaultTexturePolicy(new CTextureMemoryBudget(4096, &driver->manager));
    CTextureMemoryBudget& budget = *policy->getBudget();
    boost::intrusive_ptr<ITexture> kept = make(ETT_2D, 8), dropped = make(ETT_2D, 8);
    for (ITexture* t : {kept.get(), dropped.get()}) {
        // The texture needs the policy set before it is added, as this is how it finds the budget
        // to leave later.
        t->setPolicy(policy);
        ASSERT_TRUE(policy->addResidentTexture(t));
    }
    ASSERT_TRUE(dropped->bind(4, 0));
    EXPECT_EQ(budget.getUsed(), 512u);
    // Destroyed while bound and counted: its 256 bytes must leave the budget, or the total would
    // include a dead texture.
    dropped.reset();
    EXPECT_EQ(budget.getUsed(), 256u);

    // The reset changes the size from 256 to 1024 bytes, so the texture leaves the budget first
    // and also lets go of its policy.
    kept->reset(makeDesc(ETT_2D, EPF_R8G8B8A8, 16, 16));
    EXPECT_EQ(budget.getUsed(), 0u);
    EXPECT_EQ(kept->getPolicy(), nullptr);

    // The policy lives while a texture holds it.
    kept->setPolicy(policy);
    // The texture is now the policy's only holder, and the budget reference above stays valid only
    // as long as the texture does.
    policy.reset();
    ASSERT_TRUE(kept->getPolicy()->addResidentTexture(kept.get()));
    // The texture takes 1024 of 4096 bytes and was added at the current tick, so it is too recent
    // to evict and the full amount cannot be freed.
    EXPECT_EQ(kept->getPolicy()->makeRoom(4096), false);
    kept.reset();
}

} // namespace
