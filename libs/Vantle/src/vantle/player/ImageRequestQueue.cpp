#include "vantle/player/ImageRequestQueue.h"

#include "vantle/HostInterface.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/display/ASLoader.h"
#include "vantle/player/ImageRequest.h"
#include "vantle/player/Player.h"
#include "vantle/script/ClassId.h"
#include "vantle/vantle.h"

#include <brum/Task.h>
#include <brum/TaskDirector.h>
#include <brum/TaskHandler.h>
#include <brum/TaskManager.h>

#include <mutex>

namespace vantle {

namespace {

brum::TaskManager& cpuTasks()
{
    return brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
}

// The texture of an image file, as the host gives a movie the images it
// loads. Null when it has none.
boost::intrusive_ptr<zanith::video::ITexture> findImage(HostInterface* source, const char* path)
{
    HostInterface::ImageRequest size;
    return source->getMovieImage(path, &size);
}

} // namespace

// What a CPU task runs: one request of one queue, with the image source
// resolved when the task was posted.
struct TextureTask
{
    ImageRequestQueue* queue;
    ImageRequest* request;
    HostInterface* source;
    void operator()() const { queue->runWith(request, source); }
};

ImageRequestQueue::ImageRequestQueue(Player* player)
    : m_player(player)
{
}

ImageRequestQueue::~ImageRequestQueue()
{
    // Every CPU task still queued runs here, whoever posted it, so that
    // none of this queue's can run after it.
    brum::TaskManager& tasks = cpuTasks();
    do {
        while (brum::TaskHandlerConsumeSingle::ExecuteOne(tasks)) {
        }
    } while (brum::TaskDirector::s_TaskDirectorInstance.ConsumeAll());
    std::unique_lock<Mutex> lock(m_lock);
    // A request a worker took before the queue was drained may still be
    // running: its task holds this queue until it has finished.
    m_idle.wait(lock, [this] { return m_outstanding == 0; });
    for (ImageRequest* request : m_finished)
        delete request;
    m_finished.clear();
}

HostInterface* ImageRequestQueue::imageSource() const
{
    return m_player.get() ? getHostInterface() : nullptr;
}

void ImageRequestQueue::run(ImageRequest* request)
{
    if (!request)
        return;
    {
        std::lock_guard<Mutex> lock(m_lock);
        ++m_outstanding;
    }
    runWith(request, imageSource());
}

void ImageRequestQueue::runWith(ImageRequest* request, HostInterface* source)
{
    if (!request->skip)
        request->texture = source ? findImage(source, request->url.c_str()) : nullptr;
    std::lock_guard<Mutex> lock(m_lock);
    m_finished.push_back(request);
    // Woken under the lock: the destructor cannot go on (and free the lock)
    // before this thread has let go of it, and nothing of the queue is
    // touched after that.
    if (--m_outstanding == 0)
        m_idle.notify_all();
}

void ImageRequestQueue::deliver()
{
    array<ImageRequest*> batch;
    {
        std::lock_guard<Mutex> lock(m_lock);
        if (m_finished.size() == 0)
            return;
        batch = m_finished;
        m_finished.resize(0);
    }
    for (ImageRequest* request : batch) {
        SmartPtr<ASObject> target(request->target.get());
        if (target && target->is(CLASS_LOADER))
            static_cast<ASLoader*>(target.get())->onImageDelivered(request->texture);
        delete request;
    }
}

void ImageRequestQueue::post(const String& url, ASObject* target)
{
    auto* request = new ImageRequest(url, target, false);
    {
        // Counted before the task can reach a worker, so the count never
        // drops below what is still to run.
        std::lock_guard<Mutex> lock(m_lock);
        ++m_outstanding;
    }
    auto* runnable = new brum::task_detail::TRunnable<TextureTask>(TextureTask{this, request, imageSource()});
    brum::Task* task = new brum::Task(runnable, true);
    brum::TaskManager& tasks = cpuTasks();
    if (tasks.m_RunInPlace) {
        task->Execute();
        delete task;
        return;
    }
    tasks.PushTask(task);
}

std::int32_t ImageRequestQueue::getFinishedCount()
{
    std::lock_guard<Mutex> lock(m_lock);
    return m_finished.size();
}

bool ImageRequestQueue::isBusy()
{
    std::lock_guard<Mutex> lock(m_lock);
    return m_outstanding > 0;
}

} // namespace vantle
