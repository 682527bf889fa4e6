#include "zanith/io2/CZipReader.h"

#include "brum/ScopedLock.h"

#include "zanith/io/CBrumReadFile.h"
#include "zanith/io/CLimitReadFile.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CMemoryWindowReadFile.h"
#include "zanith/io/CZipReader.h"
#include "zanith/io/archiveNames.h"
#include "zanith/io/readLittleEndian.h"
#include "zanith/os/Printer.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>

namespace zanith {
namespace io2 {

using io::getLittleEndian16;
using io::getLittleEndian32;
using io::IReadFilePtr;
using io::readExactly;

namespace {

const std::uint32_t LOCAL_HEADER_SIGNATURE = 0x04034b50u;
const std::uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014b50u;
const std::uint32_t END_OF_CENTRAL_DIRECTORY_SIGNATURE = 0x06054b50u;
const std::uint32_t DATA_DESCRIPTOR_SIGNATURE = 0x08074b50u;
const std::uint16_t FLAG_DATA_DESCRIPTOR = 0x0008;
const std::uint32_t LOCAL_HEADER_BYTES = 30;
const std::uint32_t CENTRAL_HEADER_BYTES = 46;
const std::uint32_t END_RECORD_BYTES = 22;
const std::uint32_t MAX_NAME_LENGTH = 1023;
const std::uint16_t ZIP64_EXTRA_ID = 0x0001;
const std::uint32_t ZIP64_SIZE_MARK = 0xFFFFFFFFu;

std::uint64_t getLittleEndian64(const std::uint8_t* bytes)
{
    return getLittleEndian32(bytes) | static_cast<std::uint64_t>(getLittleEndian32(bytes + 4)) << 32;
}

// Whether an extra-field block holds the ZIP64 extended-information record.
bool hasZip64Extra(const std::uint8_t* extra, std::size_t size)
{
    std::size_t at = 0;
    while (at + 4 <= size) {
        if (getLittleEndian16(extra + at) == ZIP64_EXTRA_ID)
            return true;
        at += 4 + getLittleEndian16(extra + at + 2);
    }
    return false;
}

std::uint32_t s_maxInflatedSize = 256u * 1024u * 1024u;

// The decompressor builds its fixed-code tables once and keeps them, which is
// most of the cost of a small member; it may serve one thread at a time, and
// members are opened on several threads at once, so each thread keeps its own.
// Null when it could not be allocated (tried again on the next member).
libdeflate_decompressor* threadDecompressor()
{
    thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        nullptr, libdeflate_free_decompressor);
    if (!decompressor)
        decompressor.reset(libdeflate_alloc_decompressor());
    return decompressor.get();
}

} // namespace

void CZipReader::setMaxInflatedSize(std::uint32_t bytes) { s_maxInflatedSize = bytes; }
std::uint32_t CZipReader::getMaxInflatedSize() { return s_maxInflatedSize; }

CZipReader::CZipReader(const IReadFilePtr& file, bool ignoreCase, bool ignorePaths, std::uint32_t poolCount,
                       std::int32_t initialCount, bool skipDirectories)
    : IReferenceCounted(initialCount)
{
    m_flags = (ignoreCase ? std::uint32_t(IGNORE_CASE) : 0u) | (ignorePaths ? std::uint32_t(IGNORE_PATHS) : 0u) |
              (skipDirectories ? std::uint32_t(SKIP_DIRECTORIES) : 0u) | (poolCount != 0 ? std::uint32_t(POOLED) : 0u);
    m_pool.file = file;
    if (!file)
        return;
    checkArchiveStart();
    if (!readDirectoryIndex()) {
        m_entries.clear();
        file->seek(0);
        while (scanLocalFileHeader()) {
        }
    }
    io::sortByLookupName(m_entries);
    if (poolCount > 1)
        m_pool.pool.reserve(poolCount - 1);
    m_centralSizes.clear();
    m_centralSizes.shrink_to_fit();
}

CZipReader::CZipReader(const char* fileName, bool ignoreCase, bool ignorePaths, std::uint32_t poolCount,
                       std::int32_t initialCount, bool skipDirectories)
    : CZipReader(io::createReadFile(fileName), ignoreCase, ignorePaths, poolCount, initialCount, skipDirectories)
{
}

bool CZipReader::readDirectoryIndex()
{
    io::IReadFile& file = *m_pool.file;
    // Only an archive that starts with a member is read at all (see checkArchiveStart).
    std::uint8_t start[4];
    if (!file.seek(0) || !readExactly(file, start, 4) || getLittleEndian32(start) != LOCAL_HEADER_SIGNATURE)
        return false;
    SEndRecord end;
    if (!findEndRecord(end) || end.entryCount == 0 ||
        static_cast<std::int64_t>(end.directoryOffset) + end.directorySize > end.recordOffset)
        return false;
    std::vector<std::uint8_t> directory(end.directorySize);
    if (!file.seek(static_cast<std::int32_t>(end.directoryOffset)) ||
        !readExactly(file, directory.data(), end.directorySize))
        return false;

    m_entries.reserve(end.entryCount);
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < end.entryCount; ++i) {
        if (at + CENTRAL_HEADER_BYTES > directory.size())
            return false;
        const std::uint8_t* h = &directory[at];
        if (getLittleEndian32(h) != CENTRAL_HEADER_SIGNATURE)
            return false;
        const std::uint16_t nameLength = getLittleEndian16(h + 28);
        const std::size_t recordBytes =
            CENTRAL_HEADER_BYTES + nameLength + getLittleEndian16(h + 30) + getLittleEndian16(h + 32);
        if (nameLength > MAX_NAME_LENGTH || at + recordBytes > directory.size())
            return false;

        SZipEntry entry;
        SZipFileHeader& header = entry.header;
        header.signature = LOCAL_HEADER_SIGNATURE;
        header.versionNeeded = getLittleEndian16(h + 6);
        header.generalFlags = getLittleEndian16(h + 8);
        header.compressionMethod = getLittleEndian16(h + 10);
        header.lastModificationTime = getLittleEndian16(h + 12);
        header.lastModificationDate = getLittleEndian16(h + 14);
        header.crc32 = getLittleEndian32(h + 16);
        header.compressedSize = getLittleEndian32(h + 20);
        header.uncompressedSize = getLittleEndian32(h + 24);
        header.fileNameLength = nameLength;
        entry.headerOffset = getLittleEndian32(h + 42);
        entry.centralCrc32 = header.crc32;
        entry.centralCompressedSize = header.compressedSize;
        entry.centralUncompressedSize = header.uncompressedSize;
        entry.located = false;
        // Sizes or offsets beyond 32 bits live in ZIP64 records.
        if (header.compressedSize == ZIP64_SIZE_MARK || header.uncompressedSize == ZIP64_SIZE_MARK ||
            entry.headerOffset == ZIP64_SIZE_MARK) {
            logZip64();
            return true;
        }
        // A member whose header and data cannot lie before the directory is not
        // a member of this archive: the index ends there, as the walk would.
        if (static_cast<std::uint64_t>(entry.headerOffset) + LOCAL_HEADER_BYTES + nameLength +
                header.compressedSize > end.directoryOffset)
            return true;
        entry.storedName.assign(reinterpret_cast<const char*>(h + CENTRAL_HEADER_BYTES), nameLength);
        at += recordBytes;
        io::splitArchiveName(entry.storedName, (m_flags & IGNORE_CASE) != 0, (m_flags & IGNORE_PATHS) != 0,
                             entry.lookupName, entry.dirPath);
        if (!entry.storedName.empty() && entry.storedName.back() == '/' && (m_flags & SKIP_DIRECTORIES))
            continue;
        m_entries.push_back(std::move(entry));
    }
    return true;
}

