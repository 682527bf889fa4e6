#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "webmoor/Mutex.h"
#include "webmoor/Result.h"
#include "webmoor/ServerSideEvent.h"

namespace webmoor {

// Turns the body of an event stream into events. The line and the pending fields
// belong to the worker that feeds it; the queue is shared with the polling
// thread and guarded by the parser's own lock.
class ServerSideEventParser
{
public:
    // 0, or 0x80000006 when a line, the pending fields or the queue would pass
    // their bound (the transfer then ends).
    Result Feed(const std::string& piece);
    Result Feed(const char* bytes, std::size_t size);
    // 0x80000003 (argument unchanged) when nothing is queued.
    Result PopEvent(ServerSideEvent& event);
    bool HasEvents();
    void Clear();

private:
    Result Byte(char c);
    Result ProcessLine();
    Result Dispatch();

    std::vector<std::pair<std::string, std::string>> m_pending;
    std::string m_line;
    std::deque<ServerSideEvent> m_events;
    char m_lastTerminator = 0;
    Mutex m_queueMutex;
};

} // namespace webmoor
