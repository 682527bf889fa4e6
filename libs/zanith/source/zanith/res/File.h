#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/SSharedString.h"
#include "zanith/res/SRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zanith {
namespace res {

class FileReader;
class ISharedFileSource;

// A scene-database container loaded as one image and read in place.
//
// The file holds a header, an offset table listing every 32-bit field that holds a
// position, a string table, the body (root record first) and a tail left on disk.
// The image is the header followed by the body (and by the string table unless it
// is extracted). Stored positions stay as they are in the image: loading checks
// every listed field, and the accessors (SRecord) resolve a position to an address
// when it is read, so nothing wider than the stored 32 bits is ever written back.
// A position with bit 31 set beyond this file's size lies in the file's own shared
// file, which the file keeps alive through its own counted link.
class File
{
public:
    static constexpr std::uint32_t ScratchHeaderSize = 44;
    static constexpr std::uint32_t MinHeaderSize = 36;
    static constexpr std::uint32_t MaxSharedNameSize = 256;
    static constexpr std::uint32_t SharedBase = 0x80000000u;
    static constexpr std::uint16_t RelocatedFlag = 0x8000;

    // Bookkeeping of the file handled last in each slot (bit 31 of the base). They
    // are kept up to date for whoever inspects them, but never decide where a
    // position points: each file resolves through its own fields.
    static std::uint32_t SizeOfHeader;
    static const std::uint8_t* ExternalFilePtr[2];
    static std::uint32_t ExternalFileOffsetTableSize[2];
    static std::uint32_t ExternalFileStringTableSize[2];
    // When set before a load, the string table is left out of the image and string
    // positions resolve to interned copies.
    static bool ExtractStringTable;

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Reads and checks a container: 0 when loaded, 1 when not. Wrong magic bytes are
    // refused silently; any other refusal logs one error line. A refused file keeps
    // nothing. The shared file the header names is asked of sharedFiles.
    std::uint32_t load(FileReader& reader, ISharedFileSource* sharedFiles);

    // Adopts the bytes of a whole container as the image without copying (they must
    // be 4-byte aligned and stay alive and writable: only the flags word is ever
    // written). The offset table is checked where it lies; nothing is rewritten.
    bool init(std::uint8_t* bytes, std::uint32_t size, ISharedFileSource* sharedFiles);

    // Marks the image relocated after checking the offset table held while loading:
    // 0 on success (at once when already marked or when there is no offset table),
    // -1 on wrong magic bytes or a bad entry.
    std::int32_t relocate();

    // Writes this file's numbers into the class-wide values of its slot, as loading
    // does; the manager calls it whenever it hands out a cached file.
    void registerInSlot() const;

    // The address `size` bytes at the stored position `value` cover, in this file or
    // its shared file; null for 0, outside the target image or in the string table
    // when it is extracted. owner receives the file the address lies in.
    const std::uint8_t* resolve(std::uint32_t value, std::uint32_t size, const File** owner = nullptr) const;
    // The zero-terminated text at a stored string position, or null.
    const char* resolveString(std::uint32_t value) const;
    // Whether size bytes at address lie inside this file's image.
    bool contains(const void* address, std::uint32_t size) const
    {
        const std::uint8_t* at = static_cast<const std::uint8_t*>(address);
        return m_image && at >= m_image && at <= m_image + m_imageSize &&
               size <= static_cast<std::uint32_t>(m_image + m_imageSize - at);
    }

    // Makes this file a bounds-only view of bytes that live elsewhere (key data
    // read from a streaming file), so that records inside them follow their
    // self-relative references without leaving them. Nothing is read or owned;
    // null bytes empty the view.
    void view(const std::uint8_t* bytes, std::uint32_t size);

    // The document root (header field 32); a null record when not loaded.
    SRecord getRoot() const;
    // The record at a byte of the image.
    SRecord at(std::uint32_t imageOffset) const { return SRecord(this, m_image ? m_image + imageOffset : nullptr); }

