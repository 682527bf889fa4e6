#pragma once

#include <cstdint>

#include "brum/ios.h"

namespace brum {

// The operating-system side of the file-name resolver; every operation of the
// base does nothing. Fs::Impl (Fs.cpp) is the POSIX form.
class FsImplBase : public ios
{
public:
    virtual ~FsImplBase() = default;
    virtual void Init(const char* first, const char* second) {}
    virtual bool MakeDir(const char* path) { return false; }
    virtual bool Exists(const char* path) { return false; }
    virtual void GetCwd(std::uint32_t size, char* buffer)
    {
        if (size > 0)
            buffer[0] = 0;
    }
    virtual void ChangeDir(const char* path) {}
    // Copies source to destination through two file streams in 1024-byte chunks.
    virtual bool CopyFile(const char* source, std::uint32_t sourceFlags, const char* destination,
                          std::uint32_t destinationFlags);
};

} // namespace brum
