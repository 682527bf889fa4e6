#pragma once

#include <cstdint>
#include <memory>

#include "brum/Stream.h"

class FileStream;

// A framework stream over a game FileStream opened for reading, through which
// the framework and the movie player read data files. When the file did not
// open there is no stream, and every query answers 0 or false.
class YoxFileStream : public brum::IOStream
{
public:
    explicit YoxFileStream(const char* path);
    ~YoxFileStream() override;

    void Close() override;
    std::int32_t Read(void* buffer, std::uint32_t size) override;
    bool IsWritable() const override { return false; }
    // Open and not at the end.
    bool IsReadable() const override;
    bool IsOpen() const override;
    std::uint32_t GetSize() const override;
    // Not at the end.
    bool IsGood() const override;
    // Origins 0 start, 1 position, 2 end (size + offset); the position stays
    // within the file. Answers whether the position reached the target.
    bool Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() const override;
    std::int32_t Peek(void* buffer, std::uint32_t size) override;

private:
    std::unique_ptr<FileStream> m_stream;
};