bool CZipReader::locate(SZipEntry& entry)
{
    brum::ScopedLock<brum::Mutex> guard(m_locateLock);
    if (entry.located)
        return true;
    io::IReadFile& file = *m_pool.file;
    std::uint8_t raw[LOCAL_HEADER_BYTES];
    if (entry.headerOffset > 0x7FFFFFFFu)
        return false;
    if (m_flags & POOLED) {
        // Other threads read through the pool's handles, the archive's own
        // among them, so the header is read through a handle of the pool too.
        const io::IReadFilePtr window = m_pool.open(this, entry.headerOffset, static_cast<std::int32_t>(LOCAL_HEADER_BYTES),
                                                    entry.lookupName.c_str());
        if (!window || !readExactly(*window, raw, LOCAL_HEADER_BYTES))
            return false;
    } else if (!file.seek(static_cast<std::int32_t>(entry.headerOffset)) || !readExactly(file, raw, LOCAL_HEADER_BYTES)) {
        return false;
    }
    if (getLittleEndian32(raw) != LOCAL_HEADER_SIGNATURE)
        return false;
    // The member is read as the walk reads it: by its local header, with the
    // central directory's sizes when it keeps its own in a data descriptor.
    SZipFileHeader& h = entry.header;
    h.versionNeeded = getLittleEndian16(raw + 4);
    h.generalFlags = getLittleEndian16(raw + 6);
    h.compressionMethod = getLittleEndian16(raw + 8);
    h.lastModificationTime = getLittleEndian16(raw + 10);
    h.lastModificationDate = getLittleEndian16(raw + 12);
    h.crc32 = getLittleEndian32(raw + 14);
    h.compressedSize = getLittleEndian32(raw + 18);
    h.uncompressedSize = getLittleEndian32(raw + 22);
    h.fileNameLength = getLittleEndian16(raw + 26);
    h.extraFieldLength = getLittleEndian16(raw + 28);
    // Sizes that only the ZIP64 record holds locally are the directory's.
    if ((h.generalFlags & FLAG_DATA_DESCRIPTOR) != 0 || h.compressedSize == ZIP64_SIZE_MARK ||
        h.uncompressedSize == ZIP64_SIZE_MARK) {
        h.crc32 = entry.centralCrc32;
        h.compressedSize = entry.centralCompressedSize;
        h.uncompressedSize = entry.centralUncompressedSize;
    }
    const std::uint64_t dataOffset =
        static_cast<std::uint64_t>(entry.headerOffset) + LOCAL_HEADER_BYTES + h.fileNameLength + h.extraFieldLength;
    if (dataOffset + h.compressedSize > static_cast<std::uint64_t>(file.getSize()))
        return false;
    entry.dataOffset = static_cast<std::uint32_t>(dataOffset);
    entry.located = true;
    return true;
}

