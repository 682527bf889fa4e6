/*
 * Implements the base object of the script engine: named members in a table that ignores case,
 * optional numbered slots described by traits, and a prototype chain. A read or write by name id
 * tries the traits first, then standard members, then the member table; reads go on to the class
 * and the prototypes. Garbage is found by stamps: thisAlive marks what it reaches with the
 * player's generation, and clearRefs, given a generation, drops references to objects with an
 * older stamp. Recursive walks over prototypes, constructors and target paths open a ChainWalk and
 * give up once it is no longer ok.
 */
#include "vantle/script/ASObject.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/core/unit_heap/heap.h"
#include "vantle/core/number.h"
#include "vantle/player/PermanentStringCache.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ChainWalk.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/call_method.h"
#include "vantle/display/Character.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/player/Root.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace vantle {

namespace {

// Nesting of markReached before objects wait in the list instead.
constexpr std::int32_t kMarkDepth = 256;
std::int32_t s_markDepth = 0;
// Null except while deep marking is under way: markReached creates it at the depth limit, and the
// outermost call empties and deletes it.
array<ASObject*>* s_markPending = nullptr;

// Each kind of chain walk counts its own links.
ChainWalk::Counter s_protoReads;
ChainWalk::Counter s_instanceOfLinks;
ChainWalk::Counter s_targetLinks;
ChainWalk::Counter s_dumpLinks;

bool equalsNoCase(const String& a, const String& b)
{
    if (a.length() != b.length())
        return false;
    const char* p = a.c_str();
    const char* q = b.c_str();
    for (int i = 0; i < a.length(); ++i) {
        // The casts keep bytes above 127 from reaching toLowerC as negative numbers.
        if (toLowerC(static_cast<unsigned char>(p[i])) != toLowerC(static_cast<unsigned char>(q[i])))
            return false;
    }
    return true;
}

// An object of this very class, none derived from it: it answers no
// standard member and its assignment hook does nothing, so a member read or
// write leaves both out and finds the same member, and its reads are the
// ones written here.
bool isPlainObject(const ASObject* object)
{
    return typeid(*object) == typeid(ASObject);
}

// A member and its name, taken out of a table so that the table may change
// while they are used.
struct MemberCopy
{
    // Points at the permanent string behind the key, not into the table, so it stays good when
    // entries move or go.
    const String* name;
    ASValue value;
};

} // namespace

bool ASObject::MemberName::operator==(const MemberName& other) const
{
    // Interned names usually match by pointer, which spares the comparison; otherwise "onLoad" and
    // "onload" are the same member.
    return text == other.text || equalsNoCase(*text, *other.text);
}

std::uint32_t ASObject::MemberNameHash::operator()(const MemberName& name) const
{
    // Names that operator== takes as equal must hash alike, or a find would miss them, so this
    // hash has to ignore case as well.
    return std::uint32_t(name.text->getHashI());
}

ASObject::ASObject(Player* player)
    : m_player(player)
    , m_slotCount(0)
    , m_ownsSlots(0)
{
    // Without a player there is nobody to register with; thisAlive gives such an object a mark
    // that does not age.
    if (player)
        player->registerObject(this);
}

ASObject::~ASObject()
{
    if (m_slots) {
        // The values were built by placement new in raw memory, so they are destroyed by hand. The
        // block itself is freed only if allocateSlots took it, with the same size it asked for.
        for (std::uint32_t i = 0; i < m_slotCount; ++i)
            m_slots[i].~ASValue();
        if (m_ownsSlots)
            heapFree(m_slots, sizeof(ASValue) * m_slotCount);
    }
    m_proto = nullptr;
    m_owner = nullptr;
    m_ctor = nullptr;
    m_members.clear();
}

ASObject* ASObject::newOp(Player* player)
{
    return new ASObject(player);
}

bool ASObject::is(int classId) const
{
    return classId == CLASS_OBJECT;
}

const char* ASObject::toString()
{
    // One buffer serves all calls of this function: the text is good only until the next call, on
    // whichever object, and a long class name is cut to fit.
    static char s_text[128];
    if (m_klass)
        std::snprintf(s_text, sizeof s_text, "[object %s]", m_klass->getName().c_str());
    else
        std::snprintf(s_text, sizeof s_text, "[object Object]");
    return s_text;
}

