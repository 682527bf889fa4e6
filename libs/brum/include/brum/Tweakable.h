#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brum {
namespace debugger {

// A registry of named program variables that a debugger or a text file can
// change at run time. Each entry knows the kind and the address of a variable;
// a value given as text is converted by the kind, stored into the variable, and
// the registry is told which name changed. The variables are not owned.
class Tweakable
{
public:
    enum Kind
    {
        KIND_NONE = 0,
        KIND_INT = 1,      // std::int32_t
        KIND_FLOAT = 2,    // float
        KIND_STRING = 3,   // std::string
        KIND_BOOL = 4,     // bool
        KIND_COLOR = 5,    // four bytes: red, green, blue, alpha
        KIND_COLORF = 6,   // four floats
        KIND_VECTOR2D = 7, // two floats
        KIND_VECTOR3D = 8, // three floats
        KIND_VECTOR4D = 9, // four floats
    };

    struct Variable
    {
        std::int32_t kind = KIND_NONE;
        void* address = nullptr;
        std::string first;
        std::string second;
    };

    struct Group
    {
        std::string name;
        std::map<std::string, Variable> entries;
        std::vector<std::string> names;
        std::vector<std::unique_ptr<Group>> children;
    };

    Tweakable();
    virtual ~Tweakable();
    Tweakable(const Tweakable&) = delete;
    Tweakable& operator=(const Tweakable&) = delete;

    virtual const char* GetName() const;
    // The registry's text form; empty unless a derived registry defines one.
    virtual void WriteText(std::string& text);
    // Told after a value was set through SetValue.
    virtual void OnValueChanged(const std::string& name);

    // "int", "float", ... give their kind; any other text gives KIND_NONE.
    static std::int32_t KindFromName(const char* name);

    // Adds an entry to the current group; false (and nothing changed) when the
    // name is already taken there.
    bool Register(const char* name, std::int32_t kind, void* address);
    // Converts the text by the kind of the named entry of the group and stores it;
    // an unknown name changes nothing.
    void SetValue(Group& group, const char* name, const char* text);

    // Writes the registry's text form to the file (relative to the data
    // folder), replacing what the file held.
    bool Save(const char* path);
    // Hands the file's text, up to its first zero byte, to ReadText.
    bool Load(const char* path);

    Group& GetRoot() { return mRoot; }
    Group& GetCurrentGroup() { return *mCurrent; }

protected:
    // Reads the registry's text form; nothing unless a derived registry defines one.
    virtual void ReadText(const char* text, std::int32_t flags);

private:
    Group mRoot;
    Group* mCurrent;
    std::string mName;
    std::vector<char> mBuffer;
};

} // namespace debugger
} // namespace brum
