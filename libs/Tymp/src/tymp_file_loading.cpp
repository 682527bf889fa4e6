/*
 * Turns a file name into an engine data source in one of three ways: streaming from the file,
 * reading the whole file into memory first, or loading and then converting to raw data. The
 * overloads that take a group name look up its index and forward to the overload that takes an
 * index. The extension variants derive the decoder type from the name and then join the same
 * paths. A missing name, an unknown extension or a failed read ends in a default-constructed
 * DataHandle.
 */
#include "tymp_engine.h"

#include "tymp_file_interface.h"
#include "tymp_file_system_interface.h"
#include "tymp_memory.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace tymp {
namespace {
constexpr std::int32_t kReadMode = 6;
constexpr std::int32_t kChunkSize = 65536;
constexpr std::int32_t kStreamMemory = 0;
constexpr std::int32_t kStreamFile = 1;

std::int32_t GroupIndex(const char* group)
{
    return TympEngine::GetTympEngine()->GetGroupIndex(group);
}

// Decoder type from the text after the last dot, or -1.
std::int32_t DecoderTypeFromExtension(const char* fileName)
{
    if (!fileName)
        return -1;
    // Only the text after the last dot counts: "a.b.ogg" is looked up as "ogg" and gives 2, while
    // "music.d/theme" is looked up as "d/theme" and gives -1.
    const char* dot = std::strrchr(fileName, '.');
    if (!dot)
        return -1;
    const char* extension = dot + 1;
    static const struct {
        const char* extension;
        std::int32_t type;
    } kTypes[] = {{"wav", 1}, {"ogg", 2}, {"mpc", 3}, {"vud", 4}, {"tmn", 4}};
    for (const auto& entry : kTypes)
        if (strcasecmp(extension, entry.extension) == 0)
            return entry.type;
    return -1;
}
}

DataHandle LoadDataSourceFromFile(const char* fileName, std::int32_t decoderType, std::int32_t group)
{
    if (!fileName)
        return DataHandle();
    // The same pointer parameter carries a file name here and a MemoryBufferParams in the RAM
    // loader, so the stream constant must match what the pointer refers to.
    return TympEngine::GetTympEngine()->LoadDataSource(kStreamFile, const_cast<char*>(fileName), decoderType,
                                                       nullptr, group);
}

DataHandle LoadDataSourceFromFile(const char* fileName, std::int32_t decoderType, const char* group)
{
    return LoadDataSourceFromFile(fileName, decoderType, GroupIndex(group));
}

DataHandle LoadDataSourceFromFileToRAM(const char* fileName, std::int32_t decoderType, std::int32_t group)
{
    TympEngine* engine = TympEngine::GetTympEngine();
    FileSystemInterface* files = FileSystemInterface::GetInstance();
    if (!files || !fileName)
        return DataHandle();
    FileInterface* file = files->OpenFile(fileName, kReadMode);
    if (!file)
        return DataHandle();
    // A memory buffer holds a 32-bit size: anything the position cannot state
    // as a positive 32-bit number is refused.
    long size = -1;
    if (file->Seek(0, TYMP_SEEK_END) == 0)
        size = file->Tell();
    // The size was measured by moving to the end, so the position must go back to the start or the
    // first read would find nothing.
    if (size <= 0 || size > INT32_MAX || file->Seek(0, TYMP_SEEK_SET) != 0) {
        files->CloseFile(file);
        return DataHandle();
    }
    auto* block = static_cast<unsigned char*>(TYMP_ALLOC(static_cast<std::size_t>(size), "LoadDataSourceFromFileToRAM"));
    if (!block) {
        files->CloseFile(file);
        return DataHandle();
    }
    std::int32_t total = static_cast<std::int32_t>(size);
    std::int32_t filled = 0;
    // Short reads are accepted and the next pass asks for the rest. For 150000 bytes the requests
    // are 65536, 65536 and 18928 when each is met in full, then 0, and a result below 1 ends the
    // loop.
    for (;;) {
        std::int32_t missing = total - filled;
        std::int32_t ask = missing < kChunkSize ? missing : kChunkSize;
        std::int32_t got = file->Read(block + filled, 1, ask);
        if (got < 1)
            break;
        filled += got;
    }
    files->CloseFile(file);
    // A file that delivers less than its size would leave part of the block
    // unwritten, to be played as sound.
    if (filled != total) {
        std::fprintf(stderr, "LoadDataSourceFromFileToRAM: %s gave %d of %d bytes\n", fileName, filled, total);
        TympFree(block);
        return DataHandle();
    }
    MemoryBufferParams params;
    params.data = block;
    params.size = total;
    // The block is handed over instead of duplicated, so this function no longer frees it from
    // here on.
    params.copy = false;
    params.takeOwnership = true;
    return engine->LoadDataSource(kStreamMemory, &params, decoderType, nullptr, group);
}

