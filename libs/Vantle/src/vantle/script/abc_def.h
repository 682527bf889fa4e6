#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASClassManager.h"
#include "vantle/script/abc_records.h"

#include <cstdint>

namespace vantle {

class AS3Function;
class ASClass;
class ASClassManager;
class ASObject;
class ASValue;
class MovieDefinitionSub;
class Player;
class Stream;

// One block of version-3 byte code of a movie: its pools, method objects,
// class and script records. Reading links it into the player: names get
// their ids, and every class the player does not have yet is created in its
// package. The movie definition holds the block; the player's engine lists
// it weakly so that the collector reaches the block's method objects.
//
// The block is outside data: every count is checked against the bytes left
// in the tag and every index against its table before anything is linked.
// A block that fails is refused whole and links nothing.
class abc_def : public RefCounted
{
public:
    // A block of the player, for the movie of that name; enters the block in
    // the player's engine.
    abc_def(Player* player, const String& movieName);
    ~abc_def() override;

    // Reads one block from the stream (bounded by the open tag) and links
    // it. False when the block is refused; getError then says why, and the
    // block holds nothing.
    bool read(Stream* in, MovieDefinitionSub* definition);
    const char* getError() const { return m_error; }

    // Marks every method object the block still holds for the collector.
    void markReachable();

    // The namespace record and the package name a multiname refers to; a
    // namespace set is searched for a package holding the named class, and
    // a match is remembered in the multiname.
    namespace_info getNamespace(std::int32_t multiname) const;
    String getPackageName(std::int32_t multiname);
    // The text of a string-pool entry, or of a multiname's name; the empty
    // string for an entry the pool lacks.
    const String& getStringText(std::int32_t index) const;
    const String& getNameText(std::int32_t multiname) const;

    // The name id of a member name for an object described by record (a
    // record of this block), or -1: public names by text, private ones
    // through the record's slot table.
    std::int32_t findNameId(const traits_info& record, const String& name) const;

    // Slot and method tables, built when a class is initialised: the static
    // slots (explicit ids first, then the rest in trait order), and the
    // instance slots and method table over the class chain, base first.
    void buildClassSlots(class_info& target, const class_info& source);
    void buildInstanceSlots(instance_info& target, ASClass* cls);
    // Sets an object's members from the traits of a record of this block.
    void initTraits(ASObject* object, const traits_info& source);
    // The value of a constant of the pools by kind (the defaults of
    // optional parameters).
    void getConstant(std::uint8_t kind, std::int32_t index, ASValue* out) const;

    // The method of the last script's initialiser, or null.
    AS3Function* getEntryScript() const;
    // Drops every script initialiser, so none can run again.
    void releaseScriptInits();
    // Runs the entry script once on the movie instance that plays the
    // block's definition (as "<Entry Script>", no arguments), then drops
    // every script initialiser.
    void runEntryScript(ASObject* movie);
    // A new linked instance of a class of the player.
    ASObject* createObject(const String& packageName, const String& className);

    Player* getPlayer() const { return m_player.get(); }
    ASClassManager* getClassManager() const { return m_classManager; }
    const String& getMovieName() const { return m_name; }
    // The method table: one method object per method record, by index; an
    // entry is null once its method can never run again.
    array<SmartPtr<AS3Function>>& getMethods() { return m_method; }

    // The pools and records, read by the linker and the interpreter; every
    // index stored in them was checked when the block was read.
    array<std::int32_t> m_int;
    array<std::uint32_t> m_uint;
    array<double> m_double;
    array<std::int32_t> m_string;
    array<namespace_info> m_namespace;
    array<array<std::int32_t>> m_nsSet;
    array<multiname_info> m_multiname;
    array<std::int32_t> m_nameId;
    array<SmartPtr<AS3Function>> m_method;
    std::int32_t m_metadataCount = 0;
    array<instance_info> m_instance;
    array<class_info> m_class;
    array<std::int32_t> m_script;

private:
    class Reader;
    friend class Reader;

    bool fail(const char* reason);
    void assignNameIds();
    // Finds or creates the class of each instance record; true for those
    // the player had already.
    void createClasses(array<std::uint8_t>& existing);
    void dropMethod(std::int32_t index, bool unregister);
    void placeTraits(traits_info& target, const traits_info& source, bool explicitIds);
    void registerName(const trait_info& trait, const String* name, std::int32_t id);
    // The default of a slot or const trait.
    void slotDefault(const trait_info& trait, ASValue* out) const;
    void clear();

    weak_ptr<Player> m_player;
    String m_name;
    String m_emptyName;
    ASClassManager* m_classManager = nullptr;
    const char* m_error = nullptr;
    // Member names placed by this block's records: public ones with their
    // id, and the names that some private namespace placed.
    hash<ASClassManager::NameKey, std::int32_t, ASClassManager::NameKeyHash> m_publicNames;
    hash<ASClassManager::NameKey, bool, ASClassManager::NameKeyHash> m_privateNames;
};

} // namespace vantle
