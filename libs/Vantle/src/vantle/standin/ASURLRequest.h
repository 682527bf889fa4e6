#pragma once

#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// A script URLRequest, as far as loaders read it: the URL text it was made
// with.
class ASURLRequest : public ASObject
{
public:
    explicit ASURLRequest(Player* player)
        : ASObject(player)
    {
    }
    bool is(int classId) const override { return classId == CLASS_URL_REQUEST || ASObject::is(classId); }
    static ASObject* newOp(Player* player) { return new ASURLRequest(player); }
    // The constructor native: the url is argument 0's text when it is a
    // string.
    static void init(const FunctionCall& fn);

    String url;
};

} // namespace vantle
