// Loading a level: its files named after the first graphical map, the main
// map and rooms, the light and dynamic maps, the room settings of the world
// record, the graphical pool, the physics world with its collision and the
// navigation meshes; then the game objects (WorldLoadObjects.cpp).

#include <algorithm>
#include <cstring>
#include <string>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "level/CustomSceneManager.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "physics/RagdollBindingParameters.h"
#include "records/PoolEntryR_.h"
#include "records/RoomDescriptor.h"
#include "records/WorldDescriptor.h"
#include "render/SetupSceneNode.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "shell/Application.h"
#include "render/CustomColladaFactory.h"
#include "shell/Gameplay.h"
#include "vantle/vantle.h"
#include "level/SceneObject.h"
#include "world/World.h"
#include "zanith/core/aabbox3d.h"

namespace {

// Called between the long steps of Load and LoadPhysics so that the application gets its turn
// while loading. Does nothing without an application.
void Pump()
{
    if (Application::s_instance)
        Application::PumpWhileLoading();
}

// Gives -1 without a file manager, the same value callers test for a file that does not exist, so
// both cases are treated alike.
std::int32_t FindNamed(const std::string& name)
{
    return FileManager::s_mgr ? FileManager::s_mgr->FindFile(name.c_str()) : -1;
}

// An unbatched level model is drawn lit by its light map only, in fog.
void PrepareUnbatchedModel(SceneObject* model)
{
    // Batched models keep their lighting and fog settings; CompileBatches and EnableBatchNodeFog
    // deal with batches later, in LoadPhysics.
    if (model->IsBatched())
        return;
    model->DisableLighting(model->GetRootNode());
    model->SetFog(true);
}

// Every entry's copies, count calls each, with its option pushed around them.
void FillGraphicalPool(World& world, const Structs::PoolEntryR_* entries, std::int32_t entryCount)
{
    for (std::int32_t e = 0; e < entryCount; ++e) {
        const Structs::PoolEntryR_& entry = entries[e];
        std::int32_t count = entry.count;
        // The cap protects against a record asking for too many copies. A count of zero or less
        // passes unchanged and makes none, because the loop below does not run.
        if (count > World::kMaxGraphicalPoolCopies) {
            AKLogger::LogGeneral("WARNING: %d copies of model %d asked for the graphical pool: %d made\n", count,
                                 entry.modelId, World::kMaxGraphicalPoolCopies);
            count = World::kMaxGraphicalPoolCopies;
        }
        for (std::int32_t n = 0; n < count; ++n) {
            // Push and pop surround a single copy and test the same option, so the factory's mode
            // is back to what it was before the next copy or entry.
            if (entry.option)
                CustomColladaFactory::factory->PushLoadingMode(1);
            // The second argument is the capped total for the entry, the same for each copy, not
            // the number of the copy being made.
            world.AddToGraphicalPool(entry.modelId, count, entry.flags, 2, entry.option ? 1 : 0, nullptr);
            if (entry.option)
                CustomColladaFactory::factory->PopLoadingMode();
        }
    }
}

bool OptionalContent() { return Application::s_instance && Application::s_instance->m_optionalContent; }

} // namespace

// Cuts the resource name at its last underscore: "a_b_c" gives "a_b", and a name without an
// underscore is kept whole. An empty result means no usable name, and callers must not append a
// suffix to it.
std::string World::LevelBaseName(std::int32_t resourceId)
{
    const char* name = FileManager::s_mgr ? FileManager::s_mgr->GetName(resourceId) : nullptr;
    if (!name)
        return {};
    std::string base(name);
    const std::size_t cut = base.rfind('_');
    if (cut != std::string::npos)
        base.resize(cut);
    return base;
}

std::int32_t World::FindLevelFile(std::int32_t resourceId, const char* suffix)
{
    const std::string base = LevelBaseName(resourceId);
    // Without this test the bare suffix would be looked up as if it were a file name.
    if (base.empty())
        return -1;
    return FindNamed(base + suffix);
}

