/*
 * Keeps a player's packages by name and gives out numeric ids for names. A class lookup goes from
 * the manager to the package and on to the class; createObject then also makes and links an
 * instance. Name ids are indexes into m_names, whose entries point at the player's permanent
 * strings, so init must supply the player before ids are asked for.
 */
#include "vantle/script/ASClassManager.h"

#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASError.h"
#include "vantle/script/ASBoolean.h"
#include "vantle/script/ASNumber.h"
#include "vantle/script/ASString.h"
#include "vantle/script/mathObject.h"
#include "vantle/script/ASGlobal.h"

#include <cstring>

namespace vantle {

bool ASClassManager::NameKey::operator==(const NameKey& other) const
{
    // Equal addresses settle it quickly. Otherwise the text decides, so a key on a caller's string
    // can match one stored on a permanent string.
    return text == other.text || *text == *other.text;
}

std::uint32_t ASClassManager::NameKeyHash::operator()(const NameKey& key) const
{
    // Hashes the text and not the address, because equal keys may point at different strings.
    return std::uint32_t(key.text->getHashI());
}

ASClassManager::~ASClassManager()
{
    m_nameIndex.clear();
    m_names.clear();
    m_packages.clear();
    m_player = nullptr;
}

void ASClassManager::init(Player* player)
{
    m_player = player;
}

ASPackage* ASClassManager::findPackage(const String& name, bool create)
{
    auto it = m_packages.find(name);
    if (it != m_packages.end())
        return it.value().get();
    if (!create)
        return nullptr;
    ASPackage* package = new ASPackage(m_player.get(), name);
    addPackage(package);
    return package;
}

void ASClassManager::addPackage(ASPackage* package)
{
    if (!package)
        return;
    SmartPtr<ASPackage> hold(package);
    // A package already stored under this name is replaced, and later lookups reach only the new
    // one's classes.
    m_packages.set(package->getName(), hold);
}

ASClass* ASClassManager::findClass(const String& packageName, const String& className, bool initialize)
{
    // Passing false keeps a lookup of an unknown name from leaving an empty package behind.
    ASPackage* package = findPackage(packageName, false);
    return package ? package->findClass(className, initialize) : nullptr;
}

ASObject* ASClassManager::createObject(const String& packageName, const String& className)
{
    SmartPtr<ASClass> cls(findClass(packageName, className, true));
    // A class needs a creator or a bound symbol. "Math" as built below has no creator, so it gives
    // null unless a symbol is bound to it.
    if (!cls || (!cls->getNewOp() && cls->getSymbolId() < 0))
        return nullptr;
    ASObject* object = cls->createInstance(m_player.get());
    // The lookup above asked for an initialised class, so the chain that initInstance walks is
    // ready. The class's constructor is not called here.
    if (object)
        cls->initInstance(object);
    return object;
}

void ASClassManager::markPackages()
{
    for (auto it = m_packages.begin(); it != m_packages.end(); ++it)
        it.value()->thisAlive();
}

void ASClassManager::createToplevelPackage()
{
    Player* player = m_player.get();
    SmartPtr<ASPackage> package(new ASPackage(player, String("")));
    auto native = [](NativeFunction func) {
        ASValue value;
        value.setCppFunction(func);
        return value;
    };
    // Classes made here have no super class, instance record or pool. A null newOp, as for "Class"
    // and "Function", leaves createInstance nothing to build from without a symbol.
    auto plain = [player](const char* name, InstanceCreator newOp, const ASValue& ctor) {
        return new ASClass(player, String(name), newOp, ctor, false);
    };
    package->addClass(plain("Class", nullptr, ASValue(0)));
    package->addClass(plain("Object", ASObject::newOp, native(ASObject::init)));
    package->addClass(plain("Function", nullptr, ASValue()));
    package->addClass(plain("Error", ASError::newOp, native(ASError::init)));
    package->addPrimitiveClass(plain("String", ASObject::newOp, native(ASString::init)));
    package->addPrimitiveClass(plain("Number", ASObject::newOp, native(ASNumber::init)));
    package->addPrimitiveClass(plain("int", ASObject::newOp, native(ASNumber::init)));
    package->addPrimitiveClass(plain("uint", ASObject::newOp, native(ASNumber::init)));
    package->addPrimitiveClass(plain("Boolean", ASObject::newOp, native(ASBoolean::init)));
    package->addClass(ASArray::createClass(player));
    ASClass* math = plain("Math", nullptr, ASValue());
    // The class carries the members of the version-2 Math object.
    SmartPtr<ASObject> mathObject(createMathObject(player));
    if (mathObject)
        mathObject->copyTo(math);
    package->addClass(math);
    package->addMember(String("trace"), native(ASGlobal::trace));
    package->addMember(String("int"), native(ASGlobal::toInt));
    // Registered only once it is filled, so no lookup meets a half-built package.
    addPackage(package.get());
}

// A shared request returns the same id for equal text; an unshared one takes a new id each time
// and stays out of the index. With three names stored, a new shared name gets 3, asking again
// gives 3, and an unshared request for it gives 4.
std::int32_t ASClassManager::getNameId(const String& text, bool shared)
{
    Player* player = m_player.get();
    if (!player)
        return -1;
    const String* name = player->getPermanentString(text);
    if (!name)
        return -1;
    if (shared) {
        auto it = m_nameIndex.find(NameKey{name});
        if (it != m_nameIndex.end())
            return it.value();
    }
    // The id is the place the name is about to take, so it must be read before the push_back.
    std::int32_t id = m_names.size();
    if (shared)
        m_nameIndex.add(NameKey{name}, id);
    m_names.push_back(name);
    return id;
}

const String* ASClassManager::getName(std::int32_t id) const
{
    // The -1 of a failed getNameId comes back as null here.
    return id >= 0 && id < m_names.size() ? m_names[id] : nullptr;
}

void splitClassName(const String& fullName, String* packageName, String* className)
{
    const char* text = fullName.c_str();
    // The last dot divides the name: in "a.b.Cls" it is at index 3, so three characters form the
    // package "a.b" and the text after it is "Cls".
    const char* dot = std::strrchr(text, '.');
    if (!dot) {
        *packageName = "";
        *className = fullName;
        return;
    }
    String head;
    head.resize(int(dot - text));
    std::memcpy(head.buffer(), text, std::size_t(dot - text));
    *packageName = head;
    *className = dot + 1;
}

} // namespace vantle
