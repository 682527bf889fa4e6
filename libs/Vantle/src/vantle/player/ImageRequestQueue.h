#pragma once

#include "vantle/core/Mutex.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"

#include <condition_variable>
#include <cstdint>

namespace vantle {

class ASObject;
class HostInterface;
class Player;
class String;
struct ImageRequest;
struct TextureTask;

// The image files a root's scripts asked for. A request runs once (at once
// on the caller's thread, or as a CPU task on a worker) and waits in the
// finished list; the root hands every finished texture to its target at its
// next advance. The finished list and the count of outstanding requests are
// shared between threads, under the queue's lock.
class ImageRequestQueue
{
public:
    explicit ImageRequestQueue(Player* player);
    // Runs the CPU tasks still queued (on this thread, whoever posted them)
    // and then waits for the requests a worker is running, so no task can
    // still reach this queue; then frees the undelivered requests without
    // delivering them.
    ~ImageRequestQueue();
    ImageRequestQueue(const ImageRequestQueue&) = delete;
    ImageRequestQueue& operator=(const ImageRequestQueue&) = delete;

    // Takes the request: loads its image unless it skips loading, through
    // the image source of the queue's player (none once the player is gone),
    // and lists it as finished.
    void run(ImageRequest* request);
    // Hands each finished request's texture (null when none was found) to
    // its target when the target is still alive, in finishing order, and
    // frees the requests. The list is taken out under the lock and delivered
    // outside it: a target that asks for another image meanwhile gets it at
    // the next delivery.
    void deliver();
    // A request for url to target (held weakly), run as a CPU task: on a
    // worker, or at once on this thread when the task manager runs tasks in
    // place. The image source is resolved here, on the posting thread.
    void post(const String& url, ASObject* target);

    std::int32_t getFinishedCount();
    // Whether a request posted or run has not finished yet.
    bool isBusy();

private:
    friend struct TextureTask;

    // The host that images are asked of, or null once the player is gone.
    HostInterface* imageSource() const;
    void runWith(ImageRequest* request, HostInterface* source);

    weak_ptr<Player> m_player;
    Mutex m_lock{1};
    array<ImageRequest*> m_finished;
    // Requests posted or run and not yet in the finished list; the end of
    // the last one wakes a waiting destructor.
    std::int32_t m_outstanding = 0;
    std::condition_variable_any m_idle;
};

} // namespace vantle
