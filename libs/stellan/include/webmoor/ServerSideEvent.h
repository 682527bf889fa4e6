#pragma once

#include <cstdint>
#include <string>

namespace webmoor {

// One event of a server-sent event stream; each field has its own set flag.
class ServerSideEvent
{
public:
    void Reset() { *this = ServerSideEvent(); }
    int SetEvent(const std::string& event);
    int SetId(const std::string& id);
    // data + LF + text when data is set already, else text.
    int AppendData(const std::string& text);
    int SetRetry(std::uint32_t retry);

    bool HasEvent() const { return m_hasEvent; }
    bool HasData() const { return m_hasData; }
    bool HasId() const { return m_hasId; }
    bool HasRetry() const { return m_hasRetry; }
    const std::string& GetEvent() const { return m_event; }
    const std::string& GetData() const { return m_data; }
    const std::string& GetId() const { return m_id; }
    std::uint32_t GetRetry() const { return m_retry; }

    // "event:", one "data:" line per line of data, "id:", "retry:", each ended by LF.
    void ToString(std::string& out) const;
    std::string ToString() const;
    bool operator==(const ServerSideEvent& other) const;

private:
    std::string m_event;
    std::string m_data;
    std::string m_id;
    std::uint32_t m_retry = 0;
    bool m_hasEvent = false;
    bool m_hasData = false;
    bool m_hasId = false;
    bool m_hasRetry = false;
};

} // namespace webmoor