// Goes by way of the text: what toString returns is converted as a string value would be, and a
// null text gives NaN.
double ASObject::toNumber()
{
    const char* text = toString();
    if (!text)
        return getNaN();
    ASValue value(text);
    return value.toNumber();
}

bool ASObject::toBool()
{
    return true;
}

const char* ASObject::typeOf()
{
    return "object";
}

void ASObject::construct()
{
}

// False here and in getStandardMember means "not handled", and setMember and getMember then go on
// to the named members.
bool ASObject::setStandardMember(int, const ASValue&)
{
    return false;
}

bool ASObject::getStandardMember(int, ASValue*)
{
    return false;
}

bool ASObject::deleteMember(const String& name)
{
    // A key used only for a lookup may point at the caller's string; the one putMember adds to the
    // table must be permanent.
    return m_members.remove(MemberName{&name});
}

bool ASObject::getMember(const String& name, ASValue* out)
{
    ASValue scratch;
    if (!out)
        out = &scratch;
    // The built-in table is asked before the object's own members, so a member stored under one of
    // its names is not what a read finds.
    if (getBuiltinMember(BUILTIN_OBJECT, name, out))
        return true;

    MemberTable::iterator it = m_members.find(MemberName{&name});
    if (it != m_members.end()) {
        *out = it.value();
        // A stored property does not know whom it is read through; the copy handed out is bound to
        // this object so that its getter and setter run on it.
        if (out->isProperty())
            out->setPropertyTarget(this);
        return true;
    }

    if (m_klass && m_klass->findBuiltinMember(name, out))
        return true;

    ASObject* proto = getProto();
    if (!proto)
        return false;
    ChainWalk walk(s_protoReads);
    // Plain objects up the chain are read here, link by link: a plain
    // object answers no standard member, and the table of built-in members
    // that it would ask first has just said no to this name (nothing runs
    // in between that could change it), so what is left of its read is its
    // own members, its class and its prototype.
    while (walk.ok() && isPlainObject(proto)) {
        MemberTable::iterator found = proto->m_members.find(MemberName{&name});
        if (found != proto->m_members.end())
            *out = found.value();
        else if (!proto->m_klass || !proto->m_klass->findBuiltinMember(name, out)) {
            // Read directly because a plain object's getProto is the one in this file.
            proto = proto->m_proto.get();
            if (!proto)
                return false;
            walk.next();
            continue;
        }
        if (out->isProperty())
            out->setPropertyTarget(this);
        return true;
    }
    // Reached when the walk has run out or the chain has come to an object of a derived class.
    // That object answers through its own getMember, with -1 because the caller's name id is not
    // known here.
    if (!walk.ok() || !proto->getMember(-1, name, out))
        return false;
    // Inherited properties run on the instance, not on the prototype.
    if (out->isProperty())
        out->setPropertyTarget(this);
    return true;
}

// Looks in the table only, leaving out built-in members, class and prototypes. A property is
// copied as stored, without being bound to this object, and a null out just asks whether the
// member exists.
bool ASObject::getOwnMember(const String& name, ASValue* out) const
{
    MemberTable::const_iterator it = m_members.find(MemberName{&name});
    if (it == m_members.end())
        return false;
    if (out)
        *out = it.value();
    return true;
}

// Table keys hold a bare pointer to their text, so the text must outlive the entry. A permanent
// string is used as it is; another is looked up in the player's cache, or in the global one when
// there is no player.
const String* ASObject::internName(const String& name) const
{
    if (name.isPermanent())
        return &name;
    return m_player ? m_player->getPermanentString(name) : getGlobalPermanentString(name);
}

