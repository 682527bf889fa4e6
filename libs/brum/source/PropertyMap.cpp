/*
 * Holds named, typed values in a map and saves the persistent ones to a text file, one "name type
 * value" line each. Load brings the file back under names starting with "last.", so a value of the
 * earlier run stands beside the one set in this run. Save needs the flag that Load sets, which
 * keeps a property set early from replacing a file that has not been read yet. The map constructed
 * last is the one sThis points to.
 */
#include "brum/PropertyMap.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <ostream>
#include <sstream>
#include <vector>

#include <locale.h>
#include <sys/stat.h>

#include "brum/Console.h"
#include "brum/FileStream.h"
#include "brum/Fs.h"
#include "brum/ReplaceFile.h"

namespace brum {

namespace {

// Indexed by the TYPE_ constants, so the order here must follow theirs; GetTypeFromName returns
// the index itself as the type.
constexpr const char* kTypeNames[] = {"any", "int32", "int64", "float", "bool", "string", "invalid"};
// Shares its index with kTypeNames. The first and last are empty because ToString returns before
// it would use them.
constexpr const char* kTypePrefixes[] = {"", "(int32) ", "(int64) ", "(float) ", "(bool) ", "(string) ", ""};

constexpr std::uint32_t kLineBufferSize = 1024;
constexpr std::size_t kNameCapacity = 119;  // the name and type words of a line
constexpr std::size_t kValueCapacity = 1015; // the value text of a line
constexpr const char* kLastPrefix = "last.";

constexpr std::uint32_t kPropertyMapReadFlags = ios::READ | ios::LOC_HOME;
constexpr std::uint32_t kWriteFlags = ios::WRITE | ios::LOC_HOME;

// Numbers in the file use the C locale whatever the user's locale.
locale_t CLocale()
{
    // Created on the first call and kept until the process ends, so ParseFloat pays for it once.
    static locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// Reads the leading decimal number and ignores what follows, so "12abc" gives 12. Text without
// digits or a number outside low to high returns false and leaves value as it was. With the int32
// limits 2147483648 fails the range test; a number too long for long long shows up as ERANGE.
bool ParseInt64(const char* text, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

// Only text that does not start with a number fails; one too large for a float becomes infinity.
// The C locale makes "1.5" read as 1.5 even where the user's decimal mark is a comma.
bool ParseFloat(const char* text, float& value)
{
    char* end = nullptr;
    errno = 0;
    float parsed = ::strtof_l(text, &end, CLocale());
    if (end == text)
        return false;
    value = parsed;
    return true;
}

// A carriage return counts as a blank, here and in WordEnd, so lines ending in "\r\n" give clean
// names, types and single-word values.
const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f'))
        ++p;
    return p;
}

const char* WordEnd(const char* p, const char* end)
{
    while (p < end && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\v' && *p != '\f')
        ++p;
    return p;
}

// Text over the capacity is shortened, not refused.
std::string Cut(const char* begin, const char* end, std::size_t capacity)
{
    std::size_t length = static_cast<std::size_t>(end - begin);
    return std::string(begin, length < capacity ? length : capacity);
}

} // namespace

// Line by line: "name type value\n". The text ends at the first zero byte; a
// last line without a line feed is not read. The value of a string entry is the
// rest of its line. A value that does not read as its type makes an invalid
// entry, but a line that is neither blank nor a name and a known type, or bytes
// other than zeros after the text, mean the file is no settings file at all:
// false, with badLine the line's number from 1.
bool PropertyMap::ReadLines(const std::vector<char>& content, std::vector<Line>& lines, std::size_t& badLine)
{
    const char* p = content.data();
    const char* end = p + content.size();
    const char* textEnd = static_cast<const char*>(std::memchr(p, 0, content.size()));
    if (textEnd == nullptr)
        textEnd = end;
    for (const char* rest = textEnd; rest < end; ++rest) {
        if (*rest != 0) {
            badLine = static_cast<std::size_t>(std::count(p, textEnd, '\n')) + 1;
            return false;
        }
    }
    for (std::size_t number = 1; p < textEnd; ++number) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(textEnd - p)));
        const bool complete = lineEnd != nullptr;
        if (!complete)
            lineEnd = textEnd;
        // Each step starts where the last one stopped and cannot pass lineEnd, so a missing word
        // comes out empty instead of being taken from the next line.
        const char* nameBegin = SkipBlanks(p, lineEnd);
        const char* nameEnd = WordEnd(nameBegin, lineEnd);
        const char* typeBegin = SkipBlanks(nameEnd, lineEnd);
        const char* typeEnd = WordEnd(typeBegin, lineEnd);
        // A blank line is skipped but still counts in number, so badLine matches what an editor
        // shows.
        if (nameBegin != lineEnd) {
            const std::string typeName = Cut(typeBegin, typeEnd, kNameCapacity);
            // Tested before complete is looked at, so an unfinished last line can still reject the
            // file. The word "any" passes as a known type, and FromString later makes an invalid
            // entry of it.
            if (typeBegin == typeEnd || GetTypeFromName(typeName.c_str()) == TYPE_INVALID) {
                badLine = number;
                return false;
            }
            if (complete) {
                Line line;
                line.name = Cut(nameBegin, nameEnd, kNameCapacity);
                line.type = typeName;
                if (GetTypeFromName(typeName.c_str()) == TYPE_STRING) {
                    // Only the one separator after the type is dropped, so a string keeps its own
                    // leading blanks: "title string  a" with two blanks gives " a".
                    const char* valueBegin = typeEnd < lineEnd ? typeEnd + 1 : typeEnd;
                    line.value = Cut(valueBegin, lineEnd, kValueCapacity);
                } else {
                    const char* valueBegin = SkipBlanks(typeEnd, lineEnd);
                    // Other types take a single word; anything after it on the line is ignored.
                    line.value = Cut(valueBegin, WordEnd(valueBegin, lineEnd), kValueCapacity);
                }
                lines.push_back(std::move(line));
            }
        }
        p = complete ? lineEnd + 1 : textEnd;
    }
    return true;
}

