#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// The version-2 global "Selection": its one method sends the set-focus event
// to a display object. It never moves the host's input focus.
class as_selection : public ASObject
{
public:
    explicit as_selection(Player* player);
    ~as_selection() override;

    bool is(int classId) const override;
};

// The object that "_global" holds under "Selection", with its "setFocus".
ASObject* createSelectionObject(Player* player);

// setFocus(target): true when the target resolves to a display object, which
// then hears "onSetFocus"; false otherwise.
void as_selection_setfocus(const FunctionCall& fn);

} // namespace vantle
