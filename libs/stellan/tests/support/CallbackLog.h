#pragma once

// What the layer's callbacks heard, one record a call, kept under a lock:
// the callbacks run on the layer's threads while the test reads on its own.

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace orreltest {

template <typename Heard>
struct CallbackLog
{
    std::mutex mutex;
    std::vector<Heard> heard;

    void Add(Heard record)
    {
        std::lock_guard<std::mutex> lock(mutex);
        heard.push_back(std::move(record));
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return heard.size();
    }
    Heard At(std::size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return heard.at(i);
    }
};

} // namespace orreltest
