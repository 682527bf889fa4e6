#include "render/LoadedRecordWrites.h"

#include <cstring>

#include "zanith/res/File.h"

namespace {

// The image bytes of the record's own file at address, size bytes long, as
// writable memory: the image is the file's own allocation (or the bytes it
// adopted, which stay writable), so only the address is checked here.
std::uint8_t* OwnImageBytes(const zanith::res::SRecord& record, const void* address, std::uint32_t size)
{
    const zanith::res::File* file = record.getFile();
    if (!record || !file || !address || !file->contains(address, size))
        return nullptr;
    const std::uint8_t* image = file->getImage();
    const std::uint8_t* at = static_cast<const std::uint8_t*>(address);
    return const_cast<std::uint8_t*>(image) + (at - image);
}

} // namespace

bool WriteRecordU32(const zanith::res::SRecord& record, std::uint32_t offset, std::uint32_t value)
{
    if (!record || offset > 0xFFFFFFFFu - 4)
        return false;
    std::uint8_t* bytes = OwnImageBytes(record, record.getData() + offset, 4);
    if (!bytes)
        return false;
    const std::uint8_t little[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                    static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    std::memcpy(bytes, little, 4);
    return true;
}

bool LowerCaseRecordString(const zanith::res::SRecord& record, std::uint32_t offset)
{
    const char* text = record.string(offset);
    if (!text)
        return false;
    // string() found the terminator inside the image it resolved into.
    const std::size_t length = std::strlen(text);
    if (length >= 0xFFFFFFFFu)
        return false;
    std::uint8_t* bytes = OwnImageBytes(record, text, static_cast<std::uint32_t>(length + 1));
    if (!bytes)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = static_cast<std::uint8_t>(bytes[i] - 'A' + 'a');
    return true;
}
