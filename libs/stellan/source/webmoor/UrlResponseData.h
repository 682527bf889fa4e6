#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <strings.h>

#include "webmoor/MutableData.h"

namespace webmoor {

// The answer of a completed transfer: status, header fields (names compared
// without regard to case) and body.
class UrlResponseData
{
public:
    struct CaseLess
    {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        }
    };

    UrlResponseData() : m_body(16) {}

    // Sets the field of that name; a new entry keeps the letter case given.
    void AddHeader(const char* name, const char* value);
    const char* GetHeaderField(const char* name) const;
    // Fills the fields from trimmed header lines: lines without a colon, with an
    // empty name or with nothing after the colon add nothing.
    void SetHeaderLines(const std::vector<std::string>& lines);

    std::int32_t statusCode = 0;
    std::map<std::string, std::string, CaseLess> headers;
    MutableData& GetBody() { return m_body; }

private:
    MutableData m_body;
};

} // namespace webmoor