DataHandle LoadDataSourceFromFileToRAM(const char* fileName, std::int32_t decoderType, const char* group)
{
    return LoadDataSourceFromFileToRAM(fileName, decoderType, GroupIndex(group));
}

DataHandle LoadDataSourceFromFileAndDecode(const char* fileName, std::int32_t decoderType, std::int32_t group)
{
    DataHandle encoded = LoadDataSourceFromFile(fileName, decoderType, group);
    return TympEngine::GetTympEngine()->ConvertToRawSource(encoded);
}

DataHandle LoadDataSourceFromFileAndDecode(const char* fileName, std::int32_t decoderType, const char* group)
{
    return LoadDataSourceFromFileAndDecode(fileName, decoderType, GroupIndex(group));
}

DataHandle LoadDataSourceFromFileWithFlags(const char* fileName, std::int32_t decoderType, std::int32_t flags,
                                           std::int32_t group)
{
    // The asynchronous bit is tested first and outranks the others; only the low 16 bits travel
    // on, so 0x10002 becomes an asynchronous load with flags 2.
    if (flags & 0x10000) {
        if (!fileName)
            return DataHandle();
        return TympEngine::GetTympEngine()->LoadDataSourceAsync(kStreamFile, const_cast<char*>(fileName), decoderType,
                                                                nullptr, group, flags & 0xFFFF);
    }
    // Bit 0 is tested as a bit, but 2 is compared as a whole value: 3 loads to RAM, 2 decodes, and
    // 6 falls through to streaming.
    if (flags & 1)
        return LoadDataSourceFromFileToRAM(fileName, decoderType, group);
    if (flags == 2)
        return LoadDataSourceFromFileAndDecode(fileName, decoderType, group);
    return LoadDataSourceFromFile(fileName, decoderType, group);
}

DataHandle LoadDataSourceFromFileWithFlags(const char* fileName, std::int32_t decoderType, std::int32_t flags,
                                           const char* group)
{
    return LoadDataSourceFromFileWithFlags(fileName, decoderType, flags, GroupIndex(group));
}

DataHandle LoadDataSourceFromFileByExtension(const char* fileName, std::int32_t group)
{
    std::int32_t type = DecoderTypeFromExtension(fileName);
    return type < 0 ? DataHandle() : LoadDataSourceFromFile(fileName, type, group);
}

DataHandle LoadDataSourceFromFileByExtension(const char* fileName, const char* group)
{
    return LoadDataSourceFromFileByExtension(fileName, GroupIndex(group));
}

// Here the group comes before the flags, the reverse of LoadDataSourceFromFileWithFlags. Both are
// 32-bit integers, so swapped arguments compile without complaint.
DataHandle LoadDataSourceFromFileByExtensionWithFlags(const char* fileName, std::int32_t group, std::int32_t flags)
{
    std::int32_t type = DecoderTypeFromExtension(fileName);
    return type < 0 ? DataHandle() : LoadDataSourceFromFileWithFlags(fileName, type, flags, group);
}

DataHandle LoadDataSourceFromFileByExtensionWithFlags(const char* fileName, const char* group, std::int32_t flags)
{
    return LoadDataSourceFromFileByExtensionWithFlags(fileName, GroupIndex(group), flags);
}
}
