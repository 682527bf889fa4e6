#pragma once

#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/script/ASObject.h"

#include <cstdint>

namespace vantle {

class ASClass;
class ASCppFunction;

// The script Array of both script versions: a script object that also holds
// a dense vector of values. Every index below the length holds a value
// (undefined where nothing was stored); at most limits::kArrayLength of them.
class ASArray : public ASObject
{
public:
    // Sort options, stored as hidden members of the constructor.
    enum SortOption : int {
        CASEINSENSITIVE = 1,
        DESCENDING = 2,
        UNIQUESORT = 4,
        RETURNINDEXEDARRAY = 8,
        NUMERIC = 16,
    };

    explicit ASArray(Player* player);
    ~ASArray() override;

    static ASArray* newOp(Player* player);
    // The array that natives return: a new array of the player.
    static ASArray* create(Player* player);
    // The "Array" constructor of version-2 scripts, with the sort options.
    static ASCppFunction* createConstructor(Player* player);
    // The version-3 class "Array", with the sort options.
    static ASClass* createClass(Player* player);

    bool is(int classId) const override;
    // The elements' texts joined by ","; valid until the next call.
    const char* toString() override;
    bool getStandardMember(int member, ASValue* out) override;
    // Built-in methods, then own members, then an index name's element.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    // An index name stores the element; other names are ordinary members.
    bool putMember(const String& name, const ASValue& value) override;
    bool getMemberByKey(const ASValue& key, ASValue* out) override;
    bool setMemberByKey(const ASValue& key, const ASValue& value) override;
    void enumerateKeys(array<ASValue>& keys) override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;

    std::int32_t size() const { return m_values.size(); }
    bool getAt(std::int32_t index, ASValue* out) const;
    // False, storing nothing, for a negative index or one at or past the
    // length cap (the latter also aborts the script with the memory text).
    bool setAt(std::int32_t index, const ASValue& value);
    bool pushBack(const ASValue& value);
    void popInto(ASValue* out);
    void clear() { m_values.resize(0); }

    // Whether name is all decimal digits (the empty name counts as 0) of an
    // index that fits; its value in index.
    static bool parseIndexName(const String& name, std::int32_t* index);

    // Host functions; each does nothing when the receiver is not an array.
    static void ctor(const FunctionCall& fn);
    static void init(const FunctionCall& fn);
    static void toString(const FunctionCall& fn);
    static void push(const FunctionCall& fn);
    static void pop(const FunctionCall& fn);
    static void concat(const FunctionCall& fn);
    static void join(const FunctionCall& fn);
    static void reverse(const FunctionCall& fn);
    static void sort(const FunctionCall& fn);
    static void sortOn(const FunctionCall& fn);
    static void shift(const FunctionCall& fn);
    static void unshift(const FunctionCall& fn);
    static void slice(const FunctionCall& fn);
    static void splice(const FunctionCall& fn);

private:
    // An array met again while its own text is being made (it holds itself,
    // directly or further down) adds nothing; so does nesting past the call
    // depth limit.
    void appendTexts(String& out, const String& separator) const;

    String m_text;
    array<ASValue> m_values;
    mutable bool m_converting = false;
};

} // namespace vantle
