#pragma once

#include "tymp_file_interface.h"

namespace tymp {
// A read-only window on an archive's file: one member's bytes.
class FileLimited : public FileInterface {
public:
    FileLimited(void* handle, const char* fileName, std::int32_t windowStart, std::int32_t windowSize);

    std::int32_t Read(void* buffer, std::int32_t itemSize, std::int32_t itemCount) override;
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() override;
    std::int32_t Write(const void* buffer, std::int32_t itemSize, std::int32_t itemCount) override;

private:
    std::int32_t m_windowStart;
    std::int32_t m_windowSize;
    std::int32_t m_position = 0; // relative to the window; -1 after a failed seek
};
}
