/*
 * Implements a file stream in two layers: the outer class resolves paths, tries alternate folders,
 * checks CRCs, undoes header scrambling and tracks position and size, while Impl does the stdio
 * and descriptor work. Impl stores the measured size in the owner on opening and bounds reads by
 * it, so both layers have to move together. While mIsBusy is set, Open, Read, Write, Seek and Peek
 * are refused with ERROR_BUSY. Asynchronous reads are counted and handed to ReadASyncThread, and
 * Close waits for them before it closes the file.
 */
#include "brum/FileStreamImpl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "brum/FileScrambling.h"
#include "ReadASyncThread.h"
#include "brum/Console.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"

namespace brum {

// The operating-system side of a file stream, over a C FILE. The owner's
// tracked size bounds every read.
class FileStreamImpl::Impl
{
public:
    // Only stores the reference, since the owner is still under construction at this point.
    explicit Impl(FileStreamImpl& owner) : mOwner(owner) {}
    ~Impl() { Close(); }

    bool Open(const char* path, std::uint32_t flags);
    void Close();
    bool Seek(std::int32_t offset, std::int32_t origin);
    std::int32_t Tell() const;
    std::int32_t Read(void* buffer, std::uint32_t size);
    std::int32_t ReadWithOffset(void* buffer, std::uint32_t size, std::uint32_t offset);
    std::int32_t Write(const void* buffer, std::uint32_t size);

private:
    // The bytes left in the tracked size from position on; 0 past the end.
    std::uint32_t Remaining(std::int64_t position) const
    {
        // Computed in signed 64 bits so that a position past the end turns negative instead of
        // wrapping: size 10 and position 12 give -2, hence 0.
        std::int64_t left = static_cast<std::int64_t>(mOwner.GetSize()) - position;
        return left > 0 ? static_cast<std::uint32_t>(left) : 0;
    }

