#pragma once

#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// "Dictionary" of "flash.utils": an object whose members may be keyed by
// any value. Entries are ordinary members under the key's text, so they
// follow the member table's rules (letter case ignored; 2 and "2" are one
// key) and enumerate as key texts. An object key is the object's serial
// number, never its address: a new object never finds a dead one's entry.
class ASDictionary : public ASObject
{
public:
    explicit ASDictionary(Player* player);

    bool getMemberByKey(const ASValue& key, ASValue* out) override;
    bool setMemberByKey(const ASValue& key, const ASValue& value) override;
    // True when the entry existed.
    bool deleteMemberByKey(const ASValue& key) override;

    // The member name of a key: "0x%x" of an object's serial ("0x0" for
    // null), else the value's text.
    static String makeKey(const ASValue& key);

    static ASObject* newOp(Player* player);
    // Reads no arguments: a weak-keys argument has no effect.
    static void init(const FunctionCall& fn);
};

} // namespace vantle
