/*
 * Opens a named resource from one of three kinds of source and reads it through one interface: an
 * archive member, a decompressed copy in memory, or a file of the framework. Open picks the source
 * by the shape of the name, and Read, Seek, Tell and GetSize then branch on which one is set.
 * Decompressed copies are shared between streams in a map keyed by path checksum, and counted
 * until the last reader closes. LoadFile wraps opening, reading and closing, and hands its caller
 * a block to give back through FreeLoadedFile.
 */
#include "resources/FileStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "brum/FileStream.h"
#include "brum/Fs.h"
#include "brum/Mutex.h"
#include "brum/ScopedLock.h"
#include "resources/AKLogger.h"
#include "resources/CompressedEntry.h"
#include "resources/CustomFileSystem.h"
#include "services/GameServices.h"
#include "zanith/IDevice.h"
#include "zanith/io/IReadFile.h"

namespace {

// A decompressed copy and the number of streams reading it.
struct FileData
{
    std::int32_t refCount;
    // Freed with CustomFree, either by ReleaseSources when the count reaches 0 or by the LoadFile
    // caller who took it over.
    std::uint8_t* data;
    std::int32_t size;
};

// Guards the shared copies; every open and close holds it.
brum::Mutex& OpenLock()
{
    // Built on first use, so a stream opened during static initialisation never meets an unbuilt
    // mutex.
    static brum::Mutex lock(0);
    return lock;
}

std::map<std::uint32_t, FileData>& SharedCopies()
{
    static std::map<std::uint32_t, FileData> copies;
    return copies;
}

// Extension to archive. The audio archive's row is never chosen by extension,
// and "sofbs" is the stored spelling of the row: nothing matches it, so plain
// stored names fall through to the last archive.
const char* const kArchiveTable[6][2] = {
    {"tymp", "data_1"}, {"tga", "data_2"}, {"bsdb", "data_3"},
    {"ext", "data_4"},  {"obfs", "data_5"}, {"sofbs", "data_6"},
};

// A null text contains nothing, which lets callers pass a missing displayName.
bool Contains(const char* text, const char* part) { return text && std::strstr(text, part) != nullptr; }

bool BeginsWithData(const char* path) { return std::strncmp(path, "data/", 5) == 0; }

// The engine device's file system; hasDevice tells whether there is a device.
CustomFileSystem* GameFileSystem(bool& hasDevice)
{
    zanith::IDevice* device = GameServices::CurrentDevice();
    hasDevice = device != nullptr;
    // Can be null with a device present, when its file system is of another type; a stream can
    // then still open direct files but nothing from the archives.
    return device ? dynamic_cast<CustomFileSystem*>(device->getFileSystem()) : nullptr;
}

// Mode bits to the framework's open flags. Writing always creates or empties
// the file.
std::uint32_t FrameworkFlags(std::int32_t mode)
{
    std::uint32_t flags = 0;
    if (mode & 1)
        flags |= brum::ios::READ;
    if (mode & 2)
        flags |= brum::ios::WRITE;
    if (mode & (4 | 8))
        flags |= brum::ios::AT_END;
    if (mode & 16)
        flags |= brum::ios::TRUNCATE;
    if (mode & 32)
        flags |= brum::ios::CREATE;
    // With neither the read nor the write bit the file is opened for writing: mode 4 gives AT_END
    // and WRITE, and the step below adds CREATE and TRUNCATE. Mode 3 truncates as well, so reading
    // and writing starts from an empty file.
    if (!(mode & 3))
        flags |= brum::ios::WRITE;
    if (flags & brum::ios::WRITE)
        flags |= brum::ios::CREATE | brum::ios::TRUNCATE;
    return flags;
}

// Whether a name handed to the framework stays in the framework's folders:
// relative without climbing out (it resolves below the data folder), or
// absolute inside the data, home or temporary folder.
bool StaysInFrameworkFolders(const char* path)
{
    if (path[0] != '/')
        return brum::fs::StaysInsideFolder(path);
    for (std::uint32_t location : {brum::ios::LOC_DATA, brum::ios::LOC_HOME, brum::ios::LOC_TEMP}) {
        const char* base = brum::fs::GetLocationPath(location);
        // Slashes at the end are trimmed so that the one tested below is the separator. With base
        // "/app/data", "/app/data/x" goes on to the next test, while "/app/database" fails at
        // path[9]. A base of nothing but slashes trims to length 0 and is skipped.
        std::size_t length = std::strlen(base);
        while (length > 0 && base[length - 1] == '/')
            --length;
        if (length > 0 && std::strncmp(path, base, length) == 0 && path[length] == '/' &&
            brum::fs::StaysInsideFolder(path + length + 1))
            return true;
    }
    return false;
}

std::int32_t Clamp(std::int64_t position, std::int32_t size)
{
    // A negative size counts as 0, since std::clamp needs an upper bound that is not below the
    // lower one.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, std::max(size, 0)));
}

} // namespace

