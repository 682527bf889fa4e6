#pragma once

#include <cstdint>

namespace brum {
class FileStream;
}

namespace webmoor {

// A file stream over the framework's file stream, which receives bodies written
// to a file. Open modes: 0x1 read; 0x2 write (created when missing, emptied when
// present); 0x200 the framework's home location unless 0x100 is given too.
class IOStream
{
public:
    static constexpr std::uint32_t kModeRead = 0x1;
    static constexpr std::uint32_t kModeWrite = 0x2;
    static constexpr std::uint32_t kModeNoLocation = 0x100;
    static constexpr std::uint32_t kModeLocation = 0x200;

    // Seek origins.
    static constexpr int kSeekCurrent = 0;
    static constexpr int kSeekEnd = 1;
    static constexpr int kSeekBegin = 2;

    IOStream();
    virtual ~IOStream();
    IOStream(const IOStream&) = delete;
    IOStream& operator=(const IOStream&) = delete;

    virtual bool Open(const char* path, std::uint32_t mode);
    virtual bool Close();
    virtual bool IsOpen() const;
    virtual std::int32_t Read(void* buffer, std::uint32_t size);
    virtual std::int32_t Write(const void* buffer, std::uint32_t size);
    // 0 on success; -1 for an unknown origin, a closed file or a failed seek.
    virtual std::int32_t Seek(std::int32_t offset, int origin);
    virtual std::int32_t Tell() const;
    virtual std::uint32_t GetSize() const;
    virtual bool IsSeekable() const { return true; }

    // The framework open flags a mode gives.
    static std::uint32_t FrameworkFlags(std::uint32_t mode);

private:
    brum::FileStream* m_file;
};

} // namespace webmoor
