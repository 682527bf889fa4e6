/*
 * Keeps objects in an owned list linked through the objects themselves and answers searches over
 * it. Searches run through FindObjects, which steps with GetNext either along the links or, for a
 * condition with a cache id, through a stored snapshot. The place in a snapshot is kept in the
 * condition, so overlapping searches with the same cached condition disturb each other. Remove
 * blanks an object in the snapshots, while moves inside the list leave them alone.
 */
#include "objects/GameObjectList.h"

#include "Memory/CustomAlloc.h"
#include "objects/GameObject.h"
#include "objects/IterationCondition.h"
#include "objects/IterationConditionName.h"
#include "objects/IterationConditionPrefix.h"
#include "random/GameRandom.h"

GameObject* GameObjectList::s_gameObjectsFound[kMaxFound] = {};

GameObjectList::~GameObjectList() { Clear(); }

// Leaves m_list as it is, so the caller sets it: to this list when relinking, to null when the
// object leaves.
void GameObjectList::Unlink(GameObject* object)
{
    if (object->m_prev)
        object->m_prev->m_next = object->m_next;
    else
        m_head = object->m_next;
    if (object->m_next)
        object->m_next->m_prev = object->m_prev;
    else
        m_tail = object->m_prev;
    object->m_prev = nullptr;
    object->m_next = nullptr;
}

void GameObjectList::Add(GameObject* object, std::int32_t)
{
    if (!object || (object->m_list && object->m_list != this))
        return;
    if (object->m_list == this)
        Unlink(object);
    object->m_list = this;
    object->m_prev = m_tail;
    if (m_tail)
        m_tail->m_next = object;
    else
        m_head = object;
    m_tail = object;
}

void GameObjectList::InsertAfter(GameObject* object, GameObject* after)
{
    if (!object || !after || object == after || after->m_list != this
        || (object->m_list && object->m_list != this))
        return;
    // Unlinking comes before after->m_next is read. With A, B, C and B moved behind A, A then
    // points to C; read earlier, B would end up following itself.
    if (object->m_list == this)
        Unlink(object);
    object->m_list = this;
    object->m_prev = after;
    object->m_next = after->m_next;
    if (after->m_next)
        after->m_next->m_prev = object;
    else
        m_tail = object;
    after->m_next = object;
}

GameObject* GameObjectList::Remove(GameObject* object)
{
    if (!object || object->m_list != this)
        return nullptr;
    GameObject* next = object->m_next;
    Unlink(object);
    object->m_list = nullptr;
    PurgeFromCaches(object);
    return next;
}

void GameObjectList::PurgeFromCaches(const GameObject* object)
{
    for (Cache& cache : m_caches)
        for (std::int32_t i = 0; i < cache.count; ++i)
            if (cache.objects[i] == object)
                cache.objects[i] = nullptr;
}

const GameObjectList::Cache* GameObjectList::GetCache(const IterationCondition* condition) const
{
    // An id outside the stored caches yields null, and the search then finds nothing instead of
    // walking the list.
    if (!condition || condition->m_cacheId < 0 || condition->m_cacheId >= static_cast<std::int32_t>(m_caches.size()))
        return nullptr;
    return &m_caches[static_cast<std::size_t>(condition->m_cacheId)];
}

GameObject* GameObjectList::NextCached(IterationCondition* condition, const Cache& cache)
{
    while (condition->m_cursor >= 0 && condition->m_cursor < cache.count) {
        // The cursor moves on before the test, so an emptied slot is passed and the next call
        // resumes behind the returned object.
        GameObject* object = cache.objects[condition->m_cursor++];
        if (object)
            return object;
    }
    return nullptr;
}

bool GameObjectList::Accepts(IterationCondition* condition, GameObject* object, bool includeInactive) const
{
    return (includeInactive || !object->IsInactive()) && (!condition || condition->Matches(object));
}

GameObject* GameObjectList::GetNext(IterationCondition* condition, GameObject* current, bool includeInactive)
{
    // With a cache, current and includeInactive have no effect: an object that became inactive
    // after the snapshot is still returned.
    if (condition && condition->m_cacheId != -1) {
        const Cache* cache = GetCache(condition);
        return cache ? NextCached(condition, *cache) : nullptr;
    }
    for (GameObject* object = current ? current->m_next : nullptr; object; object = object->m_next)
        if (Accepts(condition, object, includeInactive))
            return object;
    return nullptr;
}

