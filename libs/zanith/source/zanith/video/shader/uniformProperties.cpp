/*
 * Reads shader parameter settings out of uniform names and arranges the parameter array by them.
 * splitUniformProperties cuts the name, and parseUniformProperties fills the definition from the
 * part cut off, falling back on the name and value type where a property is absent. The remaining
 * steps work on the whole array: they number texture units, move automatic parameters to the front
 * and tie texcoord transforms to vertex attributes. A SubID of 0xFF means "not set" throughout.
 * Attribute links are array indices, so reordering the array after linkTexCoordTransforms would
 * leave them stale.
 */
#include "zanith/video/shader/uniformProperties.h"

#include "zanith/os/Printer.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"
#include "zanith/video/driverNames.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zanith {
namespace video {
namespace detail {

namespace {

// Must stay equal to the text parseInvocation writes between the name and its suffixes.
const char Marker[] = "_zanithprops";
constexpr std::size_t MarkerLength = sizeof Marker - 1;

// The order is part of the format: the parser moves only forward through this table, and the
// preprocessor writes its suffixes in the same order.
const char* const UniformSuffixKeys[4] = {"sem", "tc", "id", "inst"};

constexpr std::uint8_t TypeTextureMatrix = 3;
constexpr std::uint8_t TypeBoneQuaternions = 16;
constexpr std::uint8_t TypeLightFirst = 28;
constexpr std::uint8_t TypeLightLast = 47;
// These three types must stay consecutive, because their distance from the first one indexes the
// suffix table: the offset type gives 57 - 55 = 2.
constexpr std::uint8_t TypeTexCoordScaleOffset = 55;
constexpr std::uint8_t TypeTexCoordScale = 56;
constexpr std::uint8_t TypeTexCoordOffset = 57;
constexpr std::uint8_t TypeClipPlane = 58;
// The distance from this value indexes the table of derived-texture suffixes, so the range 59 to
// 74 uses entries 0 to 15.
constexpr std::uint8_t TypeTextureDerivedFirst = 59;
constexpr std::uint8_t TypeTextureDerivedLast = 74;
constexpr std::uint8_t TypeAutomaticFirst = 75;
constexpr std::uint8_t TypeAutomaticLast = 141;
constexpr std::uint32_t TexCoordCount = 30; // table size: one entry per vertex attribute type

// These are the types that occupy a texture unit and may carry a tc property.
bool uniformIsTextureKind(std::uint8_t type)
{
    return type == ESPT_TEXTURE || type == ESPT_FRAMEBUFFER_COLOR || type == ESPT_FRAMEBUFFER_DEPTH;
}

bool uniformIsAutomatic(std::uint8_t type) { return type >= TypeAutomaticFirst && type <= TypeAutomaticLast; }

bool uniformIsDigit(char c) { return c >= '0' && c <= '9'; }

std::string lowerAscii(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A semantic implied by the name wins; only without one does the value type decide between texture
// and constant.
std::uint8_t defaultType(const SShaderParameterDef& def)
{
    const std::uint8_t implied = getShaderParameterSemantic(def.getName(), false);
    if (implied != ESPT_UNKNOWN)
        return implied;
    return SShaderParameterTypeInspection::isSampler(def.ValueType) ? ESPT_TEXTURE : ESPT_CONSTANT;
}

std::uint32_t componentCount(std::uint8_t valueType)
{
    // The bound keeps an unknown value type from reading past the table; it counts as 0
    // components.
    return valueType < ESPVT_COUNT ? SShaderParameterTypeInspection::ValueTypeArraySize[valueType] : 0;
}

// The name without its last 1 + suffix length characters; false when the name
// is not longer than that (it has no base).
bool baseName(const char* name, std::size_t suffixLength, std::string& out)
{
    const std::size_t length = std::strlen(name);
    if (length <= suffixLength + 1)
        return false;
    // "uv0_transform" with a suffix length of 9 gives 13 - 9 - 1 = 3 characters, "uv0". The
    // separator and the suffix are not compared here, so a caller that depends on them must check
    // them itself.
    out.assign(name, length - suffixLength - 1);
    return true;
}

const char* transformSuffix(std::uint8_t type)
{
    switch (type) {
    case TypeTextureMatrix:
        return "transform";
    case TypeTexCoordScaleOffset:
    case TypeTexCoordScale:
    case TypeTexCoordOffset:
        return SShaderParameterTypeInspection::TexCoordScaleOffsetParametersSuffix[type - TypeTexCoordScaleOffset];
    default:
        return nullptr;
    }
}

// linkTexCoordTransforms stores the attribute's type in SubID, so a transform whose SubID is still
// 0xFF belongs to no attribute.
bool isLinkedTransform(const SShaderParameterDef& def)
{
    return transformSuffix(def.Type) && def.SubID != 0xFF;
}

SShaderVertexAttributeDef* attributeOfType(SShaderVertexAttributeDef* attributes, std::uint32_t count, std::uint8_t type)
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (attributes[i].Type == type)
            return &attributes[i];
    return nullptr;
}

} // namespace

char* splitUniformProperties(char* name)
{
    if (!name)
        return nullptr;
    // The answer points into the same buffer as the name, so it is valid only as long as that
    // buffer.
    char* marker = std::strstr(name, Marker);
    if (!marker)
        return nullptr;
    *marker = '\0';
    return marker + MarkerLength;
}

bool parseUniformProperties(SShaderParameterDef& def, const char* properties, const SShaderVertexAttributeDef* attributes,
                            std::uint32_t attributeCount)
{
    const char* name = def.getName() ? def.getName() : "";
    if (!properties) {
        // Without a marker the type comes from defaultType, and it must be settled first because
        // the index lookup depends on it.
        if (def.Type == ESPT_UNKNOWN)
            def.Type = defaultType(def);
        def.SubID = getParameterSubIndex(name, def.Type);
        return true;
    }
    if (*properties == '\0') {
        if (def.SubID == 0xFF)
            def.SubID = getParameterSubIndex(name, def.Type);
        return true;
    }

    // Steps over the '_' before the first key. In "_semfoo_id2" the loop first sees "semfoo_id2",
    // then "id2".
    const char* p = properties + 1;
    std::uint32_t first = 0;
    for (;;) {
        int key = -1;
        // The search starts behind the last key read, so keys may be left out but not repeated or
        // given out of order.
        for (std::uint32_t k = first; k < 4 && key < 0; ++k)
            if (std::strncmp(p, UniformSuffixKeys[k], std::strlen(UniformSuffixKeys[k])) == 0)
                key = static_cast<int>(k);
        if (key < 0) {
            os::Printer::logf(3, "corrupt properties at index %d of %s for parameter %s",
                              static_cast<int>(p - properties), properties, name);
            return false;
        }
        // Without a sem property the type must be settled before the other keys, since tc is
        // accepted for texture kinds only.
        if (key != 0 && def.Type == ESPT_UNKNOWN)
            def.Type = defaultType(def);

        const char* value = p + std::strlen(UniformSuffixKeys[key]);
        const char* end = value;
        // Identifier values run to the next '_' or to the end of the text; the two numeric keys
        // find their own end below.
        if (key == 0 || key == 1) {
            end = std::strchr(value, '_');
            if (!end)
                end = value + std::strlen(value);
        }
        const std::string text(value, end);
        switch (key) {
        case 0:
            if (text.empty()) {
                os::Printer::logf(3, "missing value for sem property for parameter %s", name);
                return false;
            }
            // An explicit semantic replaces whatever type the definition had before.
            def.Type = getShaderParameterSemantic(text.c_str(), false);
            if (def.Type == ESPT_UNKNOWN) {
                os::Printer::logf(3, "unknown semantic for sem property of param %s: %s", name, text.c_str());
                return false;
            }
            break;
        case 1: {
            if (!uniformIsTextureKind(def.Type)) {
                os::Printer::logf(3, "property tc is for texture parameters only (%s)", name);
                return false;
            }
            if (text.empty()) {
                os::Printer::logf(3, "missing value for tc property for parameter %s", name);
                return false;
            }
            const SShaderVertexAttributeDef* found = nullptr;
            for (std::uint32_t a = 0; a < attributeCount && !found; ++a)
                if (attributes[a].Name && std::strcmp(attributes[a].Name.c_str(), text.c_str()) == 0)
                    found = &attributes[a];
            if (!found) {
                os::Printer::logf(3, "vertex attribute %s not found for texcoord of parameter %s", text.c_str(), name);
                return false;
            }
            // Extra holds the attribute's type, not its index, so the attributes need their types
            // before parameters are parsed.
            def.Extra = found->Type;
            break;
        }
        case 2: {
            std::uint32_t number = 0;
            while (uniformIsDigit(*end))
                number = number * 10u + static_cast<std::uint32_t>(*end++ - '0');
            if (end == value) {
                // No digits at all: the unit stays unknown and the parsing goes on.
                os::Printer::logf(3, "invalid value for property for parameter %s, integer expected", name);
            } else {
                // Only the low eight bits are kept, so 258 becomes 2. An id of 255 equals the "not
                // set" mark and is treated as no id at all.
                def.SubID = static_cast<std::uint8_t>(number & 0xFFu);
                if (*end != '_' && *end != '\0')
                    os::Printer::logf(3, "invalid value for property for parameter %s, integer expected", name);
            }
            break;
        }
        default:
            // A bare "inst" clears bit 0 of Flags, just as "inst0" does; "inst1" sets it.
            if (*value == '\0') {
                def.Flags &= static_cast<std::uint8_t>(~1u);
                end = value;
            } else {
                if (*value > '0')
                    def.Flags |= 1u;
                else
                    def.Flags &= static_cast<std::uint8_t>(~1u);
                // Just one character is read as the value. Text after it ends in the corrupt
                // message below, because no key may follow inst.
                end = value + 1;
            }
            break;
        }

        if (*end == '\0')
            break;
        p = end + 1;
        first = static_cast<std::uint32_t>(key) + 1;
        if (first > 3) {
            os::Printer::logf(3, "corrupt properties at index %d of %s for parameter %s",
                              static_cast<int>(p - properties), properties, name);
            return false;
        }
    }
    // The index is taken from the name only when no id was given, and only now, when the type is
    // final.
    if (def.SubID == 0xFF)
        def.SubID = getParameterSubIndex(name, def.Type);
    return true;
}

void assignTextureUnits(SShaderParameterDef* defs, std::uint32_t count)
{
    // Three groups: textures that need a unit, texture-derived parameters to resolve afterwards,
    // and the units already fixed.
    std::vector<std::uint32_t> toNumber;
    std::vector<std::uint32_t> derived;
    std::vector<std::uint8_t> used;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t type = defs[i].Type;
        if (uniformIsTextureKind(type)) {
            if (defs[i].SubID == 0xFF)
                toNumber.push_back(i);
            else
                used.push_back(defs[i].SubID);
        } else if (type >= TypeTextureDerivedFirst && type <= TypeTextureDerivedLast) {
            derived.push_back(i);
        }
    }
    // Sorted so that one forward walk, shared by all the textures to number, is enough to find the
    // gaps.
    std::sort(used.begin(), used.end());

