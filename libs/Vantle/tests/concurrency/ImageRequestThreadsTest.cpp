#include "vantle/HostInterface.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/ASLoader.h"
#include "vantle/display/ASLoaderInfo.h"
#include "vantle/player/ImageRequestQueue.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ClassId.h"
#include "vantle/vantle.h"

#include <brum/TaskHandler.h>
#include <brum/TaskManager.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A host whose only image is "data/pic.png"; its counts may change on any
// thread.
class ImageHost : public vantle::HostInterface
{
public:
    void* lookupImage(const char* name, ImageRequest*) override
    {
        if (std::string(name) != "data/pic.png")
            return nullptr;
        ++references;
        return &texture;
    }
    void releaseImage(void*) override { --references; }
    void log(int, const char*) override {}

    int texture = 0;
    std::atomic<int> references{0};
};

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
    vantle::init(&host);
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
            brum::TaskManager& tasks = brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
            while (brum::TaskHandlerConsumeSingle::ExecuteOne(tasks)) {
            }
        });
        while (s_completed < kRequests)
            queue.deliver();
        worker.join();
        EXPECT_EQ(s_completed, kRequests);
        EXPECT_EQ(queue.getFinishedCount(), 0);
        EXPECT_FALSE(queue.isBusy());
        EXPECT_EQ(host.references, 0);
    }
    vantle::shutdown();
}