bool CZipReader::scanLocalFileHeader()
{
    io::IReadFile& file = *m_pool.file;
    const std::int32_t headerStart = file.getPos();
    std::uint8_t raw[LOCAL_HEADER_BYTES];
    if (headerStart < 0 || !readExactly(file, raw, LOCAL_HEADER_BYTES))
        return false;
    SZipEntry entry;
    SZipFileHeader& h = entry.header;
    h.signature = getLittleEndian32(raw);
    if (h.signature != LOCAL_HEADER_SIGNATURE)
        return false;
    h.versionNeeded = getLittleEndian16(raw + 4);
    h.generalFlags = getLittleEndian16(raw + 6);
    h.compressionMethod = getLittleEndian16(raw + 8);
    h.lastModificationTime = getLittleEndian16(raw + 10);
    h.lastModificationDate = getLittleEndian16(raw + 12);
    h.crc32 = getLittleEndian32(raw + 14);
    h.compressedSize = getLittleEndian32(raw + 18);
    h.uncompressedSize = getLittleEndian32(raw + 22);
    h.fileNameLength = getLittleEndian16(raw + 26);
    h.extraFieldLength = getLittleEndian16(raw + 28);
    if (h.fileNameLength > MAX_NAME_LENGTH)
        return false;

    entry.storedName.resize(h.fileNameLength);
    if (!readExactly(file, &entry.storedName[0], h.fileNameLength))
        return false;
    io::splitArchiveName(entry.storedName, (m_flags & IGNORE_CASE) != 0, (m_flags & IGNORE_PATHS) != 0,
                         entry.lookupName, entry.dirPath);
    m_extra.resize(h.extraFieldLength);
    if (h.extraFieldLength != 0 && !readExactly(file, m_extra.data(), h.extraFieldLength))
        return false;
    const bool zip64 = hasZip64Extra(m_extra.data(), m_extra.size());
    // Sizes that live in the ZIP64 record cannot be read here; say so rather than
    // end the scan as if the archive ended.
    if (zip64 && (h.compressedSize == ZIP64_SIZE_MARK || h.uncompressedSize == ZIP64_SIZE_MARK)) {
        logZip64();
        return false;
    }

    // Sizes kept in a data descriptor after the data: the local header holds
    // zeros, so take them from the central directory; without them there is no
    // telling where the next header starts.
    const bool descriptor = (h.generalFlags & FLAG_DATA_DESCRIPTOR) != 0;
    if (descriptor) {
        SCentralSizes sizes;
        if (!findCentralSizes(static_cast<std::uint32_t>(headerStart), sizes))
            return false;
        if (sizes.compressedSize == ZIP64_SIZE_MARK || sizes.uncompressedSize == ZIP64_SIZE_MARK) {
            logZip64();
            return false;
        }
        h.crc32 = sizes.crc32;
        h.compressedSize = sizes.compressedSize;
        h.uncompressedSize = sizes.uncompressedSize;
    }

    const std::int64_t dataOffset = file.getPos();
    // A member whose data does not fit in the archive ends the scan.
    if (dataOffset + h.compressedSize > file.getSize())
        return false;
    entry.dataOffset = static_cast<std::uint32_t>(dataOffset);
    if (!file.seek(static_cast<std::int32_t>(dataOffset + h.compressedSize)))
        return false;
    bool zip64Descriptor = false;
    if (descriptor) {
        // The descriptor: an optional signature, the CRC, then both sizes in 4
        // bytes each, or in 8 bytes each in the ZIP64 form.
        std::uint8_t d[24];
        const std::int32_t got = file.read(d, sizeof d);
        const std::size_t have = got > 0 ? static_cast<std::size_t>(got) : 0;
        const std::size_t at = have >= 4 && getLittleEndian32(d) == DATA_DESCRIPTOR_SIGNATURE ? 4 : 0;
        const bool plainForm = have >= at + 12 && getLittleEndian32(d + at + 4) == h.compressedSize &&
                               getLittleEndian32(d + at + 8) == h.uncompressedSize;
        const bool wideForm = have >= at + 20 && getLittleEndian64(d + at + 4) == h.compressedSize &&
                              getLittleEndian64(d + at + 12) == h.uncompressedSize;
        // Both forms agree only for empty members: after the short form comes
        // the next record's "PK" signature, after the long one zeros.
        const bool nextRecordFollows = have >= at + 14 && getLittleEndian16(d + at + 12) == 0x4b50;
        zip64Descriptor = zip64 ? have >= at + 20 : wideForm && !(plainForm && nextRecordFollows);
        if (!zip64Descriptor)
            file.seek(static_cast<std::int32_t>(dataOffset + h.compressedSize + at + 12));
    }

    // The member itself was found whole; only the scan cannot go on past it.
    const bool keep =
        !(!entry.storedName.empty() && entry.storedName.back() == '/' && (m_flags & SKIP_DIRECTORIES));
    if (keep)
        m_entries.push_back(std::move(entry));
    if (zip64Descriptor) {
        logZip64();
        return false;
    }
    return true;
}

