#include "ServerSideEventParser.h"

#include "webmoor/limits.h"

#include <cctype>
#include <locale>
#include <sstream>

namespace webmoor {

// ---------------------------------------------------------------- event

int ServerSideEvent::SetEvent(const std::string& event)
{
    m_event = event;
    m_hasEvent = true;
    return 0;
}

int ServerSideEvent::SetId(const std::string& id)
{
    m_id = id;
    m_hasId = true;
    return 0;
}

int ServerSideEvent::AppendData(const std::string& text)
{
    if (m_hasData)
        m_data += "\n" + text;
    else
        m_data = text;
    m_hasData = true;
    return 0;
}

int ServerSideEvent::SetRetry(std::uint32_t retry)
{
    m_retry = retry;
    m_hasRetry = true;
    return 0;
}

void ServerSideEvent::ToString(std::string& out) const
{
    out.clear();
    if (m_hasEvent)
        out += "event:" + m_event + "\n";
    if (m_hasData) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = m_data.find('\n', start);
            out += "data:" + m_data.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    if (m_hasId)
        out += "id:" + m_id + "\n";
    if (m_hasRetry)
        out += "retry:" + std::to_string(m_retry) + "\n";
}

std::string ServerSideEvent::ToString() const
{
    std::string out;
    ToString(out);
    return out;
}

bool ServerSideEvent::operator==(const ServerSideEvent& other) const
{
    return m_hasEvent == other.m_hasEvent && m_hasData == other.m_hasData && m_hasId == other.m_hasId &&
           m_hasRetry == other.m_hasRetry && (!m_hasEvent || m_event == other.m_event) &&
           (!m_hasData || m_data == other.m_data) && (!m_hasId || m_id == other.m_id) &&
           (!m_hasRetry || m_retry == other.m_retry);
}

// ---------------------------------------------------------------- parser

Result ServerSideEventParser::Feed(const std::string& piece)
{
    return Feed(piece.data(), piece.size());
}

Result ServerSideEventParser::Feed(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const Result result = Byte(bytes[i]);
        if (result != kSuccess)
            return result;
    }
    return kSuccess;
}

Result ServerSideEventParser::Byte(char c)
{
    const bool terminator = c == '\r' || c == '\n';
    if (m_lastTerminator == 0) {
        if (terminator) {
            m_lastTerminator = c;
            return kSuccess;
        }
        if (m_line.size() >= kMaxEventLineBytes)
            return kErrorNotAvailable;
        m_line += c;
        return kSuccess;
    }
    if (m_lastTerminator == '\r' && c == '\n') {
        const Result result = ProcessLine();
        m_lastTerminator = '\n';
        return result;
    }
    if (terminator)
        return Dispatch(); // an empty line
    const Result result = ProcessLine();
    m_line += c;
    return result;
}

Result ServerSideEventParser::ProcessLine()
{
    Result result = kSuccess;
    if (!m_line.empty() && m_line[0] != ':') {
        const std::size_t colon = m_line.find(':');
        std::string name = m_line.substr(0, colon);
        std::string value;
        if (colon != std::string::npos) {
            const std::size_t start = m_line.find_first_not_of(' ', colon + 1);
            if (start != std::string::npos)
                value = m_line.substr(start);
        }
        if (!name.empty()) {
            if (m_pending.size() >= kMaxPendingEventFields)
                result = kErrorNotAvailable;
            else
                m_pending.emplace_back(std::move(name), std::move(value));
        }
    }
    m_line.clear();
    m_lastTerminator = 0;
    return result;
}

Result ServerSideEventParser::Dispatch()
{
    Result result = kSuccess;
    if (!m_line.empty())
        result = ProcessLine();
    if (result == kSuccess && !m_pending.empty()) {
        ServerSideEvent event;
        for (const auto& field : m_pending) {
            if (field.first == "event") {
                event.SetEvent(field.second);
            } else if (field.first == "data") {
                event.AppendData(field.second);
            } else if (field.first == "id") {
                event.SetId(field.second);
            } else if (field.first == "retry") {
                std::istringstream stream(field.second);
                stream.imbue(std::locale::classic());
                std::uint32_t retry = 0;
                // Digits only: a sign would be read and wrapped by the stream.
                const std::size_t first = field.second.find_first_not_of(" \t\n\v\f\r");
                if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(field.second[first])) &&
                    (stream >> retry))
                    event.SetRetry(retry);
            }
        }
        m_pending.clear();
        if (event.HasData()) {
            LockScope lock(m_queueMutex);
            if (m_events.size() >= kMaxQueuedEvents)
                result = kErrorNotAvailable;
            else
                m_events.push_back(std::move(event));
        }
    }
    m_pending.clear();
    m_line.clear();
    m_lastTerminator = 0;
    return result;
}

Result ServerSideEventParser::PopEvent(ServerSideEvent& event)
{
    LockScope lock(m_queueMutex);
    if (m_events.empty())
        return kErrorInvalidState;
    event = std::move(m_events.front());
    m_events.pop_front();
    return kSuccess;
}

bool ServerSideEventParser::HasEvents()
{
    LockScope lock(m_queueMutex);
    return !m_events.empty();
}

void ServerSideEventParser::Clear()
{
    m_pending.clear();
    m_line.clear();
    m_lastTerminator = 0;
    LockScope lock(m_queueMutex);
    m_events.clear();
}

} // namespace webmoor