bool GameObjectList::FindObjects(IterationCondition* condition, std::int32_t maxCount, GameObject** out,
                                 std::int32_t* outCount, bool includeInactive, bool sorted)
{
    std::int32_t count = 0;
    if (outCount)
        *outCount = 0;
    GameObject* current = nullptr;
    if (condition && condition->m_cacheId != -1) {
        condition->m_cursor = 0;
        const Cache* cache = GetCache(condition);
        current = cache ? NextCached(condition, *cache) : nullptr;
    } else if (m_head) {
        current = Accepts(condition, m_head, includeInactive) ? m_head : GetNext(condition, m_head, includeInactive);
    }
    for (; current; current = GetNext(condition, current, includeInactive)) {
        // Tested with a further match in hand: three matches with a limit of 2 give false and a
        // count of 2, but exactly two give true. A limit of -1 never equals the count.
        if (count == maxCount)
            return false;
        if (out && sorted) {
            // Inserts from the end: index 4 arriving after 2 and 7 shifts 7 up and lands between
            // them. With a limit, the first matches in list order are kept, not the lowest
            // indices.
            std::int32_t at = count;
            while (at > 0 && out[at - 1]->m_loadIndex > current->m_loadIndex) {
                out[at] = out[at - 1];
                --at;
            }
            out[at] = current;
        } else if (out) {
            out[count] = current;
        }
        ++count;
        if (outCount)
            *outCount = count;
    }
    return true;
}

GameObject* GameObjectList::FindFirst(IterationCondition* condition)
{
    GameObject* found = nullptr;
    std::int32_t count = 0;
    FindObjects(condition, 1, &found, &count, false, false);
    return count ? found : nullptr;
}

GameObject* GameObjectList::FindObjectByName(const char* name)
{
    IterationConditionName condition(name);
    return FindFirst(&condition);
}

GameObject* GameObjectList::FindObjectByPrefix(const char* prefix)
{
    IterationConditionPrefix condition(prefix);
    return FindFirst(&condition);
}

GameObject* GameObjectList::FindRandomObjectByPrefix(const char* prefix)
{
    IterationConditionPrefix condition(prefix);
    std::int32_t count = 0;
    // The buffer is shared by all lists, so its contents last only until the next random search.
    FindObjects(&condition, kMaxFound, s_gameObjectsFound, &count, false, false);
    return count ? s_gameObjectsFound[GameRandom::Next() % count] : nullptr;
}

void GameObjectList::BuildConditionCache(IterationCondition* condition)
{
    if (!condition)
        return;
    // A fresh walk: the condition's own (older) cache is not consulted.
    condition->m_cacheId = -1;
    std::int32_t count = 0;
    // The first pass counts and the second fills an array of that size. The id is set only after
    // both, as a set id would send the search to a cache instead of the list.
    FindObjects(condition, -1, nullptr, &count, true, false);
    auto** objects = static_cast<GameObject**>(CustomAlloc(sizeof(GameObject*) * static_cast<std::size_t>(count)));
    std::int32_t filled = 0;
    FindObjects(condition, count, objects, &filled, true, false);
    condition->m_cacheId = static_cast<std::int32_t>(m_caches.size());
    condition->m_cursor = 0;
    m_caches.push_back({filled, objects});
}

void GameObjectList::OfferLinkToAll(GameObject* object)
{
    for (GameObject* each = m_head; each; each = each->m_next)
        each->OfferLink(object);
}

void GameObjectList::ClearCaches()
{
    // Ids are positions in m_caches, so a condition that still holds one must have its cache built
    // again before its next search.
    for (Cache& cache : m_caches)
        CustomFree(cache.objects);
    m_caches.clear();
}

void GameObjectList::Clear()
{
    ClearCaches();
    GameObject* object = m_head;
    while (object) {
        // Read first, because the object's links are gone once it is deleted.
        GameObject* next = object->m_next;
        delete object;
        object = next;
    }
    m_head = nullptr;
    m_tail = nullptr;
}