void CZipReader::logZip64() const
{
    os::Printer::logf(3, "ZIP64 archives are not supported: %s", m_pool.file->getFileName());
}

void CZipReader::checkArchiveStart()
{
    io::IReadFile& file = *m_pool.file;
    std::uint8_t start[4];
    const bool opened = file.seek(0) && readExactly(file, start, 4);
    file.seek(0);
    if (!opened)
        return;
    const std::uint32_t signature = getLittleEndian32(start);
    // An empty archive is only its end record.
    if (signature == LOCAL_HEADER_SIGNATURE || signature == END_OF_CENTRAL_DIRECTORY_SIGNATURE)
        return;
    SEndRecord end;
    if (findEndRecord(end) && end.entryCount != 0)
        os::Printer::logf(3, "ZIP archive does not start with a local file header, no members read: %s",
                          file.getFileName());
    file.seek(0);
}

bool CZipReader::findCentralSizes(std::uint32_t headerOffset, SCentralSizes& sizes)
{
    if (!m_centralDirectoryRead) {
        m_centralDirectoryRead = true;
        const std::int32_t position = m_pool.file->getPos();
        readCentralDirectory();
        if (!m_pool.file->seek(position))
            return false;
    }
    auto it = std::lower_bound(
        m_centralSizes.begin(), m_centralSizes.end(), headerOffset,
        [](const SCentralSizes& s, std::uint32_t offset) { return s.headerOffset < offset; });
    if (it == m_centralSizes.end() || it->headerOffset != headerOffset)
        return false;
    sizes = *it;
    return true;
}