    std::uint32_t counter = 0;
    std::size_t u = 0;
    // With fixed units 0, 1, 1 and 3 the walk moves the counter to 2 for the first texture, then
    // past 3 to 4 for the second.
    for (std::uint32_t i : toNumber) {
        // Units below the counter (repeated fixed units) are passed as well,
        // so that no fixed unit is handed out again.
        while (u < used.size() && used[u] <= counter) {
            if (used[u] == counter)
                ++counter;
            ++u;
        }
        defs[i].SubID = static_cast<std::uint8_t>(counter++);
    }

    // Runs after the numbering above, because a derived parameter copies its texture's SubID,
    // which must be final by then.
    for (std::uint32_t i : derived) {
        SShaderParameterDef& def = defs[i];
        const char* suffix =
            SShaderParameterTypeInspection::AutomaticTextureParameterSuffix[def.Type - TypeTextureDerivedFirst];
        std::string base;
        const SShaderParameterDef* texture = nullptr;
        // The base name is the parameter's name without the suffix of its type and the separator,
        // and it must equal a texture's name exactly.
        if (baseName(def.getName(), std::strlen(suffix), base)) {
            for (std::uint32_t t = 0; t < count && !texture; ++t)
                if (uniformIsTextureKind(defs[t].Type) && defs[t].Name && base == defs[t].getName())
                    texture = &defs[t];
        }
        if (texture) {
            def.SubID = texture->SubID;
            continue;
        }
        // No texture has the base name, so the derived type does not hold. The type is looked up
        // again from the full name, and failing that the value type decides.
        def.Type = getShaderParameterSemantic(def.getName(), true);
        if (def.Type == ESPT_UNKNOWN) {
            if (SShaderParameterTypeInspection::isSampler(def.ValueType)) {
                def.Type = ESPT_TEXTURE;
                def.SubID = static_cast<std::uint8_t>(counter++);
            } else {
                def.Type = ESPT_CONSTANT;
            }
        }
    }
}

std::uint16_t groupAutomaticParameters(SShaderParameterDef* defs, std::uint32_t count)
{
    // The partition is stable, so the parameters behind the automatic ones keep their relative
    // order.
    SShaderParameterDef* front = std::stable_partition(defs, defs + count,
                                                        [](const SShaderParameterDef& d) { return uniformIsAutomatic(d.Type); });
    // Parameters of equal type also keep their order, which makes the result depend on the input
    // order alone.
    std::stable_sort(defs, front, [](const SShaderParameterDef& a, const SShaderParameterDef& b) { return a.Type < b.Type; });
    return static_cast<std::uint16_t>(front - defs);
}

bool linkTexCoordTransforms(SShaderParameterDef* defs, std::uint32_t count, SShaderVertexAttributeDef* attributes,
                            std::uint32_t attributeCount)
{
    // Both tables are indexed by attribute type and hold positions in defs; 0xFFFF means that none
    // has been seen yet.
    std::uint16_t scaleOf[TexCoordCount];
    std::uint16_t offsetOf[TexCoordCount];
    std::fill(scaleOf, scaleOf + TexCoordCount, 0xFFFF);
    std::fill(offsetOf, offsetOf + TexCoordCount, 0xFFFF);
    std::uint32_t pairs = 0;

    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t type = defs[i].Type;
        const char* suffix = transformSuffix(type);
        if (!suffix)
            continue;
        const char* name = defs[i].getName() ? defs[i].getName() : "";
        const std::size_t suffixLength = std::strlen(suffix);
        const std::size_t length = std::strlen(name);
        // A texture matrix is tied to an attribute only if its name ends in a separated suffix
        // with something before it: "uv0_transform" has 13 characters, at least 9 + 2, and '_' at
        // index 3. Other matrices keep their type and stay unlinked.
        if (type == TypeTextureMatrix && !(length >= suffixLength + 2 && name[length - suffixLength - 1] == '_'))
            continue;

        std::string base;
        SShaderVertexAttributeDef* attribute = nullptr;
        if (baseName(name, suffixLength, base)) {
            // Only attributes of types 1 to 15 can own a transform, which also keeps the table
            // indices below in range.
            for (std::uint32_t a = 0; a < attributeCount && !attribute; ++a)
                if (attributes[a].Type >= 1 && attributes[a].Type <= 15 && attributes[a].Name
                    && base == attributes[a].Name.c_str())
                    attribute = &attributes[a];
        }
        // The name looked like a transform but fits no attribute, so the parameter falls back to
        // the type of its full name or to a plain constant.
        if (!attribute) {
            const std::uint8_t exact = getShaderParameterSemantic(name, true);
            defs[i].Type = exact == ESPT_UNKNOWN ? static_cast<std::uint8_t>(ESPT_CONSTANT) : exact;
            continue;
        }

        const std::uint8_t t = attribute->Type;
        // From here on SubID names the owning attribute by type, which is how the rebuild below
        // finds the partners again.
        defs[i].SubID = t;
        switch (type) {
        case TypeTextureMatrix:
        case TypeTexCoordScaleOffset:
            // This index is final only when no pair is found; otherwise the rebuild sets the link
            // anew from the new positions.
            attribute->ParameterLink = static_cast<std::uint16_t>(i);
            break;
        case TypeTexCoordScale:
            // The offset came first. Swapping puts the scale at the earlier position j and the
            // offset at i, and both table entries follow the swap.
            if (offsetOf[t] != 0xFFFF) {
                const std::uint16_t j = offsetOf[t];
                std::swap(defs[j], defs[i]);
                offsetOf[t] = static_cast<std::uint16_t>(i);
                scaleOf[t] = j;
            } else {
                scaleOf[t] = static_cast<std::uint16_t>(i);
            }
            attribute->ParameterLink = static_cast<std::uint16_t>(i);
            break;
        default: // offset
            if (scaleOf[t] != 0xFFFF)
                attribute->ParameterLink = static_cast<std::uint16_t>(i);
            offsetOf[t] = static_cast<std::uint16_t>(i);
            break;
        }
        // Tested after each transform, so a mismatch shows as soon as the second partner arrives.
        // On that failure the array may already be partly retyped and reordered.
        if (scaleOf[t] != 0xFFFF && offsetOf[t] != 0xFFFF) {
            const SShaderParameterDef& scale = defs[scaleOf[t]];
            const SShaderParameterDef& offset = defs[offsetOf[t]];
            if (componentCount(scale.ValueType) != componentCount(offset.ValueType)) {
                os::Printer::logf(3, "incoherent texcoord scale/offset value type between %s and %s", scale.getName(),
                                  offset.getName());
                return false;
            }
            ++pairs;
        }
    }
    // Without a pair nothing has to stand side by side, so the order and the links made above
    // remain valid.
    if (pairs == 0)
        return true;

