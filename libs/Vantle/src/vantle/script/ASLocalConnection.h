#pragma once

#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

// "LocalConnection": a movie connects an object under a name, and calls sent
// to that name from any movie of the player context reach the object's
// methods at its root's next advance.
class ASLocalConnection : public ASObject
{
public:
    explicit ASLocalConnection(Player* player);
    ~ASLocalConnection() override;

    bool is(int classId) const override;

    // Empty until the object is connected.
    const String& getName() const { return m_name; }

    // new LocalConnection(): an object with "connect" and "send".
    static void ctor(const FunctionCall& fn);
    // connect(name): once only; the registry of the caller's root holds the
    // object from then on.
    static void connect(const FunctionCall& fn);
    // send(connection, method, args...): posted to every root of the player
    // context; object arguments travel as undefined.
    static void send(const FunctionCall& fn);

private:
    String m_name;
};

} // namespace vantle
