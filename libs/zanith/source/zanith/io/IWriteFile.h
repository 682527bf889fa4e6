#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {

// A file the engine writes to.
class IWriteFile : public IReferenceCounted
{
public:
    // Answers the number of bytes written; negative on an error of the layer below.
    virtual std::int32_t write(const void* buffer, std::uint32_t size) = 0;
    virtual void flush() = 0;
    virtual bool seek(std::int32_t position, bool relative = false) = 0;
    virtual std::int32_t getPos() const = 0;
    virtual const char* getFileName() const = 0;
    virtual const char* getFullFileName() const = 0;

protected:
    explicit IWriteFile(std::int32_t initialCount = 0) : IReferenceCounted(initialCount) {}
};

using IWriteFilePtr = boost::intrusive_ptr<IWriteFile>;

} // namespace io
} // namespace zanith
