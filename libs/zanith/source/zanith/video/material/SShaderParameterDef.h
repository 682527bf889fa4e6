#pragma once

#include "zanith/core/SSharedString.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {
class IAttributes;
class IReadFile;
class IWriteFile;
} // namespace io

namespace video {

// The definition of one shader parameter: its interned name and where and what
// its value is. A definition is valid exactly when it has a Name; the default
// one is the invalid definition that failed lookups return.
struct SShaderParameterDef
{
    SShaderParameterDef() = default;
    SShaderParameterDef(const char* name, std::uint8_t type, std::uint8_t valueType, std::uint16_t arraySize,
                        std::uint32_t index = 0xFFFFFFFFu, std::uint8_t subID = 0xFF, std::uint16_t extra = 0xFFFF,
                        std::uint8_t flags = 0);
    SShaderParameterDef(const core::SSharedString& name, std::uint8_t type, std::uint8_t valueType,
                        std::uint16_t arraySize, std::uint32_t index = 0xFFFFFFFFu, std::uint8_t subID = 0xFF,
                        std::uint16_t extra = 0xFFFF, std::uint8_t flags = 0);

    bool isValid() const { return static_cast<bool>(Name); }
    const char* getName() const { return Name.c_str(); }

    // A group named after the parameter; nothing without a name. Only "Type",
    // "SubID" and "Extra" are read back.
    void serializeAttributes(io::IAttributes* out) const;
    void deserializeAttributes(io::IAttributes* in);

    // The little-endian stream record: u32 name length, the name, u32 Index,
    // Type, ValueType, SubID, Flags, u16 ArraySize, u16 Extra. read leaves the
    // definition unchanged and answers false on a short or implausible record.
    bool read(io::IReadFile* file);
    bool write(io::IWriteFile* file) const;

    core::SSharedString Name;
    std::uint32_t Index = 0xFFFFFFFFu;
    std::uint8_t Type = 0xFF;
    std::uint8_t ValueType = 0xFF;
    std::uint8_t SubID = 0xFF;
    std::uint8_t Flags = 0;
    std::uint16_t ArraySize = 0xFFFF;
    std::uint16_t Extra = 0xFFFF;
};

namespace detail {

// Reads a u32 length and that many name bytes, refusing lengths beyond the
// bytes the file has left or beyond a sane name size.
bool readStreamName(io::IReadFile* file, core::SSharedString& name);
bool writeStreamName(io::IWriteFile* file, const core::SSharedString& name);

} // namespace detail
} // namespace video
} // namespace zanith
