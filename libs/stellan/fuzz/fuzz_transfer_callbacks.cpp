// What a server sends, as libcurl would hand it to one connection's callbacks:
// the input is split at input-chosen points into header lines and body pieces,
// with progress calls and an abort interleaved; the collected lines then fill a
// response. Checks the trimming, the restart at "HTTP" lines and the header map.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "UrlConnection_CurlCB.h"
#include "UrlResponseData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace webmoor;
    UrlConnection_CurlCB callbacks;
    MutableData body(16);
    callbacks.bodyBuffer = &body;
    callbacks.bodyLimit = 4096;
    callbacks.progressLimit = 3;

    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t control = data[at];
        const std::size_t length = data[at + 1];
        at += 2;
        const std::size_t take = length < size - at ? length : size - at;
        std::string piece(reinterpret_cast<const char*>(data + at), take);
        at += take;
        switch (control & 3) {
        case 0: {
            const std::size_t taken = UrlConnection_CurlCB::HeaderWriteCB(&piece[0], 1, piece.size(), &callbacks);
            if (taken != 0 && taken != piece.size())
                std::abort();
            if (taken && !callbacks.headerLines.empty()) {
                // Both ends of a stored line are visible characters.
                const std::string& last = callbacks.headerLines.back();
                auto visible = [](char c) { return c >= 0x21 && c <= 0x7E; };
                if (!last.empty() && (!visible(last.front()) || !visible(last.back())))
                    std::abort();
            }
            break;
        }
        case 1:
            UrlConnection_CurlCB::DataWriteCB(&piece[0], 1, piece.size(), &callbacks);
            break;
        case 2:
            UrlConnection_CurlCB::ProgressCB(&callbacks, 0, 0, 0, 0);
            break;
        default:
            if (control & 4)
                callbacks.abort = !callbacks.abort.load();
            break;
        }
    }
    if (body.GetSize() > 4096 || callbacks.bytesDelivered != body.GetSize())
        std::abort();
    for (const std::string& line : callbacks.headerLines)
        if (line.compare(0, 4, "HTTP") == 0 && &line != &callbacks.headerLines.front())
            std::abort(); // every "HTTP" line starts the list afresh
    UrlResponseData response;
    response.SetHeaderLines(callbacks.headerLines);
    for (const auto& header : response.headers) {
        if (header.first.empty() || header.second.empty())
            std::abort();
        if (response.GetHeaderField(header.first.c_str()) != header.second)
            std::abort();
    }
    return 0;
}
