/*
 * Loads a scene-database container from a reader, or adopts one already in memory, and turns its
 * stored 32-bit positions into addresses on demand. Both ways run the same path: header, section
 * layout, shared-file link, then a check of the fields the offset table lists, and a failure on it
 * ends in reset(). The lookups afterwards take a position through checkTarget(), which picks this
 * file or its shared file, and then resolveLocal(), which maps a file offset to an image offset.
 * That mapping rests on m_headerSize, m_sideEnd and m_removed, so these must be final before any
 * lookup. Loading and slot registration share one lock, because they write class-wide values.
 */
#include "zanith/res/File.h"

#include "brum/Mutex.h"
#include "brum/ScopedLock.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/io/contentName.h"
#include "zanith/os/Printer.h"
#include "zanith/res/FileReader.h"
#include "zanith/res/ISharedFileSource.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace zanith {
namespace res {

std::uint32_t File::SizeOfHeader = 0;
const std::uint8_t* File::ExternalFilePtr[2] = {nullptr, nullptr};
std::uint32_t File::ExternalFileOffsetTableSize[2] = {0, 0};
std::uint32_t File::ExternalFileStringTableSize[2] = {0, 0};
bool File::ExtractStringTable = false;

namespace {

// Loads, checks and registrations touch the class-wide values; a load nests
// another for the shared file on the same thread.
brum::Mutex& loaderLock()
{
    // Must allow re-entry on one thread: load() holds it while relocate() and registerInSlot()
    // take it again. Being local to the function, it is built on first use, whatever the order in
    // which static objects are initialised.
    static brum::Mutex lock(1);
    return lock;
}

using LoaderGuard = brum::ScopedLock<brum::Mutex>;

// Assembles the word byte by byte, lowest first, so the address needs no alignment and the host's
// byte order does not matter: 24 00 00 80 gives 0x80000024.
std::uint32_t load32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// A header field exists only when it lies inside the header's own size.
std::uint32_t headerField(const std::uint8_t* header, std::uint32_t headerSize, std::uint32_t offset)
{
    // With a header size of 36, the field at 36 would need 40 bytes and reads as 0; with 40 it is
    // read, while the field at 40 still reads as 0.
    return offset + 4 <= headerSize ? load32(header + offset) : 0;
}

bool hasMagic(const std::uint8_t* bytes) { return std::memcmp(bytes, "BRES", 4) == 0; }

} // namespace

File::File() = default;

File::~File() = default;

// Returns the object to its unloaded state, so it can be loaded again. Addresses handed out
// earlier into an owned image become invalid here, and the link that keeps the shared file alive
// is dropped. The class-wide values are not touched; load() restores those itself.
void File::reset()
{
    m_image = nullptr;
    m_ownedImage.reset();
    m_loaded = false;
    m_inPlace = false;
    m_extracted = false;
    m_offsetTable.reset();
    m_stringTable.reset();
    m_fileSize = m_loadedSize = m_sideTableSize = m_tailSize = 0;
    m_sharedStrings.clear();
    m_headerSize = m_entryCount = m_base = m_stringStart = m_stringEnd = m_namePosition = 0;
    m_offsetTableEnd = m_sideEnd = m_removed = m_imageSize = 0;
    m_stringIndex.clear();
    m_entry0Slot = nullptr;
    m_sharedOwner.reset();
    m_sharedFile = nullptr;
}

void File::view(const std::uint8_t* bytes, std::uint32_t size)
{
    reset();
    if (!bytes)
        return;
    // Only the bounds are used: nothing is ever written through a view.
    m_image = const_cast<std::uint8_t*>(bytes);
    // The header size, side end and removed count stay 0 after reset(), so an image offset maps to
    // itself. The file size stays 0 too, so resolve() finds nothing through a view; contains() and
    // at() are what work on it.
    m_imageSize = size;
    m_loadedSize = size;
    m_loaded = true;
    m_inPlace = true;
}

// Only logs. The caller still has to return failure and reset the fields already filled in.
void File::refuse(const char* reason, std::uint32_t value) const
{
    os::Printer::logf(3, "Scene database refused: %s (0x%08x)", reason, value);
}

bool File::readHeader(const std::uint8_t* header, std::uint32_t available)
{
    m_headerSize = load32(header + 8);
    // The lower bound guarantees the fields up to byte 35, which are read below without a further
    // test; the upper bound keeps the header inside the scratch buffer load() copies it from.
    if (m_headerSize < MinHeaderSize || m_headerSize > ScratchHeaderSize || m_headerSize > available) {
        refuse("header size out of range", m_headerSize);
        return false;
    }
    m_fileSize = load32(header + 12);
    m_entryCount = load32(header + 16);
    m_base = load32(header + 20);
    // Stored as positions, so the base is taken off to get file offsets. A value below the base
    // wraps to a huge number, which checkLayout() then refuses because it does not match the end
    // of the offset table.
    m_stringStart = load32(header + 28) - m_base;
    m_stringEnd = load32(header + 32) - m_base;
    m_namePosition = headerField(header, m_headerSize, 36);
    m_tailSize = headerField(header, m_headerSize, 40);
    return true;
}

// The sections must follow one another inside the file and the source must hold
// the whole file; everything later relies on these sums.
bool File::checkLayout(std::uint32_t sourceSize, bool extract)
{
    // Summed in 64 bits, so a huge entry count cannot wrap round to a plausible end. Once the
    // sections are known to fit the file size, 4 * m_entryCount fits in 32 bits as well.
    const std::uint64_t offsetTableEnd = m_headerSize + 4ull * m_entryCount;
    if (m_stringStart != offsetTableEnd || m_stringEnd < m_stringStart) {
        refuse("string table does not follow the offset table", m_stringStart);
        return false;
    }
    const std::uint64_t stringBytes = m_stringEnd - m_stringStart;
    if (offsetTableEnd + stringBytes + m_tailSize > m_fileSize) {
        refuse("sections exceed the file size", m_fileSize);
        return false;
    }
    if (sourceSize < m_fileSize) {
        refuse("file shorter than its header says", sourceSize);
        return false;
    }
    m_extracted = extract && stringBytes > 0;
    m_offsetTableEnd = static_cast<std::uint32_t>(offsetTableEnd);
    // Example: a 36-byte header and 3 entries end the offset table at 48, strings run to 80, the
    // file has 200 bytes and a tail of 40. The loaded size is 160. With extraction the side end is
    // 80, otherwise 48, and load() leaves out of the image whatever lies between the header and
    // that end.
    m_sideEnd = m_extracted ? m_stringEnd : m_offsetTableEnd;
    m_loadedSize = m_fileSize - m_tailSize;
    return true;
}

// Runs before the image exists, so it reads through readAt at plain file offsets; load() passes a
// reader, init() a bounds-checked copy. False refuses the whole file, while true may still mean
// that no shared file was linked.
template <class ReadAt>
bool File::linkSharedFile(ReadAt readAt, ISharedFileSource* sharedFiles)
{
    // Only a file with base 0 looks for a shared file. A linked one must have bit 31 in its base,
    // so it has no shared file of its own and links are one level deep.
    if (m_base != 0)
        return true;
    std::uint8_t word[4];
    if (static_cast<std::uint64_t>(m_namePosition) + 4 > m_loadedSize || !readAt(m_namePosition, word, 4)) {
        refuse("shared-file name record outside the file", m_namePosition);
        return false;
    }
    const std::int32_t length = static_cast<std::int32_t>(load32(word));
    if (length <= 1)
        return true;
    // The name is stored padded to 4 bytes: length 5 reads 8. The largest accepted length, 256, is
    // already a multiple of 4, so the padded read still fits the name buffer.
    const std::uint32_t padded = (static_cast<std::uint32_t>(length) + 3) & ~3u;
    if (static_cast<std::uint32_t>(length) > MaxSharedNameSize ||
        static_cast<std::uint64_t>(m_namePosition) + 4 + padded > m_loadedSize) {
        refuse("shared-file name too long", static_cast<std::uint32_t>(length));
        return false;
    }
    char name[MaxSharedNameSize];
    if (!readAt(m_namePosition + 4, name, padded)) {
        refuse("short read of the shared-file name", m_namePosition);
        return false;
    }
    // The length counts the terminator, so a zero has to appear within it; the padding after it
    // does not count.
    if (!std::memchr(name, 0, static_cast<std::size_t>(length))) {
        refuse("shared-file name not terminated", static_cast<std::uint32_t>(length));
        return false;
    }
    // A refused or missing shared file is "not found": loading goes on, and any
    // position into it then refuses this file.
    if (!io::isContainedName(name)) {
        os::Printer::logf(3, "Shared scene database name refused: %s", name);
        return true;
    }
    if (!sharedFiles)
        return true;
    const File* shared = nullptr;
    boost::intrusive_ptr<IReferenceCounted> owner = sharedFiles->getSharedFile(name, shared);
    if (!owner || !shared || !shared->isLoaded())
        return true;
    if (!(shared->getBase() & SharedBase)) {
        os::Printer::logf(3, "Scene database %s is not a shared file", name);
        return true;
    }
    // The counted owner has to be kept together with the plain pointer, which is valid only as
    // long as the owner is held.
    m_sharedOwner = owner;
    m_sharedFile = shared;
    return true;
}

// The reader has to stand at position 0 on entry, since the header is read without a seek. The
// lock is held throughout, so the class-wide values saved further down cannot be changed by
// another load before they are restored.
std::uint32_t File::load(FileReader& reader, ISharedFileSource* sharedFiles)
{
    LoaderGuard guard(loaderLock());
    reset();
    const std::uint32_t sourceSize = reader.getSize();
    std::uint8_t scratch[ScratchHeaderSize];
    const std::uint32_t got = reader.read(scratch, ScratchHeaderSize);
    if (got >= 4 && !hasMagic(scratch))
        return 1;
    if (got < ScratchHeaderSize) {
        if (got >= 4)
            refuse("short read of the header", got);
        return 1;
    }
    const bool extract = ExtractStringTable;
    if (!readHeader(scratch, ScratchHeaderSize) || !checkLayout(sourceSize, extract)) {
        reset();
        return 1;
    }
    auto readAt = [&reader](std::uint32_t position, void* buffer, std::uint32_t size) {
        return reader.seek(position) && reader.read(buffer, size) == size;
    };
    if (!linkSharedFile(readAt, sharedFiles)) {
        reset();
        return 1;
    }

    const std::uint32_t stringBytes = m_extracted ? m_stringEnd - m_stringStart : 0;
    // In the example of checkLayout() with extraction, 80 - 36 = 44 bytes are removed and the
    // image takes 160 - 44 = 116. Without extraction only the 12 bytes of the offset table go, and
    // the image takes 148.
    m_removed = m_sideEnd - m_headerSize;
    m_imageSize = m_loadedSize - m_removed;
    m_sideTableSize = 4 * m_entryCount + stringBytes;
    // Needed because the scratch read may have gone past a header shorter than 44 bytes, and
    // reading the shared-file name moves the reader as well.
    if (!reader.seek(m_headerSize)) {
        refuse("cannot seek to the offset table", m_headerSize);
        reset();
        return 1;
    }
    m_offsetTable.reset(new std::uint8_t[4ull * m_entryCount + 1]);
    if (stringBytes)
        m_stringTable.reset(new std::uint8_t[stringBytes]);
    m_ownedImage.reset(new std::uint8_t[m_imageSize]);
    m_image = m_ownedImage.get();
    std::memcpy(m_image, scratch, m_headerSize);
    const std::uint32_t bodyBytes = m_imageSize - m_headerSize;
    // The three reads follow one another in file order without seeks, so their order must not
    // change. When the string table is not extracted, it is simply the first part of the body
    // read.
    if (reader.read(m_offsetTable.get(), 4 * m_entryCount) != 4 * m_entryCount ||
        (stringBytes && reader.read(m_stringTable.get(), stringBytes) != stringBytes) ||
        reader.read(m_image + m_headerSize, bodyBytes) != bodyBytes) {
        refuse("short read", m_fileSize);
        reset();
        return 1;
    }

    // Saved after the shared file was linked, because getting that file may have registered it.
    // Restoring then undoes only what relocate() wrote for this file.
    const std::uint32_t slot = m_base >> 31;
    const std::uint32_t savedHeader = SizeOfHeader;
    const std::uint8_t* savedImage = ExternalFilePtr[slot];
    const std::uint32_t savedOffsetEnd = ExternalFileOffsetTableSize[slot];
    const std::uint32_t savedStringEnd = ExternalFileStringTableSize[slot];
    m_loaded = relocate() == 0;
    // Both buffers can go now: the strings in use were interned by checkEntries(), and
    // m_stringIndex points at the interned text, not into the table.
    m_offsetTable.reset();
    m_stringTable.reset();
    if (!m_loaded) {
        // A refused file leaves no trace in the class-wide values.
        SizeOfHeader = savedHeader;
        ExternalFilePtr[slot] = savedImage;
        ExternalFileOffsetTableSize[slot] = savedOffsetEnd;
        ExternalFileStringTableSize[slot] = savedStringEnd;
        reset();
        return 1;
    }
    return 0;
}

bool File::init(std::uint8_t* bytes, std::uint32_t size, ISharedFileSource* sharedFiles)
{
    LoaderGuard guard(loaderLock());
    reset();
    if (!bytes || size < 4 || reinterpret_cast<std::uintptr_t>(bytes) % 4 != 0)
        return false;
    if (!hasMagic(bytes)) {
        m_image = bytes;
        m_imageSize = size;
        relocate();
        reset();
        return false;
    }
    if (size < ScratchHeaderSize) {
        refuse("short header", size);
        return false;
    }
    if (!readHeader(bytes, size) || !checkLayout(size, false)) {
        reset();
        return false;
    }
    // Fails on a range beyond the given bytes instead of copying part of it, just as the reader's
    // version fails on a short read.
    auto readAt = [bytes, size](std::uint32_t position, void* buffer, std::uint32_t count) {
        if (static_cast<std::uint64_t>(position) + count > size)
            return false;
        std::memcpy(buffer, bytes + position, count);
        return true;
    };
    if (!linkSharedFile(readAt, sharedFiles)) {
        reset();
        return false;
    }
    // The whole file stays as it lies: positions map straight onto the bytes.
    m_image = bytes;
    m_inPlace = true;
    // With the side end at the end of the offset table and nothing removed, an offset beyond the
    // table is also its image offset, and offsets inside the table still resolve to null. No
    // string is interned, since the extracted range is empty.
    m_sideEnd = m_offsetTableEnd;
    m_removed = 0;
    m_imageSize = m_loadedSize;
    // Has to be called here: without m_offsetTable, relocate() marks the image and returns without
    // looking at any entry. Doing it first also leaves the flags word unwritten when an entry is
    // bad.
    if (!checkEntries(bytes + m_headerSize)) {
        reset();
        return false;
    }
    m_loaded = relocate() == 0;
    if (!m_loaded)
        reset();
    return m_loaded;
}

std::uint16_t File::getFlags() const
{
    return m_image && m_imageSize >= 8 ? static_cast<std::uint16_t>(m_image[6] | m_image[7] << 8) : 0;
}

std::int32_t File::relocate()
{
    LoaderGuard guard(loaderLock());
    if (!m_image || m_imageSize < 4)
        return -1;
    // The offset table is held only while load() runs, so this tells a load from a call on an
    // image adopted in place.
    const bool withTable = m_offsetTable != nullptr;
    if (withTable)
        m_sideTableSize = 4 * m_entryCount + (m_stringTable && m_extracted ? m_stringEnd - m_stringStart : 0);
    if (m_imageSize >= 24)
        ExternalFilePtr[load32(m_image + 20) >> 31] = m_image;
    if (!hasMagic(m_image))
        return -1;
    if (getFlags() & RelocatedFlag)
        return 0;
    // The flags are a little-endian word at bytes 6 and 7, so 0x8000 becomes 0x80 in the upper
    // byte.
    m_image[7] |= RelocatedFlag >> 8;
    if (!withTable)
        return 0;

    SizeOfHeader = m_headerSize;
    registerInSlot();
    return checkEntries(m_offsetTable.get()) ? 0 : -1;
}

void File::registerInSlot() const
{
    LoaderGuard guard(loaderLock());
    // Base 0 gives slot 0 and base 0x80000000 gives slot 1, so a file and its shared file do not
    // overwrite each other's slot. SizeOfHeader has no slot and holds whichever file registered
    // last.
    const std::uint32_t slot = m_base >> 31;
    SizeOfHeader = m_headerSize;
    ExternalFilePtr[slot] = m_image;
    ExternalFileOffsetTableSize[slot] = m_offsetTableEnd;
    ExternalFileStringTableSize[slot] = m_extracted ? m_stringEnd : m_offsetTableEnd;
}

// Every entry designates an aligned 32-bit field in the header or the image of
// this file or of its shared file. The values of this file's fields (all but
// entry 0's) must resolve inside their target image; fields in the shared file
// were checked when that file was loaded.
bool File::checkEntries(const std::uint8_t* entries)
{
    // Positions already interned during this pass, so several fields naming one string add a
    // single entry to m_stringIndex.
    std::unordered_map<std::uint32_t, std::size_t> interned;
    for (std::uint32_t i = 0; i < m_entryCount; ++i) {
        const std::uint32_t position = load32(entries + 4ull * i);
        const File* target = nullptr;
        std::uint32_t local = 0;
        if (!checkTarget(position, target, local)) {
            refuse("offset-table entry outside the file", position);
            return false;
        }
        const std::uint8_t* field = target->resolveLocal(local, 4);
        // Alignment is measured from the start of the image, not of the file, because removing the
        // side tables can shift the body by an amount that is not a multiple of 4.
        if (!field || (field - target->m_image) % 4 != 0) {
            refuse("offset-table entry is not an aligned field of the image", position);
            return false;
        }
        if (i == 0) {
            m_entry0Slot = field;
            continue;
        }
        if (target != this)
            continue;
        const std::uint32_t value = load32(field);
        const File* valueFile = nullptr;
        std::uint32_t valueLocal = 0;
        if (!checkTarget(value, valueFile, valueLocal)) {
            refuse("position outside the file", value);
            return false;
        }
        const bool valid = valueFile == this ? checkLocalValue(valueLocal, interned)
                                             : valueFile->checkForeignValue(valueLocal);
        if (!valid) {
            refuse("position outside its image or a bad string", value);
            return false;
        }
    }
    // Strings were appended in the order of the fields, but stringLocal() searches by halving.
    // Until this sort it must not be used for extracted strings of this file, which is why
    // checkLocalValue() consults the map instead.
    std::sort(m_stringIndex.begin(), m_stringIndex.end());
    return true;
}

// Splits a stored position into a file and an offset in it. The subtraction wraps for positions
// below the base: with base 0 and 200 bytes, 0x80000030 is too large for this file and becomes
// offset 0x30 of the shared one, while inside a file of base 0x80000000 it is that file's own
// 0x30. The end itself is accepted, so the caller still has to pass the result to resolveLocal()
// or stringLocal().
bool File::checkTarget(std::uint32_t position, const File*& target, std::uint32_t& local) const
{
    const std::uint32_t relative = position - m_base;
    if (relative <= m_fileSize) {
        target = this;
        local = relative;
        return true;
    }
    if (!(position & SharedBase) || !m_sharedFile)
        return false;
    target = m_sharedFile;
    local = position & ~SharedBase;
    return local <= m_sharedFile->m_fileSize;
}

bool File::checkLocalValue(std::uint32_t local, std::unordered_map<std::uint32_t, std::size_t>& interned)
{
    // Empty unless the string table was extracted, because the two ends are then equal.
    if (local >= m_offsetTableEnd && local < m_sideEnd) {
        if (interned.count(local))
            return true;
        if (!internString(local))
            return false;
        interned.emplace(local, m_stringIndex.size() - 1);
        return true;
    }
    return checkForeignValue(local);
}

// What a value must satisfy in a file already loaded: inside the header or the
// image, and a well-formed string where it lies in the string table.
bool File::checkForeignValue(std::uint32_t local) const
{
    if (local < m_headerSize)
        return true;
    if (local < m_offsetTableEnd)
        return false;
    // The raw table is gone once a file is loaded, so only a string that one of that file's own
    // listed fields designated can be found; any other position in the table is refused.
    if (local < m_sideEnd)
        return stringLocal(local) != nullptr;
    if (local < m_stringEnd)
        return checkInImageString(local);
    // Size 0 also lets a position at the very end of the image pass.
    return resolveLocal(local, 0) != nullptr;
}

// A string kept in the image: its length word and terminator lie inside the
// string table.
bool File::checkInImageString(std::uint32_t local) const
{
    // The length word sits in the 4 bytes before the characters, so the first possible string
    // starts 4 bytes into the table; any earlier and the word would overlap the offset table.
    if (local < m_offsetTableEnd + 4)
        return false;
    const std::uint8_t* characters = resolveLocal(local, 0);
    if (!characters)
        return false;
    const std::uint32_t length = load32(characters - 4);
    // The length leaves out the terminator. With a table from 48 to 80, a string at 52 of length 5
    // has its length word at 48 and its zero at 57; the strict comparison keeps that zero inside
    // the table.
    return static_cast<std::uint64_t>(local) + length < m_stringEnd && characters[length] == 0;
}

// A string of the extracted table becomes an interned copy, looked up by its
// position from then on.
bool File::internString(std::uint32_t local)
{
    const std::uint32_t at = local - m_offsetTableEnd;
    const std::uint32_t tableSize = m_stringEnd - m_stringStart;
    if (at < 4 || !m_stringTable)
        return false;
    const std::uint32_t length = load32(m_stringTable.get() + at - 4);
    // Must come before the allocation: a length below the table size also means that length + 1
    // cannot wrap.
    if (static_cast<std::uint64_t>(at) + length >= tableSize || m_stringTable[at + length] != 0)
        return false;
    void* copy = core::allocProcessBuffer(length + 1);
    std::string fallback;
    char* text = static_cast<char*>(copy);
    // When no process buffer is to be had, a local string of the same size takes its place, so the
    // load goes on.
    if (!text) {
        fallback.assign(length + 1, '\0');
        text = &fallback[0];
    }
    std::memcpy(text, m_stringTable.get() + at, length);
    text[length] = 0;
    core::SSharedString interned = core::SSharedString::acquire(text, true);
    core::releaseProcessBuffer(copy);
    if (!interned)
        return false;
    // The pointer is taken before the handle moves into m_sharedStrings, which keeps the text
    // alive; the index itself owns nothing.
    m_stringIndex.emplace_back(local, interned.c_str());
    m_sharedStrings.push_back(std::move(interned));
    return true;
}

// Maps a file offset to an image address. With a 36-byte header, side end 80 and 44 bytes removed,
// offset 40 gives null and offset 80 becomes image offset 36, directly behind the header.
const std::uint8_t* File::resolveLocal(std::uint32_t local, std::uint32_t size) const
{
    std::uint32_t offset;
    if (local < m_headerSize)
        offset = local;
    else if (local < m_sideEnd)
        return nullptr;
    else
        offset = local - m_removed;
    // Written as a subtraction so that a large size cannot wrap. Size 0 at the end of the image
    // yields the address one past its last byte.
    if (offset > m_imageSize || size > m_imageSize - offset)
        return nullptr;
    return m_image + offset;
}

const char* File::stringLocal(std::uint32_t local) const
{
    if (local >= m_offsetTableEnd && local < m_sideEnd) {
        auto found = std::lower_bound(m_stringIndex.begin(), m_stringIndex.end(), local,
                                      [](const std::pair<std::uint32_t, const char*>& entry, std::uint32_t key) {
                                          return entry.first < key;
                                      });
        // Only the exact start of an interned string matches; a position in the middle of one
        // gives null.
        return found != m_stringIndex.end() && found->first == local ? found->second : nullptr;
    }
    const std::uint8_t* characters = resolveLocal(local, 1);
    if (!characters)
        return nullptr;
    // The search for the terminator stops at the end of the image, so text that runs to it without
    // a zero gives null instead of a read beyond it.
    const std::size_t room = static_cast<std::size_t>(m_image + m_imageSize - characters);
    return std::memchr(characters, 0, room) ? reinterpret_cast<const char*>(characters) : nullptr;
}

const std::uint8_t* File::resolve(std::uint32_t value, std::uint32_t size, const File** owner) const
{
    if (!m_image || value == 0)
        return nullptr;
    const File* target = nullptr;
    std::uint32_t local = 0;
    if (!checkTarget(value, target, local))
        return nullptr;
    const std::uint8_t* address = target->resolveLocal(local, size);
    // Written only when a target file was found. On the earlier null returns the caller's variable
    // keeps its value, so it should be set to null beforehand, as getRoot() does.
    if (owner)
        *owner = address ? target : nullptr;
    return address;
}

// The text belongs to the file it was found in, as an interned copy or as part of its image, and
// must not be used after that file is reset or destroyed.
const char* File::resolveString(std::uint32_t value) const
{
    if (!m_image || value == 0)
        return nullptr;
    const File* target = nullptr;
    std::uint32_t local = 0;
    if (!checkTarget(value, target, local))
        return nullptr;
    return target->stringLocal(local);
}

SRecord File::getRoot() const
{
    if (!m_loaded || m_imageSize < 36)
        return SRecord();
    const File* owner = nullptr;
    // Size 0 checks only where the root starts, not how long it is. The record gets the file the
    // address lies in, which is the shared file when the position points there.
    const std::uint8_t* root = resolve(load32(m_image + 32), 0, &owner);
    return SRecord(owner, root);
}

} // namespace res
} // namespace zanith
