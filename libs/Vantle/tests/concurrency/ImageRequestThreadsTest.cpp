#include "support/SizedTexture.h"

#include "vantle/HostInterface.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/ASLoader.h"
#include "vantle/display/ASLoaderInfo.h"
#include "vantle/player/ImageRequestQueue.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ClassId.h"
#include "vantle/vantle.h"

#include <brum/Task.h>
#include <brum/TaskHandler.h>
#include <brum/TaskManager.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A host whose only image is "data/pic.png"; its counts may change on any
// thread.
class ImageHost : public vantle::HostInterface
{
public:
    boost::intrusive_ptr<zanith::video::ITexture> getImage(const char* name, ImageRequest*) override
    {
        if (std::string(name) != "data/pic.png")
            return nullptr;
        return texture;
    }
    void log(int, const char*) override {}

    // The references handed out and not yet released.
    int references() const { return texture->getReferenceCount() - 1; }

    boost::intrusive_ptr<zanith::video::ITexture> texture{new vantle_test::SizedTexture(4, 4)};
};

// A host whose image lookup holds the worker inside a request until the
// test lets it go.
class GatedHost : public vantle::HostInterface
{
public:
    boost::intrusive_ptr<zanith::video::ITexture> getImage(const char*, ImageRequest*) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        return texture;
    }
    void log(int, const char*) override {}
    int references() const { return texture->getReferenceCount() - 1; }

    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    boost::intrusive_ptr<zanith::video::ITexture> texture{new vantle_test::SizedTexture(4, 4)};
};

brum::TaskManager& cpuTaskQueue()
{
    return brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
}

std::atomic<int> s_completed{0};

void onComplete(const vantle::FunctionCall&)
{
    ++s_completed;
}

} // namespace

// Requests posted for a worker finish on it while the player's thread
// delivers: each is delivered once, in the order it finished, and every
// texture goes back.
TEST(VantleImageRequestThreads, AWorkerFinishesRequestsWhileThePlayerDelivers)
{
    ImageHost host;
    vantle::PlayerInitParams params;
    params.hostInterface = &host;
    vantle::init(&params);
    {
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        player->setAS3(true);
        vantle::SmartPtr<vantle::ASObject> made(
            player->getAS3Engine().createObject(vantle::String("flash.display"), vantle::String("Loader")));
        ASSERT_TRUE(made && made->is(vantle::CLASS_LOADER));
        auto* loader = static_cast<vantle::ASLoader*>(made.get());
        vantle::SmartPtr<vantle::ASCppFunction> listener(new vantle::ASCppFunction(player, onComplete));
        loader->getContentLoaderInfo()->addListener(vantle::String("complete"), listener.get(), false, 0, false);
        s_completed = 0;

        constexpr int kRequests = 64;
        vantle::ImageRequestQueue queue(player);
        for (int i = 0; i < kRequests; ++i)
            queue.post(vantle::String(i % 2 ? "data/pic.png" : "data/none.png"), loader);
        std::thread worker([] {
            while (brum::TaskHandlerConsumeSingle::ExecuteOne(cpuTaskQueue())) {
            }
        });
        while (s_completed < kRequests)
            queue.deliver();
        worker.join();
        EXPECT_EQ(s_completed, kRequests);
        EXPECT_EQ(queue.getFinishedCount(), 0);
        EXPECT_FALSE(queue.isBusy());
        EXPECT_EQ(host.references(), 0);
    }
    vantle::shutdown();
}

// A queue destroyed while a worker is inside one of its requests waits for
// that request: the worker finishes into the live queue, and the request is
// freed undelivered with its texture given back. The worker is let go by a
// task the destructor's own drain runs, so the destructor has started when
// the request ends.
TEST(VantleImageRequestThreads, DestroyingTheQueueWaitsForTheRequestAWorkerIsRunning)
{
    GatedHost host;
    vantle::PlayerInitParams params;
    params.hostInterface = &host;
    vantle::init(&params);
    {
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        std::unique_ptr<vantle::ImageRequestQueue> queue(new vantle::ImageRequestQueue(player));
        queue->post(vantle::String("data/pic.png"), nullptr);
        EXPECT_TRUE(queue->isBusy());
        std::thread worker([] { brum::TaskHandlerConsumeSingle::ExecuteOne(cpuTaskQueue()); });
        host.waitUntilEntered();

        struct Release
        {
            GatedHost* host;
            void operator()() const { host->release(); }
        };
        cpuTaskQueue().PushTask(
            new brum::Task(new brum::task_detail::TRunnable<Release>(Release{&host}), true));
        queue.reset();
        worker.join();
        EXPECT_EQ(cpuTaskQueue().GetTaskCount(), 0u);
        EXPECT_EQ(host.references(), 0);
    }
    vantle::shutdown();
}
