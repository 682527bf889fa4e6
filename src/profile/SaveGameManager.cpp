/*
 * Writes, verifies and reads back block-based save files, replacing them so that a whole earlier
 * copy survives a failed save. Writing runs BeginSave, AddDataToSave once per block, then EndSave,
 * which adds the block count, flushes the temporary file, rotates the backup and renames the
 * result into place. Loading runs BeginLoad, which verifies the whole image in memory and may fall
 * back to the backup, then LoadBlock per block and EndLoad. The two directions keep separate state
 * and may overlap, while m_fileLock covers the rotation of the save and its backup.
 */
#include "profile/SaveGameManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brum/Fs.h"
#include "brum/ReplaceFile.h"
#include "profile/Console.h"
#include "profile/WallClock.h"
#include "resources/ContentLimits.h"
#include "webmoor/Codecs.h"
#include "webmoor/Thread.h"

namespace savemanager {

namespace {

// Three 32-bit words of 4 bytes each: the raw, packed and ciphered lengths.
constexpr std::size_t kBlockHeaderBytes = 12;
constexpr std::size_t kTrailerBytes = 4;
// Bounds both a whole file in ReadFile and the raw length of a single block, so lengths read from
// a file cannot demand more memory than this.
constexpr std::uint32_t kLimit = static_cast<std::uint32_t>(contentlimits::kMaxAllocation);
// Deflate never expands more than 1032 to 1: a raw length beyond that for its
// packed length cannot be right, and is refused before it is allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Appends the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void StoreLe32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Le32(const std::uint8_t* at)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

std::uint32_t Crc32(const void* bytes, std::uint32_t length)
{
    // With a null buffer zlib answers the starting value, 0, which is also the checksum of an
    // empty block.
    const uLong start = crc32(0L, Z_NULL, 0);
    if (length == 0)
        return static_cast<std::uint32_t>(start);
    return static_cast<std::uint32_t>(crc32(start, static_cast<const Bytef*>(bytes), length));
}

// The explicit setting wins, then the home folder, then the current directory. The result is never
// empty, so a joined path cannot turn into one at the root by accident.
std::string SaveFolder()
{
    if (!SaveGameManager::s_saveFolder.empty())
        return SaveGameManager::s_saveFolder;
    const char* home = brum::fs::GetLocationPath(brum::ios::LOC_HOME);
    return home != nullptr && *home != '\0' ? home : ".";
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened
    // as a folder.
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A flush interrupted by a signal is repeated; any other failure is returned with errno still set
// for the caller's message.
int SyncFd(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result;
}

// The save folder's entries last only once the folder is on the disk; a file
// system that cannot flush a folder is no failure.
bool SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = brum::ReplaceStepAllowed(brum::ReplaceStep::SYNC_FOLDER) &&
                        (SyncFd(fd) == 0 || errno == EINVAL || errno == ENOTSUP);
    ::close(fd);
    return synced;
}

// 0 with the whole regular file in image; -13 when there is none (or it is no
// regular file); -14 when it cannot be read or passes the limit.
std::int32_t ReadFile(const std::string& path, std::vector<std::uint8_t>& image)
{
    image.clear();
    if (path.empty())
        return SaveGameManager::kErrorOpen;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SaveGameManager::kErrorOpen;
    // The checks run on the open descriptor rather than the path, so the file examined is the one
    // that is read.
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return SaveGameManager::kErrorOpen;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kLimit) {
        ::close(fd);
        return SaveGameManager::kErrorCount;
    }
    image.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // read may return fewer bytes than asked, so the loop continues from what has arrived. A
    // return of 0 before the expected size means the file shrank, and the short image is then
    // refused below.
    while (got < image.size()) {
        const ssize_t n = ::read(fd, image.data() + got, image.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != image.size()) {
        image.clear();
        return SaveGameManager::kErrorCount;
    }
    return SaveGameManager::kOk;
}

bool IsRegularFile(const std::string& path)
{
    // lstat does not follow symbolic links, so a link answers false here and is never moved aside,
    // although ReadFile would follow it.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string SaveGameManager::s_saveFolder;
SaveGameManager* SaveGameManager::s_instance = nullptr;

SaveGameManager* SaveGameManager::GetInstance()
{
    // Created on first use. After FreeInstance the next call makes a new manager, and pointers
    // kept from before are no longer valid.
    if (s_instance == nullptr)
        s_instance = new SaveGameManager();
    return s_instance;
}

void SaveGameManager::FreeInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

SaveGameManager::~SaveGameManager()
{
    // The workers finish their operation and callback before the manager goes.
    for (std::unique_ptr<webmoor::Thread>& worker : m_workers)
        worker.reset();
    // A descriptor still open here belongs to a save that never reached EndSave, so its partial
    // temporary file is removed with it.
    if (m_writeFile >= 0) {
        ::close(m_writeFile);
        ::unlink(GetSavePath(kTempName).c_str());
    }
}

std::int32_t SaveGameManager::Initialize(const char*)
{
    Console::SetLogLevel(5);
    // Success is 1 here, not kOk. A repeated call sets only the log level again.
    if (m_initialized)
        return 1;
    backupName = kBackupName;
    m_initialized = true;
    return 1;
}

std::string SaveGameManager::GetSavePath(const char* name) const
{
    // ".." is refused anywhere in the name, so even "a..b" is rejected. Callers recognise a
    // refusal by the empty string.
    if (name == nullptr || *name == '\0' || std::strchr(name, '/') != nullptr || std::strstr(name, "..") != nullptr ||
        std::strcmp(name, ".") == 0)
        return std::string();
    return SaveFolder() + "/" + name;
}

std::int32_t SaveGameManager::SetAside(const char* name)
{
    const std::string path = GetSavePath(name);
    if (path.empty() || !IsRegularFile(path))
        return kErrorOpen;
    return ::rename(path.c_str(), (path + ".bad").c_str()) == 0 ? kOk : kErrorOpen;
}

// Writing.

std::int32_t SaveGameManager::BeginSave(const char* name)
{
    // Refused before any state changes, so the last failure text and a save already under way stay
    // as they were.
    if (restorePending)
        return kErrorRestorePending;
    m_lastFailure.clear();
    if (GetSavePath(name).empty()) {
        Console::Print(2, "cannot save under the name %s", name != nullptr ? name : "(none)");
        m_lastFailure = "a name outside the save folder";
        return kErrorOpen;
    }
    // Beginning again drops an unfinished save: its descriptor is closed here, and O_TRUNC below
    // empties what it left in the temporary file.
    if (m_writeFile >= 0)
        ::close(m_writeFile);
    m_writeFile = -1;
    m_writing = false;
    m_abandoned = 0;
    saveName = name;
    const std::string temporary = GetSavePath(kTempName);
    if (brum::ReplaceStepAllowed(brum::ReplaceStep::CREATE_TEMPORARY))
        m_writeFile = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_writeFile < 0) {
        // Copied first, because printing may change errno before the text is built.
        const int error = errno;
        Console::Print(2, "cannot open %s: %s", temporary.c_str(), std::strerror(error));
        m_lastFailure = std::string("opening ") + kTempName + " failed (" + std::strerror(error) + ")";
        return kErrorOpen;
    }
    m_currentSave = std::make_unique<CloudSave>();
    m_blocksWritten = 0;
    m_writing = true;
    return kOk;
}

void SaveGameManager::AddDataToSave(const void* buffer, std::uint32_t length)
{
    // After a failed block the caller's remaining calls end here without effect; the failure stays
    // in m_abandoned until EndSave reports it.
    if (!m_writing)
        return;
    const SaveKey key = SaveKey::Local();
    WriteBlock(buffer, length, &key);
}

// Works in one buffer: the zlib stream, its CRC right behind it, then zero padding up to a
// multiple of four for the cipher. A stream of 21 bytes gives P = 25 and C = 28. Nothing is
// appended to out unless every step succeeds.
std::int32_t SaveGameManager::EncodeBlock(const void* buffer, std::uint32_t length, const SaveKey& key,
                                          std::vector<std::uint8_t>& out)
{
    if ((buffer == nullptr && length > 0) || length > kLimit)
        return kErrorCompress;
    const uLong bound = compressBound(length);
    // Sized for the worst case zlib can produce plus the 4 CRC bytes, rounded up so that the
    // padded length always fits. The zero fill makes the padding bytes predictable.
    const std::uint32_t capacity = webmoor::AlignUp4(static_cast<std::uint32_t>(bound) + 4u);
    std::vector<std::uint8_t> work(capacity, 0);
    static const Bytef kNothing = 0;
    uLongf packed = bound;
    // An empty block may come with a null buffer, so zlib is given the address of a dummy byte
    // instead; it still produces a valid stream.
    if (compress(work.data(), &packed, length > 0 ? static_cast<const Bytef*>(buffer) : &kNothing, length) != Z_OK)
        return kErrorCompress;
    StoreLe32(work.data() + packed, Crc32(buffer, length));
    const auto p = static_cast<std::uint32_t>(packed + 4);
    const std::uint32_t c = webmoor::AlignUp4(p);
    if (!webmoor::XxteaEncrypt(work.data(), p, work.data(), c, key.key))
        return kErrorEncipher;
    PutLe32(out, length);
    PutLe32(out, p);
    PutLe32(out, c);
    out.insert(out.end(), work.begin(), work.begin() + c);
    return kOk;
}

bool SaveGameManager::WriteToSaveFile(const void* bytes, std::size_t size)
{
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    // write may accept only part of the data: if 60 of 100 bytes go out, the next pass sends the
    // remaining 40 from where it stopped.
    while (size > 0) {
        if (!brum::ReplaceStepAllowed(brum::ReplaceStep::WRITE))
            return false;
        const ssize_t n = ::write(m_writeFile, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of nothing sets no errno, so one is supplied for the failure message that
            // AbandonSave builds.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::int32_t SaveGameManager::AbandonSave(std::int32_t code, const char* what)
{
    // Taken before close and unlink, which could overwrite the reason being reported.
    const int error = errno;
    if (m_writeFile >= 0)
        ::close(m_writeFile);
    m_writeFile = -1;
    ::unlink(GetSavePath(kTempName).c_str());
    m_currentSave.reset();
    m_writing = false;
    // Kept so that a later EndSave can tell a save that broke off from one that was never begun.
    m_abandoned = code;
    Console::Print(2, "save %s abandoned: %s failed (%s)", saveName.c_str(), what, std::strerror(error));
    m_lastFailure = std::string(what) + " failed (" + std::strerror(error) + ")";
    return code;
}

std::int32_t SaveGameManager::WriteBlock(const void* buffer, std::uint32_t length, const SaveKey* key)
{
    if (!m_writing || key == nullptr)
        return kErrorOpen;
    // The block is built completely in memory first, so an encoding failure puts none of its bytes
    // into the file.
    std::vector<std::uint8_t> block;
    const std::int32_t encoded = EncodeBlock(buffer, length, *key, block);
    if (encoded != kOk)
        return AbandonSave(encoded, encoded == kErrorCompress ? "compressing a block" : "enciphering a block");
    if (!WriteToSaveFile(block.data(), block.size()))
        return AbandonSave(kErrorCount, "writing a block");
    // The image takes the same four pieces as the file.
    m_currentSave->Append(block.data(), 4);
    m_currentSave->Append(block.data() + 4, 4);
    m_currentSave->Append(block.data() + 8, 4);
    m_currentSave->Append(block.data() + kBlockHeaderBytes, block.size() - kBlockHeaderBytes);
    ++m_blocksWritten;
    return kOk;
}

std::int32_t SaveGameManager::FailSave(const char* what)
{
    AbandonSave(kErrorCount, what);
    // The failure goes back to the caller of EndSave directly, so it must not linger: another
    // EndSave then answers kErrorOpen, as no save is open.
    m_abandoned = 0;
    return kErrorCount;
}

std::int32_t SaveGameManager::EndSave(const char* description, std::int32_t upload, Callback callback,
                                      void* userData)
{
    if (!m_writing) {
        // A save abandoned by a failed block is a failed save, not a missing one.
        const std::int32_t abandoned = m_abandoned;
        m_abandoned = 0;
        return abandoned != 0 ? kErrorCount : kErrorOpen;
    }
    m_currentSave->date = static_cast<std::int32_t>(WallClock::Now());
    m_currentSave->description = description != nullptr ? description : "";
    m_currentSave->key = SaveKey::Local();

    std::vector<std::uint8_t> trailer;
    // The count goes last because the number of blocks is known only now; readers find it in the
    // final 4 bytes.
    PutLe32(trailer, m_blocksWritten);
    if (!WriteToSaveFile(trailer.data(), trailer.size()))
        return FailSave("writing the block count");
    m_currentSave->Append(trailer.data(), trailer.size());
    // The data must be on the disk before the rename. Otherwise a crash could leave the save's
    // name pointing at a file whose contents were never written.
    if (!brum::ReplaceStepAllowed(brum::ReplaceStep::SYNC_FILE) || SyncFd(m_writeFile) != 0)
        return FailSave("flushing the temporary file");
    const int closed = ::close(m_writeFile);
    // Cleared before the result is checked, so that the clean-up in FailSave does not close the
    // same descriptor twice.
    m_writeFile = -1;
    if (closed != 0)
        return FailSave("closing the temporary file");

    // Only a save that reads back whole becomes the backup: a damaged one
    // never takes the place of a good earlier copy.
    std::unique_lock<std::mutex> rotation(m_fileLock);
    const std::string target = GetSavePath(saveName.c_str());
    const std::string backup = GetSavePath(kBackupName);
    std::vector<std::uint8_t> previous, earlierBackup;
    bool hadBackup = false, backupReplaced = false;
    if (ReadVerified(target, previous) == kOk) {
        // The old backup is held in memory before it is overwritten, so it can be put back if the
        // rename below fails.
        hadBackup = ReadFile(backup, earlierBackup) == kOk;
        if (!brum::ReplaceFileAtomically(backup.c_str(), previous.data(), previous.size()))
            return FailSave("keeping the previous save as the backup");
        backupReplaced = true;
    }

    const std::string temporary = GetSavePath(kTempName);
    if (!brum::ReplaceStepAllowed(brum::ReplaceStep::RENAME) || ::rename(temporary.c_str(), target.c_str()) != 0) {
        // A save that did not happen leaves the backup as it was. Should that
        // fail too, the backup is the current save: still a whole earlier one.
        const int error = errno;
        // Undoes the rotation: an earlier backup is written back, and one that did not exist
        // before is removed.
        if (backupReplaced) {
            if (hadBackup)
                brum::ReplaceFileAtomically(backup.c_str(), earlierBackup.data(), earlierBackup.size());
            else
                ::unlink(backup.c_str());
        }
        errno = error;
        return FailSave("renaming the temporary file");
    }
    m_writing = false;
    // Moved out so the manager no longer holds a current save, while the image lives on until the
    // upload request below has been made.
    const std::unique_ptr<CloudSave> finished = std::move(m_currentSave);
    const bool synced = SyncFolder(target);
    // Released before the upload, which runs on this thread when no callback is given and should
    // not hold up a restore's rotation.
    rotation.unlock();
    // The new save already stands under its name at this point. The error says only that the
    // rename may not survive a power loss, and the upload is skipped.
    if (!synced) {
        const int error = errno;
        Console::Print(2, "save %s: flushing the save folder failed (%s)", saveName.c_str(), std::strerror(error));
        m_lastFailure = std::string("flushing the save folder failed (") + std::strerror(error) + ")";
        return kErrorCount;
    }
    return upload != 0 ? RequestUpload(*finished, callback, userData) : kOk;
}

// Does not check the image itself, so callers must pass one already verified. When the backup
// cannot be written, it returns before touching the current save.
std::int32_t SaveGameManager::InstallImage(const char* name, const std::vector<std::uint8_t>& image, bool keepBackup)
{
    const std::string target = GetSavePath(name);
    if (target.empty())
        return kErrorOpen;
    std::lock_guard<std::mutex> rotation(m_fileLock);
    if (keepBackup) {
        std::vector<std::uint8_t> previous;
        if (ReadVerified(target, previous) == kOk &&
            !brum::ReplaceFileAtomically(GetSavePath(kBackupName).c_str(), previous.data(), previous.size())) {
            Console::Print(2, "save %s: keeping the previous save as the backup failed", name);
            return kErrorCount;
        }
    }
    if (!brum::ReplaceFileAtomically(target.c_str(), image.data(), image.size())) {
        Console::Print(2, "save %s could not be written", name);
        return kErrorCount;
    }
    return kOk;
}

// Reading.

std::int32_t SaveGameManager::DecodeBlock(const std::uint8_t* image, std::size_t size, std::size_t& offset,
                                          const SaveKey& key, std::vector<std::uint8_t>& raw)
{
    raw.clear();
    // The order matters: offset is compared with size first, because the unsigned subtraction
    // would wrap round if offset were larger.
    if (image == nullptr || offset > size || size - offset < kBlockHeaderBytes)
        return kErrorCount;
    const std::uint8_t* at = image + offset;
    const std::uint32_t r = Le32(at), p = Le32(at + 4), c = Le32(at + 8);
    if (c == 0 || c % 4 != 0)
        return kErrorDecipher;
    // The ciphered bytes hold the stream (at least one byte), its CRC and at
    // most three bytes of padding, and lie inside the file.
    if (p < 5 || p > c || c - p > 3 || c > size - offset - kBlockHeaderBytes)
        return kErrorCount;
    // With P = 12 the stream has 8 bytes and may claim at most 8 * 1032 = 8256 raw bytes. The
    // 64-bit product cannot overflow for a large P.
    if (r > kLimit || r > static_cast<std::uint64_t>(p - 4) * kMaxInflateRatio)
        return kErrorCount;
    // Deciphering happens in a copy, which leaves the image intact: BeginLoad decodes every block
    // to verify it, and ReadBlock decodes it again later.
    std::vector<std::uint8_t> work(at + kBlockHeaderBytes, at + kBlockHeaderBytes + c);
    if (!webmoor::XxteaDecrypt(work.data(), c, work.data(), c, key.key))
        return kErrorDecipher;
    const std::uint32_t stored = Le32(work.data() + p - 4);
    // An empty block still needs a real destination for zlib, so one byte is reserved and trimmed
    // away afterwards.
    raw.resize(r > 0 ? r : 1);
    uLongf produced = r;
    // A stream that ends early still reports Z_OK, so the produced length is compared with the
    // stated one as well.
    if (uncompress(raw.data(), &produced, work.data(), p - 4) != Z_OK || produced != r) {
        raw.clear();
        return kErrorInflate;
    }
    raw.resize(r);
    if (Crc32(raw.data(), r) != stored) {
        raw.clear();
        return kErrorCrc;
    }
    // Moves only on success; after a failure the offset still points at the same block.
    offset += kBlockHeaderBytes + c;
    return kOk;
}

std::int32_t SaveGameManager::VerifyImage(const std::vector<std::uint8_t>& image, const SaveKey& key)
{
    if (image.size() < kTrailerBytes)
        return kErrorCount;
    const std::size_t end = image.size() - kTrailerBytes;
    const std::uint32_t count = Le32(image.data() + end);
    // Every block takes at least its header, which bounds the count before the loop: a 100-byte
    // file has 96 bytes ahead of the trailer and can claim no more than 8 blocks.
    if (count > end / kBlockHeaderBytes)
        return kErrorCount;
    std::size_t offset = 0;
    std::vector<std::uint8_t> raw;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t decoded = DecodeBlock(image.data(), end, offset, key, raw);
        if (decoded != kOk)
            return decoded;
    }
    // The blocks must fill the space up to the trailer exactly; leftover bytes mean a wrong count.
    // A file of just a zero count passes as a save without blocks.
    return offset == end ? kOk : kErrorCount;
}

std::int32_t SaveGameManager::ReadVerified(const std::string& path, std::vector<std::uint8_t>& image) const
{
    const std::int32_t read = ReadFile(path, image);
    if (read != kOk)
        return read;
    // Verification uses the local key, so the blocks of a save must be written under that key for
    // it to count as whole and be rotated into the backup.
    const std::int32_t verified = VerifyImage(image, SaveKey::Local());
    if (verified != kOk)
        image.clear();
    return verified;
}

std::int32_t SaveGameManager::BeginLoad(const char* name)
{
    // An earlier load is dropped first, so a failed BeginLoad leaves nothing open to read.
    m_reading = false;
    m_readImage.clear();
    m_readOffset = 0;
    const std::string path = GetSavePath(name);
    if (path.empty()) {
        Console::Print(2, "cannot load the name %s", name != nullptr ? name : "(none)");
        return kErrorOpen;
    }
    std::int32_t result = ReadVerified(path, m_readImage);
    if (result != kOk) {
        std::vector<std::uint8_t> backup;
        // If the backup fails too, the result keeps the code of the requested file, not that of
        // the backup.
        if (ReadVerified(GetSavePath(kBackupName), backup) == kOk) {
            Console::Print(2, "save file %s is damaged or missing, reading %s", name, kBackupName);
            // The damaged file stays for whoever wants to mend it; the next
            // save then cannot turn it into the backup.
            if (IsRegularFile(path))
                ::rename(path.c_str(), (path + ".bad").c_str());
            m_readImage.swap(backup);
            result = kOk;
        } else if (IsRegularFile(path)) {
            ::rename(path.c_str(), (path + ".bad").c_str());
        }
    }
    if (result != kOk)
        return result;
    // The subtraction cannot wrap, since verification accepts no image shorter than the trailer.
    m_blockCount = Le32(m_readImage.data() + m_readImage.size() - kTrailerBytes);
    m_blocksRead = 0;
    m_reading = true;
    return kOk;
}

std::int32_t SaveGameManager::ReadBlock(void** buffer, std::uint32_t* length, const SaveKey* key)
{
    if (length != nullptr)
        *length = 0;
    if (!m_reading || buffer == nullptr || length == nullptr || key == nullptr)
        return kErrorOpen;
    *buffer = nullptr;
    // Reading past the last block gives kErrorCount, the same code as a malformed block.
    if (m_blocksRead >= m_blockCount)
        return kErrorCount;
    std::vector<std::uint8_t> raw;
    // m_readOffset advances only when decoding succeeds, so a call that failed under one key can
    // be repeated with another on the same block.
    const std::int32_t decoded =
        DecodeBlock(m_readImage.data(), m_readImage.size() - kTrailerBytes, m_readOffset, *key, raw);
    if (decoded != kOk)
        return decoded;
    // At least one byte is requested, so an empty block also yields a non-null buffer that the
    // caller must free.
    void* out = std::malloc(raw.empty() ? 1 : raw.size());
    if (out == nullptr)
        return kErrorInflate;
    if (!raw.empty())
        std::memcpy(out, raw.data(), raw.size());
    ++m_blocksRead;
    *buffer = out;
    *length = static_cast<std::uint32_t>(raw.size());
    return kOk;
}

std::int32_t SaveGameManager::LoadBlock(void** buffer, std::uint32_t* length)
{
    // Without an open load it returns early and leaves both output arguments untouched.
    if (!m_reading)
        return kErrorOpen;
    const SaveKey key = SaveKey::Local();
    return ReadBlock(buffer, length, &key);
}

std::int32_t SaveGameManager::EndLoad()
{
    const bool wasReading = m_reading;
    m_reading = false;
    m_readImage.clear();
    m_readOffset = 0;
    // Success requires that every block was read: stopping after 2 of 3 gives kErrorCount, and so
    // does ending a load that was never opened.
    return wasReading && m_blocksRead == m_blockCount ? kOk : kErrorCount;
}

} // namespace savemanager
