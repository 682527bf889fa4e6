/*
 * Implements a script class as a callable object that also makes, links and type-tests its
 * instances. A class from a code block goes through initialize, which readies the base class,
 * fills m_chain, links overriding methods to the overridden ones, builds the slots and runs the
 * static initialiser. After that createInstance makes an object and initInstance sets its members
 * by walking m_chain, so linking relies on initialize having run. Built-in classes carry a member
 * table instead, searched along m_super. Super links are weak, so a chain ends early where an
 * ancestor is gone.
 */
#include "vantle/script/ASClass.h"

#include "vantle/core/limits.h"
#include "vantle/display/Character.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/call_method.h"
#include "vantle/render/RenderFX.h"

#include <cstdio>
#include <cstring>

namespace vantle {

namespace {

// How many classes a super chain or an interface walk may visit; chains
// read from movies may loop.
constexpr std::int32_t kMaxClassWalk = limits::kChainLinks;

// Linear search over the classes already met, which stops a looping chain at its first repeat.
bool visited(const array<const ASClass*>& seen, const ASClass* cls)
{
    for (std::int32_t i = 0; i < seen.size(); ++i)
        if (seen[i] == cls)
            return true;
    return false;
}

} // namespace

// A null instanceInfo means there is no code block: m_abc stays null and initialize then stops
// after setting its flag.
ASClass::ASClass(Player* player, ASClass* superClass, const String& name, InstanceCreator newOp, const ASValue& ctor,
    traits_info* instanceInfo)
    : ASFunction(player)
    , m_name(name)
    , m_newOp(newOp)
    , m_constructor(ctor.toFunction())
    , m_instanceInfo(instanceInfo)
    , m_super(superClass)
    , m_abc(instanceInfo ? instanceInfo->m_abc : nullptr)
{
}

// Native classes start without a super class or an instance record. The recycle flag switches on
// the pool in createInstance.
ASClass::ASClass(Player* player, const String& name, InstanceCreator newOp, const ASValue& ctor, bool recycle)
    : ASClass(player, nullptr, name, newOp, ctor, nullptr)
{
    m_recycle = recycle ? 1 : 0;
}

ASClass::~ASClass()
{
    m_pool.clear();
    m_symbol = nullptr;
    m_builtinMembers.clear();
    m_interfaces.clear();
    m_chain.clear();
    m_package = nullptr;
    m_super = nullptr;
    m_constructor = nullptr;
    // The block goes last because m_instanceInfo points at one of its records.
    m_abc = nullptr;
}

bool ASClass::is(int classId) const
{
    return classId == CLASS_CLASS || ASFunction::is(classId);
}

const char* ASClass::toString()
{
    // The next call on any class overwrites this text, so a caller that keeps it must copy it. A
    // longer name is cut to fit.
    static char s_text[128];
    std::snprintf(s_text, sizeof s_text, "<class %s>", m_name.c_str());
    return s_text;
}

bool ASClass::getMember(const String& name, ASValue* out)
{
    // The address test saves the text comparison when the caller passes m_name itself. The class's
    // own name wins over an inherited member called the same.
    if (&name == &m_name || name == m_name) {
        if (out)
            out->setObject(this);
        return true;
    }
    return ASFunction::getMember(name, out);
}

void ASClass::call(const FunctionCall& fn)
{
    // The constructor may run script that drops the last outside reference to this class, while
    // m_name is still in use by the call.
    SmartPtr<ASClass> hold(this);
    ASValue ctor;
    ctor.setObject(m_constructor.get());
    ASValue thisValue;
    thisValue.setObject(fn.thisPtr);
    // The caller's stack top goes along with the argument count; -1 stands in when the call has no
    // environment.
    std::int32_t top = fn.env ? fn.env->getTopIndex() : -1;
    ASValue result = call_method(ctor, fn.env, thisValue, fn.nargs, top, m_name.c_str());
    if (fn.result)
        *fn.result = result;
}

void ASClass::addBuiltinMember(const String& name, const ASValue& value)
{
    Player* player = getPlayer();
    // The key stores a pointer and not a copy, so the name must outlive the map. Without a player
    // or a permanent string the member is not added.
    const String* permanent = player ? player->getPermanentString(name) : nullptr;
    if (!permanent)
        return;
    m_builtinMembers.set(ASClassManager::NameKey{permanent}, value);
}

bool ASClass::findBuiltinMember(const String& name, ASValue* out)
{
    ASClass* cls = this;
    for (std::int32_t step = 0; cls && step < kMaxClassWalk; ++step) {
        // The key may point at the caller's string since it is needed only for this lookup. The
        // nearest class that has the name wins, so a derived class hides its base's member.
        auto it = cls->m_builtinMembers.find(ASClassManager::NameKey{&name});
        if (it != cls->m_builtinMembers.end()) {
            if (out)
                *out = it.value();
            return true;
        }
        cls = cls->m_super.get();
    }
    return false;
}

void ASClass::getBuiltinMemberNames(array<String>& out)
{
    // Gathered from this class upward, then read backwards to put the root first. A name that both
    // a class and its base define is listed twice.
    array<ASClass*> chain;
    for (ASClass* cls = this; cls && chain.size() < kMaxClassWalk; cls = cls->m_super.get())
        chain.push_back(cls);
    for (std::int32_t i = chain.size() - 1; i >= 0; --i)
        for (auto it = chain[i]->m_builtinMembers.begin(); it != chain[i]->m_builtinMembers.end(); ++it)
            out.push_back(*it.key().text);
}

namespace {

// The method of the first public trait of that name and kind in a record.
AS3Function* findTrait(const traits_info* record, const String& name, int kind)
{
    abc_def* abc = record ? record->m_abc : nullptr;
    if (!abc)
        return nullptr;
    for (std::int32_t i = 0; i < record->m_trait.size(); ++i) {
        const trait_info& trait = record->m_trait[i];
        std::int32_t multiname = std::int32_t(trait.name);
        // Only methods, getters and setters are looked up in m_method, so a request for another
        // kind finds nothing.
        if (trait.kind() != kind || trait.kind() < TRAIT_METHOD || trait.kind() > TRAIT_SETTER)
            continue;
        // A private trait is passed over without ending the search, so a later visible one of the
        // same name can still be found.
        if (abc->getNamespace(multiname).kind() == 0x05)
            continue;
        if (abc->getNameText(multiname) == name) {
            // The first match settles the search, even when its index lies outside the method
            // table and the answer is null.
            std::int32_t index = trait.index;
            return index >= 0 && index < abc->m_method.size() ? abc->m_method[index].get() : nullptr;
        }
    }
    return nullptr;
}

bool bindNative(AS3Function* method, NativeFunction fn)
{
    if (!method || !method->is(CLASS_AS3_FUNCTION))
        return false;
    // The script method stays in the block's table and is given the host function, which is made
    // without a player.
    method->setNative(new ASCppFunction(nullptr, fn));
    return true;
}

void appendNameIds(const traits_info* record, array<std::int32_t>& out)
{
    abc_def* abc = record ? record->m_abc : nullptr;
    if (!abc)
        return;
    // A trait's name is an index into the block's m_nameId table. The ids are appended in trait
    // order.
    for (std::int32_t i = 0; i < record->m_trait.size(); ++i)
        out.push_back(abc->m_nameId[std::int32_t(record->m_trait[i].name)]);
}

} // namespace

void ASClass::initialize()
{
    if (m_initialized)
        return;
    m_initialized = 1;
    instance_info* record = static_cast<instance_info*>(m_instanceInfo);
    abc_def* abc = record ? record->m_abc : nullptr;
    if (!abc)
        return;
    // Base classes initialise first, and static initialisers run script
    // code: both count against the call depth.
    CallDepth depth;
    if (!depth.entered())
        return;
    // The base class and the static initialiser may run script that lets go of this class or its
    // block, and both are used to the end of this method.
    SmartPtr<ASClass> hold(this);
    SmartPtr<abc_def> holdBlock(abc);
    // Instance and static records come in pairs: m_index picks the class_info that belongs to this
    // instance record.
    class_info& statics = abc->m_class[record->m_index];
    setClass(this);
    // From here on findStaticMethod and getStaticTraitNameIds see the static record, as they read
    // the class object's traits.
    setTraits(&statics);
    m_constructor = abc->m_method[record->m_iinit].get();

    // For C extending B extending A the chain becomes C, B, A. The entries are plain pointers
    // taken from the weak super links.
    if (m_chain.size() == 0)
        for (ASClass* cls = this; cls && m_chain.size() < kMaxClassWalk; cls = cls->m_super.get())
            m_chain.push_back(cls);

    if (ASClass* base = m_super.get()) {
        // The base must come first because its own initialize puts the block's constructor into
        // m_constructor, which is linked to just below.
        if (!base->isInitialized())
            base->initialize();
        auto* ctor = m_constructor && m_constructor->is(CLASS_AS3_FUNCTION)
            ? static_cast<AS3Function*>(m_constructor.get()) : nullptr;
        // Both constructors must be script functions; over a native base constructor no super
        // method is set.
        if (ctor && base->m_constructor && base->m_constructor->is(CLASS_AS3_FUNCTION))
            ctor->setSuperMethod(static_cast<AS3Function*>(base->m_constructor.get()));
        for (std::int32_t i = 0; i < record->m_trait.size(); ++i) {
            const trait_info& trait = record->m_trait[i];
            if (trait.kind() < TRAIT_METHOD || trait.kind() > TRAIT_SETTER)
                continue;
            AS3Function* method = abc->m_method[trait.index].get();
            if (!method)
                continue;
            const String& name = abc->getNameText(std::int32_t(trait.name));
            // The nearest ancestor with the same name and kind wins, so a getter is never linked
            // to a setter. If only A of the bases B and A has the method, B gives null and the
            // walk goes on to A.
            for (ASClass* up = base; up; up = up->m_super.get()) {
                if (AS3Function* overridden = up->findInstanceTrait(name, trait.kind())) {
                    method->setSuperMethod(overridden);
                    break;
                }
            }
        }
    }

    abc->buildInstanceSlots(*record, this);
    abc->buildClassSlots(statics, statics);

    Player* player = getPlayer();
    // Keeps the initialiser alive while its table entry is cleared below.
    SmartPtr<AS3Function> staticInit(abc->m_method[statics.m_cinit]);
    {
        ASEnvironment env(player, 1000);
        // The static members are set before the static initialiser runs, since its code may read
        // them.
        abc->initTraits(this, statics);
        ASValue method;
        method.setObject(staticInit.get());
        ASValue self;
        self.setObject(this);
        call_method(method, &env, self, 0, 0, "StaticInit");
    }
    // The initialiser runs once per class, so it is taken off the player's list and out of the
    // method table. Anything that later reads this table entry must expect null.
    if (staticInit) {
        if (player)
            player->unregisterObject(staticInit.get());
        abc->m_method[statics.m_cinit] = nullptr;
    }
    // The host is told last, so during the notice the static traits are in place and
    // setNativeMethod can find them.
    if (RenderFX* host = player ? player->getRenderFX() : nullptr)
        host->notifyClassInitialized(this);
}

bool ASClass::setNativeMethod(weak_ptr<ASClass>& cls, const String& name, NativeFunction fn)
{
    ASClass* live = cls.get();
    return live && bindNative(live->findStaticMethod(name), fn);
}

bool ASClass::setInstanceNativeMethod(weak_ptr<ASClass>& cls, const String& name, NativeFunction fn)
{
    ASClass* live = cls.get();
    // The search uses the instance record, which is set at construction, so unlike the static form
    // it does not depend on the traits that initialize sets.
    return live && bindNative(live->findInstanceTrait(name, TRAIT_METHOD), fn);
}

AS3Function* ASClass::findStaticMethod(const String& name) const
{
    // The static traits are the class object's record once it is
    // initialised.
    return findTrait(getTraits(), name, TRAIT_METHOD);
}

AS3Function* ASClass::findInstanceTrait(const String& name, int kind) const
{
    return findTrait(m_instanceInfo, name, kind);
}

void ASClass::getStaticTraitNameIds(array<std::int32_t>& out, bool withSupers) const
{
    const ASClass* cls = this;
    // Without withSupers the step sets cls to null, so the body runs once. With it this class's
    // ids come first, and a name repeated in a base is added again.
    for (std::int32_t step = 0; cls && step < kMaxClassWalk; ++step, cls = withSupers ? cls->m_super.get() : nullptr)
        appendNameIds(cls->getTraits(), out);
}

void ASClass::getInstanceTraitNameIds(array<std::int32_t>& out, bool withSupers) const
{
    const ASClass* cls = this;
    // A class without an instance record adds nothing, but the walk still goes on to its super
    // class.
    for (std::int32_t step = 0; cls && step < kMaxClassWalk; ++step, cls = withSupers ? cls->m_super.get() : nullptr)
        appendNameIds(cls->m_instanceInfo, out);
}

void ASClass::initInstance(ASObject* object)
{
    // The traits pointer is the mark of a linked instance. Without this test a recycled object
    // would have its members set a second time.
    if (!object || object->getTraits())
        return;
    object->setClass(this);
    // For a class without a record the traits stay null, and m_chain is empty, so the class link
    // is all the instance gets.
    object->setTraits(m_instanceInfo);
    // Runs from the root down, so a derived class sets its values after its base. With the chain
    // C, B, A the order is A, B, C.
    for (std::int32_t i = m_chain.size() - 1; i >= 0; --i) {
        traits_info* record = m_chain[i]->m_instanceInfo;
        if (record && record->m_abc)
            record->m_abc->initTraits(object, *record);
    }
}

ASObject* ASClass::createInstance(Player* player)
{
    if (m_symbolId >= 0) {
        CharacterDef* definition = m_symbol.get();
        // A live definition of another kind keeps its binding but is not used here: the pool or
        // the creator supplies the instance.
        if (definition && definition->is(CLASS_MOVIE_DEFINITION_SUB))
            return player ? player->createSpriteInstance(static_cast<MovieDefinitionSub*>(definition), nullptr,
                                                         nullptr, m_symbolId)
                          : nullptr;
        if (!definition) {
            // The symbol's movie is gone: instances come from the creator again.
            m_symbol = nullptr;
            // With -1 the class counts as unbound, and later calls skip this block.
            m_symbolId = -1;
        }
    }
    if (m_recycle) {
        // The newest instance that only the pool holds is reused; an older
        // one that qualifies moves to the end so it is found first next time.
        for (std::int32_t i = m_pool.size() - 1; i >= 0; --i) {
            // A count of 1 is the pool's own reference. The test must come before the local
            // reference below, which raises the count.
            if (m_pool[i]->getRefCount() != 1)
                continue;
            SmartPtr<ASObject> found = m_pool[i];
            if (i != m_pool.size() - 1) {
                // With A, B, C in the pool and only A free, the shift leaves B, C, A. The local
                // reference keeps A alive while its place is overwritten.
                for (std::int32_t j = i; j + 1 < m_pool.size(); ++j)
                    m_pool[j] = m_pool[j + 1];
                m_pool[m_pool.size() - 1] = found;
            }
            if (m_reset)
                m_reset(found.get());
            // Once the local reference ends the count is back to 1, so the caller must take its
            // own before asking for another instance, or it may get this one again.
            return found.get();
        }
    }
    if (!m_newOp)
        return nullptr;
    ASObject* made = m_newOp(player);
    if (made && m_recycle) {
        m_pool.push_back(made);
        // Pooled instances live as long as the class, not by the collector.
        if (player)
            player->unregisterObject(made);
    }
    return made;
}

void ASClass::bindSymbol(CharacterDef* definition, std::int32_t symbolId)
{
    m_symbol = definition;
    // The id is kept only together with a definition, so createInstance can tell from the id alone
    // whether a symbol was bound.
    m_symbolId = definition ? symbolId : -1;
}

bool ASClass::isSubclassOf(const ASClass* other)
{
    if (!other)
        return false;
    array<const ASClass*> seen;
    for (ASClass* cls = this; cls && seen.size() < kMaxClassWalk; cls = cls->m_super.get()) {
        if (visited(seen, cls))
            break;
        seen.push_back(cls);
        if (cls == other)
            return true;
        for (std::int32_t i = 0; i < cls->m_interfaces.size(); ++i) {
            // Each interface gets its own list, so an ancestor shared by two interfaces does not
            // cut the second walk short.
            array<const ASClass*> seenInterface;
            for (ASClass* in = cls->m_interfaces[i]; in && seenInterface.size() < kMaxClassWalk;
                 in = in->m_super.get()) {
                if (visited(seenInterface, in))
                    break;
                seenInterface.push_back(in);
                if (in == other)
                    return true;
            }
        }
    }
    return false;
}

bool ASClass::isInstance(ASObject* context, const ASValue& value, ASClass* cls)
{
    if (!cls)
        return false;
    ASObject* object = value.toObject();
    if (object && object->getClass() && object->getClass()->isSubclassOf(cls))
        return true;
    // Next the value's own test is asked, first with the class and then with its constructor
    // function, so an object without a class link can still match.
    if (value.instanceOf(cls) || (cls->getConstructor() && value.instanceOf(cls->getConstructor())))
        return true;
    Player* player = context ? context->getPlayer() : nullptr;
    if (!player)
        return false;
    // The remaining cases compare cls by identity with the player's top-level classes, so a class
    // of the same name from another package does not match.
    AS3Engine& engine = player->getAS3Engine();
    if (value.isFunction() && cls == engine.findClass(String(""), String("Function"), true))
        return true;
    if (value.isObject() && cls == engine.findClass(String(""), String("Object"), true))
        return true;
    if (value.isObject() && cls == engine.findClass(String(""), String("Class"), true))
        return true;
    return false;
}

ASValue ASClass::getStaticMember(weak_ptr<ASClass>& cls, const String& name)
{
    ASValue value;
    ASClass* live = cls.get();
    if (!live) {
        // The handle is passed by reference so that a dead one can be cleared for the caller too.
        cls = nullptr;
        return value;
    }
    // The qualified call runs ASObject's version directly, without virtual dispatch.
    live->ASObject::getMember(live->findSlot(name), name, &value);
    return value;
}

void ASClass::setStaticMember(weak_ptr<ASClass>& cls, const String& name, const ASValue& value)
{
    ASClass* live = cls.get();
    if (!live) {
        cls = nullptr;
        return;
    }
    live->setMember(live->findSlot(name), name, value);
}

void ASClass::setPackage(ASPackage* package)
{
    m_package = package;
}

String ASClass::getFullName() const
{
    ASPackage* package = m_package.get();
    // A package that is gone counts like the top-level one, so the class name stands alone.
    if (!package || package->getName().length() == 0)
        return m_name;
    const String& head = package->getName();
    String full;
    // One place is added for the dot. For "a.b" and "Cls" the size is 3 + 1 + 3 = 7, the dot goes
    // to index 3 and the class name starts at 4.
    full.resize(head.length() + 1 + m_name.length());
    std::memcpy(full.buffer(), head.c_str(), std::size_t(head.length()));
    full.buffer()[head.length()] = '.';
    std::memcpy(full.buffer() + head.length() + 1, m_name.c_str(), std::size_t(m_name.length()));
    return full;
}

} // namespace vantle
