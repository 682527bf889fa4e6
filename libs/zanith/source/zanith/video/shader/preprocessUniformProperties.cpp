/*
 * Finds the uniform property macro invocations in a GLSL source and turns each into a #define that
 * packs the properties into the uniform's name. scanUniformProperties matches the keyword and
 * hands over to parseInvocation, which reads the name and the key list and passes the finished
 * line to the emit callback. Name and values stay pointers into the source until the line is
 * built. A null position means failure and ends the scan, but replacements already emitted stay.
 * preprocessUniformProperties supplies the callbacks that fill a list whose entries point into the
 * source, so the source must outlive them.
 */
#include "zanith/video/shader/preprocessUniformProperties.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Printer.h"

#include <cstring>
#include <string>

namespace zanith {
namespace video {
namespace detail {

namespace {

const char Keyword[] = "ZANITH_UNIFORM_PROPERTIES";
// Leaves out the terminating NUL, because the scan compares letters and steps back to the
// keyword's start by this length.
constexpr std::size_t KeywordLength = sizeof Keyword - 1;

const char* const MessageEndOfFile = "unexpected end-of-file when parsing macro arguments";
const char* const MessageMissingParenthesis = "missing '(' after macro identifier";
const char* const MessageInvalidIdentifier = "invalid identifier";
const char* const MessageMissingArgument = "missing argument";
const char* const MessageInvalidKeyword = "invalid keyword";
const char* const MessageInteger = "integer parsing error";
const char* const MessageMissingClosing = "missing closing ')'";

// Keys as written in the macro, and the suffix keys they become.
const char* const MacroKeys[4] = {"semantic", "texcoord", "id", "instancing"};
// Index for index the partner of MacroKeys. parseUniformProperties reads these spellings back with
// its own table, so both tables must change together.
const char* const SuffixKeys[4] = {"sem", "tc", "id", "inst"};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }
// What continues the keyword (so that it is not complete).
bool continuesKeyword(char c) { return isDigit(c) || isUpper(c) || c == '_'; }
// What a property key is made of: digits, capitals and the small letters of the four keys.
bool isKeyCharacter(char c) { return isDigit(c) || isUpper(c) || (c != '\0' && std::strchr("acdegimnorstx", c)); }

const char* skipSpace(const char* p)
{
    while (isSpace(*p))
        ++p;
    return p;
}

// An identifier: a letter or '_', then letters, digits and '_'.
const char* readIdentifier(const char* p, PreprocessorError error)
{
    if (*p == '\0') {
        error(MessageEndOfFile);
        return nullptr;
    }
    if (!isLetter(*p) && *p != '_') {
        error(MessageInvalidIdentifier);
        return nullptr;
    }
    ++p;
    while (isLetter(*p) || isDigit(*p) || *p == '_')
        ++p;
    return p;
}

// One invocation from the character that completed the keyword; answers the
// position after its final ')' or null.
const char* parseInvocation(const char* keywordStart, const char* p, PreprocessorAllocate allocate, void* allocateContext,
                            PreprocessorError error, PreprocessorEmit emit, void* emitContext)
{
    p = skipSpace(p);
    if (*p == '\0') {
        error(MessageEndOfFile);
        return nullptr;
    }
    if (*p == ')')
        return nullptr;
    if (*p != '(') {
        error(MessageMissingParenthesis);
        return nullptr;
    }
    p = skipSpace(p + 1);
    const char* nameBegin = p;
    p = readIdentifier(p, error);
    if (!p)
        return nullptr;
    const char* nameEnd = p;

    // An invocation with a name alone, such as (tex), fails here without a message.
    p = expectMacroDelimiter(p, ',', error, false);
    if (!p)
        return nullptr;
    // For "(tex, )" this reports the missing argument and answers the ')' itself; the loop then
    // finds an empty key there and fails with the invalid keyword message.
    p = expectMacroDelimiter(p, '(', error, true);
    if (!p)
        return nullptr;

    // A begin pointer that stays null marks a key that was not given.
    SUniformPropertyValues values;
    for (;;) {
        // The delimiter calls have already passed the white space, so the key starts exactly here.
        const char* keyBegin = p;
        while (isKeyCharacter(*p))
            ++p;
        const std::size_t keyLength = static_cast<std::size_t>(p - keyBegin);
        int key = -1;
        // The length is compared as well as the text, so a longer word that merely starts with
        // "id" is not taken for it.
        for (int k = 0; k < 4; ++k)
            if (std::strlen(MacroKeys[k]) == keyLength && std::strncmp(keyBegin, MacroKeys[k], keyLength) == 0)
                key = k;
        if (key < 0) {
            error(MessageInvalidKeyword);
            return nullptr;
        }
        p = parseUniformPropertyValue(p, error, key, values);
        if (!p)
            return nullptr;
        if (*p == ')')
            break;
        p = expectMacroDelimiter(p, ',', error, true);
        if (!p)
            return nullptr;
    }

    // Whatever stands between the list's ')' and the invocation's ')' is skipped.
    ++p;
    while (*p != ')') {
        if (*p == '\0') {
            error(MessageMissingClosing);
            return nullptr;
        }
        ++p;
    }
    const char* end = p + 1;

    // For (tex, (id = 2, semantic = foo)) the line becomes "#define tex
    // tex_zanithprops_semfoo_id2".
    std::string text = "#define ";
    text.append(nameBegin, nameEnd);
    text += ' ';
    text.append(nameBegin, nameEnd);
    text += "_zanithprops";
    // Suffixes are written in table order, not in the order of the macro, because
    // parseUniformProperties only accepts the keys in ascending order.
    for (int k = 0; k < 4; ++k) {
        if (!values.begin[k])
            continue;
        text += '_';
        text += SuffixKeys[k];
        text.append(values.begin[k], values.end[k]);
    }
    // One extra byte for the NUL. A failed allocation ends the scan without a message.
    char* copy = static_cast<char*>(allocate(allocateContext, text.size() + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    // The last argument passes ownership of the copy to the receiver; in the list, the entry's
    // destructor releases it.
    emit(emitContext, keywordStart, end, copy, true);
    return end;
}

void* allocatePreprocessorText(void*, std::size_t size)
{
    return core::allocProcessBuffer(static_cast<std::uint32_t>(size));
}

void reportPreprocessorError(const char* message)
{
    os::Printer::log(message, 3);
}

void addSourceReplacement(void* context, const char* start, const char* end, char* text, bool ownsText)
{
    // Built in place, since an entry cannot be copied: two copies would release the same text.
    static_cast<SourceReplacementList*>(context)->emplace_back(start, end, text, ownsText);
}

} // namespace

SSourceReplacement::~SSourceReplacement()
{
    if (ownsText)
        core::releaseProcessBuffer(text);
}

const char* expectMacroDelimiter(const char* p, char delimiter, PreprocessorError error, bool reportMissingArgument)
{
    p = skipSpace(p);
    if (*p == delimiter)
        return skipSpace(p + 1);
    if (*p == ')') {
        if (!reportMissingArgument)
            return nullptr;
        // This case reports an error and still answers a position, so a caller cannot take a
        // non-null result as proof that the delimiter was there.
        error(MessageMissingArgument);
        return p;
    }
    error(*p == '\0' ? MessageEndOfFile : MessageMissingParenthesis);
    return nullptr;
}

const char* parseUniformPropertyValue(const char* p, PreprocessorError error, int key, SUniformPropertyValues& values)
{
    p = skipSpace(p);
    if (*p == '\0') {
        error(MessageEndOfFile);
        return nullptr;
    }
    if (*p == ')')
        return nullptr;
    if (*p != '=') {
        error(MessageMissingParenthesis);
        return nullptr;
    }
    p = skipSpace(p + 1);
    const char* begin = p;
    // The first two keys, semantic and texcoord, take an identifier; id and instancing take a
    // number.
    if (key < 2) {
        p = readIdentifier(p, error);
        if (!p)
            return nullptr;
    } else {
        if (*p == '\0') {
            error(MessageEndOfFile);
            return nullptr;
        }
        // A positive number without leading zeros.
        if (*p < '1' || *p > '9') {
            error(MessageInteger);
            return nullptr;
        }
        // No upper limit is checked here. parseUniformProperties later keeps only the low eight
        // bits of an id.
        while (isDigit(*p))
            ++p;
    }
    // Stored only once the value is valid. A key given twice overwrites its range, so the last
    // value wins.
    values.begin[key] = begin;
    values.end[key] = p;
    return p;
}

bool scanUniformProperties(const char* source, PreprocessorAllocate allocate, void* allocateContext,
                           PreprocessorError error, PreprocessorEmit emit, void* emitContext)
{
    if (!source)
        return true;
    const char* p = source;
    // Number of keyword characters matched so far; it survives from one character to the next, so
    // the source is read in one pass.
    std::size_t matched = 0;
    while (*p != '\0') {
        // Completion is decided one character late, because a longer name such as the keyword
        // followed by "_2" must not count as an invocation.
        if (matched == KeywordLength) {
            // The keyword is complete unless this character continues it.
            if (continuesKeyword(*p)) {
                matched = 0;
                ++p;
                continue;
            }
            // Here p stands just behind the keyword, so stepping back by its length gives the
            // start of the range to replace.
            const char* end = parseInvocation(p - KeywordLength, p, allocate, allocateContext, error, emit, emitContext);
            if (!end)
                return false;
            matched = 0;
            p = end;
            continue;
        }
        if (*p == Keyword[matched])
            ++matched;
        else
            matched = 0; // the breaking character does not start a new match
        ++p;
    }
    // The source ended right after the keyword, so the loop never got to look at a following
    // character.
    if (matched == KeywordLength) {
        error(MessageEndOfFile);
        return false;
    }
    return true;
}

bool preprocessUniformProperties(const char* source, SourceReplacementList& replacements)
{
    // After a failure the list holds the replacements found before the error, not an empty list.
    replacements.clear();
    return scanUniformProperties(source, &allocatePreprocessorText, nullptr, &reportPreprocessorError,
                                 &addSourceReplacement, &replacements);
}

} // namespace detail
} // namespace video
} // namespace zanith
