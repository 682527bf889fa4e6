/*
 * Turns shader parameter and vertex attribute names into the driver's small numeric codes, with
 * 255 as the answer when nothing fits. Names are lower-cased first and then looked up by one
 * shared binary search, so the tables must stay in strcmp order. The type and profile helpers work
 * on numbers alone.
 */
#include "zanith/video/driverNames.h"

#include <cctype>
#include <cstring>
#include <string>

namespace zanith {
namespace video {

namespace {

const detail::SNameAndValue* findName(const detail::SNameAndValue* begin, const detail::SNameAndValue* end,
                                      const char* name)
{
    // The range is half-open: middle is skipped when it sorts too low and becomes the excluded end
    // when too high, so an empty table gives null at once.
    while (begin < end) {
        const detail::SNameAndValue* middle = begin + (end - begin) / 2;
        const int order = std::strcmp(middle->Name, name);
        if (order == 0)
            return middle;
        if (order < 0)
            begin = middle + 1;
        else
            end = middle;
    }
    return nullptr;
}

// Without the cast, a non-ASCII character could reach tolower as a negative value, which is
// undefined.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

} // namespace

std::uint8_t getShaderParameterSemantic(const char* name, bool exact)
{
    if (!name)
        return 255;
    if (std::strncmp(name, "zanith_", 7) == 0)
        name += 7;
    std::string normalised;
    // Tracks nested brackets: "Light[a[1]].Color2" becomes "light.color". A stray closing bracket
    // is dropped, while an unclosed one swallows the rest of the name.
    int depth = 0;
    for (const char* c = name; *c; ++c) {
        if (*c == '[') {
            ++depth;
            continue;
        }
        if (*c == ']') {
            if (depth > 0)
                --depth;
            continue;
        }
        if (depth > 0 || (*c >= '0' && *c <= '9'))
            continue;
        normalised += lower(*c);
    }
    if (!exact) {
        const std::size_t underscore = normalised.rfind('_');
        // "Diffuse_Size" tries "size" first, and a hit there hides an entry for the whole name.
        if (underscore != std::string::npos && underscore != 0) {
            const detail::SNameAndValue* suffix =
                findName(detail::SemanticSuffixes, detail::SemanticSuffixes + detail::SemanticSuffixesSize,
                         normalised.c_str() + underscore + 1);
            if (suffix)
                return suffix->Value;
        }
    }
    const detail::SNameAndValue* found = findName(
        detail::SemanticDictionary, detail::SemanticDictionary + detail::SemanticDictionarySize, normalised.c_str());
    return found ? found->Value : 255;
}

std::uint8_t getShaderParameterType(std::uint8_t baseType, std::uint32_t components)
{
    if (baseType == 1 && components >= 1 && components <= 4)
        return static_cast<std::uint8_t>(components);
    // Base type 5 with 3 components gives 7.
    if (baseType == 5 && components >= 1 && components <= 4)
        return static_cast<std::uint8_t>(4 + components);
    if (baseType == 0 && components == 4)
        return 17;
    if (baseType != 1 && baseType != 5 && components == 1)
        return baseType;
    return 255;
}

std::uint8_t getVertexAttributeByName(const char* name)
{
    if (!name)
        return 255;
    std::string lowered;
    for (const char* c = name; *c; ++c)
        lowered += lower(*c);
    const detail::SNameAndValue* found =
        findName(VertexAttributeDictionnary, VertexAttributeDictionnaryEnd, lowered.c_str());
    return found ? found->Value : 255;
}

bool isGLSLESShaderProfile(std::uint32_t profile) { return profile == 6 || profile == 19; }

} // namespace video
} // namespace zanith
