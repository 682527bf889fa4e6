#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/script/ASObject.h"

namespace vantle {

// The base of every callable script object. Its "prototype" is the object
// that instances made by it inherit from.
class ASFunction : public ASObject
{
public:
    explicit ASFunction(Player* player);
    ~ASFunction() override;

    bool is(int classId) const override;
    // "<function 0x...>", in one buffer shared by all functions: each call
    // overwrites the previous text.
    const char* toString() override;
    const char* typeOf() override;
    // "prototype": a value that is no object stores null.
    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;

    virtual void call(const FunctionCall& fn) = 0;

    ASObject* getPrototype() const { return m_prototype.get(); }
    void setPrototype(ASObject* prototype) { m_prototype = prototype; }

private:
    SmartPtr<ASObject> m_prototype;
};

} // namespace vantle