FileStream::FileStream() = default;

FileStream::FileStream(const char* path, std::int32_t mode) { Open(path, mode, nullptr); }

FileStream::~FileStream() { Close(); }

bool FileStream::Open(const char* path, std::int32_t mode, const char* displayName)
{
    // Held across the whole open, because OpenYOX and TakeDecompressed use the shared copies
    // without locking themselves.
    brum::ScopedLock<brum::Mutex> lock(OpenLock());
    m_isOpen = true;
    return OpenYOX(path, displayName, FrameworkFlags(mode));
}

// Stored names (".obfs" or ".sobfs" under "data/") go to the archives, other names to the
// containers first. What is still not found is opened as a direct file or, if it begins with
// "data/", as the compressed entry under its checksum. Without a device nothing is tried and the
// open fails. The flags matter for direct files only.
bool FileStream::OpenYOX(const char* path, const char* displayName, std::uint32_t flags)
{
    ReleaseSources();
    const char* name = path ? path : "";
    bool hasDevice = false;
    CustomFileSystem* fileSystem = GameFileSystem(hasDevice);
    const std::size_t length = std::strlen(name);

    // An empty name, or one of kMaxPathLength bytes or more, skips the sources and ends in the
    // failure below.
    if (hasDevice && length > 0 && length < kMaxPathLength) {
        const char* typed = displayName ? displayName : name;
        // Counts from the first dot: "a.b.tga" yields "b.tga", which equals no table row and so
        // selects the last archive.
        const char* dot = std::strchr(typed, '.');
        const char* extension = dot ? dot + 1 : "";
        bool tryDirect = true;

        if (Contains(name, "data/") && (Contains(name, ".obfs") || Contains(name, ".sobfs"))) {
            // "data/12.obfs" without a displayName tries data_4, then data_5 by its own extension;
            // with displayName "hero.tga" it goes straight to data_2.
            if (fileSystem && (!displayName || Contains(displayName, ".sobfs") || Contains(displayName, ".soundscript")))
                m_member = fileSystem->OpenInArchive(name, "data_4");
            if (fileSystem && !m_member)
                m_member = fileSystem->OpenInArchive(name, GetArchiveName(extension));
            if (m_member) {
                m_isArchiveMember = true;
                tryDirect = false;
                // ".sobfs" does not contain ".obfs", so those members are read as stored, without
                // inflating.
                if (Contains(name, ".obfs"))
                    TakeDecompressed(PathChecksum(name, static_cast<std::uint32_t>(length)));
            }
        } else if (fileSystem) {
            m_member = fileSystem->OpenInContainers(name);
            m_isArchiveMember = m_member != nullptr;
            tryDirect = !m_member;
        }

        if (tryDirect && !BeginsWithData(name)) {
            OpenDirect(name, flags);
        } else if (tryDirect && fileSystem) {
            // The stored name is built from the checksum of the whole path, so a plain "data/"
            // name leads to its compressed entry without a listing; displayName only selects the
            // archive.
            const std::uint32_t key = PathChecksum(name, static_cast<std::uint32_t>(length));
            char stored[kMaxPathLength];
            std::snprintf(stored, sizeof stored, "data/%u.obfs", key);
            m_member = fileSystem->OpenInArchive(stored, GetCompressedArchiveName(displayName));
            if (m_member) {
                m_isArchiveMember = true;
                TakeDecompressed(key);
            }
        }
    }

    // TakeDecompressed lets go of the member whether or not it succeeds, so a damaged entry shows
    // up here as no source at all.
    if (!m_isArchiveMember && !m_file && !m_isInMemory) {
        m_isOpen = false;
        AKLogger::LogGeneral("ERROR: OpenYOX: Failed to open file %s -- %s\n", name, displayName ? displayName : "");
        return false;
    }
    return true;
}