    // Rebuild: each scale with an offset is followed at once by an offset of the
    // offset list; offsets left over (more offsets than scales) go to the end so
    // that none is lost.
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> others;
    for (std::uint32_t i = 0; i < count; ++i) {
        const SShaderParameterDef& d = defs[i];
        // Only offsets whose attribute also has a scale are pulled out; a lone offset keeps its
        // place among the others. The range test protects the table from a SubID such as 0xFF.
        if (d.Type == TypeTexCoordOffset && d.SubID < TexCoordCount && scaleOf[d.SubID] != 0xFFFF)
            offsets.push_back(i);
        else
            others.push_back(i);
    }
    std::vector<SShaderParameterDef> rebuilt;
    rebuilt.reserve(count);
    std::size_t nextOffset = 0;
    // For offset, constant, scale on one attribute, the swap has already given scale, constant,
    // offset. Here the offset is pulled forward, and the result is scale, offset, constant.
    for (std::uint32_t i : others) {
        rebuilt.push_back(std::move(defs[i]));
        const SShaderParameterDef& d = rebuilt.back();
        if (isLinkedTransform(d)) {
            // Positions in rebuilt become positions in defs, so the current last index is the
            // final link. For a pair this makes the link point at the scale.
            if (SShaderVertexAttributeDef* attribute = attributeOfType(attributes, attributeCount, d.SubID))
                attribute->ParameterLink = static_cast<std::uint16_t>(rebuilt.size() - 1);
        }
        if (d.Type == TypeTexCoordScale && d.SubID < TexCoordCount && offsetOf[d.SubID] != 0xFFFF
            && nextOffset < offsets.size())
            rebuilt.push_back(std::move(defs[offsets[nextOffset++]]));
    }
    while (nextOffset < offsets.size())
        rebuilt.push_back(std::move(defs[offsets[nextOffset++]]));
    // Each definition was moved out exactly once, so rebuilt has count elements again and fills
    // the whole array.
    std::move(rebuilt.begin(), rebuilt.end(), defs);
    return true;
}

