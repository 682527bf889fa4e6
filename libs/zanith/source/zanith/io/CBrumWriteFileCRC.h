#pragma once

#include "zanith/io/CBrumWriteFile.h"

namespace zanith {
namespace io {

// A write file that keeps the framework's checksum of the file up to date:
// without append a listed file's checksum restarts at 0 (and becomes dynamic),
// and every write continues it over the bytes written. Files without a
// checksum entry are written without checksum work.
class CBrumWriteFileCRC : public CBrumWriteFile
{
public:
    CBrumWriteFileCRC(const char* fileName, bool append);

    std::int32_t write(const void* buffer, std::uint32_t size) override;

    // Stops the checksum updates until recomputeCrc.
    void suspendCrc() { m_crcSuspended = true; }
    // Computes the checksum of the whole file as written so far, stores it and
    // resumes the updates.
    void recomputeCrc();

private:
    bool m_crcSuspended = false;
};

} // namespace io
} // namespace zanith
