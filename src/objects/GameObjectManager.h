#pragma once

#include <cstdint>
#include <vector>

#include "objects/GameObjectList.h"
#include "records/MetatypesFile.h"

class FramedRecordIndex;
class GameObject;
class RecordReader;
class ResStream;
class SceneRoom;
class Stream;
class ScenePortal;
class World;

namespace Structs {
class GameObjectBasic;
class Record;
}

namespace zanith::scene {
struct SViewFrustum;
}

// The level's owner of every game object (the list it is), one per World.
// It builds objects from their records through a factory keyed by type id,
// loads gmaps, creates objects from metatypes during play, initialises the
// objects after a load, prepares them for a checkpoint reload and runs the
// two per-frame walks over the rooms: the update walk and the drawing walk.
//
// The metatypes file (the table of object templates, MetatypesFile) is
// process-wide: users bracket their reads: OpenMetatypesFile, then
// OpenMetatypeStream as often as needed (one record at a time: the stream is
// shared), then CloseMetatypesFile(false). The manager's destructor closes
// with true.
// Main thread only.
class GameObjectManager : public GameObjectList
{
public:
    static constexpr std::int32_t kMetatypesResource = MetatypesFile::kResource;

    // Builds an object of a kind on its record (which the object takes).
    using KindConstructor = GameObject* (*)(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                            World* world);

    explicit GameObjectManager(World* world);
    // Closes the metatypes file with its table, then deletes every object.
    ~GameObjectManager() override;

    // Drops the object from the always-updated array too.
    GameObject* Remove(GameObject* object) override;

    // The kind that a type id builds. A type id with a record class but no
    // registered kind builds a plain GameObject (with a level-2 log line).
    // A null constructor drops the registration.
    static void RegisterKind(std::int32_t type, KindConstructor constructor);
    // Every kind the game builds registers itself; the program's start-up
    // calls this once.
    static void RegisterBuiltKinds();

    // The factory: the record class of the type id under the reader (peeked),
    // read within the reader's bounds, and the object built on it and
    // loaded. Null for an unknown type id (the reader is left where it was)
    // and for a record the reader refuses (one log line each).
    GameObject* CreateFromStream(RecordReader& in, GameObject* owner);
    // The factory over the metatype's record of the open metatypes file.
    GameObject* CreateFromMetatype(std::int32_t metatype, GameObject* owner);
    // CreateFromMetatype, then added to the list and announced to every
    // object and to the World; pooled while pooled objects are being created.
    GameObject* CreateObject(std::int32_t metatype, GameObject* owner);
    // CreateObject marked pooled (0x200), without owner, and deactivated.
    GameObject* CreatePooledObject(std::int32_t metatype);
    // Every object of a gmap resource (count N, then N entries of a length
    // and a record), appended unannounced with the gmap in m_checkpointSlot.
    // An entry whose record ends before the entry is realigned with a
    // warning; a gmap whose framing does not fit its size loads nothing.
    void LoadGmap(std::int32_t resource);
    // The same over an open stream of a gmap's bytes, numbered resource.
    void LoadGmap(Stream& file, std::int32_t resource);
    // Initialises the loaded objects; frozen ones are only unfrozen. all
    // false (a checkpoint reload) skips pooled objects but for trigger
    // zones, pickable objects and weapon racks. Rebuilds the update list.
    void InitObjects(bool all);
    // Owned objects first, then a loading pump and the object's Init; an
    // object already initialised (or being initialised) is left alone.
    void InitObject(GameObject* object);
    // Objects of the frozen gmaps (count entries of gmaps; may be null) and
    // the objects they carry (owned, not pooled) are frozen and kept, pooled
    // ones deactivated and kept, all others deleted.
    void PrepareCheckpointReload(const std::int32_t* gmaps, std::int32_t count);
    // Takes the object out of its room and portal, the list and every
    // remaining object's link, and tells the World; not deleted.
    void RemoveObject(GameObject* object);
    // Keeps an attached child's parent ahead of it: in their shared room's
    // run, or in the always-updated array when neither has a room.
    void OrderParentFirst(GameObject* child, GameObject* parent);
    // The active always-updated objects (m_flags 0x80), in list order.
    void RebuildUpdateList();
    void RequestUpdateListRebuild() { m_rebuildRequested = true; }

    // The update walk: the main character's room, the rooms of enabled room
    // activators not yet visited, then the always-updated objects.
    void Update(std::int32_t dt);
    // The drawing walk through the portals the camera sees from the main
    // character's room, then the always-updated objects to be drawn.
    void PrepareRender();
    // Called by the factory after each object is loaded; nothing here.
    virtual void OnObjectCreatedHook(GameObject* object, std::int32_t index) {}

    const std::vector<GameObject*>& GetAlwaysUpdated() const { return m_alwaysUpdated; }
    std::int32_t GetRoomsVisited() const { return m_roomsVisited; }
    std::int32_t GetObjectsStepped() const { return m_objectsStepped; }
    std::int32_t GetObjectsDrawn() const { return m_objectsDrawn; }

    // The metatypes file's reads (MetatypesFile, which says what each does).
    static void OpenMetatypesFile(std::int32_t resource) { MetatypesFile::Open(resource); }
    static RecordReader* OpenMetatypeStream(std::int32_t metatype) { return MetatypesFile::OpenStream(metatype); }
    static void CloseMetatypesFile(bool freeTable) { MetatypesFile::Close(freeTable); }
    static bool ReadMetatypeRecord(std::int32_t metatype, Structs::Record& record)
    {
        return MetatypesFile::ReadRecord(metatype, record);
    }
    static std::int32_t FindMetatypeByPrefix(const char* name) { return MetatypesFile::FindByPrefix(name); }

    // The metatypes file's open stream, position table and count.
    static inline ResStream*& s_metatypesFile = MetatypesFile::s_file;
    static inline FramedRecordIndex*& s_metatypesFilePos = MetatypesFile::s_positions;
    static inline std::int32_t& s_numMetatypes = MetatypesFile::s_count;

private:
    void WalkRoomUpdate(SceneRoom* room, std::int32_t dt);
    void WalkRoomRender(SceneRoom* room, ScenePortal* entry, const zanith::scene::SViewFrustum* frustum, bool follow);
    // The object's update with the walk's stamp and the character hand-over.
    void StepObject(GameObject* object, std::int32_t dt);
    std::int32_t GetWorldTime() const;

    World* m_world;
    std::vector<GameObject*> m_alwaysUpdated;
    bool m_rebuildRequested = false;
    std::int32_t m_walkStamp = 0;
    std::int32_t m_roomsVisited = 0;
    std::int32_t m_objectsStepped = 0;
    std::int32_t m_objectsDrawn = 0;
    bool m_creatingPooled = false;
    // Objects whose InitObject runs (an ownership cycle ends there).
    std::vector<GameObject*> m_initialising;
};