// Writes the minimum corner to bounds 0-2 and the maximum to 3-5. The box is first stretched to
// contain the origin, then widened on each axis by a share of its size or a fixed least margin,
// whichever is larger. Rooms from 1000 to 10000 on X become 0 to 10000; single player adds 1000,
// giving -1000 to 11000, while multiplayer adds the least 20000, giving -20000 to 30000.
void World::ComputePhysicsBounds(const zanith::core::aabbox3df& rooms, bool multiplayer, float bounds[6])
{
    const float minimum[3] = {std::min(rooms.MinEdge.X, 0.0f), std::min(rooms.MinEdge.Y, 0.0f),
                              std::min(rooms.MinEdge.Z, 0.0f)};
    const float maximum[3] = {std::max(rooms.MaxEdge.X, 0.0f), std::max(rooms.MaxEdge.Y, 0.0f),
                              std::max(rooms.MaxEdge.Z, 0.0f)};
    const float share = multiplayer ? 0.5f : 0.1f;
    const float least = multiplayer ? 20000.0f : 500.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float margin = std::max(share * (maximum[axis] - minimum[axis]), least);
        bounds[axis] = minimum[axis] - margin;
        bounds[axis + 3] = maximum[axis] + margin;
    }
}

// Returns false for an unreadable record, a missing base name or required file, or no scene
// manager. The later steps build on each other: rooms need the level model, physics needs the
// rooms and the dynamic model, and the game objects come last, when scene, physics and navigation
// exist.
bool World::Load(const Structs::WorldDescriptor& record, bool fromCheckpoint)
{
    if (!record.IsLoaded()) {
        AKLogger::LogGeneral("ERROR: World loading: the world record cannot be read\n");
        return false;
    }
    const Structs::WordArray maps = record.GetWordList(92);
    // The first entry of the list names the level. An empty list leaves -1.
    const std::int32_t mainMap = maps.count > 0 ? maps.data[0] : -1;
    m_levelBaseName = LevelBaseName(mainMap);
    // Without these the level cannot be played: refuse it before anything
    // is made, so that the caller can report it.
    const std::string required[] = {m_levelBaseName.empty() ? std::string() : m_levelBaseName + "_room",
                                    m_levelBaseName.empty() ? std::string() : m_levelBaseName + "_light_bsdb"};
    if (m_levelBaseName.empty()) {
        AKLogger::LogGeneral("ERROR: World loading: the main map %d does not exist\n", mainMap);
        return false;
    }
    for (const std::string& name : required)
        if (FindNamed(name) == -1) {
            AKLogger::LogGeneral("ERROR: World loading: the level file %s does not exist\n", name.c_str());
            return false;
        }
    // Glyphs of the last level's texts are not needed any more.
    vantle::clearGlyphCaches(nullptr);

    // Has to be set before LoadRoomSettings and LoadPhysics, which both read it.
    m_isMultiplayer = record.GetWord(96) != 0;
    // A load from a checkpoint keeps the delay already held; another load resets it to -1.
    if (!fromCheckpoint)
        m_checkpointSaveDelay = -1;
    // A scene manager already held is kept; the shared instance is the fallback.
    if (!m_sceneManager)
        m_sceneManager = CustomSceneManager::s_instance;
    if (!m_sceneManager) {
        AKLogger::LogGeneral("ERROR: World loading: no scene manager\n");
        return false;
    }
    m_sceneManager->SetCullingDistances(record.GetWord(84) != 0);

    AKLogger::LogGeneral("World loading: graphical maps\n");
    // Node ids count from 0 per level.
    ResetSceneNodeIds();
    Pump();
    CustomColladaFactory& factory = *CustomColladaFactory::factory;
    // The filter and the loading mode apply to the level model alone and are undone in reverse
    // order. Leaving either on would affect the models created further down.
    factory.EnableHighDetailFilter();
    factory.PushLoadingMode(1);
    m_levelModel = CreateSceneObject(mainMap, 2);
    PrepareUnbatchedModel(m_levelModel);
    factory.PopLoadingMode();
    factory.DisableHighDetailFilter();
    Pump();

    m_sceneManager->SetupScene(this);
    // The rooms are built from the level model, so it has to exist by now.
    m_sceneManager->LoadRooms(m_levelModel, FindNamed(m_levelBaseName + "_room"));
    Pump();

    m_lightModel = new SceneObject(FindNamed(m_levelBaseName + "_light_bsdb"), 0);
    // The light model may have no root node, in which case nothing is attached to the scene.
    if (m_lightModel->GetRootNode())
        m_sceneManager->GetAlwaysRenderNode()->addChild(m_lightModel->m_rootNode);
    Pump();

    const std::int32_t dynamicMap = FindNamed(m_levelBaseName + "_dynamic_bsdb");
    // The dynamic map is optional, unlike the room and light files checked at the start. Its model
    // is also what LoadPhysics binds bodies to, so it must be created before that call.
    if (dynamicMap != -1) {
        factory.EnableHighDetailFilter();
        m_dynamicModel = CreateSceneObject(dynamicMap, 1);
        factory.DisableHighDetailFilter();
        PrepareUnbatchedModel(m_dynamicModel);
        m_sceneManager->AddDynamicObjects(m_dynamicModel);
    }
    Pump();

    // Comes before the next call, which takes the settings object this one creates.
    LoadRoomSettings(record);
    m_sceneManager->ApplyRoomUserProperties(FindNamed(m_levelBaseName + "_wmap"), m_levelRoomSettings);
    const std::int32_t irradiance = FindNamed(m_levelBaseName + "_sh");
    if (irradiance != -1)
        m_sceneManager->SetIrradianceData(irradiance);

    AKLogger::LogGeneral("World loading: graphical pool\n");
    Pump();
    std::int32_t poolEntries = 0;
    // The call also fills in poolEntries, so the count has to be used with the list it came with,
    // before the second call overwrites it.
    const Structs::PoolEntryR_* pool = record.GetGraphicalPools(93, poolEntries);
    FillGraphicalPool(*this, pool, poolEntries);
    // A second list of pool entries, added to the first when the application has optional content
    // enabled.
    if (OptionalContent()) {
        pool = record.GetGraphicalPools(94, poolEntries);
        FillGraphicalPool(*this, pool, poolEntries);
    }

    LoadPhysics(mainMap);

    const Structs::WordArray navMeshes = record.GetWordList(99);
    m_navMeshCount = navMeshes.count;
    // A level without navigation meshes gets no path finding object either. Init receives the
    // world, so the mesh array is filled before it.
    if (m_navMeshCount > 0) {
        m_navMeshes = new NavMesh*[static_cast<std::size_t>(m_navMeshCount)];
        for (std::int32_t i = 0; i < m_navMeshCount; ++i)
            m_navMeshes[i] = new NavMesh(navMeshes.data[i]);
        m_pathFinding = new NavMeshPathFinding();
        m_pathFinding->Init(this);
    }

    LoadGameObjects(record, fromCheckpoint);
    return true;
}