    bool isLoaded() const { return m_loaded; }
    bool isInPlace() const { return m_inPlace; }
    const std::uint8_t* getImage() const { return m_image; }
    std::uint32_t getImageSize() const { return m_imageSize; }
    std::uint32_t getFileSize() const { return m_fileSize; }
    std::uint32_t getLoadedSize() const { return m_loadedSize; }
    std::uint32_t getSideTableSize() const { return m_sideTableSize; }
    std::uint32_t getTailSize() const { return m_tailSize; }
    std::uint32_t getBase() const { return m_base; }
    std::uint32_t getHeaderSize() const { return m_headerSize; }
    std::uint32_t getEntryCount() const { return m_entryCount; }
    std::uint16_t getFlags() const;
    // Buffers that live only while loading.
    const std::uint8_t* getOffsetTable() const { return m_offsetTable.get(); }
    const std::uint8_t* getStringTable() const { return m_stringTable.get(); }
    // Interned strings, one per extracted string a listed field designates.
    const std::vector<core::SSharedString>& getSharedStrings() const { return m_sharedStrings; }
    const File* getSharedFile() const { return m_sharedFile; }
    // The field offset-table entry 0 designates (located, never converted).
    const std::uint8_t* getEntry0Slot() const { return m_entry0Slot; }

private:

    void reset();
    bool readHeader(const std::uint8_t* header, std::uint32_t available);
    bool checkLayout(std::uint32_t sourceSize, bool extract);
    template <class ReadAt>
    bool linkSharedFile(ReadAt readAt, ISharedFileSource* sharedFiles);
    bool checkEntries(const std::uint8_t* entries);
    bool checkTarget(std::uint32_t position, const File*& target, std::uint32_t& local) const;
    bool checkLocalValue(std::uint32_t local, std::unordered_map<std::uint32_t, std::size_t>& interned);
    bool checkForeignValue(std::uint32_t local) const;
    bool checkInImageString(std::uint32_t local) const;
    bool internString(std::uint32_t local);
    const std::uint8_t* resolveLocal(std::uint32_t local, std::uint32_t size) const;
    const char* stringLocal(std::uint32_t local) const;
    void refuse(const char* reason, std::uint32_t value = 0) const;

    std::uint8_t* m_image = nullptr;
    std::unique_ptr<std::uint8_t[]> m_ownedImage;
    bool m_loaded = false;
    bool m_inPlace = false;
    bool m_extracted = false;
    std::unique_ptr<std::uint8_t[]> m_offsetTable;
    std::unique_ptr<std::uint8_t[]> m_stringTable;
    std::uint32_t m_fileSize = 0;
    std::vector<core::SSharedString> m_sharedStrings;
    std::uint32_t m_loadedSize = 0;
    std::uint32_t m_sideTableSize = 0;
    std::uint32_t m_tailSize = 0;

    // Header values and the section ends, as file offsets.
    std::uint32_t m_headerSize = 0;
    std::uint32_t m_entryCount = 0;
    std::uint32_t m_base = 0;
    std::uint32_t m_stringStart = 0;
    std::uint32_t m_stringEnd = 0;
    std::uint32_t m_namePosition = 0;
    std::uint32_t m_offsetTableEnd = 0;
    // End of what is left out between header and body: the string table when it
    // is extracted, else the offset table (nothing for an image adopted in place).
    std::uint32_t m_sideEnd = 0;
    std::uint32_t m_removed = 0;
    std::uint32_t m_imageSize = 0;

    // Extracted strings by their position in this file, sorted.
    std::vector<std::pair<std::uint32_t, const char*>> m_stringIndex;
    const std::uint8_t* m_entry0Slot = nullptr;

    boost::intrusive_ptr<IReferenceCounted> m_sharedOwner;
    const File* m_sharedFile = nullptr;
};

} // namespace res
} // namespace zanith