bool FileStream::OpenDirect(const char* path, std::uint32_t flags)
{
    if (!StaysInFrameworkFolders(path)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: FileStream: refused file name outside the data folders: %s\n", path);
        return false;
    }
    auto file = std::make_unique<brum::FileStream>(path, flags);
    // A file that did not open is not kept, so a set m_file means an open one.
    if (!file->IsOpen())
        return false;
    m_file = std::move(file);
    return true;
}

bool FileStream::TakeDecompressed(std::uint32_t key)
{
    // Moved to a local, so the member is let go on every return; from here on the stream reads the
    // copy or nothing.
    boost::intrusive_ptr<zanith::io::IReadFile> member = std::move(m_member);
    m_member.reset();
    m_isArchiveMember = false;

    auto& copies = SharedCopies();
    // If another stream still holds this key, its copy is used and the member is not read again.
    auto it = copies.find(key);
    if (it == copies.end()) {
        const std::int32_t stored = member->getSize();
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(stored, 0)));
        std::uint8_t* copy = nullptr;
        std::uint32_t size = 0;
        // An empty member counts as damaged, as does a short read.
        const bool read = stored > 0 && member->read(bytes.data(), static_cast<std::uint32_t>(stored)) == stored;
        if (!read || !compressedentry::Inflate(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &copy, &size)) {
            AKLogger::Log(AKLP_GENERAL, 3, "ERROR: FileStream: compressed entry %s is damaged\n",
                          member->getFileName() ? member->getFileName() : "");
            return false;
        }
        // Enters with a count of 0; the increment below then serves new and found copies alike.
        it = copies.emplace(key, FileData{0, copy, static_cast<std::int32_t>(size)}).first;
    }
    ++it->second.refCount;
    m_key = key;
    m_data = it->second.data;
    m_size = it->second.size;
    m_position = 0;
    m_handedOver = false;
    m_isInMemory = true;
    return true;
}

// Takes the member as stored, without inflating it, and from the named archive alone: there is no
// falling back to other archives or to a direct file.
bool FileStream::OpenFromZip(const char* path, const char* archiveName)
{
    ReleaseSources();
    bool hasDevice = false;
    CustomFileSystem* fileSystem = GameFileSystem(hasDevice);
    if (fileSystem && path && archiveName)
        m_member = fileSystem->OpenInArchive(path, archiveName);
    m_isArchiveMember = m_member != nullptr;
    m_isOpen = m_isArchiveMember;
    if (!m_isOpen)
        AKLogger::LogGeneral("ERROR: OpenFromZip: unable to open the file %s in %s\n", path ? path : "",
                             archiveName ? archiveName : "");
    return m_isOpen;
}

void FileStream::Close()
{
    brum::ScopedLock<brum::Mutex> lock(OpenLock());
    ReleaseSources();
}

void FileStream::ReleaseSources()
{
    // The handed-over flag keeps a stream whose copy LoadFile gave away from counting down:
    // another thread may have opened the same key since, and that newer entry is not this
    // stream's.
    if (m_isInMemory && !m_handedOver && m_data) {
        auto& copies = SharedCopies();
        auto it = copies.find(m_key);
        if (it != copies.end() && --it->second.refCount <= 0) {
            CustomFree(it->second.data);
            copies.erase(it);
        }
    }
    // With the fields reset, a second call finds nothing to release, as happens when the
    // destructor follows Close.
    m_isInMemory = false;
    m_handedOver = false;
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
    m_member.reset();
    m_isArchiveMember = false;
    if (m_file) {
        m_file->Close();
        m_file.reset();
    }
}

