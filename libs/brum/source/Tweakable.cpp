/*
 * Binds names to typed variables in memory and sets them from text. Register adds an entry to the
 * current group, which is the root at construction, and SetValue finds an entry, parses the text
 * by its kind, writes through the stored address and then calls OnValueChanged. Save and Load do
 * the file work and leave the format to WriteText and ReadText, whose bodies here are empty.
 */
#include "brum/Tweakable.h"

#include "brum/FileStream.h"
#include "brum/ReplaceFile.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace brum {
namespace debugger {

namespace {

// The order is part of the contract with the kind constants: KindFromName returns the index plus
// one, so "int" gives 1 and "vector4d" gives 9.
const char* const kKindNames[] = {
    "int", "float", "string", "bool", "color", "colorf", "vector2d", "vector3d", "vector4d",
};

// Numbers in value texts use the C locale whatever the user's locale.
double ParseDouble(const char* text)
{
    // Created once, on first use, and kept. If it cannot be created, parsing falls back to the
    // current locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return cLocale ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Other characters count as zero digits, so "#FF8000" parses to 0x00FF8000, just like
    // "FF8000".
    return 0;
}

// Characters are taken from the last to the first, four bits each; only the
// last eight count.
std::uint32_t ParseHexColour(const char* text)
{
    const size_t length = std::strlen(text);
    std::uint32_t value = 0;
    for (size_t i = 0; i < length && i < 8; ++i)
        value |= static_cast<std::uint32_t>(HexDigit(text[length - 1 - i])) << (4 * i);
    return value;
}

// Up to four comma-separated values; missing ones are 0.
void ParseFloatList(const char* text, float* out, int count)
{
    // The buffer holds four values, so count must not exceed 4. The text "1,2" with a count of 3
    // gives 1, 2 and 0.
    float values[4] = {0, 0, 0, 0};
    const char* part = text;
    for (int i = 0; i < 4 && part; ++i) {
        const char* comma = std::strchr(part, ',');
        const std::string piece = comma ? std::string(part, comma) : std::string(part);
        values[i] = static_cast<float>(ParseDouble(piece.c_str()));
        part = comma ? comma + 1 : nullptr;
    }
    for (int i = 0; i < count; ++i)
        out[i] = values[i];
}

} // namespace

Tweakable::Tweakable() : mCurrent(&mRoot) {}

Tweakable::~Tweakable() = default;

const char* Tweakable::GetName() const
{
    return mName.c_str();
}

void Tweakable::WriteText(std::string& text) {}

void Tweakable::ReadText(const char* text, std::int32_t flags) {}

void Tweakable::OnValueChanged(const std::string& name) {}

std::int32_t Tweakable::KindFromName(const char* name)
{
    if (!name)
        return KIND_NONE;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(sizeof(kKindNames) / sizeof(kKindNames[0])); ++i) {
        if (std::strcmp(name, kKindNames[i]) == 0)
            return i + 1;
    }
    return KIND_NONE;
}

bool Tweakable::Register(const char* name, std::int32_t kind, void* address)
{
    if (!name)
        return false;
    Variable variable;
    variable.kind = kind;
    variable.address = address;
    // A name already present in the group keeps its first kind and address, and the call returns
    // false without adding to names.
    if (!mCurrent->entries.emplace(name, std::move(variable)).second)
        return false;
    mCurrent->names.emplace_back(name);
    return true;
}

void Tweakable::SetValue(Group& group, const char* name, const char* text)
{
    if (!name)
        return;
    const auto found = group.entries.find(name);
    if (found == group.entries.end())
        return;
    const Variable& variable = found->second;
    if (!text)
        text = "";
    if (variable.address) {
        // The address is cast by kind alone, so the variable registered must really have the
        // matching type and must still exist when a value is set.
        switch (variable.kind) {
        case KIND_INT:
            *static_cast<std::int32_t*>(variable.address) = std::atoi(text);
            break;
        case KIND_FLOAT:
            *static_cast<float*>(variable.address) = static_cast<float>(ParseDouble(text));
            break;
        case KIND_STRING:
            *static_cast<std::string*>(variable.address) = text;
            break;
        case KIND_BOOL:
            *static_cast<bool*>(variable.address) = std::strcmp(text, "true") == 0;
            break;
        case KIND_COLOR: {
            const std::uint32_t value = ParseHexColour(text);
            std::uint8_t* colour = static_cast<std::uint8_t*>(variable.address);
            // The top byte of the parsed value goes last: "80FF4020" is stored as FF, 40, 20, 80.
            // A text of six digits leaves the last byte 0.
            colour[0] = static_cast<std::uint8_t>(value >> 16);
            colour[1] = static_cast<std::uint8_t>(value >> 8);
            colour[2] = static_cast<std::uint8_t>(value);
            colour[3] = static_cast<std::uint8_t>(value >> 24);
            break;
        }
        case KIND_COLORF:
        case KIND_VECTOR4D:
            ParseFloatList(text, static_cast<float*>(variable.address), 4);
            break;
        case KIND_VECTOR2D:
            ParseFloatList(text, static_cast<float*>(variable.address), 2);
            break;
        case KIND_VECTOR3D:
            ParseFloatList(text, static_cast<float*>(variable.address), 3);
            break;
        default:
            break;
        }
    }
    // The notification also comes for an entry without an address or with an unknown kind, where
    // nothing was written.
    OnValueChanged(std::string(found->first));
}

bool Tweakable::Save(const char* path)
{
    std::string text;
    WriteText(text);
    return ReplaceFileAtomically(path, ios::WRITE, text.data(), text.size());
}

bool Tweakable::Load(const char* path)
{
    FileStream file(path, ios::READ);
    if (!file.IsOpen())
        return false;
    file.Seek(0, 0);
    const std::uint32_t size = file.GetSize();
    // The extra byte leaves room for the terminator, so the write at index got stays in range for
    // a full read and for an empty file.
    mBuffer.assign(static_cast<std::size_t>(size) + 1, 0);
    std::uint32_t got = 0;
    // A file that delivers less than it announced ends the read early.
    while (got < size) {
        const std::int32_t read = file.Read(&mBuffer[got], size - got);
        if (read <= 0)
            break;
        got += static_cast<std::uint32_t>(read);
    }
    mBuffer[got] = 0;
    file.Close();
    // The copy ends at the first zero byte, so anything after one in the file does not reach
    // ReadText.
    const std::string text(mBuffer.data());
    ReadText(text.c_str(), 0);
    return true;
}

} // namespace debugger
} // namespace brum