std::uint8_t getIndexAfterKeyword(const char* name, const char* keyword)
{
    if (!name || !keyword)
        return 0xFF;
    const std::string lower = lowerAscii(name);
    // The keyword must be given in lower case, because only the name is converted.
    const std::size_t at = lower.find(keyword);
    if (at == std::string::npos)
        return 0xFF;
    std::size_t i = at + std::strlen(keyword);
    // Digits need not follow the keyword directly: "lightDir3" gives 3.
    while (i < lower.size() && !uniformIsDigit(lower[i]))
        ++i;
    if (i == lower.size())
        return 0xFF;
    std::uint32_t value = 0;
    // The remainder is taken at each step, so long numbers cannot overflow: "light300" goes 3, 30,
    // 300 % 256 = 44. A number that comes to 255 cannot be told from "none".
    for (; i < lower.size() && uniformIsDigit(lower[i]); ++i)
        value = (value * 10u + static_cast<std::uint32_t>(lower[i] - '0')) % 256u;
    return static_cast<std::uint8_t>(value);
}

std::uint8_t getParameterSubIndex(const char* name, std::uint8_t type)
{
    // Tries the spellings in order and takes the first that yields an index; otherwise the
    // fallback of the parameter type applies.
    auto firstOf = [name](std::initializer_list<const char*> keywords, std::uint8_t none) {
        for (const char* keyword : keywords) {
            const std::uint8_t index = getIndexAfterKeyword(name, keyword);
            if (index != 0xFF)
                return index;
        }
        return none;
    };
    if (type >= TypeLightFirst && type <= TypeLightLast)
        return firstOf({"light"}, 0);
    if (type == TypeClipPlane)
        return firstOf({"clipplane", "clip_plane"}, 0);
    // Unlike the lights, clip planes, fog and framebuffers, which fall back to 0, a bone parameter
    // without a number stays "not set".
    if (type == TypeBoneQuaternions)
        return firstOf({"bonequat", "bone_quat"}, 0xFF);
    if (type >= ESPT_FOG_COLOR && type <= ESPT_FOG_START_END)
        return firstOf({"fog"}, 0);
    if (type == ESPT_FRAMEBUFFER_COLOR || type == ESPT_FRAMEBUFFER_DEPTH)
        return firstOf({"framebuffer"}, 0);
    return 0xFF;
}

core::SSharedString getLightParameterName(const char* name)
{
    const std::string lower = lowerAscii(name);
    const std::size_t at = lower.find("light");
    if (at == std::string::npos)
        return core::SSharedString();
    // Skips the five letters of "light" and then anything up to the first digit, so "lightDir2"
    // gives "light2".
    std::size_t i = at + 5;
    while (i < lower.size() && !uniformIsDigit(lower[i]))
        ++i;
    std::string result = "light";
    // The digits are copied as text, so leading zeros survive: "light01" and "light1" remain
    // different names although their index is the same.
    while (i < lower.size() && uniformIsDigit(lower[i]))
        result += lower[i++];
    return core::SSharedString::acquire(result.c_str(), true);
}

} // namespace detail
} // namespace video
} // namespace zanith
