#pragma once

#include <cstdint>
#include <string>

namespace brum {
namespace fs {

// A cursor over the entries of one directory. The listing flags (ios::LIST_DIRS,
// ios::LIST_FILES, ios::LIST_HIDDEN) choose the entries; "." and ".." are never
// returned.
class DirIterator
{
public:
    static constexpr std::uint32_t STATUS_OK = 0;
    static constexpr std::uint32_t STATUS_NOT_OPEN = 2;

    DirIterator();
    DirIterator(const char* path, std::uint32_t flags);
    // The sub-directory subName of parent's directory (parent's own directory
    // when subName is null).
    DirIterator(const DirIterator& parent, const char* subName, std::uint32_t flags);
    ~DirIterator();
    DirIterator& operator=(const DirIterator&) = delete;

    // Both answer whether an accepted entry is current.
    bool Open(const char* path, std::uint32_t flags);
    bool OpenSub(const DirIterator& parent, const char* subName, std::uint32_t flags);
    bool Next();

    const std::string& GetName() const { return mName; }
    const std::string& GetFullPath() const { return mFullPath; }
    // The directory as the caller named it.
    const std::string& GetDirPath() const { return mDirPath; }
    std::uint64_t GetModifiedTime() const { return mModifiedTime; }
    std::uint64_t GetAccessTime() const { return mAccessTime; }
    std::uint32_t GetFileSize() const { return mFileSize; }
    bool IsDir() const { return mIsDir; }
    bool IsHidden() const { return mIsHidden; }
    std::uint32_t GetStatus() const { return mStatus; }
    // The effective flags that the resolver answered.
    std::uint32_t GetFlags() const { return mFlags; }

private:
    bool OpenResolved(const char* callerPath, const char* resolved, std::uint32_t effectiveFlags);
    bool ReadEntry();
    bool Accept() const;
    void CloseHandle();

    std::string mName;
    std::string mFullPath;
    std::uint64_t mModifiedTime = 0;
    std::uint64_t mAccessTime = 0;
    std::uint32_t mFileSize = 0;
    bool mIsDir = false;
    bool mIsHidden = false;
    std::uint32_t mStatus = STATUS_OK;
    std::string mDirPath;
    std::uint32_t mFlags = 0;
    void* mHandle = nullptr;    // DIR*
    std::string mResolvedDir;
};

} // namespace fs
} // namespace brum
