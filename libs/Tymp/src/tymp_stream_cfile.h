#pragma once

#include "tymp_stream_interface.h"

#include <string>

namespace tymp {
class FileInterface;
class FileSystemInterface;

// A stream over a file opened through the audio file system. Its size is measured
// once, when it opens; each cursor keeps a file of its own open.
class StreamCFile : public StreamInterface {
public:
    explicit StreamCFile(const char* path);
    void Open() override;
    StreamCursorInterface* CreateNewCursor() override;
    void DestroyCursor(StreamCursorInterface* cursor) override;
    std::int32_t GetStreamType() override { return 1; }

    const std::string& GetPath() const { return m_path; }
    FileSystemInterface* GetFileSystem() const { return m_fileSystem; }

private:
    std::string m_path;
    FileSystemInterface* m_fileSystem = nullptr;
};

class StreamCFileCursor : public StreamCursorInterface {
public:
    explicit StreamCFileCursor(StreamCFile* stream);
    ~StreamCFileCursor() override;
    void Open() override;
    void Close() override;
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    bool IsSeekable() override { return true; }
    std::int32_t Tell() override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    bool EndOfStream() override;
    bool HasFile() const { return m_file != nullptr; }

private:
    void FillPosition();

    StreamCFile* m_stream;
    FileInterface* m_file = nullptr;
    std::int32_t m_position = -1; // -1: ask the file first
};
}
