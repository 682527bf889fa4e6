#pragma once

#include "vantle/core/String.h"
#include "vantle/core/string_hash.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/PropertyTable.h"

#include <cstdint>

namespace vantle {

// "StyleSheet": the class rules of CSS text, by selector name (without its
// '.'), each a table of declarations. Scripts fill a sheet through its
// "load" and "parseCSS" methods (members of each sheet, not enumerable) and
// hand it to a text field, whose markup parser styles tags by their class
// attribute. Malformed CSS is never an error: what is not a well-formed
// class rule is skipped.
class ASStyleSheet : public ASObject
{
public:
    // An empty sheet whose constructor member is the AS2 constructor.
    explicit ASStyleSheet(Player* player);
    ~ASStyleSheet() override;

    bool is(int classId) const override;
    // "[object StyleSheet]".
    const char* toString() override;

    // The AS3 factory: an empty sheet.
    static ASObject* newOp(Player* player);
    // Gives a sheet its "load" and "parseCSS"; any other receiver is left
    // alone.
    static void init(const FunctionCall& fn);
    // The AS2 constructor: a new sheet with its methods.
    static void ctor(const FunctionCall& fn);
    // load(name): true when the file opened inside the player's folder, was
    // read whole (at most limits::kStyleSheetBytes) and parsed; otherwise
    // false and the rules stay as they were.
    static void load(const FunctionCall& fn);
    // parseCSS(text): the rules become those of the text (any value that is
    // not a string is the empty text, which clears them). Always true.
    static void parseCSS(const FunctionCall& fn);

    // Replaces the rules by the class rules of text, up to its zero byte. A
    // later rule of a name replaces the earlier one whole; a rule without
    // its '{' or '}' ends the parse, keeping the rules before it.
    static void parse(ASStyleSheet* sheet, const char* text);
    // Adds the "name: value" declarations of text to table, replacing the
    // values of names it has.
    static void parseDeclarations(PropertyTable& table, const String& text);

    // The declarations of a class selector, the name matched without regard
    // to case; null when the sheet has no such rule.
    const PropertyTable* findRule(const String& name) const;
    std::int32_t getRuleCount() const { return m_styles.size(); }

private:
    stringi_hash<PropertyTable> m_styles;
};

// The declarations of a tag's style attribute, as parseDeclarations reads
// them.
void parseStyleAttribute(PropertyTable& table, const String& text);

} // namespace vantle