PropertyMap* PropertyMap::sThis = nullptr;

PropertyMap::Value PropertyMap::Value::Int32(std::int32_t v)
{
    Value value;
    value.type = TYPE_INT32;
    value.i32 = v;
    return value;
}

PropertyMap::Value PropertyMap::Value::Int64(std::int64_t v)
{
    Value value;
    value.type = TYPE_INT64;
    value.i64 = v;
    return value;
}

PropertyMap::Value PropertyMap::Value::Float(float v)
{
    Value value;
    value.type = TYPE_FLOAT;
    value.f = v;
    return value;
}

PropertyMap::Value PropertyMap::Value::Bool(bool v)
{
    Value value;
    value.type = TYPE_BOOL;
    value.b = v;
    return value;
}

PropertyMap::Value PropertyMap::Value::String(const std::string& v)
{
    Value value;
    value.type = TYPE_STRING;
    value.text = v;
    return value;
}

// A null text counts as empty. A null or unknown type name, "any", or text that does not parse
// returns the default-constructed Value.
PropertyMap::Value PropertyMap::Value::FromString(const char* typeName, const char* text)
{
    if (text == nullptr)
        text = "";
    Value invalid;
    switch (GetTypeFromName(typeName != nullptr ? typeName : "")) {
    case TYPE_INT32: {
        std::int64_t v = 0;
        // The limits passed to ParseInt64 make the narrowing cast lossless.
        return ParseInt64(text, INT32_MIN, INT32_MAX, v) ? Int32(static_cast<std::int32_t>(v)) : invalid;
    }
    case TYPE_INT64: {
        std::int64_t v = 0;
        return ParseInt64(text, INT64_MIN, INT64_MAX, v) ? Int64(v) : invalid;
    }
    case TYPE_FLOAT: {
        float v = 0;
        return ParseFloat(text, v) ? Float(v) : invalid;
    }
    case TYPE_BOOL:
        // The match is exact: "True" or "1" is not a bool.
        if (std::strcmp(text, "true") == 0)
            return Bool(true);
        if (std::strcmp(text, "false") == 0)
            return Bool(false);
        return invalid;
    case TYPE_STRING:
        return String(text);
    default:
        return invalid;
    }
}

std::string PropertyMap::Value::ToString(bool withType) const
{
    // Besides giving these types no text, this keeps type inside kTypePrefixes before it is used
    // as an index.
    if (type == TYPE_ANY || type >= TYPE_INVALID)
        return std::string();
    std::ostringstream out;
    // Without the classic locale a global one could group digits or change the decimal mark, and
    // the saved numbers would not read back.
    out.imbue(std::locale::classic());
    if (withType)
        out << kTypePrefixes[type];
    switch (type) {
    case TYPE_INT32: out << i32; break;
    case TYPE_INT64: out << i64; break;
    // Uses the stream's default of six significant digits: 1234567 is written as 1.23457e+06 and
    // reads back as 1234570.
    case TYPE_FLOAT: out << f; break;
    case TYPE_BOOL: out << (b ? "true" : "false"); break;
    case TYPE_STRING: out << text; break;
    }
    return out.str();
}