    FileStreamImpl& mOwner;
    std::FILE* mFile = nullptr;
    // stdio needs a positioning call between a read and a following write.
    bool mLastWasRead = false;
};

bool FileStreamImpl::Impl::Open(const char* path, std::uint32_t flags)
{
    Close();
    const bool read = (flags & ios::READ) != 0;
    const bool write = (flags & ios::WRITE) != 0;
    if ((!read && !write) || path == nullptr || path[0] == 0)
        return false;

    // Only CREATE creates a file and only TRUNCATE empties one: a write or
    // append to an existing file keeps its content.
    int access = read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
    int openFlags = access | O_CLOEXEC;
    if (flags & ios::CREATE)
        openFlags |= O_CREAT;
    if ((flags & ios::TRUNCATE) && write)
        openFlags |= O_TRUNC;
    // O_TRUNC has a defined effect only with write access, so a read-only stream empties the file
    // through a short-lived second descriptor. A failure there is ignored; the open below decides
    // the result.
    if ((flags & ios::TRUNCATE) && !write) {
        int emptied = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (emptied >= 0)
            ::close(emptied);
    }
    int fd = ::open(path, openFlags, 0666);
    if (fd < 0)
        return false;
    // A directory opens but is no file: its size and reads are meaningless.
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // On success the FILE owns the descriptor and fclose closes it too; on failure it must be
    // closed by hand. Unlike fopen, fdopen does not truncate for "wb", so existing content
    // survives.
    mFile = ::fdopen(fd, read && write ? "r+b" : (write ? "wb" : "rb"));
    if (mFile == nullptr) {
        ::close(fd);
        return false;
    }
    mLastWasRead = false;

    // Going to the end measures the size. AT_END simply stays there, while any other open returns
    // to the start.
    if (std::fseek(mFile, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    long end = std::ftell(mFile);
    mOwner.mTracker.mSize = end > 0 ? static_cast<std::uint32_t>(end) : 0;
    if (flags & ios::AT_END)
        mOwner.mTracker.mPos = mOwner.mTracker.mSize;
    else
        std::fseek(mFile, 0, SEEK_SET);
    return true;
}

void FileStreamImpl::Impl::Close()
{
    if (mFile != nullptr)
        std::fclose(mFile);
    mFile = nullptr;
}

bool FileStreamImpl::Impl::Seek(std::int32_t offset, std::int32_t origin)
{
    if (mFile == nullptr)
        return false;
    int whence = origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END);
    mLastWasRead = false;
    return std::fseek(mFile, offset, whence) == 0;
}

std::int32_t FileStreamImpl::Impl::Tell() const
{
    return mFile != nullptr ? static_cast<std::int32_t>(std::ftell(mFile)) : 0;
}

std::int32_t FileStreamImpl::Impl::Read(void* buffer, std::uint32_t size)
{
    if (mFile == nullptr)
        return 0;
    std::uint32_t want = Remaining(Tell());
    if (size < want)
        want = size;
    mLastWasRead = true;
    return static_cast<std::int32_t>(std::fread(buffer, 1, want, mFile));
}

std::int32_t FileStreamImpl::Impl::ReadWithOffset(void* buffer, std::uint32_t size, std::uint32_t offset)
{
    if (mFile == nullptr)
        return 0;
    std::uint32_t want = Remaining(offset);
    if (size < want)
        want = size;
    // pread leaves the file position alone, so this call does not disturb ordinary reads and
    // writes and has no need to set mLastWasRead.
    ssize_t got = ::pread(::fileno(mFile), buffer, want, static_cast<off_t>(offset));
    if (got < 0) {
        int error = errno;
        Print("ReadWithOffset error: %d\n", error);
        return -1;
    }
    return static_cast<std::int32_t>(got);
}

std::int32_t FileStreamImpl::Impl::Write(const void* buffer, std::uint32_t size)
{
    if (mFile == nullptr)
        return 0;
    if (mLastWasRead) {
        std::fseek(mFile, 0, SEEK_CUR);
        mLastWasRead = false;
    }
    std::size_t written = std::fwrite(buffer, 1, size, mFile);
    // The flush lets a read follow directly, which stdio otherwise does not allow after a write,
    // and makes the bytes visible to pread, which bypasses the stdio buffer.
    std::fflush(mFile);
    return static_cast<std::int32_t>(written);
}

namespace {

// The name to look for below an alternate folder: a relative path as it is, an
// absolute one by its part below the location folder, and nothing for any other
// absolute path.
std::string AlternateName(const std::string& path, const char* location)
{
    if (path.empty() || path[0] != '/')
        return path;
    if (location == nullptr || location[0] == 0)
        return std::string();
    std::string folder = location;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // The character behind the folder must be a slash so that only whole folder names match: with
    // location /data/, /data/img/a.png gives img/a.png, while /database/x gives nothing.
    if (path.compare(0, folder.size(), folder) != 0 || path.size() <= folder.size() + 1 || path[folder.size()] != '/')
        return std::string();
    return path.substr(folder.size() + 1);
}

} // namespace

FileStreamImpl::FileStreamImpl() : mImpl(new Impl(*this)) {}

FileStreamImpl::FileStreamImpl(const char* path, std::uint32_t flags) : mImpl(new Impl(*this))
{
    Open(path, flags);
}

FileStreamImpl::~FileStreamImpl()
{
    // Close uses mImpl, so it has to run before the delete.
    Close();
    delete mImpl;
}

bool FileStreamImpl::Open(const char* path, std::uint32_t flags)
{
    if (mIsBusy.load()) {
        mError = ERROR_BUSY;
        return false;
    }
    Close();
    mFlags = flags;
    // The reset comes before Impl::Open, which stores the measured size and, for AT_END, the
    // position in the tracker.
    mTracker.Reset();

    char resolved[Fs::kPathBufferSize] = {};
    std::uint32_t effective = fs::ResolvePath(path, flags, resolved, sizeof resolved);
    mPath = resolved;
    // Only these two bits are taken over from path resolution; the location bits that GetPath
    // reports stay the caller's.
    mFlags |= effective & (SCRAMBLED_HEADER | CRC_CHECKED);

    // Alternate data folders first, in slot order. They serve reads only: a
    // write, create or truncate goes to the resolved path itself, and an
    // absolute path is tried below them only by its part below its location.
    const std::string inside = (effective & (ios::WRITE | ios::CREATE | ios::TRUNCATE)) == 0
                                   ? AlternateName(mPath, fs::GetLocationPath(effective))
                                   : std::string();
    for (std::uint32_t i = 0; !inside.empty() && i < fs::GetAlternateDataDirCount(); ++i) {
        const char* folder = fs::GetAlternateDataDir(i);
        if (folder == nullptr || folder[0] == 0)
            continue;
        std::string candidate = folder;
        fs::PathAppend(candidate, inside);
        mIsOpen = mImpl->Open(candidate.c_str(), effective);
        // The first candidate that opens ends the search, even if its CRC check then fails. mPath
        // keeps the resolved path, not the candidate.
        if (mIsOpen)
            return CheckCrcAtOpen(path);
    }

    mIsOpen = mImpl->Open(mPath.c_str(), effective);
    if (mIsOpen && !CheckCrcAtOpen(path))
        return false;
    mError = ERROR_NONE;
    return mIsOpen;
}

// Reads the whole file through the stream's own Read, so a scrambled header is already restored
// when the CRC is checked, then puts the position back, which matters after AT_END. The checksum
// is looked up by the path the caller gave, not the resolved one. A file without a checksum
// passes.
bool FileStreamImpl::CheckCrcAtOpen(const char* callerPath)
{
    if ((mFlags & CRC_CHECKED) == 0 || callerPath == nullptr || !CrcChecker::HasCrc(callerPath))
        return true;
    std::vector<std::uint8_t> content(GetSize());
    std::int32_t position = Tell();
    Seek(0, 0);
    std::int32_t got = Read(content.data(), static_cast<std::uint32_t>(content.size()));
    Seek(position, 0);
    if (got == static_cast<std::int32_t>(content.size()) &&
        CrcChecker::CheckCrc(callerPath, content.data(), static_cast<std::uint32_t>(content.size())))
        return true;
    Println("Corrupted file : %s", callerPath);
    // Set after the Seek and Read calls, since those reset mError to ERROR_NONE; Close leaves it
    // alone.
    mError = ERROR_CRC;
    Close();
    return false;
}

void FileStreamImpl::Close()
{
    WaitForASyncReads(-1);
    mImpl->Close();
    mIsOpen = false;
}

std::int32_t FileStreamImpl::Read(void* buffer, std::uint32_t size)
{
    if (mIsBusy.load()) {
        mError = ERROR_BUSY;
        return -1;
    }
    const bool scrambled = (mFlags & SCRAMBLED_HEADER) != 0;
    // Taken before the read moves on, as it tells which offsets apply: 5 bytes read from position
    // 2 have bytes[0] adjusted with offset 2 and bytes[1] with offset 3.
    std::int32_t position = scrambled ? Tell() : 0;
    std::int32_t got = mImpl->Read(buffer, size);
    if (got >= 0)
        mTracker.Advance(static_cast<std::uint32_t>(got));
    mError = ERROR_NONE;

    // Undo the header scrambling on the bytes of file positions 0 to 3 that
    // this read returned.
    if (scrambled && position >= 0 && position < 4 && got > 0) {
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        for (std::int32_t i = 0; i < 4 - position && i < got; ++i)
            bytes[i] = static_cast<std::uint8_t>(bytes[i] + scrambling::kHeaderOffsets[position + i]);
    }
    return got;
}

std::int32_t FileStreamImpl::ReadWithOffset(void* buffer, std::uint32_t size, std::uint32_t offset)
{
    return mImpl->ReadWithOffset(buffer, size, offset);
}

std::int32_t FileStreamImpl::Write(const void* buffer, std::uint32_t size)
{
    if (mIsBusy.load()) {
        mError = ERROR_BUSY;
        return -1;
    }
    std::int32_t written = mImpl->Write(buffer, size);
    if (written >= 0)
        mTracker.AdvanceGrow(static_cast<std::uint32_t>(written));
    mError = ERROR_NONE;
    return written;
}

bool FileStreamImpl::Seek(std::int32_t offset, std::int32_t origin)
{
    if (mIsBusy.load()) {
        mError = ERROR_BUSY;
        return false;
    }
    bool moved = mImpl->Seek(offset, origin);
    // The tracker follows only a move that succeeded, so that it keeps agreeing with the FILE.
    if (moved)
        mTracker.Seek(offset, origin);
    mError = ERROR_NONE;
    return moved;
}

std::int32_t FileStreamImpl::Tell() const
{
    return mImpl->Tell();
}

// Goes through Read, so scrambled header bytes come back restored, and then seeks back to undo the
// advance in both the FILE and the tracker.
std::int32_t FileStreamImpl::Peek(void* buffer, std::uint32_t size)
{
    if (mIsBusy.load()) {
        mError = ERROR_BUSY;
        return -1;
    }
    std::int32_t position = Tell();
    std::int32_t got = Read(buffer, size);
    Seek(position, 0);
    mError = ERROR_NONE;
    return got;
}

bool FileStreamImpl::ReadASync(void* buffer, std::uint32_t size, std::uint32_t offset, ASyncCallback callback,
                               void* userData)
{
    // Counted before queueing, so that a wait started right after cannot see zero while the
    // request is still outstanding.
    mPendingASyncReads.fetch_add(1);
    ReadASyncThread::Queue(*this, buffer, size, offset, callback, userData);
    return true;
}

bool FileStreamImpl::WaitForASyncReads(std::int32_t timeoutMs)
{
    // With nothing pending the reader thread is not involved, so closing a stream without
    // asynchronous reads costs just this test.
    if (mPendingASyncReads.load() == 0)
        return true;
    return ReadASyncThread::WaitFor(*this, timeoutMs);
}

const char* FileStreamImpl::GetPath(std::uint32_t& location) const
{
    location = mFlags & LOCATION_MASK;
    return mPath.c_str();
}

// The size includes the terminator: with size 4, abcdef is cut to abc. A null buffer or size 0
// copies nothing, and the location bits are still returned.
std::uint32_t FileStreamImpl::CopyPath(char* buffer, std::uint32_t size) const
{
    if (buffer != nullptr && size > 0) {
        std::size_t n = mPath.size() < size ? mPath.size() : size - 1;
        std::memcpy(buffer, mPath.c_str(), n);
        buffer[n] = 0;
    }
    return mFlags & LOCATION_MASK;
}

} // namespace brum
