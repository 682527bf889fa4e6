#pragma once

#include <cstdint>
#include <string>

#include "webmoor/HandleManager.h"

namespace webmoor {

class UrlConnectionCore;

// The answer of a connection's last completed transfer: status, header fields
// and body. It shares the connection's core and keeps it alive. The data and
// header pointers it hands out stay valid until the connection starts its next
// transfer.
class UrlResponse : public HandleBase<UrlConnectionCore>
{
public:
    UrlResponse();
    explicit UrlResponse(std::uint32_t id);
    UrlResponse(const UrlResponse& other);
    UrlResponse& operator=(const UrlResponse& other);
    virtual ~UrlResponse();

    bool HasResponse() const;
    std::int32_t GetResponseCode() const;
    bool IsHttpError() const { return GetResponseCode() >= 400; }
    // 0x80000003 without response data; the outputs are null and 0 then.
    Result GetData(const void*& data, std::uint32_t& size) const;
    // Appends the body to text.
    Result GetDataAsString(std::string& text) const;
    // Letter case of the name is ignored; null when absent.
    const char* GetHeaderField(const char* name) const;
};

} // namespace webmoor
