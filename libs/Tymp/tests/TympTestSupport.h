#pragma once

#include "tymp_memory_hook.h"

#include "Memory/CustomAlloc.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// A counting allocator behind the audio library's allocation hook: it records
// every request with its tag and refuses the requests whose tag it is told to.
class CountingAllocator {
public:
    struct Request {
        std::size_t size;
        std::string tag;
    };

    explicit CountingAllocator(const char* refusedTag = nullptr)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_refused = refusedTag ? refusedTag : "";
        s_requests.clear();
        tymp::SetAllocHook(&CountingAllocator::Hook);
    }
    ~CountingAllocator() { tymp::SetAllocHook(nullptr); }

    std::vector<Request> RequestsTagged(const char* tag) const
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        std::vector<Request> found;
        for (const Request& r : s_requests)
            if (r.tag == tag)
                found.push_back(r);
        return found;
    }

private:
    static void* Hook(std::size_t size, const char* tag)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        std::string name = tag ? tag : "";
        s_requests.push_back({size, name});
        if (!s_refused.empty() && name == s_refused)
            return nullptr;
        return CustomAlloc(size);
    }

    static inline std::mutex s_mutex;
    static inline std::string s_refused;
    static inline std::vector<Request> s_requests;
};
