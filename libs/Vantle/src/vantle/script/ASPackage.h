#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/hash.h"
#include "vantle/script/ASObject.h"

#include <cstdint>

namespace vantle {

class ASClass;

// The key of package, class and package-member tables: names compared byte
// for byte, hashed from the last byte to the first.
struct PackageNameHash
{
    std::uint32_t operator()(const String& name) const;
};

// A version-3 package: its classes and its package-level values (such as
// "trace"). Reading a member gives a class before a value of the same name.
class ASPackage : public ASObject
{
public:
    ASPackage(Player* player, const String& name);
    ~ASPackage() override;

    bool is(int classId) const override;
    // "[package name]", in one 128-byte buffer shared by all packages.
    const char* toString() override;
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    void thisAlive() override;

    // The class of that name; with initialize, a movie class not yet
    // initialised is initialised first.
    ASClass* findClass(const String& name, bool initialize);
    // Stores the class under its name, replacing one of that name.
    void addClass(ASClass* cls);
    // addClass for the value classes (String, Number, int, uint, Boolean).
    void addPrimitiveClass(ASClass* cls);
    void addMember(const String& name, const ASValue& value);
    // Package-level values only; classes are not consulted.
    bool hasMember(const String& name) const;

    const String& getName() const { return m_name; }
    std::int32_t getClassCount() const { return m_classes.size(); }

private:
    hash<String, SmartPtr<ASClass>, PackageNameHash> m_classes;
    hash<String, ASValue, PackageNameHash> m_members;
    String m_name;
};

} // namespace vantle
