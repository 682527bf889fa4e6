#pragma once

#include <string>

#include "ServerSideEventParser.h"
#include "UrlConnection_CurlCB.h"

namespace webmoor {

// The callbacks of an event-stream listener: an answer whose Content-Type token
// is "text/event-stream" is parsed into events instead of being stored; a
// chunked answer of another type is refused (the transfer ends); anything else
// lands in the body as usual.
class ServerSideEventListener_CurlCB : public UrlConnection_CurlCB
{
public:
    std::size_t HeaderWrite(const void* data, std::size_t size) override;
    std::size_t DataWrite(const char* data, std::size_t size) override;
    void Reset() override;

    ServerSideEventParser& GetParser() { return m_parser; }
    const std::string& GetContentType() const { return m_contentType; }
    const std::string& GetTransferEncoding() const { return m_transferEncoding; }

private:
    std::string m_contentType;
    std::string m_transferEncoding;
    ServerSideEventParser m_parser;
};

} // namespace webmoor