// Rebuilds the settings from the world record. The scene manager must be set and m_isMultiplayer
// known, as both are used here.
void World::LoadRoomSettings(const Structs::WorldDescriptor& record)
{
    // The previous level's settings are freed here, while m_currentRoomSettings is pointed at the
    // new ones only at the end. Nothing in between may read it.
    delete m_levelRoomSettings;
    delete m_blendRoomSettings;
    m_levelRoomSettings = new Structs::RoomDescriptor();
    m_blendRoomSettings = new Structs::RoomDescriptor();
    std::int32_t* fields = m_levelRoomSettings->fields;
    // Room fields 1-4, 5-13, 14-20, 21, 22, 23 and 24-30 from these world
    // fields, in order.
    static const std::int32_t kSources[][2] = {{1, 4}, {10, 18}, {21, 27}, {54, 54}, {63, 63}, {65, 65}, {77, 83}};
    std::int32_t at = 0;
    for (const auto& run : kSources)
        for (std::int32_t field = run[0]; field <= run[1]; ++field)
            fields[at++] = record.GetWord(field);
    // Room field 18 (world field 25) does not apply in multiplayer.
    if (m_isMultiplayer)
        fields[17] = 0;
    // World field 10 is also copied into the room settings above, as room field 5.
    m_levelRoomTexture = record.GetWord(10);
    m_sceneManager->PreloadTexture(m_levelRoomTexture);
    // The record holds each triple in the opposite order to the arrays, hence the falling field
    // numbers: the gain takes fields 76, 75 and 74 for places 0, 1 and 2. The words are scaled by
    // 255, so 255 becomes 1.0 and 51 becomes 0.2. The lightmap factor is read as a fixed-point
    // value and is not scaled.
    for (int i = 0; i < 3; ++i) {
        m_sunToneGain[i] = static_cast<float>(record.GetWord(76 - i)) / 255.0f;
        m_sunToneOffset[i] = static_cast<float>(record.GetWord(73 - i)) / 255.0f;
        m_lightmapFactor[i] = record.GetFixed(43 - i);
        m_sunColour[i] = static_cast<float>(record.GetWord(68 - i)) / 255.0f;
        m_sceneManager->m_shaderColour[i] = static_cast<float>(record.GetWord(60 - i)) / 255.0f;
    }
    m_currentRoomSettings = m_levelRoomSettings;
}

