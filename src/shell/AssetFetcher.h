#pragma once

#include "brum/Mutex.h"
#include "brum/Thread.h"

#include <cstdint>
#include <string>

// Downloads one named asset of the backend's asset service on a thread of
// its own, so that the online features can ask for a small server-side file
// without blocking the frame. The thread starts with the fetcher; the owner
// polls it from the main thread and reads the bytes once it has succeeded. A
// fetcher is used once: to fetch again, the owner makes a new one.
//
// The bytes are kept as they came, never written to a file and never run:
// what they hold is untrusted and its reader checks it.
//
// The online layer's synchronous download (its locate included) runs on the
// fetcher's thread, so the thread gets a stack of kStackSize bytes, not the
// few kilobytes of the framework's small threads. Deleting a fetcher waits for its thread: the owner keeps a
// fetcher that is not IsFinished rather than stall the frame on a download.
class AssetFetcher : public brum::ThreadT<256u * 1024u>
{
public:
    static constexpr std::uint32_t kStackSize = 256u * 1024u;

    enum State : std::int32_t
    {
        STATE_READY = 0,
        // The online-services layer was not initialised: nothing is fetched.
        STATE_LAYER_NOT_READY = 1,
        STATE_FETCHING = 2,
        STATE_FAILED = 3,
        STATE_SUCCEEDED = 4,
    };

    explicit AssetFetcher(const char* assetName);
    ~AssetFetcher() override;
    AssetFetcher(const AssetFetcher&) = delete;
    AssetFetcher& operator=(const AssetFetcher&) = delete;

    // The thread body: fetches once, in state 0 only.
    void Run() override;

    bool IsSucceeded() const;
    // False for a null fetcher.
    static bool IsSucceeded(const AssetFetcher* fetcher) { return fetcher != nullptr && fetcher->IsSucceeded(); }
    // The bytes (owned by the fetcher) and their count once succeeded; null
    // and -1 before, and after a failure.
    const void* GetData() const;
    std::int32_t GetSize() const;
    std::int32_t GetState() const;
    // True once the fetch has ended one way or the other (or never ran), so
    // that deleting the fetcher does not wait on a download.
    bool IsFinished() const;
    const std::string& GetAssetName() const { return m_assetName; }

private:
    std::string m_assetName;
    std::int32_t m_state = STATE_READY;
    mutable brum::Mutex m_lock{0};
    std::int32_t m_size = -1;
    void* m_data = nullptr;
};
