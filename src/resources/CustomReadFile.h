#pragma once

#include <cstdint>
#include <memory>

#include "zanith/io/IReadFile.h"

class ResStream;

// The engine's read file over a resource of the resource index, served by its
// own ResStream. A file whose stream could not be made reads nothing.
class CustomReadFile : public zanith::io::IReadFile
{
public:
    explicit CustomReadFile(std::int32_t resourceId);
    ~CustomReadFile() override;

    std::int32_t read(void* buffer, std::uint32_t size) override;
    // The read happens at once, before these answer; the callback hears the
    // bytes read and a failure when none arrived.
    bool readAsync(void* buffer, std::uint32_t size, zanith::io::ReadAsyncCallback callback,
                   void* userData) override;
    bool readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, zanith::io::ReadAsyncCallback callback,
                   void* userData) override;
    // False, with the position unchanged, when the target lies outside the file.
    bool seek(std::int32_t position, bool relative = false) override;
    boost::intrusive_ptr<zanith::io::IReadFile> clone(bool keepPosition) override;

    std::int32_t getSize() const override;
    std::int32_t getPos() const override;
    // The resource's data path in the index.
    const char* getFileName() const override;
    // Files are known by their resource: the name does not change.
    void setFileName(const char* name) override;
    // The resolved path the resource is opened by; marks the resource used.
    const char* getFullFileName() const override;

    bool isOpen() const;
    std::int32_t GetResourceId() const { return m_resourceId; }

private:
    std::int32_t m_resourceId;
    std::unique_ptr<ResStream> m_stream;
};
