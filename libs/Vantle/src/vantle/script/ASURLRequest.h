#pragma once

#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// "URLRequest" of "flash.net": the URL text that a loader reads. Only a
// string value gives a URL; every other value gives the empty text.
class ASURLRequest : public ASObject
{
public:
    explicit ASURLRequest(Player* player);

    bool is(int classId) const override;
    // "url" and "_url".
    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;

    static ASObject* newOp(Player* player);
    // URLRequest(url).
    static void init(const FunctionCall& fn);

    String m_url;
};

} // namespace vantle
