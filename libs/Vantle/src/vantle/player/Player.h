#pragma once

#include "vantle/core/BlockAllocator.h"
#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/player/PermanentStringCache.h"

#include <cstdint>

namespace vantle {

class ASObject;
class RenderFX;
class Root;
class String;

// One running movie player: it lists every script object made for it (the
// collector's list), interns the names its scripts use and holds the script
// globals.
class Player : public RefCounted
{
public:
    explicit Player(RenderFX* fx = nullptr);
    ~Player() override;

    // Lists an object made for this player; the list holds a reference. The
    // object's mark becomes the current generation.
    void registerObject(ASObject* object);
    // Takes an object out of the list for good (nothing when it is not there).
    void unregisterObject(ASObject* object);
    // Begins a collection (finishing a running one first); the caller then
    // marks the roots with thisAlive.
    void startCollect();
    // Sweeps until the collection ends or the millisecond clock passes the
    // deadline.
    void collectStep(std::int64_t deadline);
    void collectAll();
    // Releases every listed object, reached or not (player destruction).
    void clearHeap();
    bool isCollecting() const { return m_phase != 0; }
    std::int32_t getObjectCount() const { return m_objects.size(); }
    std::int32_t getGeneration() const { return m_generation; }

    // The player's permanent copy of a text (exact match); valid for the
    // player's life.
    const String* getPermanentString(const String& text);
    BlockAllocator& getBlockAllocator() { return m_blockAllocator; }

    // The root movie this player runs, or null when it has none or it is gone.
    Root* getRoot() const;
    void setRoot(Root* root);
    // The "_global" object of the scripts.
    ASObject* getGlobal() const { return m_global.get(); }
    void setGlobal(ASObject* global);
    // Whether the movie runs version-3 scripts.
    bool isAS3() const { return m_isAS3; }
    void setAS3(bool as3) { m_isAS3 = as3; }
    // The host-side owner of the player (may be null).
    RenderFX* getRenderFX() const { return m_renderFX; }

private:
    array<SmartPtr<ASObject>> m_objects;
    std::int32_t m_generation = 1;
    // 0 idle, 1 sweeping, 2 the pass that drops references to swept objects.
    std::int32_t m_phase = 0;
    std::int32_t m_position = -1;
    bool m_retry = false;
    PermanentStringCache m_permanentStrings;
    BlockAllocator m_blockAllocator;
    weak_ptr<Root> m_root;
    SmartPtr<ASObject> m_global;
    bool m_isAS3 = false;
    RenderFX* m_renderFX = nullptr;
};

} // namespace vantle
