/*
 * Moves a vertex attribute definition between memory and either an attribute group or a binary
 * stream record. Both forms carry the type, value type, array size, index and parameter link, but
 * only the binary one restores the name; the attribute form uses the name to find its group. The
 * binary reader works on a separate definition and assigns it at the end, while the attribute
 * reader overwrites the fields one after another.
 */
#include "zanith/video/material/SShaderVertexAttributeDef.h"

#include "zanith/io/IAttributes.h"
#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/io/littleEndianFields.h"
#include "zanith/os/Printer.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/driverNames.h"

namespace zanith {
namespace video {

namespace {

using io::readField;
using io::writeField;

// Narrows an enum index to the stored byte and maps whatever does not fit to 0xFF, the unset mark.
// Without the upper bound an index of 300 would wrap to 44 and pass for a real code.
std::uint8_t enumOrNone(int index) { return index < 0 || index > 0xFE ? 0xFF : static_cast<std::uint8_t>(index); }

} // namespace

// Interns the name and leaves the fields to the other constructor.
SShaderVertexAttributeDef::SShaderVertexAttributeDef(const char* name, std::uint8_t type, std::uint8_t valueType,
                                                     std::uint16_t arraySize, std::uint16_t index,
                                                     std::uint16_t parameterLink)
    : SShaderVertexAttributeDef(core::SSharedString::acquire(name, true), type, valueType, arraySize, index,
                                parameterLink)
{
}

SShaderVertexAttributeDef::SShaderVertexAttributeDef(const core::SSharedString& name, std::uint8_t type,
                                                     std::uint8_t valueType, std::uint16_t arraySize,
                                                     std::uint16_t index, std::uint16_t parameterLink)
    : Name(name), Type(type), ValueType(valueType), ArraySize(arraySize), Index(index), ParameterLink(parameterLink)
{
}

void SShaderVertexAttributeDef::serializeAttributes(io::IAttributes* out) const
{
    if (!out || !Name)
        return;
    out->enterGroup(Name.c_str());
    out->addEnumByIndex("Type", Type, getVertexAttributeNames(), false);
    out->addEnumByIndex("ValueType", ValueType, getVertexAttributeValueTypeNames(), false);
    out->addInt("ArraySize", ArraySize, false);
    // An unset Index or ParameterLink is written as 65535, and the cast on reading turns that back
    // into 0xFFFF.
    out->addInt("Index", Index, false);
    out->addInt("ParameterLink", ParameterLink, false);
    out->leaveGroup();
}

void SShaderVertexAttributeDef::deserializeAttributes(io::IAttributes* in)
{
    // Without a name there is no group to enter, and the fields keep their values.
    if (!in || !Name)
        return;
    in->enterGroup(Name.c_str());
    Type = enumOrNone(in->getEnumIndex("Type", getVertexAttributeNames()));
    ValueType = enumOrNone(in->getEnumIndex("ValueType", getVertexAttributeValueTypeNames()));
    ArraySize = static_cast<std::uint16_t>(in->getInt("ArraySize"));
    Index = static_cast<std::uint16_t>(in->getInt("Index"));
    ParameterLink = static_cast<std::uint16_t>(in->getInt("ParameterLink"));
    in->leaveGroup();
}

bool SShaderVertexAttributeDef::read(io::IReadFile* file)
{
    SShaderVertexAttributeDef def;
    // Must read the fields in the order write emits them. Apart from the name a record takes 12
    // bytes: 4 for the length, 2 for the type codes and 6 for the three 16-bit fields.
    if (!file || !detail::readStreamName(file, def.Name) || !readField(file, def.Type) ||
        !readField(file, def.ValueType) || !readField(file, def.ArraySize) || !readField(file, def.Index) ||
        !readField(file, def.ParameterLink)) {
        os::Printer::log("vertex attribute definition: truncated record", file ? file->getFileName() : "", 3);
        return false;
    }
    *this = def;
    return true;
}

// Stops at the first field that fails, so a false result can leave part of a record in the file.
bool SShaderVertexAttributeDef::write(io::IWriteFile* file) const
{
    return file && detail::writeStreamName(file, Name) && writeField(file, Type) && writeField(file, ValueType) &&
           writeField(file, ArraySize) && writeField(file, Index) && writeField(file, ParameterLink);
}

} // namespace video
} // namespace zanith