std::int32_t FileStream::Read(void* buffer, std::int32_t count)
{
    if (!buffer || count <= 0)
        return 0;
    if (m_isInMemory) {
        // Cut to what is left: at position 90 of 100, asking for 20 gives 10, and the next call 0.
        // The stream's own count keeps the copy alive meanwhile.
        const std::int32_t n = std::min(count, std::max(m_size - m_position, 0));
        if (n <= 0)
            return 0;
        std::memcpy(buffer, m_data + m_position, static_cast<std::size_t>(n));
        m_position += n;
        return n;
    }
    std::int32_t got = 0;
    if (m_member)
        got = m_member->read(buffer, static_cast<std::uint32_t>(count));
    else if (m_file)
        got = m_file->Read(buffer, static_cast<std::uint32_t>(count));
    // A negative result from the source becomes 0, so callers cannot tell an error from the end of
    // the data.
    return std::max(got, 0);
}

std::int32_t FileStream::Write(const void* buffer, std::int32_t count)
{
    if (m_isInMemory || m_member || !m_file || !buffer || count <= 0)
        return 0;
    return std::max(m_file->Write(buffer, static_cast<std::uint32_t>(count)), 0);
}

void FileStream::Seek(std::int32_t offset, std::int32_t origin)
{
    if (origin < 0 || origin > 2)
        return;
    if (m_isInMemory || m_member) {
        const std::int32_t size = GetSize();
        // The sum is taken in 64 bits, so a large offset cannot overflow before the clamp. With
        // size 100 and origin 2, offset -10 lands on 90 and offset 50 on 100.
        const std::int64_t base = origin == 0 ? 0 : origin == 1 ? Tell() : size;
        const std::int32_t target = Clamp(base + offset, size);
        if (m_isInMemory)
            m_position = target;
        else
            m_member->seek(target, false);
    } else if (m_file) {
        // From the end, the target is worked out and clamped here and passed on with origin 0; the
        // other origins go to the framework unchanged.
        if (origin == 2)
            m_file->Seek(Clamp(static_cast<std::int64_t>(GetSize()) + offset, GetSize()), 0);
        else
            m_file->Seek(offset, origin);
    }
}

std::int32_t FileStream::Tell()
{
    if (m_isInMemory)
        return m_position;
    if (m_member)
        return m_member->getPos();
    return m_file ? m_file->Tell() : 0;
}

std::int32_t FileStream::GetSize()
{
    if (m_isInMemory)
        return m_size;
    if (m_member)
        return m_member->getSize();
    // Larger sizes report as 0x7FFFFFFF instead of turning negative.
    if (m_file)
        return static_cast<std::int32_t>(std::min<std::uint32_t>(m_file->GetSize(), 0x7FFFFFFFu));
    return 0;
}

bool FileStream::Exists(const char* path) { return CanOpenForRead(path); }

bool FileStream::CanOpenForRead(const char* path)
{
    // Does a real open: a compressed entry is inflated, and dropped again if no other stream holds
    // it, and a miss logs the open error.
    FileStream stream;
    return stream.Open(path, kRead);
}

// Null means that the open or the allocation failed. Where a new block is allocated at least 1
// byte is requested, so that an empty file can be told from a failure.
void* FileStream::LoadFile(const char* path, std::int32_t* outSize)
{
    if (outSize)
        *outSize = 0;
    FileStream stream;
    if (!stream.Open(path, kRead))
        return nullptr;
    std::int32_t size = stream.GetSize();
    std::uint8_t* block = nullptr;
    if (stream.m_isInMemory) {
        brum::ScopedLock<brum::Mutex> lock(OpenLock());
        auto& copies = SharedCopies();
        auto it = copies.find(stream.m_key);
        // The count is tested under the lock, so no other stream can join between the test and the
        // erase.
        if (it != copies.end() && it->second.refCount == 1) {
            // Only this stream reads the copy: the caller takes it over, and
            // no later open finds it.
            block = it->second.data;
            copies.erase(it);
            stream.m_handedOver = true;
        } else if ((block = static_cast<std::uint8_t*>(CustomAlloc(static_cast<std::size_t>(std::max(size, 1)))))) {
            std::memcpy(block, stream.m_data, static_cast<std::size_t>(size));
        }
    } else if ((block = static_cast<std::uint8_t*>(CustomAlloc(static_cast<std::size_t>(std::max(size, 1)))))) {
        std::int32_t got = 0;
        // A source may give less than asked, so this reads on until the size is reached or nothing
        // more comes; outSize then reports the bytes really read.
        while (got < size) {
            const std::int32_t n = stream.Read(block + got, size - got);
            if (n <= 0)
                break;
            got += n;
        }
        size = got;
    }
    // Placed after the lock's scope above has ended, as Close takes the same lock.
    stream.Close();
    if (block && outSize)
        *outSize = size;
    return block;
}

