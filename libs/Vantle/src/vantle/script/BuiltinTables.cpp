/*
 * Keeps the native members of the built-in kinds in one table per kind, looked up by table index
 * and name. registerBuiltinTables and registerNativeFunction add members through setBuiltinMember,
 * which writes the table and a shared bit filter together. getBuiltinMember tests the filter first
 * and searches the table only when the bit is set. Tables are made on first use and live until
 * clearBuiltinTables, after which the members must be registered again to be found.
 */
#include "vantle/script/BuiltinTables.h"

#include "vantle/core/String.h"
#include "vantle/core/StringI.h"
#include "vantle/player/PermanentStringCache.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/functionCallNatives.h"
#include "vantle/script/ASBoolean.h"
#include "vantle/script/ASNumber.h"
#include "vantle/script/ASSprite.h"
#include "vantle/script/ASString.h"
#include "vantle/script/ASTextField.h"
#include "vantle/script/as3FunctionCall.h"

namespace vantle {

namespace {

// A slot is null until its table is first asked for or written; the tables are owned here.
BuiltinTable* s_tables[BUILTIN_TABLE_COUNT] = {};

// Bit t of a name's entry is set once table t holds a name of that entry
// (the low bits of the case-insensitive hash): a clear bit answers "not
// there" without the table, which is most look-ups, since every object
// asks the table of its kind before its own members. Bits are set by
// setBuiltinMember, the one way in, and cleared only with the tables.
constexpr std::uint32_t kFilterEntries = 1024;
static_assert(BUILTIN_TABLE_COUNT <= 16, "a bit per table");
std::uint16_t s_filter[kFilterEntries] = {};

std::uint16_t& filterEntry(const String& name)
{
    // The mask works as a remainder because the entry count is a power of two: hash 1029 lands in
    // entry 5. Names that share an entry cost at most a needless table search, not a wrong answer,
    // since the table still compares the name.
    return s_filter[std::uint32_t(name.getHashI()) & (kFilterEntries - 1)];
}

// Does not check index: both callers do so first.
BuiltinTable* builtinTablesTable(int index)
{
    if (!s_tables[index])
        s_tables[index] = new BuiltinTable();
    return s_tables[index];
}

struct BuiltinFunction
{
    const char* name;
    NativeFunction func;
};

void setNative(int index, const char* name, NativeFunction func)
{
    ASValue value;
    value.setCppFunction(func);
    setBuiltinMember(index, String(name), value);
}

// N is deduced from the array, so a row added to a list below is registered without a count to
// update.
template <int N> void setNatives(int index, const BuiltinFunction (&functions)[N])
{
    for (const BuiltinFunction& f : functions)
        setNative(index, f.name, f.func);
}

const BuiltinFunction kObjectMethods[] = {
    {"addProperty", ASObject::addProperty},
    {"registerClass", ASObject::registerClass},
    {"hasOwnProperty", ASObject::hasOwnProperty},
};

const BuiltinFunction kNumberMethods[] = {
    {"toString", ASNumber::toString},
    {"valueOf", ASNumber::valueOf},
};

const BuiltinFunction kBooleanMethods[] = {
    {"toString", ASBoolean::toString},
    {"valueOf", ASBoolean::valueOf},
};

// length is not in this list because it is a property with a getter, which registerBuiltinTables
// builds by hand.
const BuiltinFunction kStringMethods[] = {
    {"toString", ASString::toString},
    {"fromCharCode", ASString::fromCharCode},
    {"charCodeAt", ASString::charCodeAt},
    {"concat", ASString::concat},
    {"indexOf", ASString::indexOf},
    {"lastIndexOf", ASString::lastIndexOf},
    {"slice", ASString::slice},
    {"split", ASString::split},
    {"substring", ASString::substring},
    {"substr", ASString::substr},
    {"toLowerCase", ASString::toLowerCase},
    {"toUpperCase", ASString::toUpperCase},
    {"charAt", ASString::charAt},
};

const BuiltinFunction kArrayMethods[] = {
    {"toString", ASArray::toString},
    {"push", ASArray::push},
    {"pop", ASArray::pop},
    {"concat", ASArray::concat},
    {"join", ASArray::join},
    {"reverse", ASArray::reverse},
    {"sort", ASArray::sort},
    {"sortOn", ASArray::sortOn},
    {"shift", ASArray::shift},
    {"unshift", ASArray::unshift},
    {"slice", ASArray::slice},
    {"splice", ASArray::splice},
};

const BuiltinFunction kTextFieldMethods[] = {
    {"setTextFormat", ASTextField::setTextFormat},
    {"getTextFormat", ASTextField::getTextFormat},
    {"appendText", ASTextField::appendText},
    {"getCharBoundaries", ASTextField::getCharBoundaries},
    {"getLineText", ASTextField::getLineText},
};

} // namespace

// An index in range gives a table even when nothing was registered, creating an empty one. The
// pointer is good until clearBuiltinTables deletes the table.
const BuiltinTable* getBuiltinTable(int index)
{
    if (index < 0 || index >= BUILTIN_TABLE_COUNT)
        return nullptr;
    return builtinTablesTable(index);
}

void setBuiltinMember(int index, const String& name, const ASValue& value)
{
    if (index < 0 || index >= BUILTIN_TABLE_COUNT)
        return;
    builtinTablesTable(index)->set(StringI(name), value);
    // Table 3 sets bit value 8. Without this bit getBuiltinMember would answer false for a name
    // that the table holds.
    filterEntry(name) |= std::uint16_t(1u << index);
}

namespace {

// The table look-up, apart from the filter's test so that a name the filter
// turns away costs no more than the test.
[[gnu::noinline]] bool findBuiltinMember(const BuiltinTable* builtinTablesTable, const String& name, ASValue* out)
{
    auto it = builtinTablesTable->findAs(name);
    if (it == builtinTablesTable->end())
        return false;
    // A null out asks only whether the member exists.
    if (out)
        *out = it.value();
    return true;
}

} // namespace

// The range test must come first, as index is then used to read s_tables and as a shift count.
// Unlike getBuiltinTable this creates no table, and out is untouched when the answer is false.
bool getBuiltinMember(int index, const String& name, ASValue* out)
{
    if (index < 0 || index >= BUILTIN_TABLE_COUNT || !s_tables[index] || !(filterEntry(name) & (1u << index)))
        return false;
    return findBuiltinMember(s_tables[index], name, out);
}

// Adds the function to the object table, beside the methods in kObjectMethods; a null name is
// ignored.
void registerNativeFunction(const char* name, NativeFunction func)
{
    if (!name)
        return;
    setNative(BUILTIN_OBJECT, name, func);
}

void registerBuiltinTables()
{
    setNatives(BUILTIN_OBJECT, kObjectMethods);
    // The qualified name picks the row type declared directly in vantle, whose function field is
    // native, and not this file's own BuiltinFunction, whose field is func.
    for (const vantle::BuiltinFunction& method : ASSprite::kMethods)
        setNative(BUILTIN_SPRITE, method.name, method.native);
    setNatives(BUILTIN_NUMBER, kNumberMethods);
    setNatives(BUILTIN_BOOLEAN, kBooleanMethods);
    setNatives(BUILTIN_STRING, kStringMethods);

    // The value stored under length is a property whose getter is ASString::length, with a default
    // ASValue in the second place, so it is not a plain function value like the other string
    // members.
    ASValue getter;
    getter.setCppFunction(ASString::length);
    ASValue length;
    length.setProperty(new ASProperty(getter, ASValue()), nullptr);
    setBuiltinMember(BUILTIN_STRING, String("length"), length);

    // Each of the three function kinds has its own table and its own native behind the same name,
    // call.
    setNative(BUILTIN_CPP_FUNCTION, "call", ASCppFunctionCall);
    setNative(BUILTIN_SCRIPT_FUNCTION, "call", ASScriptFunctionCall);
    setNative(BUILTIN_AS3_FUNCTION, "call", as3FunctionCall);
    setNatives(BUILTIN_EDIT_TEXT, kTextFieldMethods);
    setNatives(BUILTIN_ARRAY, kArrayMethods);
}

void clearBuiltinTables()
{
    // The loop variable is a reference, so the slot itself becomes null and the next use makes a
    // new table instead of reaching the deleted one.
    for (BuiltinTable*& builtinTablesTable : s_tables) {
        delete builtinTablesTable;
        builtinTablesTable = nullptr;
    }
    // Bits left behind would send look-ups for names no longer registered on to the new tables,
    // losing what the filter saves.
    for (std::uint16_t& entry : s_filter)
        entry = 0;
    clearGlobalPermanentStrings();
}

} // namespace vantle
