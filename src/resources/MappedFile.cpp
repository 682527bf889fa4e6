/*
 * Gives a file of the home folder a fixed length and shows it to the process as read-only memory.
 * Map builds on Open, which sets the file handle and the size that the mapping and its later
 * release both use. Both begin by closing whatever was held before, so one object can be used
 * again.
 */
#include "resources/MappedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "brum/Fs.h"
#include "resources/AKLogger.h"

MappedFile::~MappedFile()
{
    Close();
}

bool MappedFile::Open(const char* name, std::uint32_t size)
{
    Close();
    if (!name)
        return false;
    char path[brum::Fs::kPathBufferSize];
    if (!brum::fs::JoinPaths(path, sizeof path, 2, brum::fs::GetLocationPath(brum::ios::LOC_HOME), name)) {
        AKLogger::LogGeneral("ERROR: MappedFile: the path of %s is too long\n", name);
        return false;
    }
    m_file = std::fopen(path, "r+");
    if (!m_file) {
        AKLogger::LogGeneral("ERROR: MappedFile: cannot open %s -- %s\n", path, std::strerror(errno));
        return false;
    }
    const int descriptor = ::fileno(m_file);
    // Cutting drops the tail and growing adds zero bytes; the end is then measured to confirm the
    // length.
    const off_t end = ::ftruncate(descriptor, static_cast<off_t>(size)) == 0 ? ::lseek(descriptor, 0, SEEK_END) : -1;
    if (end != static_cast<off_t>(size)) {
        AKLogger::LogGeneral("ERROR: MappedFile: cannot size %s to %u bytes -- %s\n", path, size, std::strerror(errno));
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    ::lseek(descriptor, 0, SEEK_SET);
    m_size = size;
    return true;
}

bool MappedFile::Map(const char* name, std::uint32_t size)
{
    if (!Open(name, size))
        return false;
    // mmap refuses a length of 0, so Map answers false for an empty size although Open accepts it.
    void* address = ::mmap(nullptr, m_size, PROT_READ, MAP_SHARED, ::fileno(m_file), 0);
    if (address == MAP_FAILED) {
        AKLogger::LogGeneral("ERROR: MappedFile: cannot map %s -- %s\n", name, std::strerror(errno));
        return false;
    }
    m_address = address;
    return true;
}

void MappedFile::Close()
{
    if (m_file) {
        // Unmapping needs the size, so it comes before the reset below.
        if (m_address)
            ::munmap(m_address, m_size);
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_address = nullptr;
    m_size = 0;
}
