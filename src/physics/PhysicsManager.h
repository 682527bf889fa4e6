#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "physics/CollisionFilter.h"
#include "physics/PhysicsSystem.h"
#include "physics/PhysicsUserData.h"
#include "physics/RagdollBinding.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;
class GameObject;
class SceneEntity;
class PhysicsBody;
class PhysicsEnvironmentMesh;
class PhysicsManagerBorder;
class SceneObject;
class btTypedConstraint;
struct RagdollBindingParameters;
namespace zanith::scene {
class ISceneNode;
}
class RagdollContactListener;
struct RagdollPoolEntry;

// The physics world of one loaded level, on Bullet: the level collision
// mesh, the bodies of physics files and game objects, ray casts and sphere
// queries. One exists per level (the World makes it while loading and deletes
// it with the level). Main thread only; contact callbacks run inside Step.
//
// Units: the game passes game units in and gets game units out; physics
// works in metres, game units x 0.01. Times are seconds.
//
// Collision layers (filter info bits 0-4; see CollisionFilter): 1 the level
// and massless file bodies, 2 bodies with mass, 3 massless object bodies and
// the explosion impulse query, 4, 7 and 8 object bodies that GameObject
// loading chooses (7 is also the weapon ray and the explosion notification),
// 5 ragdoll bones, 6 and 9 only from physics files; layers 10 to 31 collide
// with everything.
class PhysicsManager
{
public:
    static constexpr float kToPhysics = 0.01f;
    static constexpr float kToGame = 100.0f;
    // The world's gravity, straight down (metres per second squared).
    static constexpr float kGravity = -9.8f;
    static constexpr float kFixedStep = 1.0f / 60.0f;
    static constexpr std::int32_t kMaxSubSteps = 4;
    static constexpr float kMaxFrameTime = 0.1f;
    // Surface reported by rays that hit anything but the level.
    static constexpr std::int32_t kSurfaceObject = 7;
    // The resource of the ragdoll file.
    static constexpr std::int32_t kRagdollResource = 660;

    // bounds: minimum x, y, z then maximum x, y, z of the level, game units.
    explicit PhysicsManager(const float bounds[6]);
    virtual ~PhysicsManager();
    PhysicsManager(const PhysicsManager&) = delete;
    PhysicsManager& operator=(const PhysicsManager&) = delete;

    // Runs as many fixed steps of 1/60 s as the time given so far calls for,
    // at most 4 (a longer backlog is dropped). Before each step keyframed
    // bodies move by their velocities; after it a body whose centre crossed
    // the level mesh in the step is put back where the step began, the
    // bodies' contact listeners hear of their touching contact points, then
    // the world box is checked.
    void Step(float dtSeconds);

    // The bodies of a physics file (PhysicsFile): every system is kept until
    // the manager goes; layer-0 bodies move to layer 2 (mass above 0) or 1.
    // Answers the first system; null, with a log line, when the file cannot
    // be read or holds no physics data.
    PhysicsSystem* LoadPhysicsFile(std::int32_t resourceIndex, bool addToWorld);
    // A fixed box body filling the box (bounds as for the constructor),
    // friction 1.0, in a system of its own that the caller holds. Null, with a
    // log line, for a box with a negative or endless size.
    boost::intrusive_ptr<PhysicsSystem> CreateBoxSystem(const float box[6], bool addToWorld);

