/*
 * Converts the selector's name, thresholds and offsets to and from bytes. Both writers build the
 * whole output in memory with the put helpers and pass it to writeAll, which makes a single write
 * call and logs a failure. The reader goes field by field, each helper answering false on a short
 * read, and fills temporaries that replace the members only at the end. Only the record form
 * carries counts and can be read back here; the data form leaves the counts to whoever reads it.
 */
#include "zanith/scene/SLODSelectorData.h"

#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/os/Printer.h"

#include <cstring>
#include <limits>

namespace zanith {
namespace scene {

namespace {

void putBytes(std::vector<unsigned char>& out, const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Shifting the value rather than copying its memory gives the same bytes on any host: the 16-bit
// value 0x1234 is stored as 34 12. V should be unsigned.
template <class V>
void putLittleEndian(std::vector<unsigned char>& out, V value)
{
    for (std::size_t i = 0; i < sizeof(V); ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putFloats(std::vector<unsigned char>& out, const std::vector<float>& values)
{
    for (float v : values) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        putLittleEndian(out, bits);
    }
}

bool readBytes(io::IReadFile* file, void* buffer, std::uint32_t size)
{
    // A size of zero succeeds without touching the file, so an empty name is not taken for a short
    // read.
    return size == 0 || file->read(buffer, size) == static_cast<std::int32_t>(size);
}

template <class V>
bool readLittleEndian(io::IReadFile* file, V& value)
{
    unsigned char bytes[sizeof(V)];
    if (!readBytes(file, bytes, sizeof bytes))
        return false;
    // Each byte is widened to V before the shift, and the result is cut back to V because narrow
    // types are promoted to int. Bytes 34 12 give 0x34, then 0x1234. The caller's value is set
    // only after a full read.
    V v = 0;
    for (std::size_t i = 0; i < sizeof(V); ++i)
        v = static_cast<V>(v | static_cast<V>(bytes[i]) << (8 * i));
    value = v;
    return true;
}

bool readFloats(io::IReadFile* file, std::vector<float>& values)
{
    // The one-byte count bounds the allocation to 255 floats, whatever the file holds.
    std::uint8_t count = 0;
    if (!readLittleEndian(file, count))
        return false;
    values.assign(count, 0.0f);
    for (float& v : values) {
        std::uint32_t bits = 0;
        if (!readLittleEndian(file, bits))
            return false;
        std::memcpy(&v, &bits, sizeof v);
    }
    return true;
}

bool writeAll(io::IWriteFile* file, const std::vector<unsigned char>& bytes, const char* what)
{
    if (!file) {
        os::Printer::logf(3, "Cannot write the LOD selector %s: no file", what);
        return false;
    }
    if (file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != static_cast<std::int32_t>(bytes.size())) {
        os::Printer::logf(3, "Cannot write the LOD selector %s to %s", what, file->getFileName());
        return false;
    }
    return true;
}

} // namespace

bool SLODSelectorData::writeRecord(io::IWriteFile* file, std::uint32_t type) const
{
    // The fields are one and two bytes wide: a longer list or name would come
    // back cut short, so it is not written at all.
    if (thresholds.size() > std::numeric_limits<std::uint8_t>::max()
        || offsets.size() > std::numeric_limits<std::uint8_t>::max()
        || name.size() > std::numeric_limits<std::uint16_t>::max()) {
        os::Printer::logf(3, "Cannot write the LOD selector \"%s\": %lu thresholds, %lu offsets and a %lu-byte name "
                             "exceed the record's 255 values and 65535 bytes",
                          name.c_str(), thresholds.size(), offsets.size(), name.size());
        return false;
    }
    std::vector<unsigned char> bytes;
    // Type, name length, name, two count bytes, then four bytes per float: a 3-byte name with two
    // thresholds and one offset takes 4 + 2 + 3 + 2 + 12 = 23 bytes.
    bytes.reserve(4 + 2 + name.size() + 2 + 4 * (thresholds.size() + offsets.size()));
    putLittleEndian(bytes, type);
    putLittleEndian(bytes, static_cast<std::uint16_t>(name.size()));
    putBytes(bytes, name.data(), name.size());
    putLittleEndian(bytes, static_cast<std::uint8_t>(thresholds.size()));
    putFloats(bytes, thresholds);
    putLittleEndian(bytes, static_cast<std::uint8_t>(offsets.size()));
    putFloats(bytes, offsets);
    return writeAll(file, bytes, "record");
}

bool SLODSelectorData::readRecord(io::IReadFile* file)
{
    if (!file) {
        os::Printer::log("Cannot read a LOD selector record: no file", 3);
        return false;
    }
    std::uint32_t type = 0;
    std::uint16_t nameLength = 0;
    std::string newName;
    std::vector<float> newThresholds;
    std::vector<float> newOffsets;
    // The && chains keep the reads in field order and stop at the first short one. The type is
    // read only to step over it; the caller is not told its value.
    bool ok = readLittleEndian(file, type) && readLittleEndian(file, nameLength);
    if (ok) {
        newName.resize(nameLength);
        ok = readBytes(file, newName.data(), nameLength) && readFloats(file, newThresholds)
            && readFloats(file, newOffsets);
    }
    if (!ok) {
        os::Printer::logf(3, "Cannot read a LOD selector record from %s: the file ends inside it",
                          file->getFileName());
        return false;
    }
    // Nothing can fail from here on, so the three members change together or not at all. After a
    // failed read the file is not moved back to the record's start.
    name.swap(newName);
    thresholds.swap(newThresholds);
    offsets.swap(newOffsets);
    return true;
}

bool SLODSelectorData::writeData(io::IWriteFile* file) const
{
    std::vector<unsigned char> bytes;
    bytes.reserve(4 * (thresholds.size() + offsets.size()) + 4 + name.size() + 1);
    putFloats(bytes, thresholds);
    putFloats(bytes, offsets);
    // The length counts the terminating zero: "abc" stores 4, followed by four bytes.
    putLittleEndian(bytes, static_cast<std::uint32_t>(name.size() + 1));
    putBytes(bytes, name.c_str(), name.size() + 1);
    return writeAll(file, bytes, "data");
}

} // namespace scene
} // namespace zanith
