#pragma once

#include "zanith/io/IWriteFile.h"

#include <string>

namespace zanith {
namespace io {

// A whole file written by name: the content is gathered in memory and replaces
// the file in one atomic step when the last reference goes, so a crash or a
// full disk never leaves a half-written file behind. Until then the file on disk
// is the earlier one. A failed replacement is logged and leaves that earlier file.
class CBrumReplaceWriteFile : public IWriteFile
{
public:
    explicit CBrumReplaceWriteFile(const char* fileName);
    ~CBrumReplaceWriteFile() override;

    // False when the file's folder cannot take the file.
    bool isOpen() const { return m_isOpen; }
    // Replaces the file now, for a writer that must know whether the save
    // worked; false when it did not (the earlier file then stays). The
    // release replaces nothing after this, nor after discard, which forgets
    // what was written.
    bool commit();
    void discard() { m_settled = true; }

    std::int32_t write(const void* buffer, std::uint32_t size) override;
    // Writers flush after every element; the content goes to the disk whole, on release.
    void flush() override {}
    bool seek(std::int32_t position, bool relative = false) override;
    std::int32_t getPos() const override { return static_cast<std::int32_t>(m_position); }
    const char* getFileName() const override { return m_fileName.c_str(); }
    const char* getFullFileName() const override { return m_path.c_str(); }

private:
    std::string m_fileName;
    std::string m_path;
    std::string m_content;
    std::size_t m_position = 0;
    bool m_isOpen = false;
    bool m_settled = false;
};

// A file that replaces fileName whole when released, or null with a log line
// when its folder cannot take it.
IWriteFilePtr createReplaceWriteFile(const char* fileName);

} // namespace io
} // namespace zanith
