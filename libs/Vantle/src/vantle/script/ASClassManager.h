#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASPackage.h"

#include <cstdint>

namespace vantle {

class ASClass;
class ASObject;
class Player;
class String;

// The version-3 side of a player: its packages and classes, and the name
// table whose indexes (name ids) key every version-3 member lookup. Held by
// value in its player.
class ASClassManager
{
public:
    ASClassManager() = default;
    ASClassManager(const ASClassManager&) = delete;

    // A key of the player's permanent strings: the same string or the same
    // bytes, hashed by the string's cached case-insensitive hash.
    struct NameKey
    {
        const String* text;
        bool operator==(const NameKey& other) const;
    };
    struct NameKeyHash
    {
        std::uint32_t operator()(const NameKey& key) const;
    };

    ASClassManager& operator=(const ASClassManager&) = delete;

    // Keeps a weak reference to the player (null clears it).
    virtual void init(Player* player);

    // The id of a name: a shared id is one per text for the player's life;
    // an unshared id is new at every request. -1 without a live player.
    std::int32_t getNameId(const String& text, bool shared);
    // The permanent name of an id, or null for an id never given.
    const String* getName(std::int32_t id) const;
    std::int32_t getNameCount() const { return m_names.size(); }

    Player* getPlayer() const { return m_player.get(); }

    // The package of that name; absent and create set, a new empty one is
    // made, added and returned.
    ASPackage* findPackage(const String& name, bool create);
    // Stores or replaces the package under its name.
    void addPackage(ASPackage* package);
    ASClass* findClass(const String& packageName, const String& className, bool initialize);
    // A linked instance of the class, made without running a constructor;
    // null for a missing class or one that makes no instances.
    ASObject* createObject(const String& packageName, const String& className);
    // Builds the top-level package "" with its classes and functions.
    void createToplevelPackage();

protected:
    ~ASClassManager();
    // Marks every package (and through it every class) for the collector.
    void markPackages();

private:
    weak_ptr<Player> m_player;
    array<const String*> m_names;
    hash<NameKey, std::int32_t, NameKeyHash> m_nameIndex;
    hash<String, SmartPtr<ASPackage>, PackageNameHash> m_packages;
};

// Splits a full class name at its last "." into the package (empty without
// a ".") and the class name.
void splitClassName(const String& fullName, String* packageName, String* className);

} // namespace vantle