bool ASObject::putMember(const String& name, const ASValue& value)
{
    const String* permanent = internName(name);
    if (!permanent)
        return true;
    MemberName key{permanent};

    MemberTable::iterator it = m_members.find(key);
    if (it != m_members.end() && it.value().isProperty()) {
        ASValue property;
        // Read back through getMember rather than taken from the entry, so that the copy has this
        // object as its target when the setter runs.
        if (getMember(-1, name, &property))
            property.callSetter(value);
        return true;
    }

    // Held apart from the table: the hook or the store may move its entries,
    // and value may be one of them. Copying a value other than a property
    // runs nothing, and a plain object's hook does nothing: the entry found
    // above still stands then.
    const bool entryStands = !value.isProperty() && isPlainObject(this);
    ASValue newValue(value);
    bool existed = it != m_members.end();
    if (!entryStands) {
        // The hook gets the copy and may itself add, change or remove members, which is why the
        // entry is looked up again after it.
        onMemberAssigned(name, newValue);
        it = m_members.find(key);
    }
    if (it == m_members.end()) {
        m_members.add(key, newValue);
        return true;
    }
    // Only an entry that was there before the hook is protected; one that the hook has just added
    // is overwritten.
    if (existed && (it.value().getFlags() & ASValue::READ_ONLY))
        return true;
    it.value() = newValue;
    return true;
}

bool ASObject::getMemberByKey(const ASValue& key, ASValue* out)
{
    // Must live until the member call returns, since the converted text may be kept in it.
    String buffer;
    return getMember(-1, key.convertToString(buffer), out);
}

bool ASObject::setMemberByKey(const ASValue& key, const ASValue& value)
{
    String buffer;
    return setMember(key.convertToString(buffer), value);
}

bool ASObject::deleteMemberByKey(const ASValue& key)
{
    String buffer;
    return deleteMember(key.convertToString(buffer));
}

// Runs the member named after the event, for version 2 only. It is found by the full lookup, so a
// handler on a prototype works too.
bool ASObject::onEvent(const EventId& id)
{
    if (m_player && m_player->isAS3())
        return false;
    const String& name = id.getFunctionName();
    if (name.length() == 0)
        return false;
    ASValue method;
    if (!getMember(-1, name, &method))
        return false;

    // The handler may drop the last other reference to this object.
    SmartPtr<ASObject> hold(this);
    ASEnvironment env(m_player);
    std::int32_t nargs = id.args ? id.args->size() : 0;
    // Pushed last to first so that the first argument ends on top: for (a, b), b goes in before a,
    // and the top index handed to call_method is that of a.
    for (std::int32_t i = nargs - 1; i >= 0; --i)
        env.push((*id.args)[i]);
    ASValue thisValue;
    thisValue.setObject(this);
    call_method(method, &env, thisValue, nargs, env.getTopIndex(), "???");
    // The handler's own result is dropped; true only says that a member of that name was found.
    return true;
}

// Appends to keys without emptying it first, and covers the object's own members only, leaving out
// the hidden ones.
void ASObject::enumerateKeys(array<ASValue>& keys)
{
    for (MemberTable::iterator it = m_members.begin(); it != m_members.end(); ++it) {
        if (it.value().getFlags() & ASValue::HIDDEN)
            continue;
        ASValue name;
        name.setString(*it.key().text);
        keys.push_back(name);
    }
}

void ASObject::clearRefs(std::int32_t generation)
{
    auto clearValue = [generation](ASValue& value) {
        if (ASObject* object = value.toObject()) {
            // With generation 5, an object marked 4 was not reached and is let go, while one
            // marked 5 or INT_MAX stays.
            if (object->m_mark < generation) {
                // Saved and put back around dropRefs, so that a hidden or read-only member remains
                // so after its object is gone.
                std::uint8_t flags = value.getFlags();
                value.dropRefs();
                value.setFlags(flags);
            }
        } else if (ASObject* target = value.getPropertyTarget()) {
            // The property keeps its getter and setter and loses only its target; getMember sets a
            // target on the copy it hands out anyway.
            if (target->m_mark < generation)
                value.setPropertyTarget(nullptr);
        }
    };
    // Released values may run destructors that touch this object: hold it.
    SmartPtr<ASObject> hold(this);
    for (MemberTable::iterator it = m_members.begin(); it != m_members.end(); ++it)
        clearValue(it.value());
    for (std::uint32_t i = 0; i < m_slotCount; ++i)
        clearValue(m_slots[i]);
    if (m_proto && m_proto->m_mark < generation)
        m_proto = nullptr;
    if (m_ctor && static_cast<ASObject*>(m_ctor.get())->m_mark < generation)
        m_ctor = nullptr;
}

