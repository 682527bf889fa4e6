#pragma once

#include <cstdint>

namespace tymp {
// An archive mounted in the audio file system: finds a member by name and tells
// where its bytes lie.
class FileArchive {
public:
    virtual ~FileArchive() = default;
    // True when found; the member's bytes start at offset (from GetBaseOffset in
    // the container when there is one, else in the archive's own file).
    virtual bool FindFile(const char* name, std::int32_t* offset, std::int32_t* size) = 0;
    virtual const char* GetPath() = 0;
    virtual bool IsValid() = 0;
    virtual std::int32_t GetFileCount() = 0;
    virtual std::int32_t GetArchiveType() = 0;
    // The file that holds the archive, or "" when the archive is a file of its own.
    virtual const char* GetContainerPath() = 0;
    virtual std::int32_t GetBaseOffset() = 0;
};
}
