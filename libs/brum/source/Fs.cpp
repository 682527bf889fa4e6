#include "brum/Fs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "brum/FileScrambling.h"
#include "FsImplBase.h"
#include "TextTokens.h"
#include "brum/Console.h"
#include "brum/CrcChecker.h"
#include "brum/DirIterator.h"
#include "brum/FileStream.h"
#include "brum/ReplaceFile.h"

namespace brum {

namespace {

// The resolver's operating-system side over POSIX calls.
class PosixFsImpl : public FsImplBase
{
public:
    bool MakeDir(const char* path) override { return ::mkdir(path, 0775) == 0; }
    bool Exists(const char* path) override
    {
        struct stat info;
        return ::stat(path, &info) == 0;
    }
    void GetCwd(std::uint32_t size, char* buffer) override
    {
        if (size > 0 && ::getcwd(buffer, size) == nullptr)
            buffer[0] = 0;
    }
    void ChangeDir(const char* path) override
    {
        if (::chdir(path) != 0)
            Println("Cannot change directory to %s", path);
    }
};

// Copies text into out, cut to outSize; false when it was cut.
bool CopyCut(char* out, std::uint32_t outSize, std::string_view text)
{
    if (outSize == 0)
        return text.empty();
    std::size_t n = text.size() < outSize ? text.size() : outSize - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return n == text.size();
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool StartsWith(const char* text, const std::string& prefix)
{
    return std::strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

// Path with every '\\' read as '/'.
std::string Slashed(std::string path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

// Whether the '/'-separated path, put below a folder, climbs out of it (or,
// without allowParentSteps, holds any "..").
bool Escapes(std::string_view path, bool allowParentSteps)
{
    int depth = 0;
    while (!path.empty()) {
        std::size_t end = path.find('/');
        std::string_view component = path.substr(0, end);
        path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
        if (component == "..") {
            if (!allowParentSteps || --depth < 0)
                return true;
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
    }
    return false;
}

// The normalised form of a name that must stay inside its folder; false (with
// a log line) for a name that does not.
bool ConfineName(const char* name, std::string& relative)
{
    if (name == nullptr || name[0] == 0) {
        Println("Refused empty file name");
        return false;
    }
    if (!fs::StaysInsideFolder(name)) {
        Println("Refused file name outside its folder: %s", name);
        return false;
    }
    std::vector<char> normal(fs::NormalisePath(nullptr, 0, name));
    fs::NormalisePath(normal.data(), static_cast<std::uint32_t>(normal.size()), name);
    relative = normal.data();
    return true;
}

char gAlternateDataDirs[fs::kAlternateDataDirCount][fs::kAlternateDataDirSize];
bool gIsUsingAlternateDataDirs = false;

void MirrorTree(Fs& fs, const fs::DirIterator& iterator);

} // namespace

bool FsImplBase::CopyFile(const char* source, std::uint32_t sourceFlags, const char* destination,
                          std::uint32_t destinationFlags)
{
    FileStream in(source, sourceFlags | ios::READ);
    if (!in.IsOpen())
        return false;
    // The copy replaces the destination whole, so a failed copy leaves the
    // earlier destination as it was.
    std::string content;
    char chunk[1024];
    for (;;) {
        std::int32_t got = in.Read(chunk, sizeof chunk);
        if (got < 1)
            break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    return ReplaceFileAtomically(destination, destinationFlags | ios::WRITE, content.data(), content.size());
}

Fs* Fs::sFs = nullptr;

Fs::Fs() : mImpl(new PosixFsImpl)
{
    for (std::uint32_t i = 0; i < kMaxNamedFolders; ++i)
        mFolders[i] = &mFolderStorage[i];
    mImpl->Init("", "");
    sFs = this;
}

Fs::~Fs()
{
    if (sFs == this)
        sFs = nullptr;
    delete mImpl;
}

std::string& Fs::LocationSlot(std::uint32_t flags)
{
    switch (flags & ios::LOCATION_MASK) {
    case ios::LOC_HOME: return mHome;
    case ios::LOC_TEMP: return mTemp;
    case ios::LOC_LOG: return mLog;
    case ios::LOC_MIRROR: return mMirror;
    case ios::LOC_CWD: return mCwd;
    default: return mData;
    }
}

void Fs::SetLocationPath(std::uint32_t flags, const char* path)
{
    if ((flags & ios::LOCATION_MASK) == ios::LOC_CWD) {
        if (path != nullptr)
            mImpl->ChangeDir(path);
        return;
    }
    LocationSlot(flags) = path != nullptr ? path : "";
}

const char* Fs::GetLocationPath(std::uint32_t flags)
{
    if ((flags & ios::LOCATION_MASK) == ios::LOC_CWD) {
        char buffer[kPathBufferSize];
        mImpl->GetCwd(sizeof buffer, buffer);
        mCwd = buffer;
    }
    return LocationSlot(flags).c_str();
}

const char* Fs::GetCurrentDir()
{
    return sFs != nullptr ? sFs->GetLocationPath(ios::LOC_CWD) : "";
}

bool Fs::AddNamedFolder(const char* name, const char* path, std::uint32_t flags)
{
    if (mFolderCount == kMaxNamedFolders || name == nullptr)
        return false;
    NamedFolder* entry = mFolders[mFolderCount++];
    entry->name = name;
    entry->path = path != nullptr ? path : "";
    entry->flags = flags;
    return true;
}

const char* Fs::GetNamedFolder(const char* name) const
{
    for (std::uint32_t i = 0; i < mFolderCount; ++i) {
        if (name != nullptr && mFolders[i]->name == name)
            return mFolders[i]->path.c_str();
    }
    return nullptr;
}

bool Fs::RemoveNamedFolder(const char* name)
{
    if (mFolderCount == 0)
        return false;
    for (std::uint32_t i = 0; i < mFolderCount; ++i) {
        if (name != nullptr && mFolders[i]->name == name) {
            std::swap(mFolders[i], mFolders[mFolderCount - 1]);
            --mFolderCount;
            break;
        }
    }
    return true;
}

const char* Fs::ApplyRemap(const char* name, const std::string& base, std::uint32_t& flags) const
{
    if (mRemap.empty())
        return name;
    const char* p = name;
    if (p[0] == '.' && IsSeparator(p[1]))
        p += 2;
    if (!base.empty() && StartsWith(p, base) && (p[base.size()] == 0 || IsSeparator(p[base.size()]))) {
        p += base.size();
        if (*p != 0)
            ++p;
    }
    auto found = mRemap.find(p);
    if (found == mRemap.end())
        return name;
    flags |= ios::SCRAMBLED_HEADER | ios::CRC_CHECKED;
    return found->second.c_str();
}

std::uint32_t Fs::ResolvePath(const char* name, std::uint32_t flags, char* out, std::uint32_t outSize)
{
    if (outSize == 0)
        return flags;
    out[0] = 0;
    std::uint32_t effective = flags;
    if (name == nullptr)
        name = "";

    std::string lowered;
    if (mLowerCaseNames) {
        lowered = name;
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        name = lowered.c_str();
    }

    const std::string base = GetLocationPath(flags);
    name = ApplyRemap(name, base, effective);

    bool whole = true;
    if (name[0] != 0 && name[1] == ':') {
        whole = CopyCut(out, outSize, name);
    } else if (StartsWith(name, base)) {
        whole = CopyCut(out, outSize, name);
    } else if (name[0] == '/') {
        // "/folder/rest" with a registered folder name as its whole first component.
        const char* second = mFolderCount > 0 ? std::strchr(name + 1, '/') : nullptr;
        const NamedFolder* folder = nullptr;
        if (second != nullptr) {
            std::string_view component(name + 1, static_cast<std::size_t>(second - name - 1));
            for (std::uint32_t i = 0; i < mFolderCount && folder == nullptr; ++i) {
                if (mFolders[i]->name == component)
                    folder = mFolders[i];
            }
        }
        if (folder != nullptr) {
            whole = fs::JoinPaths(out, outSize, 3, base.c_str(), folder->path.c_str(), second + 1);
            effective |= folder->flags;
        } else {
            whole = CopyCut(out, outSize, name);
        }
    } else {
        whole = fs::JoinPaths(out, outSize, 2, base.c_str(), name);
    }

    // A cut path could name another file: resolve to nothing instead.
    if (!whole) {
        out[0] = 0;
        Println("Path too long: %s", name);
    }
    return effective;
}

bool Fs::ResolveOutsidePath(const char* name, std::uint32_t flags, char* out, std::uint32_t outSize,
                            std::uint32_t* effectiveFlags)
{
    if (outSize > 0)
        out[0] = 0;
    std::string relative;
    if (!ConfineName(name, relative))
        return false;
    if (mLowerCaseNames) {
        for (char& c : relative)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }

    std::uint32_t effective = flags;
    const std::string base = GetLocationPath(flags);
    const char* stored = ApplyRemap(relative.c_str(), base, effective);
    if (!fs::JoinPaths(out, outSize, 2, base.c_str(), stored)) {
        if (outSize > 0)
            out[0] = 0;
        Println("Path too long: %s", name);
        return false;
    }
    if (effectiveFlags != nullptr)
        *effectiveFlags = effective;
    return true;
}

bool Fs::Exists(const char* name, std::uint32_t flags)
{
    char path[kPathBufferSize];
    ResolvePath(name, flags, path, sizeof path);
    return path[0] != 0 && mImpl->Exists(path);
}

bool Fs::MakeDir(const char* name, std::uint32_t flags)
{
    char path[kPathBufferSize];
    ResolvePath(name, flags, path, sizeof path);
    return path[0] != 0 && mImpl->MakeDir(path);
}

bool Fs::Remove(const char* path)
{
    return path != nullptr && ::unlink(path) == 0;
}

bool Fs::CopyFile(const char* source, std::uint32_t sourceFlags, const char* destination,
                  std::uint32_t destinationFlags)
{
    return mImpl->CopyFile(source, sourceFlags, destination, destinationFlags);
}

namespace {

void MirrorTree(Fs& fs, const fs::DirIterator& iterator)
{
    do {
        std::string relative = iterator.GetDirPath();
        fs::PathAppend(relative, iterator.GetName());
        if (iterator.IsDir()) {
            fs.MakeDir(relative.c_str(), ios::LOC_MIRROR);
            Print("dir: %s\n", relative.c_str());
            fs::DirIterator sub(iterator, iterator.GetName().c_str(), iterator.GetFlags());
            if (sub.GetStatus() == fs::DirIterator::STATUS_OK && !sub.GetFullPath().empty())
                MirrorTree(fs, sub);
        } else {
            Print("copy %s from data to home\n", relative.c_str());
            fs.CopyFile(relative.c_str(), ios::LOC_DATA, relative.c_str(), ios::LOC_MIRROR);
        }
    } while (const_cast<fs::DirIterator&>(iterator).Next());
}

} // namespace

void Fs::MirrorDataTree()
{
    MakeDir("", ios::LOC_MIRROR);
    fs::DirIterator root(".", ios::LIST_DIRS | ios::LIST_FILES | ios::LOC_DATA);
    if (root.GetStatus() == fs::DirIterator::STATUS_OK && !root.GetFullPath().empty())
        MirrorTree(*this, root);
}

bool Fs::LoadFileIndex(const char* base, std::int32_t key)
{
    std::string name = base != nullptr ? base : "";
    CrcChecker::LoadCrcList((name + ".crc").c_str(), false);
    CrcChecker::LoadCrcList((name + ".dyn.crc").c_str(), true);

    FileStream file(name.c_str(), ios::READ | ios::LOC_DATA);
    if (!file.IsOpen())
        return false;
    std::vector<std::uint8_t> bytes(file.GetSize());
    std::int32_t got = file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file.Close();
    if (got < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(got));

    scrambling::UnscrambleIndex(bytes.data(), static_cast<std::uint32_t>(bytes.size()), key);
    const std::size_t markerLength = scrambling::kIndexMarkerLength;
    if (bytes.size() < markerLength ||
        std::memcmp(bytes.data() + bytes.size() - markerLength, scrambling::kIndexMarker, markerLength) != 0) {
        Println("File index %s is not valid", name.c_str());
        return false;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size() - markerLength);

    // Whitespace-separated triples: stored name, logical name, checksum.
    for (;;) {
        std::string_view stored = NextToken(text);
        std::string_view logical = NextToken(text);
        std::string_view crcText = NextToken(text);
        std::uint32_t crc = 0;
        if (crcText.empty() || crcText.size() > 10)
            break;
        if (!CrcChecker::ParseCrc(crcText, crc)) {
            Println("File index %s has a bad checksum for %.*s", name.c_str(), static_cast<int>(logical.size()),
                    logical.data());
            break;
        }
        std::string logicalName(logical);
        std::string storedName(stored);
        // A stored name replaces a name that was already confined to its
        // folder, so it must stay inside that folder itself.
        if (!fs::StaysInsideFolder(storedName.c_str())) {
            Println("File index %s: refused stored name outside its folder: %s", name.c_str(), storedName.c_str());
            continue;
        }
        mRemap[logicalName] = std::move(storedName);
        if (CrcChecker::HasCrc(logicalName.c_str()))
            CrcChecker::SetCrc(logicalName.c_str(), crc, false);
    }
    return true;
}

namespace fs {

bool JoinPaths(char* out, std::uint32_t outSize, std::uint32_t count, ...)
{
    std::string joined;
    bool lastWasEmpty = true;
    va_list parts;
    va_start(parts, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* part = va_arg(parts, const char*);
        lastWasEmpty = part == nullptr || part[0] == 0;
        if (lastWasEmpty)
            continue;
        if (!joined.empty()) {
            if (joined.back() == '/') {
                if (part[0] == '/')
                    ++part;
            } else if (part[0] != '/') {
                joined += '/';
            }
        }
        joined += part;
    }
    va_end(parts);
    // Keep a lone "/" (the root).
    if (!lastWasEmpty && joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    return CopyCut(out, outSize, joined);
}

void PathAppend(std::string& path, const std::string& part)
{
    if (path.empty()) {
        path = part;
        return;
    }
    if (!IsSeparator(path.back()))
        path += '/';
    path += part;
}

std::string MakePath(const std::string& a)
{
    return a;
}

std::string MakePath(const std::string& a, const std::string& b)
{
    std::string path = a;
    PathAppend(path, b);
    return path;
}

std::string MakePath(const std::string& a, const std::string& b, const std::string& c)
{
    std::string path = a;
    PathAppend(path, b);
    PathAppend(path, c);
    return path;
}

std::uint32_t NormalisePath(char* out, std::uint32_t outSize, const char* path)
{
    std::string_view rest = path != nullptr ? path : "";
    if (rest.empty()) {
        if (out != nullptr)
            CopyCut(out, outSize, ".");
        return 2;
    }

    std::size_t slashes = 0;
    while (slashes < rest.size() && rest[slashes] == '/')
        ++slashes;
    const char* lead = slashes == 0 ? "" : (slashes == 2 ? "//" : "/");
    const bool absolute = slashes > 0;
    rest.remove_prefix(slashes);

    std::vector<std::string_view> kept;
    while (!rest.empty()) {
        std::size_t end = rest.find('/');
        std::string_view component = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            if (absolute)
                continue;
        }
        kept.push_back(component);
    }

    std::string result = lead;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += '/';
        result += kept[i];
    }
    if (out != nullptr)
        CopyCut(out, outSize, result);
    return static_cast<std::uint32_t>(result.size() + 1);
}

bool StaysInsideFolder(const char* name, bool allowParentSteps)
{
    if (name == nullptr || name[0] == 0)
        return false;
    const std::string judged = Slashed(name);
    if (judged[0] == '/' || judged[1] == ':')
        return false;
    if (!allowParentSteps)
        return !Escapes(judged, false);
    // The normalised name is what gets used: judge it as it stands and with
    // '\\' as a separator.
    std::vector<char> normal(NormalisePath(nullptr, 0, name));
    NormalisePath(normal.data(), static_cast<std::uint32_t>(normal.size()), name);
    return !Escapes(normal.data(), true) && !Escapes(Slashed(normal.data()), true);
}

const char* GetAlternateDataDir(std::uint32_t index)
{
    return index < kAlternateDataDirCount ? gAlternateDataDirs[index] : nullptr;
}

bool SetAlternateDataDir(std::uint32_t index, const char* path)
{
    const char* text = path != nullptr ? path : "";
    if (index >= kAlternateDataDirCount || std::strlen(text) >= kAlternateDataDirSize) {
        Println("Cannot use alternate data folder %u: %s", index, text);
        return false;
    }
    std::memcpy(gAlternateDataDirs[index], text, std::strlen(text) + 1);
    return true;
}

bool IsUsingAlternateDataDirs()
{
    return gIsUsingAlternateDataDirs;
}

void SetUsingAlternateDataDirs(bool on)
{
    gIsUsingAlternateDataDirs = on;
}

std::uint32_t GetAlternateDataDirCount()
{
    return gIsUsingAlternateDataDirs ? kAlternateDataDirCount : 0;
}

std::uint32_t ResolvePath(const char* name, std::uint32_t flags, char* out, std::uint32_t outSize)
{
    if (Fs::sFs != nullptr)
        return Fs::sFs->ResolvePath(name, flags, out, outSize);
    if (!CopyCut(out, outSize, name != nullptr ? name : "") && outSize > 0)
        out[0] = 0;
    return flags;
}

bool ResolveOutsidePath(const char* name, std::uint32_t flags, char* out, std::uint32_t outSize,
                        std::uint32_t* effectiveFlags)
{
    if (Fs::sFs != nullptr)
        return Fs::sFs->ResolveOutsidePath(name, flags, out, outSize, effectiveFlags);
    std::string relative;
    if (outSize > 0)
        out[0] = 0;
    if (!ConfineName(name, relative) || !CopyCut(out, outSize, relative)) {
        if (outSize > 0)
            out[0] = 0;
        return false;
    }
    if (effectiveFlags != nullptr)
        *effectiveFlags = flags;
    return true;
}

bool Exists(const char* name, std::uint32_t flags)
{
    if (Fs::sFs != nullptr)
        return Fs::sFs->Exists(name, flags);
    struct stat info;
    return name != nullptr && name[0] != 0 && ::stat(name, &info) == 0;
}

const char* GetLocationPath(std::uint32_t flags)
{
    return Fs::sFs != nullptr ? Fs::sFs->GetLocationPath(flags) : "";
}

bool AddNamedFolder(const char* name, const char* path, std::uint32_t flags)
{
    return Fs::sFs != nullptr && Fs::sFs->AddNamedFolder(name, path, flags);
}

const char* GetNamedFolder(const char* name)
{
    return Fs::sFs != nullptr ? Fs::sFs->GetNamedFolder(name) : nullptr;
}

bool RemoveNamedFolder(const char* name)
{
    return Fs::sFs != nullptr && Fs::sFs->RemoveNamedFolder(name);
}

} // namespace fs
} // namespace brum
