#pragma once

#include "vantle/core/string_hash.h"
#include "vantle/script/ASValue.h"

namespace vantle {

class String;

// The ten program-wide tables of members that every value of a kind has,
// consulted before an object's own members. Names are case-insensitive.
enum BuiltinTableIndex : int {
    BUILTIN_OBJECT = 0,
    BUILTIN_SPRITE = 1,
    BUILTIN_NUMBER = 2,
    BUILTIN_BOOLEAN = 3,
    BUILTIN_STRING = 4,
    BUILTIN_CPP_FUNCTION = 5,
    BUILTIN_SCRIPT_FUNCTION = 6,
    BUILTIN_AS3_FUNCTION = 7,
    BUILTIN_EDIT_TEXT = 8,
    BUILTIN_ARRAY = 9,
    BUILTIN_TABLE_COUNT = 10,
};

using BuiltinTable = stringi_hash<ASValue>;

// The table of that index, made empty on first use; null for an index
// outside the ten. Members go in through setBuiltinMember alone.
const BuiltinTable* getBuiltinTable(int index);
// Puts the member into the table of that index (replacing one of the same
// name); nothing for an index outside the ten.
void setBuiltinMember(int index, const String& name, const ASValue& value);
// Copies the member into out (when given); false when the table was never
// made or has no such name.
bool getBuiltinMember(int index, const String& name, ASValue* out);
// A native function (made without a player) under name in table 0, seen
// by every object; an earlier function of that name is replaced.
void registerNativeFunction(const char* name, NativeFunction func);
// Fills the tables with the built-in methods (player start).
void registerBuiltinTables();
// Frees the ten tables and the program-wide permanent-string cache (player
// stop).
void clearBuiltinTables();

} // namespace vantle
