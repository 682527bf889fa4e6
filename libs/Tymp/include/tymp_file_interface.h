#pragma once

#include <cstddef>
#include <cstdint>

namespace tymp {
// Origins of the seeks of files and stream cursors.
enum TympFileSeekOrigin : std::int32_t {
    TYMP_SEEK_SET = 0,
    TYMP_SEEK_CUR = 1,
    TYMP_SEEK_END = 2,
};

// A file opened through the audio file system. It owns its callback handle,
// which the file system's CloseFile closes. Reads, seeks and tells take no lock:
// one thread uses a file at a time.
class FileInterface {
public:
    FileInterface(void* handle, const char* fileName);
    virtual ~FileInterface();
    FileInterface(const FileInterface&) = delete;
    FileInterface& operator=(const FileInterface&) = delete;

    // Whole items read, as fread; 0 for a null buffer or handle, -1 without a record.
    virtual std::int32_t Read(void* buffer, std::int32_t itemSize, std::int32_t itemCount);
    // 0 on success, as fseek.
    virtual std::int32_t Seek(std::int32_t offset, std::int32_t origin);
    virtual std::int32_t Tell();
    virtual std::int32_t Write(const void* buffer, std::int32_t itemSize, std::int32_t itemCount);
    const char* GetFileName() const;
    void* GetHandle() const;
    bool IsLimited() const;

protected:
    struct Record;
    Record* m_record = nullptr;
};
}
