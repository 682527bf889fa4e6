#pragma once

#include "brum/Thread.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orrel {

// Stand-in for the online layer's asset front end, as a fetcher's thread
// calls it (one object, which tests set up):
// the synchronous request answers the result and the bytes that tests set,
// in a block from malloc as the real layer hands it over. While hold is set
// the request waits (a download still running); stackUse bytes of the
// calling thread's stack are touched first, as a TLS handshake would. The
// requests are counted, not logged: they run on the fetcher's thread.
class Orrel_Quelm
{
public:
    static Orrel_Quelm& GetInstance()
    {
        static Orrel_Quelm assets;
        return assets;
    }

    using Callback = void (*)(std::int32_t result, void* user);

    std::int32_t GetAsset(const char* name, void** data, std::int32_t* size, std::int32_t offset,
                          std::int32_t end, Callback callback)
    {
        (void)offset;
        (void)end;
        (void)callback;
        requests.fetch_add(1);
        lastName = name != nullptr ? name : "";
        if (stackUse > 0) {
            auto* scratch = static_cast<volatile char*>(__builtin_alloca(stackUse));
            for (std::size_t i = 0; i < stackUse; i += 512)
                scratch[i] = static_cast<char>(i);
        }
        while (hold.load())
            brum::Thread::Sleep(1);
        if (result != 0)
            return result;
        void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
        if (block != nullptr && !bytes.empty())
            std::memcpy(block, bytes.data(), bytes.size());
        *data = block;
        *size = answeredSize != kOwnSize ? answeredSize : static_cast<std::int32_t>(bytes.size());
        if (answerNull) {
            std::free(block);
            *data = nullptr;
        }
        return 0;
    }

    std::int32_t result = 0;
    std::string bytes;
    // Unless kOwnSize, the size answered in place of the bytes' own.
    static constexpr std::int32_t kOwnSize = INT32_MIN;
    std::int32_t answeredSize = kOwnSize;
    // Answers success without a block.
    bool answerNull = false;
    std::size_t stackUse = 0;
    std::atomic<bool> hold{false};
    std::atomic<int> requests{0};
    std::string lastName;
};

} // namespace orrel
