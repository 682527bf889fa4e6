#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "brum/ios.h"

namespace brum {

class FsImplBase;

// Turns the names that the program uses into operating-system paths. A name is
// relative to one of six locations, chosen by the location bits of the open
// flags; names that begin with a registered folder name ("/save/...") are
// redirected, and names listed in the file index are replaced by their stored
// name. There is one Fs, owned by the framework's global object; sFs points
// to it while it exists.
class Fs
{
public:
    static constexpr std::uint32_t kMaxNamedFolders = 16;
    static constexpr std::uint32_t kPathBufferSize = 2048;

    Fs();
    ~Fs();
    Fs(const Fs&) = delete;
    Fs& operator=(const Fs&) = delete;

    static Fs* sFs;

    // Location paths. Setting LOC_CWD changes the current directory; getting it
    // reads the current directory again.
    void SetLocationPath(std::uint32_t flags, const char* path);
    const char* GetLocationPath(std::uint32_t flags);
    void SetTempPath(const char* path) { SetLocationPath(ios::LOC_TEMP, path); }
    void SetHomePath(const char* path) { SetLocationPath(ios::LOC_HOME, path); }
    void SetDataPath(const char* path) { SetLocationPath(ios::LOC_DATA, path); }
    const char* GetTempPath() { return GetLocationPath(ios::LOC_TEMP); }
    const char* GetHomePath() { return GetLocationPath(ios::LOC_HOME); }
    const char* GetDataPath() { return GetLocationPath(ios::LOC_DATA); }

    // When set, names are lower-cased before they are resolved.
    void SetLowerCaseNames(bool on) { mLowerCaseNames = on; }

    // Named folders: "/name/rest" resolves to the location joined with the
    // folder's path and rest, and gains the folder's flags. At most 16.
    bool AddNamedFolder(const char* name, const char* path, std::uint32_t flags);
    const char* GetNamedFolder(const char* name) const;
    // False only when the table is empty.
    bool RemoveNamedFolder(const char* name);

    // Writes the operating-system path of name into out (cut to outSize) and
    // answers the effective flags. Absolute names, names with a drive ("C:x")
    // and names that already begin with the location path stay as they are.
    std::uint32_t ResolvePath(const char* name, std::uint32_t flags, char* out, std::uint32_t outSize);

    // Resolution of a name that comes from outside the program (the command
    // line, archive members, network peers): the name must stay inside its
    // location, so absolute names, drive names and ".." that climbs above the
    // location are refused (false, with a log line). On success out holds the
    // location joined with the normalised name, and effectiveFlags (when given)
    // the flags that ResolvePath would answer.
    bool ResolveOutsidePath(const char* name, std::uint32_t flags, char* out, std::uint32_t outSize,
                            std::uint32_t* effectiveFlags = nullptr);

    bool Exists(const char* name, std::uint32_t flags = ios::LOC_DATA);
    bool MakeDir(const char* name, std::uint32_t flags);
    // unlink of the path itself, without resolution.
    bool Remove(const char* path);
    // Copies source to destination in 1024-byte chunks.
    bool CopyFile(const char* source, std::uint32_t sourceFlags, const char* destination,
                  std::uint32_t destinationFlags);
    // Copies the data tree into the mirror folder.
    void MirrorDataTree();
    // Loads the file index base with its checksum lists base + ".crc" and
    // base + ".dyn.crc". An index without its marker is ignored (false).
    bool LoadFileIndex(const char* base, std::int32_t key);

    // The current directory, read again on every call.
    static const char* GetCurrentDir();

private:
    struct NamedFolder
    {
        std::string name;
        std::string path;
        std::uint32_t flags = 0;
    };

    std::string& LocationSlot(std::uint32_t flags);
    // The stored name of an indexed name (and the content-check flags), or name.
    const char* ApplyRemap(const char* name, const std::string& base, std::uint32_t& flags) const;

    bool mLowerCaseNames = false;
    std::string mData, mHome, mTemp, mMirror, mLog;
    std::string mCwd;
    std::array<NamedFolder, kMaxNamedFolders> mFolderStorage;
    std::array<NamedFolder*, kMaxNamedFolders> mFolders{};
    std::uint32_t mFolderCount = 0;
    // Logical name to stored name, filled by LoadFileIndex.
    std::map<std::string, std::string> mRemap;
    FsImplBase* mImpl;
};

// Path text helpers and the alternate data folders.
namespace fs {

// Joins count parts (const char*) into out: null and empty parts are skipped,
// exactly one '/' separates two parts, and a trailing '/' of a non-empty last
// part is removed. False when the result was cut to fit outSize.
bool JoinPaths(char* out, std::uint32_t outSize, std::uint32_t count, ...);

// Appends part to path with one separator ('/' unless path already ends in '/'
// or '\\'); an empty path becomes part.
void PathAppend(std::string& path, const std::string& part);
std::string MakePath(const std::string& a);
std::string MakePath(const std::string& a, const std::string& b);
std::string MakePath(const std::string& a, const std::string& b, const std::string& c);

// The canonical form of path: "." and empty components dropped, ".." applied
// (kept at the start of a relative path, dropped at the root), "" becomes ".".
// Writes the result cut to outSize (nothing with a null out) and answers its
// full size including the terminator.
std::uint32_t NormalisePath(char* out, std::uint32_t outSize, const char* path);

// Whether name, put below a folder, stays inside it: false for an empty or
// absolute name, a drive name ("C:x"), and ".." that climbs above the folder,
// with '\\' read as a separator too in case a later reader treats it as one.
// Names that come from content or from outside must pass it before use. With
// allowParentSteps false any ".." component refuses the name, for text that
// has no reason to hold one.
bool StaysInsideFolder(const char* name, bool allowParentSteps = true);

// Eight alternate data folders that file streams try, in slot order, before the
// resolved path itself.
constexpr std::uint32_t kAlternateDataDirCount = 8;
constexpr std::uint32_t kAlternateDataDirSize = 128;
// Null for an index out of range.
const char* GetAlternateDataDir(std::uint32_t index);
// False (with a log line) for an index out of range or a path of 128 or more characters.
bool SetAlternateDataDir(std::uint32_t index, const char* path);
bool IsUsingAlternateDataDirs();
void SetUsingAlternateDataDirs(bool on);
// 8 while the alternate folders are in use, else 0.
std::uint32_t GetAlternateDataDirCount();

// The forms of the resolver that reach the one Fs; without one, names stay as
// they are (and outside names are still checked).
std::uint32_t ResolvePath(const char* name, std::uint32_t flags, char* out, std::uint32_t outSize);
bool ResolveOutsidePath(const char* name, std::uint32_t flags, char* out, std::uint32_t outSize,
                        std::uint32_t* effectiveFlags = nullptr);
bool Exists(const char* name, std::uint32_t flags = ios::LOC_DATA);
const char* GetLocationPath(std::uint32_t flags);
bool AddNamedFolder(const char* name, const char* path, std::uint32_t flags);
const char* GetNamedFolder(const char* name);
bool RemoveNamedFolder(const char* name);

} // namespace fs
} // namespace brum