void ASObject::thisAlive()
{
    if (!m_player) {
        // There is no generation to compare with, so the highest mark keeps the object from ever
        // counting as unreached.
        m_mark = INT_MAX;
        return;
    }
    std::int32_t generation = m_player->getGeneration();
    if (m_mark >= generation)
        return;
    // Stamped before the members are followed: when two objects refer to each other, the way back
    // ends at the test above instead of recursing for ever.
    m_mark = generation;
    for (MemberTable::iterator it = m_members.begin(); it != m_members.end(); ++it) {
        ASObject* object = it.value().toObject();
        if (object && object->m_mark < generation)
            markReached(object);
    }
    for (std::uint32_t i = 0; i < m_slotCount; ++i)
        markReached(m_slots[i].toObject());
    markReached(m_proto.get());
    markReached(m_ctor.get());
}

// Marks one object and what it reaches. Up to kMarkDepth levels this is plain recursion; beyond
// that objects are queued, so a long linked list made by a script cannot use up the stack.
void ASObject::markReached(ASObject* object)
{
    if (!object)
        return;
    // Marking frees nothing, so a waiting object stays alive until its turn.
    if (s_markDepth >= kMarkDepth) {
        if (!s_markPending)
            s_markPending = new array<ASObject*>();
        // The same object may be queued more than once; its later turns end at the generation test
        // in thisAlive.
        s_markPending->push_back(object);
        return;
    }
    ++s_markDepth;
    object->thisAlive();
    --s_markDepth;
    // Only the outermost call, back at depth 0, goes on to empty the list.
    if (s_markDepth != 0 || !s_markPending)
        return;
    // Kept at 1 while the list is emptied, so that calls made from next->thisAlive return at the
    // test above and do not empty or delete the list under this loop.
    ++s_markDepth;
    while (s_markPending->size() > 0) {
        // Taken off before it is marked, because marking may push more objects and move the array.
        ASObject* next = s_markPending->back();
        s_markPending->resize(s_markPending->size() - 1);
        next->thisAlive();
    }
    --s_markDepth;
    delete s_markPending;
    s_markPending = nullptr;
}

void ASObject::copyTo(ASObject* target)
{
    if (!target)
        return;
    // All copies are taken before the first write: a write may run a setter that changes this
    // table, and target may be this very object.
    array<MemberCopy> copies;
    for (MemberTable::iterator it = m_members.begin(); it != m_members.end(); ++it)
        copies.push_back(MemberCopy{it.key().text, it.value()});
    for (const MemberCopy& member : copies)
        target->setMember(*member.name, member.value);
}

void ASObject::dump(String& indent)
{
    // Each level of the recursion opens a walk on the same counter, so a prototype chain that
    // loops back ends here.
    ChainWalk walk(s_dumpLinks);
    if (!walk.ok())
        return;
    int length = indent.length();
    indent.resize(length + 2);
    indent.buffer()[length] = ' ';
    indent.buffer()[length + 1] = ' ';
    // Taken after the resize, which may move the text, and not used again once the prototype's
    // dump has resized the string further.
    const char* in = indent.c_str();
    std::printf("%s*** object 0x%p ***\n", in, static_cast<void*>(this));
    for (MemberTable::iterator it = m_members.begin(); it != m_members.end(); ++it) {
        const char* name = it.key().text->c_str();
        const ASValue& value = it.value();
        ASObject* object = value.toObject();
        if (value.isProperty()) {
            ASProperty* p = value.getPropertyObject();
            std::printf("%s%s: <ASProperty 0x%p, target 0x%p, getter 0x%p, setter 0x%p>\n", in, name,
                static_cast<void*>(p), static_cast<void*>(value.getPropertyTarget()),
                static_cast<void*>(p ? p->getGetter() : nullptr), static_cast<void*>(p ? p->getSetter() : nullptr));
        } else if (value.isObject() && object && object->is(CLASS_SCRIPT_FUNCTION)) {
            // Script functions and version-3 functions are tested before the general
            // CLASS_FUNCTION, so one that answers to both still gets its own label.
            std::printf("%s%s: <ASScriptFunction 0x%p>\n", in, name, static_cast<void*>(object));
        } else if (value.isObject() && object && object->is(CLASS_AS3_FUNCTION)) {
            std::printf("%s%s: <as_3_function 0x%p>\n", in, name, static_cast<void*>(object));
        } else if (value.isObject() && object && object->is(CLASS_FUNCTION)) {
            std::printf("%s%s: <ASCppFunction 0x%p>\n", in, name, static_cast<void*>(object));
        } else if (value.isObject()) {
            std::printf("%s%s: <ASObject 0x%p>\n", in, name, static_cast<void*>(object));
        } else {
            std::printf("%s%s: %s\n", in, name, value.toCStr());
        }
    }
    if (ASObject* proto = getProto())
        proto->dump(indent);
    // Takes back this level's two spaces, so the caller finds its indent as it was.
    indent.resize(length);
}