    // The closest hit of the ray from `from` along `vector` whose body the
    // filter info may hit. On a hit: the point, its distance from `from`, the
    // level triangle hit (or the point three times for other bodies) and,
    // when surface is given, its surface id (0 to 6 on the level, 7 else).
    // Nothing is written on a miss.
    bool CastRayClosest(const float from[3], const float vector[3], float* distance, float triangle[9],
                        float hitPoint[3], std::int32_t* surface, std::uint32_t filterInfo);
    // A hit of CastRayAll: its fraction along the ray and the room index of
    // the level-collision part it lies on (-1 for anything else).
    struct RayHit
    {
        float fraction;
        std::int32_t room;
    };
    // Every hit of the ray from `from` to `to` (game units), in no order.
    std::vector<RayHit> CastRayAll(const float from[3], const float to[3], std::uint32_t filterInfo);
    // Every hit: the owners of game-object bodies are triggered with (source,
    // eventBit, no triggerer) in the order of the hits. This is how a shot
    // tells the objects on its ray: their shot flags (kHitFlagShot) are set.
    void CastRay(GameObject* source, std::int32_t eventBit, const float from[3], const float vector[3],
                 std::uint32_t filterInfo);
    // The same for every body that a sphere overlaps, once each.
    void NotifyObjectsInSphere(GameObject* source, std::int32_t eventBit, const float centre[3], float radius,
                               std::uint32_t filterInfo);
    // Pushes every body with mass in the sphere away from the centre,
    // strength / radius per unit of depth; nothing for a radius of 0 or less.
    void ApplyExplosionImpulse(const float centre[3], float radius, float strength);

    // A body that left the world box, by its user data: an object's body asks
    // its object to remove it, a ragdoll bone stops its ragdoll, the level
    // stays, anything else leaves the world.
    void OnEntityLeftBorder(PhysicsBody* entity);
    // The body's record, or the shared {kNone, null} one.
    static PhysicsUserData* GetUserData(const PhysicsBody* entity);
    // Logs the message and prints "\nPHYSICS ERROR: %s\n" on standard output.
    static void ReportKitError(const char* message);

    // The ragdoll pool: count ragdolls read from the ragdoll file (resource
    // kRagdollResource), bones on layer 5, each ragdoll a system group of its
    // own in which joined bones never collide, inertias evened out (factor
    // 1.5). A read that gives no system skips that entry (with the loader's
    // log line).
    void CreateRagdollPool(std::int32_t count);
    std::int32_t GetRagdollPoolSize() const { return static_cast<std::int32_t>(m_ragdollPool.size()); }
    // The first free ragdoll, now the character's; null when all are in use.
    PhysicsSystem* AcquireRagdoll(SceneEntity* character);
    // The character's ragdoll, free again; null when it has none.
    PhysicsSystem* ReleaseRagdoll(SceneEntity* character);
    // Gives the character's ragdoll back and takes it out of the world, with
    // its bindings; false when it has none.
    bool StopRagdoll(SceneEntity* character);
    // Takes a free ragdoll, binds it to the character's nodes ("Ragdoll_"
    // skipped, snapped), puts it in the world and gives every bone the
    // velocity (game units per second). False when none is free.
    bool StartRagdoll(SceneEntity* character, float weight, const float velocity[3]);

    // Ties each body of the system to the key's node of its name, replacing
    // the key's earlier bindings. Body names: the prefix skipped, spaces
    // read as '_'. A body without a node is logged ("WARNING: Unable to bind
    // %s to a scene node"). The forearms also drive their "ForeTwist" node.
    void BindBodiesToNodes(SceneObject* key, PhysicsSystem* system, const RagdollBindingParameters& parameters);
    void RemoveBindings(SceneObject* key);
    const std::vector<RagdollBinding>* GetBindings(SceneObject* key) const;
    bool HasRagdollBindings(SceneEntity* character) const;
    // Whether any model has bodies bound to its nodes.
    bool HasBindings() const { return !m_bindings.empty(); }
    // The absolute position of the root node of the character's model, game units.
    void GetRagdollRootPosition(float out[3], SceneEntity* character) const;
    void SetRagdollWeight(SceneEntity* character, float weight);
    // The same point impulse (game units) on every body of the character's
    // object body when it is in the world, else of its ragdoll.
    void ApplyRagdollImpulse(SceneEntity* character, const float impulse[3], const float point[3]);
    // Frees the bone bound to the node from its joints and adds the velocity.
    void DetachRagdollBone(SceneEntity* character, zanith::scene::ISceneNode* node, const float velocity[3]);
    // Mode 0: bodies with a weight above 0 are steered towards their nodes'
    // pose; mode 1: every bound node (and twist node) is moved to its body.
    void SyncBindings(std::int32_t mode);
    // Mode 1 saves each bound body's transform and broken state, 2 restores
    // them (putting back bodies that left the world), 0 frees the copies.
    // Velocities are not kept.
    void CheckpointBindings(std::int32_t mode);
    // The broken state of the body's first breakable joint (false without one).
    static bool IsBodyBroken(const PhysicsBody* body);
    static void SetBodyBroken(const PhysicsBody* body, bool broken);

