/*
 * Keeps the classes and plain values of one script package in two name tables and answers member
 * reads from them. A read tries the class table first and may run a class's initialiser on the
 * way; the value table is consulted when no class comes back. The garbage marking walks both
 * tables, so what a package holds stays reached as long as the package is.
 */
#include "vantle/script/ASPackage.h"

#include "vantle/script/ASClass.h"
#include "vantle/script/ClassId.h"

#include <cstdio>

namespace vantle {

std::uint32_t PackageNameHash::operator()(const String& name) const
{
    // Bytes are taken unsigned, so those above 127 hash alike on every platform. An empty name
    // gives 5381; "a" gives (5381 * 33) ^ 97 = 177604.
    std::uint32_t h = 5381;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(name.c_str());
    for (std::int32_t i = name.length() - 1; i >= 0; --i)
        h = (h * 33) ^ text[i];
    return h;
}

ASPackage::ASPackage(Player* player, const String& name)
    : ASObject(player)
    , m_name(name)
{
}

ASPackage::~ASPackage()
{
    m_members.clear();
    m_classes.clear();
}

bool ASPackage::is(int classId) const
{
    return classId == CLASS_PACKAGE || classId == CLASS_OBJECT;
}

const char* ASPackage::toString()
{
    static char s_text[128];
    // Names longer than 117 bytes lose the closing bracket, since 127 characters fit before the
    // terminator.
    std::snprintf(s_text, sizeof s_text, "[package %s]", m_name.c_str());
    return s_text;
}

bool ASPackage::getMember(const String& name, ASValue* out)
{
    if (ASClass* cls = findClass(name, true)) {
        if (out)
            out->setObject(cls);
        return true;
    }
    auto it = m_members.find(name);
    if (it == m_members.end())
        return false;
    if (out)
        *out = it.value();
    return true;
}

void ASPackage::thisAlive()
{
    ASObject::thisAlive();
    for (auto it = m_classes.begin(); it != m_classes.end(); ++it)
        markReached(it.value().get());
    for (auto it = m_members.begin(); it != m_members.end(); ++it)
        markReached(it.value().toObject());
}

ASClass* ASPackage::findClass(const String& name, bool initialize)
{
    auto it = m_classes.find(name);
    if (it == m_classes.end())
        return nullptr;
    ASClass* cls = it.value().get();
    if (!initialize || cls->isInitialized() || !cls->getInstanceInfo())
        return cls;
    // The initialiser may replace the table entry, so this reference keeps the class alive until
    // initialize() returns.
    SmartPtr<ASClass> hold(cls);
    cls->initialize();
    // What the initialiser left under the name is the answer.
    it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it.value().get();
}

void ASPackage::addClass(ASClass* cls)
{
    if (!cls)
        return;
    SmartPtr<ASClass> hold(cls);
    cls->setPackage(this);
    m_classes.set(cls->getName(), hold);
}

void ASPackage::addPrimitiveClass(ASClass* cls)
{
    if (!cls)
        return;
    cls->setPrimitive();
    addClass(cls);
}

void ASPackage::addMember(const String& name, const ASValue& value)
{
    m_members.set(name, value);
}

bool ASPackage::hasMember(const String& name) const
{
    return m_members.find(name) != m_members.end();
}

} // namespace vantle
