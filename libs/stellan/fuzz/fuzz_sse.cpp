// An event stream from outside: the input is split at input-chosen points into
// the listener's header and body callbacks and into raw parser feeds; every
// event is taken. Checks the bounds and that the text form of an event whose
// data holds no CR feeds back to an equal event.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ServerSideEventListener_CurlCB.h"
#include "webmoor/limits.h"

namespace {

void CheckRoundTrip(const webmoor::ServerSideEvent& event)
{
    const auto hasCr = [](const std::string& text) { return text.find('\r') != std::string::npos; };
    if (hasCr(event.GetData()) || hasCr(event.GetEvent()) || hasCr(event.GetId()))
        return;
    for (const std::string* text : {&event.GetData(), &event.GetEvent(), &event.GetId()})
        if (text->find('\n') != std::string::npos && text != &event.GetData())
            return;
    // Leading blanks of a value are not kept by the parser.
    for (const std::string* text : {&event.GetData(), &event.GetEvent(), &event.GetId()})
        if (!text->empty() && (*text)[0] == ' ')
            return;
    if (event.GetData().find("\n ") != std::string::npos)
        return;
    webmoor::ServerSideEventParser again;
    if (again.Feed(event.ToString() + "\n") != webmoor::kSuccess)
        std::abort();
    webmoor::ServerSideEvent back;
    if (again.PopEvent(back) != webmoor::kSuccess || !(back == event))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace webmoor;
    ServerSideEventListener_CurlCB callbacks;
    MutableData body(16);
    callbacks.bodyBuffer = &body;
    ServerSideEventParser raw;
    std::size_t at = 0;
    bool headersDone = false;
    while (at + 2 <= size) {
        const std::uint8_t control = data[at];
        const std::size_t length = data[at + 1];
        at += 2;
        const std::size_t take = length < size - at ? length : size - at;
        const std::string piece(reinterpret_cast<const char*>(data + at), take);
        at += take;
        if ((control & 3) == 0 && !headersDone)
            callbacks.HeaderWrite(piece.data(), piece.size());
        else if ((control & 3) == 1)
            headersDone = true, callbacks.DataWrite(piece.data(), piece.size());
        else
            raw.Feed(piece);
    }
    for (ServerSideEventParser* parser : {&callbacks.GetParser(), &raw}) {
        ServerSideEvent event;
        std::size_t count = 0;
        while (parser->PopEvent(event) == kSuccess) {
            if (++count > kMaxQueuedEvents || !event.HasData())
                std::abort();
            CheckRoundTrip(event);
        }
    }
    return 0;
}
