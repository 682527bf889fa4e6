#pragma once

#include "zanith/io/IWriteFile.h"

#include "brum/FileStream.h"

#include <string>

namespace zanith {
namespace io {

// A file opened by name for writing through the framework's file stream:
// emptied or created, or with append, kept and written at its end (created
// when missing).
class CBrumWriteFile : public IWriteFile
{
public:
    CBrumWriteFile(const char* fileName, bool append);

    bool isOpen() const { return m_isOpen; }

    std::int32_t write(const void* buffer, std::uint32_t size) override;
    void flush() override {}
    bool seek(std::int32_t position, bool relative = false) override;
    std::int32_t getPos() const override;
    const char* getFileName() const override { return m_fileName.c_str(); }
    const char* getFullFileName() const override;

protected:
    std::string m_fileName;
    brum::FileStream m_stream;
    bool m_isOpen = false;
};

// The file opened for writing (keeping its checksum entry up to date when
// useCrc is set), or null with a log line when it does not open.
IWriteFilePtr createWriteFile(const char* fileName, bool append, bool useCrc);

} // namespace io
} // namespace zanith
