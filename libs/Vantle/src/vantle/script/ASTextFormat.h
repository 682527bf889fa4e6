#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// "TextFormat": character and paragraph formatting that scripts hand to
// text fields. Its values are ordinary script members, read and written by
// name when a field applies the format or answers its own.
class ASTextFormat : public ASObject
{
public:
    explicit ASTextFormat(Player* player);

    bool is(int classId) const override;

    // TextFormat(font, size, color, bold, italic, underline, url, target,
    // align, leftMargin, rightMargin, indent, leading): each argument given
    // becomes that member unchanged; later arguments are ignored.
    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