void ASObject::dump()
{
    String indent;
    dump(indent);
}

ASEnvironment* ASObject::getEnvironment()
{
    return nullptr;
}

void ASObject::advance(float)
{
}

void ASObject::onMemberAssigned(const String&, const ASValue&)
{
}

ASObject* ASObject::getProto()
{
    return m_proto.get();
}

namespace {

// The slot value or method-table entry of a name id in an object's traits,
// or null.
ASValue* traitValue(traits_info* traits, ASValue* slots, std::uint32_t slotCount, int nameId)
{
    auto slot = traits->m_slotIndex.find(nameId);
    if (slot != traits->m_slotIndex.end()) {
        // A slot name wins over a method of the same name. An index outside the object's slots, as
        // when none have been allocated yet, gives null, and the caller goes on by name.
        std::int32_t index = slot.value();
        return index >= 0 && std::uint32_t(index) < slotCount ? &slots[index] : nullptr;
    }
    // Only traits of this kind are an instance_info, so the cast below depends on this test.
    if (traits->m_kind != traits_info::INSTANCE)
        return nullptr;
    instance_info* instance = static_cast<instance_info*>(traits);
    auto entry = instance->m_methodIndex.find(nameId);
    if (entry == instance->m_methodIndex.end())
        return nullptr;
    std::int32_t index = entry.value();
    // An entry that is still undefined counts as not found, so a member stored under that name can
    // answer instead.
    if (index < 0 || index >= instance->m_methodTable.size() || instance->m_methodTable[index].isUndefined())
        return nullptr;
    return &instance->m_methodTable[index];
}

} // namespace

// The full read. A name id of 0 or more is tried in the traits first; -1 means that only the name
// is known and skips them.
bool ASObject::getMember(int nameId, const String& name, ASValue* out)
{
    if (m_traits && nameId >= 0) {
        if (const ASValue* value = traitValue(m_traits, m_slots, m_slotCount, nameId)) {
            ASValue scratch;
            // A getter runs even when the caller passes no out, with its result going to scratch.
            if (value->isGetterSetter())
                value->callPairGetter(this, out ? out : &scratch);
            else if (out)
                *out = *value;
            return true;
        }
    }
    if (isPlainObject(this))
        return ASObject::getMember(name, out);
    // The qualifier is needed: inside the class the plain name means the member function, not the
    // free one that turns a name into a member number.
    int member = vantle::getStandardMember(name);
    ASValue scratch;
    if (member >= 0 && getStandardMember(member, out ? out : &scratch))
        return true;
    return getMember(name, out);
}

// The full write, in the same order as the read. An accessor pair in the traits gets its setter
// called, a slot is overwritten, and what neither the traits nor a standard member takes lands in
// the member table.
bool ASObject::setMember(int nameId, const String& name, const ASValue& value)
{
    if (m_traits && nameId >= 0) {
        if (ASValue* target = traitValue(m_traits, m_slots, m_slotCount, nameId)) {
            if (target->isGetterSetter())
                target->callPairSetter(this, value);
            else
                *target = value;
            return true;
        }
    }
    if (isPlainObject(this))
        return ASObject::putMember(name, value);
    int member = vantle::getStandardMember(name);
    if (member >= 0 && setStandardMember(member, value))
        return true;
    return putMember(name, value);
}

