#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "resources/Stream.h"

namespace brum {
class FileStream;
}
namespace zanith {
namespace io {
class IReadFile;
}
} // namespace zanith

// The game's stream over a data file, wherever it lies: a member of one of the
// numbered archives "data_1" to "data_6" (found through the engine's file
// system), a member of an outer container, a file of the framework, or a
// decompressed copy in memory that every stream open on the same compressed
// file shares.
//
// Data files are stored under names made from their paths: data/a.tga is
// kept as "data/<checksum>.sobfs" (plain) or "data/<checksum>.obfs"
// (compressed), and the file's extension chooses the archive.
//
// Opens and closes of all streams are serialised by one lock; a stream is
// used by one thread at a time. Every failed open logs "ERROR: OpenYOX:
// Failed to open file %s -- %s" once. Until the application has its engine
// device, every open fails.
class FileStream : public Stream
{
public:
    // Open modes. Anything with kWrite truncates or creates the file.
    static constexpr std::int32_t kRead = 1;
    static constexpr std::int32_t kWrite = 2;
    // Paths of this many bytes or more never open.
    static constexpr std::size_t kMaxPathLength = 255;

    FileStream();
    FileStream(const char* path, std::int32_t mode);
    ~FileStream() override;

    // displayName, when given, is the file's real data path: it chooses the
    // archives by its extension and is the second field of the failure line.
    bool Open(const char* path, std::int32_t mode, const char* displayName = nullptr);
    // The path as a member of the named archive, with no stored name.
    bool OpenFromZip(const char* path, const char* archiveName);
    // Back to closed; the open flag keeps its value.
    void Close() override;

    std::int32_t Read(void* buffer, std::int32_t count) override;
    // 0 on archive members and in-memory copies.
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    // Origins 0 start, 1 position, 2 end (size + offset); in memory and on
    // archive members the position stays within [0, size].
    void Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() override;
    std::int32_t GetSize() override;

    bool IsArchiveMember() const { return m_isArchiveMember; }
    bool IsInMemory() const { return m_isInMemory; }

    // Whether the file opens for reading (nothing is created).
    static bool Exists(const char* path);
    static bool CanOpenForRead(const char* path);
    // The whole file in a CustomAlloc block the caller owns (release it with
    // FreeLoadedFile), and its size; null and 0 when it does not open.
    static void* LoadFile(const char* path, std::int32_t* outSize);
    static void FreeLoadedFile(void* block);
    // Deletes a file of the framework's folders; false for a name that would
    // leave its folder.
    static bool Remove(const char* path);

    // The plain stored name of a path into buffer (cut to capacity); answers
    // buffer.
    static char* GetObfuscatedName(const char* path, char* buffer, std::size_t capacity);
    // The archive that holds stored files of an extension (without its dot).
    static const char* GetArchiveName(const char* extension);
    // The archive that holds the compressed stored name of a data path, by
    // the file's real path (may be null).
    static const char* GetCompressedArchiveName(const char* displayName);
    static std::uint32_t PathChecksum(const void* bytes, std::uint32_t length);

private:
    bool OpenYOX(const char* path, const char* displayName, std::uint32_t flags);
    bool OpenDirect(const char* path, std::uint32_t flags);
    // Takes the member's content as this stream's in-memory copy, shared by key.
    bool TakeDecompressed(std::uint32_t key);
    void ReleaseSources();

    std::unique_ptr<brum::FileStream> m_file;
    boost::intrusive_ptr<zanith::io::IReadFile> m_member;
    bool m_isArchiveMember = false;
    std::uint32_t m_key = 0;
    bool m_isInMemory = false;
    std::uint8_t* m_data = nullptr;
    std::int32_t m_size = 0;
    std::int32_t m_position = 0;
    bool m_handedOver = false;
};
