#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>

namespace zanith {
namespace io {

// A sorted snapshot of one folder's entries: folders first, then files, each
// ordered by name regardless of letter case.
class IFileList : public IReferenceCounted
{
public:
    virtual std::uint32_t getFileCount() const = 0;
    // Null when index is not below the count.
    virtual const char* getFileName(std::uint32_t index) const = 0;
    // The resolved folder, a slash and the name; null when index is not below the count.
    virtual const char* getFullFileName(std::uint32_t index) const = 0;
    // False when index is not below the count.
    virtual bool isDirectory(std::uint32_t index) const = 0;
};

} // namespace io
} // namespace zanith
