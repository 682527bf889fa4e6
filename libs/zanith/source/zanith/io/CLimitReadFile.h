#pragma once

#include "zanith/io/IReadFile.h"

#include <string>

namespace zanith {
namespace io {

// A window (a contiguous byte range) of another read file. The window keeps its
// own position and moves the underlying file back to it before every read, so
// several windows may share one underlying file on one thread.
class CLimitReadFile : public IReadFile
{
public:
    // The window begins at the underlying file's current position. A null full
    // name becomes the underlying file's full name, "/" and the name. With clone
    // set the window reads through its own clone of the underlying file.
    CLimitReadFile(const IReadFilePtr& file, std::int32_t size, const char* name, const char* fullName, bool clone);
    CLimitReadFile(const IReadFilePtr& file, std::int32_t size, const char* name);

    std::int32_t read(void* buffer, std::uint32_t size) override;
    bool readAsync(void* buffer, std::uint32_t size, ReadAsyncCallback callback, void* userData) override;
    bool readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, ReadAsyncCallback callback,
                   void* userData) override;
    bool seek(std::int32_t position, bool relative = false) override;
    IReadFilePtr clone(bool keepPosition) override;
    std::int32_t getSize() const override { return m_areaEnd - m_areaStart; }
    std::int32_t getPos() const override { return m_position - m_areaStart; }
    const char* getFileName() const override { return m_name.c_str(); }
    void setFileName(const char* name) override { m_name = name ? name : ""; }
    const char* getFullFileName() const override { return m_fullName.c_str(); }

    // Where a seek of a window from start to end, now at current, goes: a
    // relative seek stops at the window's end, an absolute one past it is
    // refused, and so is any target before the start (false). Every kind of
    // window seeks by this rule.
    static bool SeekTarget(std::int32_t position, bool relative, std::int32_t current, std::int32_t start,
                           std::int32_t end, std::int32_t& target);

private:
    std::string m_name;
    std::string m_fullName;
    std::int32_t m_areaStart = 0;
    std::int32_t m_areaEnd = 0;
    IReadFilePtr m_file;
    std::int32_t m_position = 0;
};

void createLimitReadFile(IReadFilePtr& out, const char* name, const IReadFilePtr& file, std::int32_t size);

} // namespace io
} // namespace zanith