// Creates the physics world around the rooms, loads the bodies, then builds the collision mesh in
// one of two ways, depending on the video driver. Expects the rooms loaded, the dynamic model
// created if the level has one, and the base name set.
void World::LoadPhysics(std::int32_t mainMap)
{
    AKLogger::LogGeneral("World loading: physics\n");
    float bounds[6];
    // The rooms' box has to be read now, because the rooms are released further down when there is
    // a real driver.
    ComputePhysicsBounds(m_sceneManager->GetRoomsBoundingBox(), m_isMultiplayer, bounds);
    delete m_physicsManager;
    m_physicsManager = new PhysicsManager(bounds);
    if (Application::s_instance && Application::s_instance->m_ragdollCount > 0)
        m_physicsManager->CreateRagdollPool(Application::s_instance->m_ragdollCount);

    const std::string bodiesName = m_levelBaseName + "_hkt";
    const std::int32_t bodies = FindNamed(bodiesName);
    // The file of bodies is optional; the collision mesh below is made with or without it.
    if (bodies != -1) {
        AKLogger::LogGeneral("Load Resource = %s\n", bodiesName.c_str());
        PhysicsSystem* system = m_physicsManager->LoadPhysicsFile(bodies, true);
        AKLogger::LogGeneral("Load Resource END\n");
        // The manager keeps the file's systems; only the binding is made here.
        // Bodies without a node of the dynamic map (all of them when the
        // level has none) leave the physics world.
        if (system) {
            RagdollBindingParameters parameters;
            parameters.weight = -1.0f;
            parameters.removeUnbound = true;
            m_physicsManager->BindBodiesToNodes(m_dynamicModel, system, parameters);
        }
        AKLogger::LogGeneral("Load 1\n");
    }

    PhysicsEnvironmentMesh* collision = m_physicsManager->GetEnvironmentMesh();
    // A missing application is treated like a null driver.
    const bool nullDriver = !Application::s_instance || Application::s_instance->IsNullVideoDriver();
    if (!nullDriver) {
        Pump();
        AKLogger::LogGeneral("CompileBatch\n");
        // The collision mesh is handed to the batch compile, so this must run before Compile. The
        // other branch makes no batches and reads the meshes from their own file instead.
        m_sceneManager->CompileBatches(nullptr, collision, false);
        AKLogger::LogGeneral("CompileBatch END\n");
        m_sceneManager->EnableBatchNodeFog(true);
        AKLogger::LogGeneral("Mesh Compile\n");
        collision->Compile(FindLevelFile(mainMap, "_mopp"), false);
        AKLogger::LogGeneral("Mesh Compile END\n");
        // Rooms and level model are dropped once the batches and the collision are compiled. The
        // pointer is cleared, so code running after this must expect m_levelModel to be null; with
        // a null driver both are kept.
        m_sceneManager->ReleaseRooms();
        delete m_levelModel;
        m_levelModel = nullptr;
    } else {
        AKLogger::LogGeneral("Load Meshes\n");
        // Takes the place of the batch compile as the source of the collision meshes, so it too
        // must come before Compile.
        collision->LoadMeshes(FindLevelFile(mainMap, "_mesh"));
        AKLogger::LogGeneral("Load Meshes END\n");
        AKLogger::LogGeneral("Mesh Compile 1\n");
        collision->Compile(FindLevelFile(mainMap, "_mopp"), false);
        AKLogger::LogGeneral("Mesh Compile END 2\n");
    }
}
