/*
 * Several threads work on one CTextureMemoryBudget, adding the same textures at once or making
 * room while others are being released. Equal 256 byte textures turn the limits into simple
 * counts. Evictions asked for on a worker are finished by the test thread, which pumps the
 * CPU_GRAPHICS_TASK queue, whereas an eviction asked for on the test thread takes effect within
 * the call. The global tick count gives the textures their age.
 */
#include "TextureManagerTestDriver.h"

#include "zanith/TaskKinds.h"
#include "zanith/os/Timer.h"
#include "zanith/video/texture/CDefaultTexturePolicy.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/CTextureMemoryBudget.h"
#include "zanith/video/image/pixelFormat.h"

#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using videotest::makeDesc;

namespace {

// 8 x 8 texels of four bytes each, 256 bytes in all.
constexpr std::uint32_t TextureBytes = 8 * 8 * 4;

std::vector<boost::intrusive_ptr<ITexture>> makeTextures(videotest::BindingDriver& driver, int count)
{
    std::vector<boost::intrusive_ptr<ITexture>> textures;
    for (int i = 0; i < count; ++i)
        textures.push_back(driver.createTexture("t", makeDesc(ETT_2D, EPF_R8G8B8A8, 8, 8)));
    return textures;
}

// Two loaders add the same textures at once: each texture is counted once,
// and the budget is never overrun.
TEST(TextureBudgetThreads, ConcurrentAddsNeitherDuplicateNorOverrun)
{
    boost::intrusive_ptr<videotest::BindingDriver> driver(new videotest::BindingDriver);
    for (int round = 0; round < 50; ++round) {
        // Room for 10 of the 16 textures, so both the duplicate check and the limit come into
        // play.
        CTextureMemoryBudget budget(10 * TextureBytes, &driver->manager);
        auto textures = makeTextures(*driver, 16);
        std::atomic<int> ready{0}, added{0};
        auto load = [&](bool backwards) {
            // Each loader announces itself and spins until the other has too, so the adds overlap.
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            // One loader walks forwards and the other backwards, so they compete for the last
            // places with different textures.
            for (std::size_t i = 0; i < textures.size(); ++i)
                if (budget.add(textures[backwards ? textures.size() - 1 - i : i].get()))
                    ++added;
        };
        std::thread a(load, false), b(load, true);
        a.join();
        b.join();
        // Of 32 calls exactly 10 may succeed; a texture accepted twice or an eleventh one would
        // change the sum.
        EXPECT_EQ(added.load(), 10);
        EXPECT_EQ(budget.getUsed(), 10 * TextureBytes);
        int resident = 0;
        for (const auto& t : textures)
            resident += budget.isResident(t.get());
        EXPECT_EQ(resident, 10);
    }
}

// A loader thread makes room while the main thread pumps the graphics queue
// and a third thread drops its textures: evicted textures are unbound on the
// main thread, dropped ones leave the budget, and nothing deadlocks.
TEST(TextureBudgetThreads, EvictionFromAWorkerUnbindsOnTheMainThread)
{
    brum::ThreadRegistry registry;
    registry.StartThread();
    {
        // TickCount is global state, so it is put back at the end for later tests.
        const std::uint32_t savedTicks = os::Timer::TickCount;
        boost::intrusive_ptr<videotest::BindingDriver> driver(new videotest::BindingDriver);
        boost::intrusive_ptr<CDefaultTexturePolicy> policy =
            new CDefaultTexturePolicy(new CTextureMemoryBudget(8 * TextureBytes, &driver->manager));
        CTextureMemoryBudget& budget = *policy->getBudget();
        // Four and four textures of 256 bytes fill the budget of eight exactly.
        auto evictable = makeTextures(*driver, 4), dropped = makeTextures(*driver, 4);
        os::Timer::TickCount = 100;
        for (auto* list : {&evictable, &dropped})
            for (auto& t : *list) {
                t->setPolicy(policy);
                ASSERT_TRUE(t->bind(4, 0));
                ASSERT_TRUE(budget.add(t.get()));
            }
        for (auto& t : evictable)
            t->getState().ResidentTime = 10; // the oldest
        os::Timer::TickCount = 200;

        std::atomic<bool> done{false};
        // A plain bool is enough: the loader writes it, and it is read only after the join.
        bool roomMade = false;
        std::thread loader([&] {
            // More than the dropped textures free, whenever they go.
            roomMade = budget.makeRoom(8 * TextureBytes);
            done = true;
        });
        // Releases its textures while the loader may be choosing what to evict.
        std::thread dropper([&] { dropped.clear(); });
        brum::TaskHandler<CPU_GRAPHICS_TASK, brum::TaskHandlerConsumeTimeSlice> handler(nullptr, 1000u);
        auto unbound = [&] {
            for (auto& t : evictable)
                if (t->getFlags() & ITexture::ETF_BOUND)
                    return false;
            return true;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits for both conditions, because the unbinding is done by tasks run in this loop and
        // may come later than the return of makeRoom. The deadline turns a deadlock in the pumped
        // part into a failed check.
        while (!(done && unbound()) && std::chrono::steady_clock::now() < deadline)
            if (!handler.Consume())
                std::this_thread::yield();
        loader.join();
        dropper.join();
        while (handler.Consume()) // evictions of dropped textures hold them until they run
            ;
        EXPECT_TRUE(roomMade);
        EXPECT_TRUE(unbound());
        // Evicted and dropped textures must both have given their bytes back.
        EXPECT_EQ(budget.getUsed(), 0u);

        // From the main thread the eviction unbinds at once.
        auto again = makeTextures(*driver, 2);
        for (auto& t : again) {
            ASSERT_TRUE(t->bind(4, 0));
            ASSERT_TRUE(budget.add(t.get()));
        }
        os::Timer::TickCount = 300;
        // Asking for the whole budget forces both textures out. The queue is not pumped before the
        // flags are checked, so the unbinding has to happen inside this call.
        EXPECT_TRUE(budget.makeRoom(8 * TextureBytes));
        for (auto& t : again)
            EXPECT_FALSE(t->getFlags() & ITexture::ETF_BOUND);
        os::Timer::TickCount = savedTicks;
    }
    registry.EndThread();
}

} // namespace