bool ASObject::readMember(ASObject* object, const String& name, ASValue* out)
{
    // A null object reads like one without the member, so callers need no test of their own.
    return object && object->getMember(-1, name, out);
}

void ASObject::builtinMember(const String& name, const ASValue& value)
{
    // The flag is added to a copy, beside the flags already set, so the caller's value stays
    // visible.
    ASValue hidden(value);
    hidden.setFlags(std::uint8_t(hidden.getFlags() | ASValue::HIDDEN));
    setMember(-1, name, hidden);
}

void ASObject::builtinFunctions(const BuiltinFunction* functions, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i) {
        ASValue value;
        value.setCppFunction(functions[i].native);
        // The temporary name may end with this statement, because putMember keeps the permanent
        // string and not this one.
        builtinMember(String(functions[i].name), value);
    }
}

bool ASObject::changeMemberFlags(const String& name, std::uint8_t set, std::uint8_t clear)
{
    MemberTable::iterator it = m_members.find(MemberName{&name});
    if (it == m_members.end())
        return false;
    ASValue& value = it.value();
    // Clears first, then sets, so a bit in both masks ends up set: flags 5 with clear 1 and set 2
    // become 4, then 6.
    value.setFlags(std::uint8_t((value.getFlags() & ~clear) | set));
    return true;
}

void ASObject::changeMemberFlags(std::uint8_t set, std::uint8_t clear)
{
    for (MemberTable::iterator it = m_members.begin(); it != m_members.end(); ++it) {
        ASValue& value = it.value();
        value.setFlags(std::uint8_t((value.getFlags() & ~clear) | set));
    }
}

// Appends to out and, unlike enumerateKeys, includes hidden members.
void ASObject::getOwnMemberValues(array<ASValue>& out) const
{
    for (MemberTable::const_iterator it = m_members.begin(); it != m_members.end(); ++it)
        out.push_back(it.value());
}

int ASObject::findSlot(const String& name) const
{
    abc_def* abc = m_traits ? m_traits->m_abc : nullptr;
    // The -1 for an object without traits or abc is what hasOwnProperty reads as "no such name".
    return abc ? abc->findNameId(*m_traits, name) : -1;
}

void ASObject::allocateSlots(std::int32_t count)
{
    // Slots are allocated once: a later call changes nothing, even with a larger count.
    if (m_slots || count <= 0)
        return;
    m_slots = static_cast<ASValue*>(heapAlloc(sizeof(ASValue) * std::size_t(count)));
    for (std::int32_t i = 0; i < count; ++i)
        new (m_slots + i) ASValue();
    m_slotCount = std::uint32_t(count);
    // Tells the destructor that this block is its own to free.
    m_ownsSlots = 1;
}

// Stores by index without a setter call or a read-only test, unlike setMember.
bool ASObject::setSlot(std::int32_t index, const ASValue& value)
{
    if (index < 0 || std::uint32_t(index) >= m_slotCount)
        return false;
    m_slots[index] = value;
    return true;
}

bool ASObject::getSlot(std::int32_t index, ASValue* out) const
{
    if (index < 0 || std::uint32_t(index) >= m_slotCount || !out)
        return false;
    *out = m_slots[index];
    return true;
}

void ASObject::setCtor(const ASValue& ctor)
{
    m_ctor = ctor.toFunction();
}

bool ASObject::getCtor(ASValue* out) const
{
    if (!m_ctor || !out)
        return false;
    out->setObject(m_ctor.get());
    return true;
}

