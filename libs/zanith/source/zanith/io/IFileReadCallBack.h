#pragma once

#include <cstdint>

namespace zanith {
namespace io {

// Where the XML reader takes its bytes from while it loads a document.
class IFileReadCallBack
{
public:
    virtual ~IFileReadCallBack() = default;
    // Copies up to sizeToRead bytes into buffer; answers how many it copied.
    virtual std::int32_t read(void* buffer, std::int32_t sizeToRead) = 0;
    // Size of the whole data in bytes.
    virtual std::int32_t getSize() = 0;
};

} // namespace io
} // namespace zanith