bool CZipReader::findEndRecord(SEndRecord& end)
{
    io::IReadFile& file = *m_pool.file;
    const std::int32_t fileSize = file.getSize();
    if (fileSize < static_cast<std::int32_t>(END_RECORD_BYTES))
        return false;
    // The end record sits in the last 22 bytes plus at most a 65535-byte comment.
    const std::int32_t tailSize = std::min<std::int32_t>(fileSize, END_RECORD_BYTES + 0xFFFF);
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(tailSize));
    if (!file.seek(fileSize - tailSize) || !readExactly(file, tail.data(), static_cast<std::uint32_t>(tailSize)))
        return false;
    std::int32_t at = tailSize - static_cast<std::int32_t>(END_RECORD_BYTES);
    while (at >= 0 && getLittleEndian32(&tail[static_cast<std::size_t>(at)]) != END_OF_CENTRAL_DIRECTORY_SIGNATURE)
        --at;
    if (at < 0)
        return false;
    const std::uint8_t* record = &tail[static_cast<std::size_t>(at)];
    end.entryCount = getLittleEndian16(record + 10);
    end.directorySize = getLittleEndian32(record + 12);
    end.directoryOffset = getLittleEndian32(record + 16);
    end.recordOffset = static_cast<std::uint32_t>(fileSize - tailSize + at);
    return true;
}

void CZipReader::readCentralDirectory()
{
    io::IReadFile& file = *m_pool.file;
    SEndRecord end;
    if (!findEndRecord(end))
        return;
    const std::uint32_t directorySize = end.directorySize;
    const std::uint32_t directoryOffset = end.directoryOffset;
    if (static_cast<std::int64_t>(directoryOffset) + directorySize > end.recordOffset)
        return;

    std::vector<std::uint8_t> directory(directorySize);
    if (!file.seek(static_cast<std::int32_t>(directoryOffset)) ||
        !readExactly(file, directory.data(), directorySize))
        return;
    std::size_t at = 0;
    while (at + CENTRAL_HEADER_BYTES <= directory.size()) {
        const std::uint8_t* h = &directory[at];
        if (getLittleEndian32(h) != CENTRAL_HEADER_SIGNATURE)
            break;
        SCentralSizes sizes;
        sizes.crc32 = getLittleEndian32(h + 16);
        sizes.compressedSize = getLittleEndian32(h + 20);
        sizes.uncompressedSize = getLittleEndian32(h + 24);
        sizes.headerOffset = getLittleEndian32(h + 42);
        m_centralSizes.push_back(sizes);
        at += CENTRAL_HEADER_BYTES + getLittleEndian16(h + 28) + getLittleEndian16(h + 30) +
              getLittleEndian16(h + 32);
    }
    std::stable_sort(m_centralSizes.begin(), m_centralSizes.end(),
                     [](const SCentralSizes& a, const SCentralSizes& b) { return a.headerOffset < b.headerOffset; });
}

std::int32_t CZipReader::findFile(const char* name) const
{
    return io::findByLookupName(
        m_entries, io::makeArchiveLookupKey(name, (m_flags & IGNORE_CASE) != 0, (m_flags & IGNORE_PATHS) != 0));
}