// Tries the object's own constructor, then that constructor's ancestry, then the class, and last
// the prototype. The recursion into constructors and prototypes is what finds base classes.
bool ASObject::instanceOf(const ASObject* ctor)
{
    if (!ctor)
        return false;
    ChainWalk walk(s_instanceOfLinks);
    if (!walk.ok())
        return false;
    const ASObject* own = m_ctor.get();
    // A function counts as an instance of itself. The calls on m_ctor below rely on this: they
    // succeed here once they arrive at the function looked for.
    if (is(CLASS_FUNCTION) && this == ctor)
        return true;
    if (own == ctor && (ctor->is(CLASS_SCRIPT_FUNCTION) || ctor->is(CLASS_AS3_FUNCTION)))
        return true;
    if (ctor->is(CLASS_CPP_FUNCTION)) {
        // Without a constructor of its own an object counts as made by
        // Object's.
        NativeFunction wanted = static_cast<const ASCppFunction*>(ctor)->getFunc();
        if (!own && wanted == ASObject::ctor)
            return true;
        // Compared by native function and not by object, because two ASCppFunction objects around
        // the same function stand for one constructor.
        if (own && own->is(CLASS_CPP_FUNCTION) && static_cast<const ASCppFunction*>(own)->getFunc() == wanted)
            return true;
    }
    if (m_ctor && static_cast<ASObject*>(m_ctor.get())->instanceOf(ctor))
        return true;
    if (ctor->is(CLASS_CLASS)) {
        // A class stands for its constructor function, and movie instances
        // are instances of their class and its ancestors.
        const ASClass* cls = static_cast<const ASClass*>(ctor);
        if (m_ctor && cls->getConstructor() && static_cast<ASObject*>(m_ctor.get())->instanceOf(cls->getConstructor()))
            return true;
        if (m_klass && m_klass->getInstanceInfo() && ctor->getClass() && m_klass->isSubclassOf(ctor->getClass()))
            return true;
    }
    ASObject* proto = getProto();
    return proto && proto->instanceOf(ctor);
}

// Gives the object a fresh prototype for a constructor: the members of the constructor's
// "prototype" are copied into the object itself, its earlier members are put back over them, and
// the new prototype object only carries the constructor link.
ASObject* ASObject::createProto(const ASValue& ctor)
{
    // Setters run during the copying may drop the last other reference to this object.
    SmartPtr<ASObject> hold(this);
    SmartPtr<ASObject> proto(new ASObject(m_player));
    proto->m_owner = m_owner.get();
    m_proto = proto.get();

    if (ASObject* ctorObject = ctor.toObject()) {
        ASValue prototype;
        ctorObject->getMember(-1, String("prototype"), &prototype);

        // Kept aside because the copy below may overwrite members that the object already has.
        array<MemberCopy> saved;
        for (MemberTable::iterator it = m_members.begin(); it != m_members.end(); ++it)
            saved.push_back(MemberCopy{it.key().text, it.value()});

        SmartPtr<ASObject> source(prototype.toObject());
        if (source)
            source->copyTo(this);

        for (const MemberCopy& member : saved) {
            ASValue current;
            if (!getMember(-1, *member.name, &current))
                continue;
            // The copy brought a property where a plain value stood before: the old value goes
            // through the property's setter, so the property stays in place.
            if (current.isProperty() && !member.value.isProperty())
                current.callSetter(member.value);
            else if (current.notEquals(member.value))
                setMember(*member.name, member.value);
        }

        ASValue sourceCtor;
        // Links up to the base: with B.prototype = new A(), the source's constructor is A, so
        // instanceOf finds A by way of the new prototype while this object's own constructor is B.
        if (source && source->getCtor(&sourceCtor))
            proto->setCtor(sourceCtor);
    }
    setCtor(ctor);
    // The local reference ends here; m_proto is what keeps the returned object alive.
    return proto.get();
}

ASObject* ASObject::findTarget(const char* path)
{
    if (!path)
        return nullptr;
    return resolveTarget(path, std::int32_t(std::strlen(path)));
}

ASObject* ASObject::findTarget(const ASValue& path)
{
    // A string is followed as a path from this object; another value stands for the object it
    // holds, or null.
    if (path.isString())
        return findTarget(path.toCStr());
    return path.toObject();
}

