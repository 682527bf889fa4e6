#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

class ASObject;
class Player;

// "TextField": the host functions that make text fields a script class:
// the version-2 constructor and methods (the text-field member table), and
// the version-3 factory and constructor. A method whose receiver is not a
// text field does nothing.
class ASTextField
{
public:
    // A new field of a 0 x 0 run-time definition, without a parent and with
    // id 0, in no display list.
    static void ctor(const FunctionCall& fn);
    static ASObject* newOp(Player* player);
    // Does nothing.
    static void init(const FunctionCall& fn);
    // setTextFormat(format): exactly one TextFormat, applied to the whole
    // field; the forms with a character index or range do nothing.
    static void setTextFormat(const FunctionCall& fn);
    // getTextFormat(): a new TextFormat (made with this call's arguments)
    // holding the field's format.
    static void getTextFormat(const FunctionCall& fn);
    // appendText(text): appended to the markup source when the field has
    // one, else to the plain text.
    static void appendText(const FunctionCall& fn);
    // getCharBoundaries(index): a rectangle of the character's box, or null
    // when none can be made.
    static void getCharBoundaries(const FunctionCall& fn);
    // getLineText(line): the text of a line, "" outside the line table.
    static void getLineText(const FunctionCall& fn);
};

// The version-2 class object: a host function of the constructor whose one
// member, not enumerable, is the "StyleSheet" constructor.
ASObject* createTextFieldClass(Player* player);

} // namespace vantle
