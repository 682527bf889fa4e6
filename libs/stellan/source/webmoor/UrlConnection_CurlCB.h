#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "webmoor/IOStream.h"
#include "webmoor/MutableData.h"
#include "webmoor/limits.h"

namespace webmoor {

// What libcurl hands over during one transfer: the trimmed header lines of the
// latest response, the body into a file or a buffer, and the checks for a cancel
// and for a stalled transfer. Reset before every transfer.
class UrlConnection_CurlCB
{
public:
    static constexpr std::uint32_t kDefaultProgressLimit = 600;

    UrlConnection_CurlCB() = default;
    virtual ~UrlConnection_CurlCB() { CloseOutputStream(); }
    UrlConnection_CurlCB(const UrlConnection_CurlCB&) = delete;
    UrlConnection_CurlCB& operator=(const UrlConnection_CurlCB&) = delete;

    // size when taken, 0 to stop the transfer.
    virtual std::size_t HeaderWrite(const void* data, std::size_t size);
    virtual std::size_t DataWrite(const char* data, std::size_t size);
    virtual void Reset();
    void CloseOutputStream();
    // 0 to continue, -1 to stop (cancelled, or too many calls without data).
    int Progress();

    static std::size_t HeaderWriteCB(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t DataWriteCB(char* data, std::size_t size, std::size_t count, void* user);
    static int ProgressCB(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    // Set by a cancelling thread, read by the worker's callbacks.
    std::atomic<bool> abort{false};
    std::vector<std::string> headerLines;
    // Counted by the worker's callbacks, read by pollers of the connection.
    std::atomic<std::uint32_t> bytesDelivered{0};
    IOStream* outputStream = nullptr; // owned
    MutableData* bodyBuffer = nullptr;
    std::uint32_t progressLimit = kDefaultProgressLimit;
    std::uint32_t progressCount = 0;
    std::uint32_t bodyLimit = kMaxResponseBodyBytes;

private:
    std::size_t m_headerBytes = 0;
};

} // namespace webmoor