ASObject* ASObject::resolveTarget(const char* path, std::int32_t length)
{
    // An empty rest means "here", so "/" gives the root movie and "a/" gives a.
    if (length == 0)
        return this;
    ChainWalk walk(s_targetLinks);
    if (!walk.ok())
        return nullptr;
    if (path[0] == '/') {
        Root* root = getRoot();
        ASObject* movie = root ? root->getRootMovie() : nullptr;
        return movie ? movie->resolveTarget(path + 1, length - 1) : nullptr;
    }
    // A slash wins over a dot; a dot followed by another dot does not split.
    const char* split = static_cast<const char*>(std::memchr(path, '/', std::size_t(length)));
    // "a/b.c" splits into a and "b.c", and the next call splits that at the dot. In ".." the first
    // dot has another behind it, so the whole text is looked up as one name.
    if (!split) {
        split = static_cast<const char*>(std::memchr(path, '.', std::size_t(length)));
        if (split && split + 1 < path + length && split[1] == '.')
            split = nullptr;
    }
    std::int32_t headLength = split ? std::int32_t(split - path) : length;
    String head;
    head.resize(headLength);
    std::memcpy(head.buffer(), path, std::size_t(headLength));
    ASValue value;
    if (!getMember(-1, head, &value))
        return nullptr;
    ASObject* object = value.toObject();
    if (!split || !object)
        return object;
    // Held while the rest resolves: the value is the only reference seen here.
    SmartPtr<ASObject> hold(object);
    // The length goes along because the head and one separator are gone: for "a/b", 3 - 1 - 1
    // leaves 1.
    return object->resolveTarget(split + 1, length - headLength - 1);
}

Root* ASObject::getRoot() const
{
    return m_player ? m_player->getRoot() : nullptr;
}

ASObject* ASObject::getGlobal() const
{
    return m_player ? m_player->getGlobal() : nullptr;
}

// The host functions of Object: the constructor of plain objects and the
// three methods of the object kind's built-in table.
void ASObject::ctor(const FunctionCall& fn)
{
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    if (player)
        fn.result->setObject(newOp(player));
}

void ASObject::init(const FunctionCall&)
{
}

void ASObject::addProperty(const FunctionCall& fn)
{
    fn.result->setBool(false);
    // The answer is true only for exactly a name, a getter and a setter; other calls leave the
    // object untouched.
    if (fn.nargs != 3 || !fn.thisPtr)
        return;
    String name(fn.arg(0).toString());
    ASValue property;
    // Stored without a target, since getMember binds the property to the object it is read
    // through.
    property.setProperty(new ASProperty(fn.arg(1), fn.arg(2)), nullptr);
    // Replaced, not written through: a write to an existing property member
    // would run its setter instead.
    fn.thisPtr->deleteMember(name);
    fn.thisPtr->builtinMember(name, property);
    fn.result->setBool(true);
}

void ASObject::registerClass(const FunctionCall& fn)
{
    fn.result->setBool(false);
    if (fn.nargs != 2 || !fn.env)
        return;
    // The name is looked up from the environment's target character, so without one nothing can be
    // registered.
    Character* target = fn.env->getTarget();
    if (!target)
        return;
    const String& name = fn.arg(0).toString();
    CharacterDef* def = target->findExportedResource(name);
    if (!def) {
        logError("can't find exported resource '%s'\n", name.c_str());
        return;
    }
    const ASValue& constructor = fn.arg(1);
    // Something other than a function leaves the definition as it was, and the answer stays false.
    if (!constructor.toObject() || !constructor.toObject()->is(CLASS_FUNCTION))
        return;
    fn.result->setBool(true);
    def->setRegisteredClass(constructor);
}

void ASObject::hasOwnProperty(const FunctionCall& fn)
{
    fn.result->setBool(false);
    if (fn.nargs != 1 || !fn.thisPtr)
        return;
    const String& name = fn.arg(0).toString();
    // Counts the object's own table and the names its traits declare, but not inherited or
    // built-in members.
    fn.result->setBool(fn.thisPtr->getOwnMember(name, nullptr) || fn.thisPtr->findSlot(name) >= 0);
}

std::uint64_t ASObject::takeSerial()
{
    // From 1: a key of 0 stands for null.
    static std::atomic<std::uint64_t> s_next{1};
    // Relaxed order is enough: the addition is atomic, so threads get different numbers, and no
    // other data is published through the counter.
    return s_next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace vantle
