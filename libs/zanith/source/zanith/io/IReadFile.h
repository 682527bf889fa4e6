#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {

class IReadFile;

// Called once when an asynchronous read ends, possibly on another thread.
// failed is true when fewer bytes than asked for arrived.
using ReadAsyncCallback = void (*)(std::int32_t bytesRead, bool failed, IReadFile* file, void* userData);

// A file the engine reads from: a plain file, a member of an archive, a window
// of another file or a block of memory. Files are used by one thread at a time.
class IReadFile : public IReferenceCounted
{
public:
    // Copies up to size bytes from the current position and advances by what it
    // copied; 0 at the end, negative on an error of the layer below.
    virtual std::int32_t read(void* buffer, std::uint32_t size) = 0;

    // Start a read at the current position (the position does not move) or at
    // an offset; answer whether the read started. The callback runs once.
    virtual bool readAsync(void* buffer, std::uint32_t size, ReadAsyncCallback callback, void* userData) = 0;
    virtual bool readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, ReadAsyncCallback callback,
                           void* userData) = 0;

    // Move to position (from the start) or by position (relative); false and
    // the position unchanged when the target lies outside the file.
    virtual bool seek(std::int32_t position, bool relative = false) = 0;

    // A second, independent file on the same data, at this file's position when
    // keepPosition is set, else at 0.
    virtual boost::intrusive_ptr<IReadFile> clone(bool keepPosition) = 0;

    virtual std::int32_t getSize() const = 0;
    virtual std::int32_t getPos() const = 0;

    virtual const char* getFileName() const = 0;
    virtual void setFileName(const char* name) = 0;
    // The name with its location: a resolved path, or archive name/member name.
    virtual const char* getFullFileName() const = 0;

    // The whole content when the file is a block of memory (and the current
    // position at the given place when there is one); null for other files.
    virtual const void* getMemoryData(std::uint32_t* position = nullptr) const { return nullptr; }
    virtual bool isMemoryFile() const { return false; }

protected:
    explicit IReadFile(std::int32_t initialCount = 0) : IReferenceCounted(initialCount) {}
};

using IReadFilePtr = boost::intrusive_ptr<IReadFile>;

} // namespace io
} // namespace zanith