std::ostream& operator<<(std::ostream& stream, const PropertyMap::Value& value)
{
    return stream << value.ToString(true);
}

PropertyMap::PropertyMap()
{
    sThis = this;
}

PropertyMap::~PropertyMap()
{
    // A newer map may have taken the pointer since; destroying the older one must not clear it.
    if (sThis == this)
        sThis = nullptr;
}

// A missing name returns the default Lookup. With another type than expected the value is filled
// in all the same, so callers must look at the status before they use it.
PropertyMap::Lookup PropertyMap::GetProperty(const std::string& name, std::uint32_t expectedType) const
{
    Lookup lookup;
    auto found = mEntries.find(name);
    if (found == mEntries.end())
        return lookup;
    lookup.value = found->second;
    lookup.status = expectedType == TYPE_ANY || expectedType == found->second.type ? STATUS_FOUND : STATUS_OTHER_TYPE;
    return lookup;
}

bool PropertyMap::HasProperty(const std::string& name) const
{
    return mEntries.count(name) != 0;
}

// A missing name and an entry of another type both give mEmpty. Otherwise the reference leads into
// the stored entry, so copy the text before setting the same name again.
const std::string& PropertyMap::GetString(const std::string& name) const
{
    auto found = mEntries.find(name);
    if (found == mEntries.end() || found->second.type != TYPE_STRING)
        return mEmpty;
    return found->second.text;
}

void PropertyMap::SetProperty(const std::string& name, Value value, bool persist)
{
    if (mVerbose) {
        switch (value.type) {
        case TYPE_INT32: Println("SetProperty %s -> %d", name.c_str(), value.i32); break;
        case TYPE_INT64: Println("SetProperty %s -> %lld", name.c_str(), static_cast<long long>(value.i64)); break;
        case TYPE_BOOL: Println("SetProperty %s -> %s", name.c_str(), value.b ? "true" : "false"); break;
        case TYPE_FLOAT: Println("SetProperty %s -> %f", name.c_str(), static_cast<double>(value.f)); break;
        case TYPE_STRING: Println("SetProperty %s -> %s", name.c_str(), value.text.c_str()); break;
        default: break;
        }
    }
    // The entry is replaced whole, its persistence included: setting a saved name again with
    // persist false drops it from the file at the next Save.
    value.persistent = persist;
    mEntries[name] = std::move(value);
    if (persist)
        Save();
}

void PropertyMap::SetProperty(const std::string& name, const std::string& text, bool persist)
{
    SetProperty(name, Value::String(text), persist);
}

void PropertyMap::SetProperty(const std::string& name, const char* text, bool persist)
{
    // A null text leaves an existing entry as it is.
    if (text != nullptr)
        SetProperty(name, Value::String(text), persist);
}

void PropertyMap::MakePersistent(const std::string& name)
{
    auto found = mEntries.find(name);
    if (found == mEntries.end())
        return;
    found->second.persistent = true;
    Save();
}

// Stores the whole batch before the one Save, where SetProperty would rewrite the file for each
// value. For a name listed twice the last value stays.
void PropertyMap::SetPersistentProperties(const std::vector<std::pair<std::string, Value>>& values)
{
    for (const auto& [name, value] : values) {
        Value copy = value;
        copy.persistent = true;
        mEntries[name] = std::move(copy);
    }
    Save();
}

// Builds the complete file from the persistent entries each time. The setters ignore the result,
// so after a failed save the values still hold in memory.
bool PropertyMap::Save()
{
    if (!mLoaded || mFileIsFolder)
        return false;
    std::string text;
    for (const auto& entry : mEntries) {
        if (!entry.second.persistent)
            continue;
        std::string value = entry.second.ToString(false);
        // A line feed inside a value (a command-line argument may hold one)
        // would end the line early, and the rest would not read as settings:
        // it is written as a space.
        std::replace(value.begin(), value.end(), '\n', ' ');
        std::string line = entry.first + ' ' + GetTypeName(entry.second.type) + ' ' + value;
        // A line is at most 1023 characters; a cut line keeps its line feed so
        // that the next one reads whole.
        if (line.size() > kLineBufferSize - 2)
            line.resize(kLineBufferSize - 2);
        // At most 1024 - 2 = 1022 characters stand before this line feed: a line of 1500 is cut to
        // 1022 and ends up 1023 long.
        line += '\n';
        text += line;
    }
    // The text goes to a temporary file that is then renamed over the old one, so a failure before
    // the rename leaves the earlier settings intact.
    return ReplaceFileAtomically(kFileName, kWriteFlags, text.data(), text.size());
}