void FileStream::FreeLoadedFile(void* block) { CustomFree(block); }

bool FileStream::Remove(const char* path)
{
    if (!path || !*path)
        return false;
    char resolved[brum::Fs::kPathBufferSize];
    // Absolute paths must lie in the framework's folders; relative ones are resolved against the
    // data location. The archives are not consulted.
    if (path[0] == '/') {
        if (!StaysInFrameworkFolders(path)) {
            AKLogger::Log(AKLP_GENERAL, 3, "ERROR: FileStream: refused file name outside the data folders: %s\n",
                          path);
            return false;
        }
        std::snprintf(resolved, sizeof resolved, "%s", path);
    } else if (!brum::fs::ResolveOutsidePath(path, brum::ios::LOC_DATA, resolved, sizeof resolved)) {
        return false;
    }
    return std::remove(resolved) == 0;
}

char* FileStream::GetObfuscatedName(const char* path, char* buffer, std::size_t capacity)
{
    if (!buffer || capacity == 0)
        return buffer;
    const char* name = path ? path : "";
    // A "data/" path becomes its checksum with ".sobfs", a form OpenYOX looks up in the archives
    // as it stands; other names pass unchanged. snprintf cuts the result to capacity and
    // terminates it.
    if (BeginsWithData(name))
        std::snprintf(buffer, capacity, "data/%u.sobfs", PathChecksum(name, static_cast<std::uint32_t>(std::strlen(name))));
    else
        std::snprintf(buffer, capacity, "%s", name);
    return buffer;
}

const char* FileStream::GetCompressedArchiveName(const char* displayName)
{
    // A null displayName contains nothing and so selects data_5.
    return Contains(displayName, ".tga") ? "data_2" : Contains(displayName, ".bsdb") ? "data_3" : "data_5";
}

const char* FileStream::GetArchiveName(const char* extension)
{
    // Starting at row 1 leaves out the audio row, so "tymp" gets the last archive like any unknown
    // extension.
    for (int row = 1; row < 6; ++row)
        if (extension && std::strcmp(extension, kArchiveTable[row][0]) == 0)
            return kArchiveTable[row][1];
    return kArchiveTable[5][1];
}

std::uint32_t FileStream::PathChecksum(const void* bytes, std::uint32_t length)
{
    // The same value the untouched starting sums would give: 0xFFFF in both halves.
    if (length == 0 || !bytes)
        return 0xFFFFFFFFu;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t a = 0xFFFF;
    std::uint32_t b = 0xFFFF;
    while (length > 0) {
        // Both sums are folded back to about 16 bits after at most 360 bytes; in between, b grows
        // by at most about 40 million, far from overflowing 32 bits.
        const std::uint32_t block = std::min<std::uint32_t>(length, 360);
        for (std::uint32_t i = 0; i < block; ++i) {
            a += p[i];
            b += a;
        }
        p += block;
        length -= block;
        // Adds the carry back into the low half. For the single byte 97, a is 65632 and folds to
        // 97, b is 131167 and folds to 97, and the result is 0x00610061.
        a = (a >> 16) + (a & 0xFFFF);
        b = (b >> 16) + (b & 0xFFFF);
    }
    // One fold can leave a bit above the low 16, as 0x1FFFF gives 0x10000; the second removes it,
    // so a cannot spill into b's half of the result.
    a = (a >> 16) + (a & 0xFFFF);
    b = (b >> 16) + (b & 0xFFFF);
    return a | (b << 16);
}
