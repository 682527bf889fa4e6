#pragma once

#include <cstddef>
#include <list>

namespace zanith {
namespace video {
namespace detail {

// One invocation of the uniform property macro found in a GLSL source: the
// source range it covers and the #define line that replaces it.
struct SSourceReplacement
{
    SSourceReplacement(const char* start, const char* end, char* text, bool ownsText)
        : start(start), end(end), text(text), ownsText(ownsText)
    {
    }
    ~SSourceReplacement();
    SSourceReplacement(const SSourceReplacement&) = delete;
    SSourceReplacement& operator=(const SSourceReplacement&) = delete;

    const char* start; // the keyword's first letter
    const char* end;   // just after the invocation's closing ')'
    char* text;        // the replacement line, without a newline
    bool ownsText;
};

using SourceReplacementList = std::list<SSourceReplacement>;

using PreprocessorAllocate = void* (*)(void* context, std::size_t size);
using PreprocessorError = void (*)(const char* message);
using PreprocessorEmit = void (*)(void* context, const char* start, const char* end, char* text, bool ownsText);

// Scans a NUL-terminated source for ZANITH_UNIFORM_PROPERTIES(name, (key = value, ...))
// invocations and emits one replacement per invocation, in source order. Stops
// at the first error, which it reports through the error callback (some
// malformed invocations fail without a message); true when the whole source
// was scanned.
bool scanUniformProperties(const char* source, PreprocessorAllocate allocate, void* allocateContext,
                           PreprocessorError error, PreprocessorEmit emit, void* emitContext);

// Clears the list, then fills it from the source with texts in the calling
// thread's process buffer; errors go to the engine log at error level.
bool preprocessUniformProperties(const char* source, SourceReplacementList& replacements);

// Expects the delimiter after optional white space; answers the position after
// it and the white space behind it, or null after reporting (or silently on a
// ')'). With reportMissingArgument a ')' reports "missing argument" and the
// position of the ')' is answered.
const char* expectMacroDelimiter(const char* position, char delimiter, PreprocessorError error,
                                 bool reportMissingArgument);

// The value ranges of the four keys: semantic, texcoord, id, instancing.
struct SUniformPropertyValues
{
    const char* begin[4] = {nullptr, nullptr, nullptr, nullptr};
    const char* end[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Reads the value of key (0 to 3) after its '=' and white space; answers the
// position after the value or null after reporting.
const char* parseUniformPropertyValue(const char* position, PreprocessorError error, int key,
                                      SUniformPropertyValues& values);

} // namespace detail
} // namespace video
} // namespace zanith
