#pragma once

#include <cstdint>
#include <vector>

class GameObject;
class IterationCondition;

// All objects of a level in one intrusive doubly linked list (the objects'
// m_prev and m_next), which the list owns: Clear and the destructor delete
// them. Every search over the objects goes through an IterationCondition; a
// condition may get a cache, a snapshot of the objects that matched it.
//
// Caches hold no dangling object: an object that leaves the list (Remove, or
// its deletion) leaves every cache at once; its cache slot stays, empty, so
// that running iterations keep their place. Moving an object inside the list
// (Add or InsertAfter of an object the list holds, as the room runs do) keeps
// it in its caches. Main thread only.
class GameObjectList
{
public:
    // An object search's result buffer for FindRandomObjectByPrefix.
    static constexpr std::int32_t kMaxFound = 256;

    GameObjectList() = default;
    virtual ~GameObjectList();
    GameObjectList(const GameObjectList&) = delete;
    GameObjectList& operator=(const GameObjectList&) = delete;

    // Appends the object behind the tail (moves it there when the list holds
    // it). The second argument is ignored. An object of another list is refused.
    virtual void Add(GameObject* object, std::int32_t unused = 0);
    // Unlinks the object, clears its links and answers the object that
    // followed it; null, changing nothing, for an object of no or another list.
    virtual GameObject* Remove(GameObject* object);
    // Links object directly behind after, which the list must hold (moves it
    // there when the list holds it already).
    void InsertAfter(GameObject* object, GameObject* after);

    // The next object of an iteration from current: the condition's cache
    // entry at its cursor when it has a cache (advancing the cursor; null at
    // the end); else along the next links the first object that is active
    // (unless includeInactive) and matches the condition (when given).
    GameObject* GetNext(IterationCondition* condition, GameObject* current, bool includeInactive);
    // Collects matching objects in list order (cache order for a cached
    // condition, whose objects are not tested again) into out (or only
    // counts them when out is null); maxCount -1 has no limit. Sorted (with
    // out) keeps out ordered by m_loadIndex, equal indices in list order.
    // False when it stopped at maxCount with another match left.
    bool FindObjects(IterationCondition* condition, std::int32_t maxCount, GameObject** out, std::int32_t* outCount,
                     bool includeInactive, bool sorted);
    // The first active object named name (case-sensitive).
    GameObject* FindObjectByName(const char* name);
    // The first active object whose name begins with prefix, case ignored.
    GameObject* FindObjectByPrefix(const char* prefix);
    // A random one of the first kMaxFound active objects whose name begins
    // with prefix (case ignored); null when none does.
    GameObject* FindRandomObjectByPrefix(const char* prefix);
    // Snapshots every matching object, inactive ones too, in list order, as
    // a new cache of the condition.
    void BuildConditionCache(IterationCondition* condition);
    // OfferLink of every object, in list order, with object.
    void OfferLinkToAll(GameObject* object);
    void ClearCaches();
    // Clears the caches, then deletes every object from head to tail.
    void Clear();

    GameObject* GetHead() const { return m_head; }
    GameObject* GetTail() const { return m_tail; }

    static GameObject* s_gameObjectsFound[kMaxFound];

private:
    struct Cache
    {
        std::int32_t count;
        // Entries of objects that left the list are null.
        GameObject** objects;
    };

    const Cache* GetCache(const IterationCondition* condition) const;
    // The cache's next object from the condition's cursor, skipping emptied slots.
    GameObject* NextCached(IterationCondition* condition, const Cache& cache);
    // The first active object that matches, or null.
    GameObject* FindFirst(IterationCondition* condition);
    bool Accepts(IterationCondition* condition, GameObject* object, bool includeInactive) const;
    void PurgeFromCaches(const GameObject* object);
    // Takes the object out of the links, head and tail; caches untouched.
    void Unlink(GameObject* object);

    GameObject* m_head = nullptr;
    GameObject* m_tail = nullptr;
    std::vector<Cache> m_caches;
};
