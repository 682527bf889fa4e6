/*
 * Runs one blocking download on its own thread and hands the result to pollers through fields
 * guarded by one lock. The constructor settles the state before it starts the thread. Run makes
 * the request without the lock, then publishes block, size and state together, and the getters
 * give out the block and its size in the succeeded state alone.
 */
#include "shell/AssetFetcher.h"

#include "brum/ScopedLock.h"
#include "resources/AKLogger.h"
#include "orrel/Orrel.h"
#include "orrel/Orrel_Quelm.h"

#include <cstdlib>

AssetFetcher::AssetFetcher(const char* assetName) : m_assetName(assetName != nullptr ? assetName : "")
{
    // Set before Start, so that the new thread finds this state in Run and returns without a
    // request.
    if (!orrel::Orrel::IsInitialized())
        m_state = STATE_LAYER_NOT_READY;
    Start(brum::Thread::GetNormalPriority());
}

AssetFetcher::~AssetFetcher()
{
    // The thread reads this object: it must end before any member goes.
    Join();
    std::free(m_data);
}

void AssetFetcher::Run()
{
    {
        brum::ScopedLock<brum::Mutex> lock(m_lock);
        if (m_state != STATE_READY)
            return;
        m_state = STATE_FETCHING;
    }
    void* data = nullptr;
    int size = -1;
    // The whole asset, synchronously on this thread.
    const std::int32_t result = orrel::Orrel::GetInstance()->GetQuelmFrontEnd().GetAsset(
        m_assetName, data, size, -1, -1, false, nullptr, nullptr);
    // A success without a block, or with a negative size, is no success.
    const bool succeeded = result == 0 && data != nullptr && size >= 0;
    if (!succeeded) {
        // free accepts null, so a failure without a block passes here too. The cleared pointer is
        // what gets published, which keeps the destructor from freeing the block again.
        std::free(data);
        data = nullptr;
        size = -1;
        AKLogger::Log(AKLP_GENERAL, 2, "AssetFetcher: fetching \"%s\" failed (%d)", m_assetName.c_str(),
                      static_cast<int>(result));
    }
    // Not held during the request: a poll from the owner would otherwise wait for the whole
    // download.
    brum::ScopedLock<brum::Mutex> lock(m_lock);
    m_data = data;
    m_size = size;
    m_state = succeeded ? STATE_SUCCEEDED : STATE_FAILED;
}

bool AssetFetcher::IsSucceeded() const
{
    brum::ScopedLock<brum::Mutex> lock(m_lock);
    return m_state == STATE_SUCCEEDED;
}

const void* AssetFetcher::GetData() const
{
    brum::ScopedLock<brum::Mutex> lock(m_lock);
    return m_state == STATE_SUCCEEDED ? m_data : nullptr;
}

std::int32_t AssetFetcher::GetSize() const
{
    brum::ScopedLock<brum::Mutex> lock(m_lock);
    return m_state == STATE_SUCCEEDED ? m_size : -1;
}

std::int32_t AssetFetcher::GetState() const
{
    brum::ScopedLock<brum::Mutex> lock(m_lock);
    return m_state;
}

bool AssetFetcher::IsFinished() const
{
    brum::ScopedLock<brum::Mutex> lock(m_lock);
    return m_state == STATE_LAYER_NOT_READY || m_state == STATE_FAILED || m_state == STATE_SUCCEEDED;
}
