#pragma once

#include "zanith/core/SSharedString.h"

#include <cstdint>

namespace zanith {
namespace io {
class IAttributes;
class IReadFile;
class IWriteFile;
} // namespace io

namespace video {

// One vertex attribute input of a shader program.
struct SShaderVertexAttributeDef
{
    SShaderVertexAttributeDef() = default;
    SShaderVertexAttributeDef(const char* name, std::uint8_t type, std::uint8_t valueType, std::uint16_t arraySize,
                              std::uint16_t index = 0xFFFF, std::uint16_t parameterLink = 0xFFFF);
    SShaderVertexAttributeDef(const core::SSharedString& name, std::uint8_t type, std::uint8_t valueType,
                              std::uint16_t arraySize, std::uint16_t index = 0xFFFF,
                              std::uint16_t parameterLink = 0xFFFF);

    // A group named after the attribute with "Type", "ValueType", "ArraySize",
    // "Index" and "ParameterLink"; nothing without a name.
    void serializeAttributes(io::IAttributes* out) const;
    void deserializeAttributes(io::IAttributes* in);

    // The little-endian stream record: u32 name length, the name, Type,
    // ValueType, u16 ArraySize, u16 Index, u16 ParameterLink. read leaves the
    // definition unchanged and answers false on a short or implausible record.
    bool read(io::IReadFile* file);
    bool write(io::IWriteFile* file) const;

    core::SSharedString Name;
    std::uint8_t Type = 0xFF;
    std::uint8_t ValueType = 0xFF;
    std::uint16_t ArraySize = 0;
    std::uint16_t Index = 0xFFFF;
    std::uint16_t ParameterLink = 0xFFFF;
};

} // namespace video
} // namespace zanith