const SZipEntry* CZipReader::getFileEntry(std::uint32_t index) const
{
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

IReadFilePtr CZipReader::createAndOpenFile(const char* name)
{
    const std::int32_t index = findFile(name);
    if (index < 0)
        return IReadFilePtr();
    return openFileByIndex(static_cast<std::uint32_t>(index));
}

IReadFilePtr CZipReader::openFileByIndex(std::uint32_t index)
{
    if (index >= m_entries.size() || !m_pool.file)
        return IReadFilePtr();
    SZipEntry& entry = m_entries[index];
    if (!locate(entry)) {
        os::Printer::log("Error decompressing", entry.lookupName.c_str(), 3);
        return IReadFilePtr();
    }
    switch (entry.header.compressionMethod) {
    case 0: {
        const std::int32_t size =
            static_cast<std::int32_t>(std::min<std::uint32_t>(entry.header.uncompressedSize, 0x7FFFFFFFu));
        if (m_flags & POOLED)
            return m_pool.open(this, entry.dataOffset, size, entry.lookupName.c_str());
        // A member of an archive loaded into memory reads straight from the block.
        if (IReadFilePtr window = io::CMemoryWindowReadFile::create(
                m_pool.file, static_cast<std::int32_t>(entry.dataOffset), size, entry.lookupName.c_str()))
            return window;
        // Otherwise the window reads through a handle of its own at the member's
        // data, made over the archive's open stream rather than by opening it
        // again (the archive's own position is left alone).
        io::IReadFilePtr handle = io::cloneAtPosition(m_pool.file, static_cast<std::int32_t>(entry.dataOffset));
        if (!handle)
            return IReadFilePtr();
        return IReadFilePtr(new io::CLimitReadFile(handle, size, entry.lookupName.c_str(), nullptr, false));
    }
    case 8:
        return inflateMember(entry);
    default:
        os::Printer::log("file has unsupported compression method.", entry.lookupName.c_str(), 3);
        return IReadFilePtr();
    }
}

IReadFilePtr CZipReader::inflateMember(const SZipEntry& entry)
{
    const std::uint32_t compressedSize = entry.header.compressedSize;
    const std::uint32_t uncompressedSize = entry.header.uncompressedSize;
    const char* hint = entry.lookupName.c_str();
    // The compressed size was checked against the archive by the scan; the
    // uncompressed size is only a claim until the data are inflated.
    if (uncompressedSize > std::min<std::uint32_t>(s_maxInflatedSize, 0x7FFFFFFFu)) {
        os::Printer::log("Not enough memory for decompressing", hint, 3);
        return IReadFilePtr();
    }
    std::unique_ptr<std::uint8_t[]> output(new (std::nothrow) std::uint8_t[std::max(uncompressedSize, 1u)]);
    if (!output) {
        os::Printer::log("Not enough memory for decompressing", hint, 3);
        return IReadFilePtr();
    }
    std::unique_ptr<std::uint8_t[]> input(new (std::nothrow) std::uint8_t[std::max(compressedSize, 1u)]);
    if (!input) {
        os::Printer::log("Not enough memory for decompressing", hint, 3);
        return IReadFilePtr();
    }
    // In pooled mode other threads read through the archive's handles, so the
    // compressed bytes come through a handle of the pool as well.
    io::IReadFilePtr source = m_pool.file;
    if (m_flags & POOLED) {
        source = compressedSize <= 0x7FFFFFFFu
                     ? m_pool.open(this, entry.dataOffset, static_cast<std::int32_t>(compressedSize), hint)
                     : io::IReadFilePtr();
        if (!source) {
            os::Printer::log("Error decompressing", hint, 3);
            return IReadFilePtr();
        }
    } else if (!source->seek(static_cast<std::int32_t>(entry.dataOffset))) {
        os::Printer::log("Error decompressing", hint, 3);
        return IReadFilePtr();
    }
    if (!readExactly(*source, input.get(), compressedSize)) {
        os::Printer::log("Error decompressing", hint, 3);
        return IReadFilePtr();
    }

    // Raw deflate, no zlib header, decoded in one call into the member's block.
    // The stream must end within the compressed bytes and fill the block
    // exactly: data that end early, or inflate to more or fewer bytes than the
    // header says, are refused.
    libdeflate_decompressor* decompressor = threadDecompressor();
    const bool whole = decompressor && libdeflate_deflate_decompress(decompressor, input.get(), compressedSize,
                                                                     output.get(), uncompressedSize,
                                                                     nullptr) == LIBDEFLATE_SUCCESS;
    input.reset();
    if (!whole) {
        os::Printer::log("Error decompressing", hint, 3);
        return IReadFilePtr();
    }

    IReadFilePtr member;
    io::createMemoryReadFile(member, output.release(), static_cast<std::int32_t>(uncompressedSize),
                             entry.storedName.c_str(), true);
    return member;
}

bool isZipFile(io::IReadFile* file)
{
    return io::isZipFile(file);
}

bool isZipFile(const char* fileName)
{
    return io::isZipFile(fileName);
}

} // namespace io2
} // namespace zanith
