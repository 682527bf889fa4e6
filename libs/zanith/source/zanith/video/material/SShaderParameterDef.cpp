/*
 * Moves a shader parameter definition between memory and two outside forms, an attribute group and
 * a binary stream record. The attribute form is lossy on the way back, so fields such as ValueType
 * and Index must already be set on the definition being filled. The binary form restores every
 * field, and its reader fills a separate definition that replaces the target only once the whole
 * record has arrived. The length-prefixed name helpers at the end also serve the vertex attribute
 * definitions, so changing them alters both record formats.
 */
#include "zanith/video/material/SShaderParameterDef.h"

#include "zanith/io/IAttributes.h"
#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/io/littleEndianFields.h"
#include "zanith/os/Printer.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"

#include <cstring>
#include <string>

namespace zanith {
namespace video {

namespace {

// Longer names than this are no parameter names but a damaged record.
constexpr std::uint32_t MaxStreamNameLength = 4096;

using io::readField;
using io::writeField;

} // namespace

// Interns the raw name and delegates, so the member initialisers exist in one place only.
SShaderParameterDef::SShaderParameterDef(const char* name, std::uint8_t type, std::uint8_t valueType,
                                         std::uint16_t arraySize, std::uint32_t index, std::uint8_t subID,
                                         std::uint16_t extra, std::uint8_t flags)
    : SShaderParameterDef(core::SSharedString::acquire(name, true), type, valueType, arraySize, index, subID, extra,
                          flags)
{
}

SShaderParameterDef::SShaderParameterDef(const core::SSharedString& name, std::uint8_t type, std::uint8_t valueType,
                                         std::uint16_t arraySize, std::uint32_t index, std::uint8_t subID,
                                         std::uint16_t extra, std::uint8_t flags)
    : Name(name), Index(index), Type(type), ValueType(valueType), SubID(subID), Flags(flags), ArraySize(arraySize),
      Extra(extra)
{
}

void SShaderParameterDef::serializeAttributes(io::IAttributes* out) const
{
    if (!out || !Name)
        return;
    out->enterGroup(Name.c_str());
    out->addEnumByIndex("Type", Type, getShaderParameterSemanticNames(), false);
    out->addEnumByIndex("ValueType", ValueType, getShaderParameterTypeNames(), true);
    out->addInt("Flags", Flags, true);
    out->addInt("SubID", SubID, false);
    out->addInt("Extra", Extra, false);
    out->addInt("ArraySize", ArraySize, true);
    // The unset Index 0xFFFFFFFF comes out as -1 through this cast.
    out->addInt("Index", static_cast<int>(Index), true);
    out->leaveGroup();
}

void SShaderParameterDef::deserializeAttributes(io::IAttributes* in)
{
    // The name selects the group, so it must be set beforehand; it is not itself restored here.
    if (!in || !Name)
        return;
    in->enterGroup(Name.c_str());
    const int type = in->getEnumIndex("Type", getShaderParameterSemanticNames());
    // A negative index becomes 0xFF, the value an unset Type holds, instead of being narrowed from
    // an arbitrary number.
    Type = type < 0 ? 0xFF : static_cast<std::uint8_t>(type);
    SubID = static_cast<std::uint8_t>(in->getInt("SubID"));
    Extra = static_cast<std::uint16_t>(in->getInt("Extra"));
    in->leaveGroup();
}

bool SShaderParameterDef::read(io::IReadFile* file)
{
    SShaderParameterDef def;
    // The short-circuit chain fixes the field order, which must stay the same as in write. Besides
    // the name a record takes 16 bytes, so a 4-byte name makes 20.
    if (!file || !detail::readStreamName(file, def.Name) || !readField(file, def.Index) || !readField(file, def.Type) ||
        !readField(file, def.ValueType) || !readField(file, def.SubID) || !readField(file, def.Flags) ||
        !readField(file, def.ArraySize) || !readField(file, def.Extra)) {
        os::Printer::log("shader parameter definition: truncated record", file ? file->getFileName() : "", 3);
        return false;
    }
    *this = def;
    return true;
}

bool SShaderParameterDef::write(io::IWriteFile* file) const
{
    // A failure stops the chain but leaves the bytes already written in the file.
    return file && detail::writeStreamName(file, Name) && writeField(file, Index) && writeField(file, Type) &&
           writeField(file, ValueType) && writeField(file, SubID) && writeField(file, Flags) &&
           writeField(file, ArraySize) && writeField(file, Extra);
}

namespace detail {

bool readStreamName(io::IReadFile* file, core::SSharedString& name)
{
    std::uint32_t length = 0;
    if (!readField(file, length))
        return false;
    const std::int32_t left = file->getSize() - file->getPos();
    // Checked before the string is allocated, so a damaged length cannot ask for a huge buffer.
    // The sign test must come before the cast, which would turn a negative remainder into a large
    // one.
    if (length > MaxStreamNameLength || left < 0 || length > static_cast<std::uint32_t>(left))
        return false;
    std::string text(length, '\0');
    if (length && file->read(&text[0], length) != static_cast<std::int32_t>(length))
        return false;
    // A name stops at an embedded nul, as the interned text would.
    name = core::SSharedString::acquire(text.c_str(), true);
    return true;
}

bool writeStreamName(io::IWriteFile* file, const core::SSharedString& name)
{
    // A null text is written as length 0 with no name bytes after it.
    const char* text = name.c_str() ? name.c_str() : "";
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
    return writeField(file, length) && (length == 0 || file->write(text, length) == static_cast<std::int32_t>(length));
}

} // namespace detail
} // namespace video
} // namespace zanith
