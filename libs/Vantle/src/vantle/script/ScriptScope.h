#pragma once

#include "vantle/script/ASObject.h"

namespace vantle {

// A plain scope object of the version-3 interpreter's scope chain.
class ScriptScope : public ASObject
{
public:
    explicit ScriptScope(Player* player)
        : ASObject(player)
    {
    }

    // Only its own class id, not the object's.
    bool is(int classId) const override;
    const char* toString() override;
};

} // namespace vantle
