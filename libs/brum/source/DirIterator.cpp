#include "brum/DirIterator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "brum/Fs.h"

namespace brum {
namespace fs {

DirIterator::DirIterator() = default;

DirIterator::DirIterator(const char* path, std::uint32_t flags)
{
    Open(path, flags);
}

DirIterator::DirIterator(const DirIterator& parent, const char* subName, std::uint32_t flags)
{
    OpenSub(parent, subName, flags);
}

DirIterator::~DirIterator()
{
    CloseHandle();
}

void DirIterator::CloseHandle()
{
    if (mHandle != nullptr)
        ::closedir(static_cast<DIR*>(mHandle));
    mHandle = nullptr;
}

bool DirIterator::Open(const char* path, std::uint32_t flags)
{
    char resolved[Fs::kPathBufferSize];
    std::uint32_t effective = ResolvePath(path, flags, resolved, sizeof resolved);
    return OpenResolved(path != nullptr ? path : "", resolved, effective);
}

bool DirIterator::OpenSub(const DirIterator& parent, const char* subName, std::uint32_t flags)
{
    std::string callerPath = parent.mDirPath;
    if (subName != nullptr)
        PathAppend(callerPath, subName);
    char resolved[1024];
    std::uint32_t effective = ResolvePath(callerPath.c_str(), flags, resolved, sizeof resolved);
    return OpenResolved(callerPath.c_str(), resolved, effective);
}

bool DirIterator::OpenResolved(const char* callerPath, const char* resolved, std::uint32_t effectiveFlags)
{
    mFlags = effectiveFlags;
    mDirPath = callerPath;
    mResolvedDir = resolved;
    mName.clear();
    mFullPath.clear();
    CloseHandle();
    mHandle = resolved[0] != 0 ? ::opendir(resolved) : nullptr;
    if (mHandle == nullptr) {
        mStatus = STATUS_NOT_OPEN;
        return false;
    }
    mStatus = STATUS_OK;
    while (ReadEntry()) {
        if (Accept())
            return true;
    }
    return false;
}

bool DirIterator::Next()
{
    if (mHandle == nullptr)
        return false;
    while (ReadEntry()) {
        if (Accept())
            return true;
    }
    return false;
}

bool DirIterator::ReadEntry()
{
    dirent* entry = ::readdir(static_cast<DIR*>(mHandle));
    if (entry == nullptr) {
        mFullPath.clear();
        return false;
    }
    mName = entry->d_name;
    mFullPath = mResolvedDir;
    PathAppend(mFullPath, mName);
    struct stat info;
    if (::stat(mFullPath.c_str(), &info) == 0) {
        mIsDir = S_ISDIR(info.st_mode);
        mFileSize = static_cast<std::uint32_t>(info.st_size);
        mModifiedTime = static_cast<std::uint64_t>(info.st_mtime);
        mAccessTime = static_cast<std::uint64_t>(info.st_atime);
    } else {
        mIsDir = false;
        mFileSize = 0;
        mModifiedTime = mAccessTime = 0;
    }
    return true;
}

bool DirIterator::Accept() const
{
    if (mName == "." || mName == "..")
        return false;
    if (mIsHidden && (mFlags & ios::LIST_HIDDEN) == 0)
        return false;
    return (mFlags & (mIsDir ? ios::LIST_DIRS : ios::LIST_FILES)) != 0;
}

} // namespace fs
} // namespace brum
