#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASClassManager.h"
#include "vantle/script/ASFunction.h"

#include <cstdint>

namespace vantle {

class AS3Function;
class ASPackage;
class CharacterDef;
class abc_def;
class traits_info;

// Makes a new instance of a native class for a player.
using InstanceCreator = ASObject* (*)(Player* player);
// Puts an instance of a native class back to what its creator made.
using InstanceReset = void (*)(ASObject* object);

// A version-3 class. Calling it runs its constructor; reading its own name
// on it yields the class. Built-in classes carry their instance methods as
// built-in members, found along the super chain by their instances.
class ASClass : public ASFunction
{
public:
    ASClass(Player* player, ASClass* superClass, const String& name, InstanceCreator newOp, const ASValue& ctor,
        traits_info* instanceInfo);
    ASClass(Player* player, const String& name, InstanceCreator newOp, const ASValue& ctor, bool recycle);
    ~ASClass() override;

    bool is(int classId) const override;
    // "<class name>", in one 128-byte buffer shared by all classes.
    const char* toString() override;
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    // Runs the constructor on the call's this; without one the failure of
    // call_method is logged and the result stays undefined.
    void call(const FunctionCall& fn) override;

    // Stores or replaces an instance method under the player's permanent
    // copy of the name.
    void addBuiltinMember(const String& name, const ASValue& value);
    // This class first, then each live super class.
    bool findBuiltinMember(const String& name, ASValue* out);
    // The names of the built-in members, the root class's first.
    void getBuiltinMemberNames(array<String>& out);

    // Initialises a class of a code block once: the flag first (so that a
    // lookup from inside does not start it again), the base class, the
    // constructor, class chain, slot and method tables and static members,
    // then the static initialiser runs once and the host is told. Built-in
    // classes only get the flag.
    void initialize();

    // Binds a host function to a public static method of the class's code
    // (or of its instance record); false for a dead or uninitialised class,
    // a missing, private, getter or setter name.
    static bool setNativeMethod(weak_ptr<ASClass>& cls, const String& name, NativeFunction fn);
    static bool setInstanceNativeMethod(weak_ptr<ASClass>& cls, const String& name, NativeFunction fn);
    // The method of a public trait of that name and kind (1 method, 2
    // getter, 3 setter) in the static traits or the instance record.
    AS3Function* findStaticMethod(const String& name) const;
    AS3Function* findInstanceTrait(const String& name, int kind) const;
    // Appends the name ids of the static traits (or the instance record's),
    // optionally those of the super classes too.
    void getStaticTraitNameIds(array<std::int32_t>& out, bool withSupers) const;
    void getInstanceTraitNameIds(array<std::int32_t>& out, bool withSupers) const;
    // The class, then each ancestor; built when the class is initialised.
    const array<ASClass*>& getChain() const { return m_chain; }

    // Links a new instance to this class and sets its members from the
    // instance records of the class chain, base first; an instance already
    // linked (a recycled one) is left alone.
    void initInstance(ASObject* object);
    // A new instance: a sprite of the bound library symbol while that lives,
    // else from the creator, recycle classes reusing a pooled instance that
    // nothing else holds. Null without either.
    ASObject* createInstance(Player* player);
    // Makes the instances of this class from the library symbol with that
    // character id and definition (held weakly; a movie's symbol class table
    // binds it). Null unbinds.
    void bindSymbol(CharacterDef* definition, std::int32_t symbolId);

    // This class, its ancestors, or an ancestor of one of their interfaces.
    bool isSubclassOf(const ASClass* other);
    // The type test of coercions; context gives the player whose top-level
    // classes are consulted.
    static bool isInstance(ASObject* context, const ASValue& value, ASClass* cls);

    // The host's read and write of a class member; a dead class reads
    // undefined and takes no write.
    static ASValue getStaticMember(weak_ptr<ASClass>& cls, const String& name);
    static void setStaticMember(weak_ptr<ASClass>& cls, const String& name, const ASValue& value);

    // "package.Class", or the class name alone in the top-level package.
    String getFullName() const;

    const String& getName() const { return m_name; }
    InstanceCreator getNewOp() const { return m_newOp; }
    ASFunction* getConstructor() const { return m_constructor.get(); }
    traits_info* getInstanceInfo() const { return m_instanceInfo; }
    ASClass* getSuper() const { return m_super.get(); }
    ASPackage* getPackage() const { return m_package.get(); }
    void setPackage(ASPackage* package);
    // Interfaces the class implements, in the order the movie gives them.
    void addInterface(ASClass* cls) { m_interfaces.push_back(cls); }
    bool isInitialized() const { return m_initialized != 0; }
    void setInitialized() { m_initialized = 1; }
    bool isPrimitive() const { return m_primitive != 0; }
    void setPrimitive() { m_primitive = 1; }
    bool isRecycled() const { return m_recycle != 0; }
    std::int32_t getSymbolId() const { return m_symbolId; }
    // The definition that a movie's symbol class table bound to the class,
    // while it lives.
    CharacterDef* getSymbol() const { return m_symbol.get(); }
    std::int32_t getPoolSize() const { return m_pool.size(); }
    // What a pooled instance goes through before it is handed out again, so
    // that a new instance never shows the values of an old one.
    void setInstanceReset(InstanceReset reset) { m_reset = reset; }

private:
    String m_name;
    InstanceCreator m_newOp;
    SmartPtr<ASFunction> m_constructor;
    traits_info* m_instanceInfo;
    weak_ptr<ASClass> m_super;
    weak_ptr<ASPackage> m_package;
    array<ASClass*> m_chain;
    array<ASClass*> m_interfaces;
    // The block whose records the class points at, kept while the class
    // lives.
    SmartPtr<abc_def> m_abc;
    hash<ASClassManager::NameKey, ASValue, ASClassManager::NameKeyHash> m_builtinMembers;
    std::uint8_t m_initialized = 0;
    std::uint8_t m_primitive = 0;
    std::uint8_t m_recycle = 0;
    std::int32_t m_symbolId = -1;
    weak_ptr<CharacterDef> m_symbol;
    array<SmartPtr<ASObject>> m_pool;
    InstanceReset m_reset = nullptr;
};

} // namespace vantle
