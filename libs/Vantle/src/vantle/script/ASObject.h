#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObjectInterface.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace vantle {

class ASClass;
class ASEnvironment;
class ASFunction;
class Player;
class Root;
class String;
class traits_info;
struct EventId;

// The base of every script object of both script versions. Members are kept
// under permanent names and found case-insensitively; reads consult the
// built-in members, the own members, the class and the prototype, in that
// order.
// A host function under a name, for the tables of built-in methods.
struct BuiltinFunction
{
    const char* name;
    NativeFunction native;
};

class ASObject : public ASObjectInterface
{
public:
    // With a player, the object is listed by the player's collector at once.
    explicit ASObject(Player* player);
    ~ASObject() override;

    bool is(int classId) const override;
    // "[object Object]", or "[object <class name>]" for an instance of a
    // class; one buffer shared by all objects, valid until the next call.
    virtual const char* toString();
    virtual double toNumber();
    virtual bool toBool();
    virtual const char* typeOf();
    virtual void construct();
    // Members answered by number (the standard members); plain objects
    // answer none.
    virtual bool setStandardMember(int member, const ASValue& value);
    virtual bool getStandardMember(int member, ASValue* out);
    virtual bool deleteMember(const String& name);
    virtual bool getMember(const String& name, ASValue* out);
    // Always true: read-only members and properties without setter ignore
    // the write.
    virtual bool putMember(const String& name, const ASValue& value);
    virtual bool getMemberByKey(const ASValue& key, ASValue* out);
    virtual bool setMemberByKey(const ASValue& key, const ASValue& value);
    virtual bool deleteMemberByKey(const ASValue& key);
    // Runs the version-2 handler member of a movie event.
    virtual bool onEvent(const EventId& id);
    // Appends the names of the members that are not hidden.
    virtual void enumerateKeys(array<ASValue>& keys);
    // Lets go of every object whose mark is below generation.
    virtual void clearRefs(std::int32_t generation);
    // Marks this object and what it holds as reached. What an object holds
    // is marked through markReached.
    virtual void thisAlive();
    virtual void copyTo(ASObject* target);
    // Debug listing on the standard output.
    virtual void dump(String& indent);
    virtual void dump();
    virtual ASEnvironment* getEnvironment();
    virtual void advance(float deltaTime);
    // Called by putMember before a value is stored.
    virtual void onMemberAssigned(const String& name, const ASValue& value);
    virtual ASObject* getProto();

    // The full read and write of both script versions: class slots first,
    // then standard members, then by name. Name id -1 skips the slots.
    bool getMember(int nameId, const String& name, ASValue* out);
    bool setMember(int nameId, const String& name, const ASValue& value);
    bool setMember(const String& name, const ASValue& value) { return setMember(-1, name, value); }
    // Marks an object that another one holds (null is skipped). Deep graphs
    // are marked without deep recursion: past a nesting depth the object
    // waits in a list that the outermost mark works off.
    static void markReached(ASObject* object);
    // The value of the member table's own entry of that name, nothing
    // inherited or built in; false when the table has none.
    bool getOwnMember(const String& name, ASValue* out) const;
    // Reads a member of another object by name (standard members first);
    // false for a null object.
    static bool readMember(ASObject* object, const String& name, ASValue* out);
    // Hides the member from enumeration, then writes it as setMember does.
    void builtinMember(const String& name, const ASValue& value);
    // Each function of the table as a hidden member, in table order.
    void builtinFunctions(const BuiltinFunction* functions, std::int32_t count);
    template <std::int32_t N> void builtinFunctions(const BuiltinFunction (&functions)[N])
    {
        builtinFunctions(functions, N);
    }
    // The attribute bits (ASValue::Flags) of the member table's entry of
    // that name, or of every entry, become (bits & ~clear) | set; false when
    // the table has no such entry.
    bool changeMemberFlags(const String& name, std::uint8_t set, std::uint8_t clear);
    void changeMemberFlags(std::uint8_t set, std::uint8_t clear);
    // Appends the values of the member table's entries, hidden ones too.
    void getOwnMemberValues(array<ASValue>& out) const;
    // The name id of a name in the class's traits, or -1.
    int findSlot(const String& name) const;
    // Gives an object without slot values count undefined ones.
    void allocateSlots(std::int32_t count);
    std::int32_t getSlotCount() const { return std::int32_t(m_slotCount); }
    // Direct slot access; false (nothing written) for an index outside the
    // slots.
    bool setSlot(std::int32_t index, const ASValue& value);
    bool getSlot(std::int32_t index, ASValue* out) const;

    void setCtor(const ASValue& ctor);
    bool getCtor(ASValue* out) const;
    ASFunction* getCtorFunction() const { return m_ctor.get(); }
    ASObject* getOwner() const { return m_owner.get(); }
    void setOwner(ASObject* owner) { m_owner = owner; }
    void setProto(ASObject* proto) { m_proto = proto; }
    bool instanceOf(const ASObject* ctor);
    // A new prototype from a constructor's "prototype" member; see the
    // source for the save-and-restore of own members.
    ASObject* createProto(const ASValue& ctor);
    // Resolves a target path ("a/b", "a.b", "/x", "..") from this object.
    ASObject* findTarget(const char* path);
    ASObject* findTarget(const ASValue& path);

    Player* getPlayer() const { return m_player; }
    Root* getRoot() const;
    ASObject* getGlobal() const;
    std::int32_t getMark() const { return m_mark; }
    // A number no other object of the process ever had: what tables keyed
    // by objects use, since an address comes back for the next object.
    std::uint64_t getSerial() const { return m_serial; }
    void setMark(std::int32_t mark) { m_mark = mark; }
    ASClass* getClass() const { return m_klass; }
    void setClass(ASClass* klass) { m_klass = klass; }
    traits_info* getTraits() const { return m_traits; }
    void setTraits(traits_info* traits) { m_traits = traits; }
    std::int32_t getMemberCount() const { return m_members.size(); }
    // Gives the member table room for count entries at once.
    void reserveMembers(std::int32_t count) { m_members.rebuild(count); }

    // A new plain object of the player (the instance creator of Object).
    static ASObject* newOp(Player* player);
    // Host functions of Object, known here by identity.
    static void ctor(const FunctionCall& fn);
    static void init(const FunctionCall& fn);
    static void addProperty(const FunctionCall& fn);
    static void registerClass(const FunctionCall& fn);
    static void hasOwnProperty(const FunctionCall& fn);

protected:
    // A member name: a permanent String, compared without case.
    struct MemberName
    {
        const String* text;
        bool operator==(const MemberName& other) const;
    };
    struct MemberNameHash
    {
        std::uint32_t operator()(const MemberName& name) const;
    };
    using MemberTable = hash<MemberName, ASValue, MemberNameHash>;

    MemberTable& members() { return m_members; }

private:
    ASObject* resolveTarget(const char* path, std::int32_t length);
    const String* internName(const String& name) const;

    MemberTable m_members;
    SmartPtr<ASFunction> m_ctor;
    weak_ptr<ASObject> m_owner;
    SmartPtr<ASObject> m_proto;
    Player* m_player;
    std::int32_t m_mark = 0;
    ASClass* m_klass = nullptr;
    traits_info* m_traits = nullptr;
    ASValue* m_slots = nullptr;
    std::uint32_t m_slotCount : 24;
    std::uint32_t m_ownsSlots : 8;
    const std::uint64_t m_serial = takeSerial();

    static std::uint64_t takeSerial();
};

} // namespace vantle