void PropertyMap::Load()
{
    char path[Fs::kPathBufferSize] = {};
    fs::ResolvePath(kFileName, kPropertyMapReadFlags, path, sizeof path);
    struct stat info;
    const bool found = ::stat(path, &info) == 0;
    mFileIsFolder = found && S_ISDIR(info.st_mode);
    if (mFileIsFolder)
        Println("%s is a folder: settings will not be saved", path);
    // Set ahead of the early returns below, so that with a missing, empty or set-aside file later
    // saves can still write a new one.
    mLoaded = true;
    // Judged by its size alone, so an oversized file is never read into memory.
    if (found && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > kMaxFileSize) {
        const std::string size = std::to_string(static_cast<long long>(info.st_size)) + " bytes";
        SetAside(path, ("is " + size + ", more than settings can be").c_str());
        return;
    }

    FileStream file(kFileName, kPropertyMapReadFlags);
    // Nothing to read is no error. The limit is tested again on the opened stream, since the check
    // above covers regular files only, and this size decides the buffer.
    if (!file.IsOpen() || file.GetSize() == 0 || file.GetSize() > kMaxFileSize)
        return;
    std::vector<char> content(file.GetSize());
    std::int32_t got = file.Read(content.data(), static_cast<std::uint32_t>(content.size()));
    // A short read keeps just the bytes that arrived; a failed one leaves no lines.
    content.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    file.Close();

    // The lines are collected first and stored only once the whole file has passed, so a rejected
    // file adds no entries.
    std::vector<Line> lines;
    std::size_t badLine = 0;
    if (!ReadLines(content, lines, badLine)) {
        // Not a settings file: kept for the user rather than written over.
        SetAside(path, ("does not read as settings (line " + std::to_string(badLine) + ")").c_str());
        return;
    }
    for (const Line& line : lines) {
        std::string key = kLastPrefix + line.name;
        // An entry already there wins, so of two lines for "volume", int32 5 and then int32 7,
        // "last.volume" stays 5.
        if (mEntries.count(key) == 0) {
            Value value = Value::FromString(line.type.c_str(), line.value.c_str());
            // If it were persistent, Save would write "last.volume" and the next Load would turn
            // that into "last.last.volume".
            value.persistent = false;
            mEntries.emplace(key, std::move(value));
        }
    }
}

// why goes on from the path: "is ... bytes, ...", "does not read as ...".
void PropertyMap::SetAside(const char* path, const char* why)
{
    // The rename replaces an earlier .bad file, so only the latest one is kept.
    const std::string aside = std::string(path) + ".bad";
    const bool moved = ::rename(path, aside.c_str()) == 0;
    Println("%s %s: %s, starting without settings", path, why,
            moved ? "set aside as .bad" : "could not set it aside");
}

void PropertyMap::PrintAll() const
{
    for (const auto& entry : mEntries) {
        const char* name = entry.first.c_str();
        const Value& value = entry.second;
        switch (value.type) {
        case TYPE_INT32: Println("%s(int32)-> %d", name, value.i32); break;
        case TYPE_INT64: Println("%s(int64) -> %lld", name, static_cast<long long>(value.i64)); break;
        case TYPE_BOOL: Println("%s(bool) -> %s", name, value.b ? "true" : "false"); break;
        case TYPE_FLOAT: Println("%s(float) -> %f", name, static_cast<double>(value.f)); break;
        case TYPE_STRING: Println("%s(string) -> %s", name, value.text.c_str()); break;
        default: break;
        }
    }
}

const char* PropertyMap::GetTypeName(std::uint32_t type)
{
    // Numbers above TYPE_INVALID also read as "invalid", which keeps the index inside the table.
    return type <= TYPE_INVALID ? kTypeNames[type] : kTypeNames[TYPE_INVALID];
}

std::uint32_t PropertyMap::GetTypeFromName(const char* name)
{
    // The loop stops before "invalid", so that word is as unknown as any other in a file.
    for (std::uint32_t i = TYPE_ANY; i < TYPE_INVALID; ++i) {
        if (name != nullptr && std::strcmp(name, kTypeNames[i]) == 0)
            return i;
    }
    return TYPE_INVALID;
}

} // namespace brum
