#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// The top-level class Error of version-3 scripts; its members come later.
class ASError : public ASObject
{
public:
    explicit ASError(Player* player)
        : ASObject(player)
    {
    }
    bool is(int classId) const override;

    static ASObject* newOp(Player* player);
    // The constructor native; it sets nothing yet.
    static void init(const FunctionCall& fn);
};

} // namespace vantle
