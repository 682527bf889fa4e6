#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brum {

// The framework's table of named, typed values. At start Load reads
// "properties.bin" from the home folder and files every value found there under
// "last." + its name; values set as persistent are written back to that file
// each time one is set (once Load has run).
class PropertyMap
{
public:
    enum Type : std::uint32_t
    {
        TYPE_ANY = 0,
        TYPE_INT32 = 1,
        TYPE_INT64 = 2,
        TYPE_FLOAT = 3,
        TYPE_BOOL = 4,
        TYPE_STRING = 5,
        TYPE_INVALID = 6,
    };

    struct Value
    {
        bool persistent = false;
        std::uint32_t type = TYPE_INVALID;
        union
        {
            std::int32_t i32;
            std::int64_t i64;
            float f;
            bool b;
        };
        std::string text;

        Value() : i64(0) {}
        static Value Int32(std::int32_t v);
        static Value Int64(std::int64_t v);
        static Value Float(float v);
        static Value Bool(bool v);
        static Value String(const std::string& v);

        // A value from its type name and text, as read from the file; a text
        // that does not parse for its type, or an unknown type name, gives an
        // invalid value.
        static Value FromString(const char* typeName, const char* text);
        // The value text as the file holds it; with withType preceded by its type
        // in parentheses ("(int32) 5").
        std::string ToString(bool withType) const;
    };

    enum Status : std::uint32_t
    {
        STATUS_FOUND = 0,
        STATUS_OTHER_TYPE = 1,
        STATUS_NOT_FOUND = 2,
    };

    struct Lookup
    {
        std::uint32_t status = STATUS_NOT_FOUND;
        Value value;
    };

    static constexpr const char* kFileName = "properties.bin";
    // Settings are small; a larger file is damaged or planted.
    static constexpr std::uint64_t kMaxFileSize = 1024 * 1024;

    PropertyMap();
    ~PropertyMap();
    PropertyMap(const PropertyMap&) = delete;
    PropertyMap& operator=(const PropertyMap&) = delete;

    static PropertyMap* sThis;

    // expectedType TYPE_ANY accepts any type.
    Lookup GetProperty(const std::string& name, std::uint32_t expectedType) const;
    bool HasProperty(const std::string& name) const;
    // The text of a string entry; an empty string for any other.
    const std::string& GetString(const std::string& name) const;

    void SetProperty(const std::string& name, Value value, bool persist);
    void SetProperty(const std::string& name, const std::string& text, bool persist);
    // Nothing for a null text.
    void SetProperty(const std::string& name, const char* text, bool persist);
    void MakePersistent(const std::string& name);
    // Sets every value of the list as persistent and replaces the file once.
    void SetPersistentProperties(const std::vector<std::pair<std::string, Value>>& values);

    // Replaces the file with the persistent entries; false (with a log line)
    // when it could not, the earlier file then stays as it was.
    bool Save();
    // A file above kMaxFileSize, or one that is not a settings file (a line
    // that is neither blank nor a name and a known type name, or bytes after a
    // zero byte that are not zeros), is set aside as kFileName + ".bad" with one
    // line and the map starts empty; a folder in the file's place is reported
    // once and never written over.
    void Load();
    bool IsLoaded() const { return mLoaded; }
    void SetVerbose(bool on) { mVerbose = on; }

    // One console line per entry, in name order.
    void PrintAll() const;

    static const char* GetTypeName(std::uint32_t type);
    static std::uint32_t GetTypeFromName(const char* name);

private:
    struct Line
    {
        std::string name;
        std::string type;
        std::string value;
    };

    static bool ReadLines(const std::vector<char>& content, std::vector<Line>& lines, std::size_t& badLine);
    static void SetAside(const char* path, const char* why);

    std::string mEmpty;
    std::map<std::string, Value> mEntries;
    bool mVerbose = false;
    bool mLoaded = false;
    bool mFileIsFolder = false;
};

std::ostream& operator<<(std::ostream& stream, const PropertyMap::Value& value);

} // namespace brum
