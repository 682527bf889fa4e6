#pragma once

#include "zanith/io/CBrumReadFile.h"

namespace zanith {
namespace io {

// A member of an unpacked archive folder: a plain file on disk that reports
// the name it was asked for, not its disk path.
class CUnzipReadFile : public CBrumReadFile
{
public:
    CUnzipReadFile(const char* diskPath, const char* entryName)
        : CBrumReadFile(diskPath), m_entryName(entryName ? entryName : "")
    {
    }

    const char* getFileName() const override { return m_entryName.c_str(); }

private:
    std::string m_entryName;
};

} // namespace io
} // namespace zanith