    // Adds the system to the world and checks its bodies against the world box.
    void AddToWorld(PhysicsSystem* system);

    // The texture coordinates at point in triangle (a, b, c) with
    // coordinates ta, tb, tc (two floats each), interpolated over the
    // triangle's plane; false for a triangle without area.
    static bool TriangleUVAt(const float point[3], const float a[3], const float b[3], const float c[3],
                             const float ta[2], const float tb[2], const float tc[2], float out[2]);
    // A coordinate folded into [0, 1) by whole units.
    static double FoldCoordinate(double c);

    btDiscreteDynamicsWorld* GetWorld() const { return m_world.get(); }
    const CollisionFilter& GetFilter() const { return m_filter; }
    PhysicsEnvironmentMesh* GetEnvironmentMesh() const { return m_environment.get(); }
    PhysicsManagerBorder* GetBorder() const { return m_border.get(); }
    // The body of the last closest-ray hit; null after a miss.
    PhysicsBody* GetLastRayHit() const { return m_lastRayHit; }
    // The last frame time, within [1/60, 0.1] s.
    float GetFrameTime() const { return m_frameTime; }
    double GetSimulatedTime() const { return m_simulatedTime; }
    double GetAccumulatedTime() const { return m_accumulatedTime; }

private:
    void SetupCollisionLayers();
    static void SnapBodyToNode(PhysicsBody* body, zanith::scene::ISceneNode* node);
    // Raises each moving body's smaller principal inertias to at least its
    // largest / factor. Thin limbs spin far too easily about their long
    // axis, and jointed chains of them jitter; evened-out inertias keep a
    // ragdoll's joints stable at four solver iterations.
    static void EvenOutInertias(PhysicsSystem* system, float factor);
    // The other body of the body's own ragdoll joint; null without one.
    static const PhysicsBody* FindRagdollParent(const PhysicsBody* body);
    void AdvanceKeyframedBodies(float dt);
    // Continuous collision with the level mesh: where each moving body that
    // the level collides with starts the step, and after the step every one
    // whose centre crossed a level triangle goes back there.
    struct StepStart;
    void RememberMovingBodies();
    void KeepBodiesOutOfTheLevel();
    void ReportContacts();
    static std::int32_t SurfaceAt(const PhysicsEnvironmentMesh& mesh, std::int32_t part, std::int32_t triangle,
                                  const float point[3]);
    // The bodies a sphere of the filter info overlaps, each once, in the order reported.
    std::vector<PhysicsBody*> BodiesInSphere(const float centre[3], float radius, std::uint32_t filterInfo);

    float m_frameTime = 0.0f;
    // Sums of all frame times and of all fixed steps. Doubles, so that hours
    // of play keep the 1/60 s steps exact.
    double m_simulatedTime = 0.0;
    double m_accumulatedTime = 0.0;

    std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    CollisionFilter m_filter;
    std::unique_ptr<btOverlapFilterCallback> m_overlapFilter;
    std::unique_ptr<PhysicsManagerBorder> m_border;
    std::vector<boost::intrusive_ptr<PhysicsSystem>> m_resources;
    std::unique_ptr<PhysicsEnvironmentMesh> m_environment;
    // Entries are not moved: their bodies point at their records.
    std::vector<std::unique_ptr<RagdollPoolEntry>> m_ragdollPool;
    std::unordered_map<SceneObject*, std::vector<RagdollBinding>> m_bindings;
    std::unique_ptr<RagdollContactListener> m_ragdollListener;
    PhysicsBody* m_lastRayHit = nullptr;
    std::vector<StepStart> m_stepStarts;
};
