#include "ServerSideEventListener_CurlCB.h"

#include <strings.h>

namespace webmoor {

namespace {

bool Separator(unsigned char c)
{
    return c == ' ' || c == ':' || c == ';' || c == '\\' || c < 0x20 || c > 0x7E;
}

// The name and the first value token of a header line; false when the line has
// no separator at all (the empty line included).
bool SplitHeader(const std::string& line, std::string& name, std::string& value)
{
    std::size_t end = 0;
    while (end < line.size() && !Separator(static_cast<unsigned char>(line[end])))
        ++end;
    if (end == line.size())
        return false;
    name = line.substr(0, end);
    value.clear();
    std::size_t at = line.find(':', end);
    if (at == std::string::npos)
        return true;
    while (at < line.size() && Separator(static_cast<unsigned char>(line[at])))
        ++at;
    std::size_t stop = at;
    while (stop < line.size() && !Separator(static_cast<unsigned char>(line[stop])))
        ++stop;
    value = line.substr(at, stop - at);
    return true;
}

} // namespace

std::size_t ServerSideEventListener_CurlCB::HeaderWrite(const void* data, std::size_t size)
{
    // The base form stores the trimmed line and resets the stall count: header
    // and body data both show that the stream is alive.
    const std::size_t taken = UrlConnection_CurlCB::HeaderWrite(data, size);
    if (taken == 0 || headerLines.empty())
        return taken;
    const std::string& line = headerLines.back();
    if (line.compare(0, 4, "HTTP") == 0) {
        m_contentType.clear();
        m_transferEncoding.clear();
    }
    std::string name, value;
    if (SplitHeader(line, name, value)) {
        // Header names are case-insensitive; HTTP/2 sends them in lower case.
        if (strcasecmp(name.c_str(), "Content-Type") == 0)
            m_contentType = value;
        else if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0)
            m_transferEncoding = value;
    }
    return taken;
}

std::size_t ServerSideEventListener_CurlCB::DataWrite(const char* data, std::size_t size)
{
    if (abort.load())
        return 0;
    if (outputStream || !bodyBuffer)
        return UrlConnection_CurlCB::DataWrite(data, size);
    if (m_contentType == "text/event-stream") {
        progressCount = 0;
        if (m_parser.Feed(data, size) != kSuccess)
            return 0;
        bytesDelivered += static_cast<std::uint32_t>(size);
        return size;
    }
    if (m_transferEncoding == "chunked")
        return 0;
    return UrlConnection_CurlCB::DataWrite(data, size);
}

void ServerSideEventListener_CurlCB::Reset()
{
    UrlConnection_CurlCB::Reset();
    m_contentType.clear();
    m_transferEncoding.clear();
    m_parser.Clear();
}

} // namespace webmoor
