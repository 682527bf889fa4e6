#pragma once

#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// The top-level class Error of version-3 scripts: an object with a message.
// "message" reads the message given to the constructor even after a script
// wrote a member of that name.
class ASError : public ASObject
{
public:
    explicit ASError(Player* player)
        : ASObject(player)
    {
    }
    bool is(int classId) const override;
    // "[Error] <message>", cut to fit one buffer shared by all errors, valid
    // until the next call.
    const char* toString() override;
    bool getStandardMember(int member, ASValue* out) override;

    const String& getMessage() const { return m_message; }

    static ASObject* newOp(Player* player);
    // The constructor native: the message is argument 0 when it is a
    // string, else empty (nothing is converted).
    static void init(const FunctionCall& fn);

private:
    String m_message;
};

} // namespace vantle
