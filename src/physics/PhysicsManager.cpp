/*
 * Runs the level's Bullet world and the work done on it: loading and building systems, ray and
 * sphere queries, explosions and a pool of ragdolls. Callers pass game units, which are scaled to
 * physics metres here. Step advances time in fixed steps; each one moves keyframed bodies,
 * simulates, undoes passages through the level, tells contact listeners and checks the world
 * border. One layer filter decides both broadphase pairs and query hits, and a body's user data
 * leads from a hit back to its game object. A ragdoll borrows a pooled system, binds its bones to
 * scene nodes and returns it when stopped.
 */
#include "physics/PhysicsManager.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsContactListener.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsFile.h"
#include "physics/PhysicsManagerBorder.h"
#include "physics/PhysicsObject.h"
#include "physics/RagdollBindingParameters.h"
#include "physics/RagdollContactListener.h"
#include "physics/RagdollPoolEntry.h"
#include "physics/GameTransform.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "resources/FileStream.h"
#include "resources/DataPaths.h"
#include "level/SceneEntity.h"
#include "level/SceneObject.h"
#include "zanith/scene/sceneNodeWalks.h"
#include "render/CollisionMaterialTexture.h"
#include "render/CustomMaterialUserData.h"

namespace {

// Layer sets of the layer table: {1, 2, 3, 4, 5, 6, 8, 9}, {7} and {8}.
constexpr std::uint32_t kSolidLayers = 894;
// Bit n stands for layer n, so 128 is layer 7 and 256 is layer 8. Layer 8 is also in the solid set
// above, layer 7 is not.
constexpr std::uint32_t kLayer7 = 128;
constexpr std::uint32_t kLayer8 = 256;
// Contact points further apart than this (metres) are not yet touching.
constexpr float kContactSlop = 0.001f;

// An object without a PhysicsBody counts as filter info 0 and so as layer 0, which the layer table
// lets meet every layer.
std::uint32_t FilterInfoOf(const btCollisionObject* object)
{
    const PhysicsBody* body = PhysicsBody::FromCollisionObject(object);
    return body ? body->GetFilterInfo() : 0;
}

// The group filter deciding the world's broadphase pairs.
class OverlapFilter : public btOverlapFilterCallback
{
public:
    explicit OverlapFilter(const CollisionFilter& filter) : m_filter(filter) {}

    // Bullet asks this when two bounding boxes begin to overlap and then keeps the pair. A changed
    // filter info on a body already in the world therefore does not undo pairs that exist.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
        return m_filter.IsCollisionEnabled(FilterInfoOf(first), FilterInfoOf(second))
            && !PhysicsObject::IsPairIgnored(PhysicsBody::FromCollisionObject(first),
                                             PhysicsBody::FromCollisionObject(second));
    }

private:
    const CollisionFilter& m_filter;
};

// Objects without a PhysicsBody are refused here, so the code that handles query hits can count on
// each hit object having one.
bool RayMayHit(const CollisionFilter& filter, std::uint32_t info, const btBroadphaseProxy* proxy)
{
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return PhysicsBody::FromCollisionObject(object) && filter.IsCollisionEnabled(info, FilterInfoOf(object));
}

class ClosestRay : public btCollisionWorld::ClosestRayResultCallback
{
public:
    ClosestRay(const btVector3& from, const btVector3& to, const CollisionFilter& filter, std::uint32_t info)
        : ClosestRayResultCallback(from, to), m_filter(filter), m_info(info)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RayMayHit(m_filter, m_info, proxy); }
    // Bullet's callback keeps the closest object and fraction but not the triangle, so part and
    // triangle are taken along with each nearer hit. Hits do not come in order of distance: a
    // later, nearer one overwrites both numbers, and sets them to -1 when its shape has no parts.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        if (result.m_hitFraction <= m_closestHitFraction) {
            m_part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
            m_triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        }
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    std::int32_t m_part = -1;
    std::int32_t m_triangle = -1;

private:
    const CollisionFilter& m_filter;
    std::uint32_t m_info;
};

class AllHitsRay : public btCollisionWorld::AllHitsRayResultCallback
{
public:
    AllHitsRay(const btVector3& from, const btVector3& to, const CollisionFilter& filter, std::uint32_t info)
        : AllHitsRayResultCallback(from, to), m_filter(filter), m_info(info)
    {
        m_collisionObjects.reserve(8);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RayMayHit(m_filter, m_info, proxy); }
    // The base call appends the object and the fraction of the same hit, so pushing exactly one
    // part per call keeps the three arrays in step. CastRayAll reads them all with one index.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        m_parts.push_back(result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1);
        return AllHitsRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    // The mesh part of every hit, in hit order (-1 for shapes without parts).
    std::vector<std::int32_t> m_parts;

private:
    const CollisionFilter& m_filter;
    std::uint32_t m_info;
};

// The bodies a query object touches, each once.
class Overlaps : public btCollisionWorld::ContactResultCallback
{
public:
    Overlaps(const btCollisionObject* query, const CollisionFilter& filter, std::uint32_t info)
        : m_query(query), m_filter(filter), m_info(info)
    {
        m_bodies.reserve(16);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RayMayHit(m_filter, m_info, proxy); }
    // Bullet calls this for each contact point and may pass the query object as either side, so
    // the other side is found by comparing with m_query. A body touched at four points is still
    // listed once.
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        const btCollisionObject* other = a->getCollisionObject() == m_query ? b->getCollisionObject()
                                                                            : a->getCollisionObject();
        PhysicsBody* body = PhysicsBody::FromCollisionObject(other);
        if (body && std::find(m_bodies.begin(), m_bodies.end(), body) == m_bodies.end())
            m_bodies.push_back(body);
        return 0.0f;
    }

    std::vector<PhysicsBody*> m_bodies;

private:
    const btCollisionObject* m_query;
    const CollisionFilter& m_filter;
    std::uint32_t m_info;
};

// Bullet's narrowphase for one pair, then the ragdolls' back-face rule on
// the pair's manifolds (before the solver sees their points).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    // A pair that the default callback chose not to collide has no algorithm and so no manifolds
    // to look at.
    if (!pair.m_algorithm)
        return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        RagdollContactListener::DropBackFaceContacts(manifolds[i]);
}

// Only scales and does not turn axes, so it serves positions, velocities and impulses alike.
btVector3 ToPhysics(const float v[3]) { return btVector3(v[0], v[1], v[2]) * PhysicsManager::kToPhysics; }

// hitFlags are added to the owner's shot flags before it is triggered.
void TriggerOwner(PhysicsBody* body, GameObject* source, std::int32_t eventBit, std::uint32_t hitFlags)
{
    // GetUserData gives a blank record instead of null, so kind can be read at once. The cast
    // below holds only for kGameObject; for the other kinds object points to a different type.
    const PhysicsUserData* data = PhysicsManager::GetUserData(body);
    if (data->kind != PhysicsUserData::kGameObject || !data->object)
        return;
    if (SceneEntity* owner = static_cast<PhysicsObject*>(data->object)->GetOwner())
        owner->TakePhysicsHit(source, eventBit, hitFlags);
}

} // namespace

// bounds holds the smallest x, y, z and then the largest, in game units. The parts are made in
// order of need: Bullet's world keeps pointers to the configuration, dispatcher, broadphase and
// solver, and the border and the level mesh are handed this manager once the world exists.
PhysicsManager::PhysicsManager(const float bounds[6])
{
    AKLogger::LogGeneral("PhysicsManager 1\n");
    // Bullet allocates through the program's allocator and needs no solver
    // buffer or start-up of its own; the lines stay for the log's readers.
    AKLogger::LogGeneral("PhysicsManager 2\n");
    AKLogger::LogGeneral("PhysicsManager 3\n");
    AKLogger::LogGeneral("PhysicsManager 4\n");
    const float minimum[3] = {bounds[0] * kToPhysics, bounds[1] * kToPhysics, bounds[2] * kToPhysics};
    const float maximum[3] = {bounds[3] * kToPhysics, bounds[4] * kToPhysics, bounds[5] * kToPhysics};

    AKLogger::LogGeneral("PhysicsManager 5\n");
    m_configuration = std::make_unique<btDefaultCollisionConfiguration>();
    // The default configuration registers every collision algorithm.
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_configuration.get());
    m_dispatcher->setNearCallback(&NearCallback);
    m_ragdollListener = std::make_unique<RagdollContactListener>();
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                        m_configuration.get());
    m_world->setGravity(btVector3(0.0f, kGravity, 0.0f));
    // Four solver iterations; Bullet's own error reduction and softness.
    m_world->getSolverInfo().m_numIterations = 4;

    AKLogger::LogGeneral("PhysicsManager 6\n");
    m_border = std::make_unique<PhysicsManagerBorder>(this, minimum, maximum);

    AKLogger::LogGeneral("PhysicsManager 7\n");
    SetupCollisionLayers();
    // The callback object refers to m_filter and does not copy it, so later changes to the layer
    // table or new system groups need no new callback.
    m_overlapFilter = std::make_unique<OverlapFilter>(m_filter);
    m_world->getPairCache()->setOverlapFilterCallback(m_overlapFilter.get());

    AKLogger::LogGeneral("PhysicsManager 8\n");
    AKLogger::LogGeneral("PhysicsManager 9\n");
    AKLogger::LogGeneral("PhysicsManager 10\n");
    m_environment = std::make_unique<PhysicsEnvironmentMesh>(this);
    AKLogger::LogGeneral("PhysicsManager END\n");
}

PhysicsManager::~PhysicsManager()
{
    m_environment.reset();
    m_resources.clear();
    // Systems that others still hold leave the world before it goes.
    const btCollisionObjectArray& objects = m_world->getCollisionObjectArray();
    // Walks from the back and asks for the size again each time, since taking one system out can
    // remove many bodies at once. An object that belongs to no system of this world is removed
    // singly.
    while (objects.size() > 0) {
        btCollisionObject* object = objects[objects.size() - 1];
        PhysicsBody* body = PhysicsBody::FromCollisionObject(object);
        if (body && body->GetSystem() && body->GetSystem()->GetWorld() == m_world.get())
            body->GetSystem()->RemoveFromWorld();
        else
            m_world->removeCollisionObject(object);
    }
    m_world->getPairCache()->setOverlapFilterCallback(nullptr);
    // The world only points to its solver, broadphase, dispatcher and configuration, so it has to
    // go before them.
    m_world.reset();
    m_solver.reset();
    m_broadphase.reset();
    m_dispatcher.reset();
    m_configuration.reset();
}

void PhysicsManager::SetupCollisionLayers()
{
    // The calls run from the general to the particular, and a later call overrides an earlier one.
    // First every solid layer meets every other and layer 0 meets all 32 layers, then single pairs
    // are taken out.
    m_filter.EnableCollisionsUsingBitfield(kSolidLayers, kSolidLayers);
    m_filter.EnableCollisionsUsingBitfield(1u, 0xFFFFFFFFu);
    m_filter.EnableCollisionsUsingBitfield(0xFFFFFFFFu, 1u);

    m_filter.DisableCollisionsBetween(3, 3);
    m_filter.DisableCollisionsBetween(3, 1);
    m_filter.DisableCollisionsBetween(4, 4);
    m_filter.DisableCollisionsBetween(4, 3);
    m_filter.DisableCollisionsBetween(4, 1);
    m_filter.DisableCollisionsBetween(5, 4);
    m_filter.DisableCollisionsBetween(6, 4);
    m_filter.DisableCollisionsBetween(6, 5);

    // Layer 7 is cut off from every solid layer and then joined to itself.
    m_filter.DisableCollisionsUsingBitfield(kLayer7, kSolidLayers);
    m_filter.DisableCollisionsUsingBitfield(kSolidLayers, kLayer7);
    m_filter.EnableCollisionsBetween(7, 7);

    // The solid set contains layer 8 itself, so these two calls also separate 8 from 8 and 8 from
    // 9. The two enabling calls after them put those pairs back and would be lost if they came
    // first.
    m_filter.DisableCollisionsUsingBitfield(kLayer8, kSolidLayers);
    m_filter.DisableCollisionsUsingBitfield(kSolidLayers, kLayer8);
    m_filter.EnableCollisionsBetween(8, 8);
    m_filter.EnableCollisionsBetween(9, 8);

    m_filter.DisableCollisionsBetween(4, 9);
}

void PhysicsManager::Step(float dtSeconds)
{
    // A frame time that is not a number or negative adds nothing: it would
    // leave the sums unusable for the rest of the level.
    const double dt = std::isfinite(dtSeconds) && dtSeconds > 0.0f ? dtSeconds : 0.0;
    // Time is kept as two sums, the time handed in and the time simulated, so that fractions carry
    // over. With 2.5 steps due, two run now and the half step waits for the next frame.
    m_accumulatedTime += dt;
    const double due = (m_accumulatedTime - m_simulatedTime) / kFixedStep;
    // The cap comes before the cast because a huge quotient would not fit an int32. One more than
    // the limit is let through as the sign of having fallen too far behind.
    std::int32_t steps = due >= kMaxSubSteps + 1 ? kMaxSubSteps + 1 : static_cast<std::int32_t>(due);
    if (steps < 0)
        steps = 0;
    m_simulatedTime += steps * double(kFixedStep);
    // SyncBindings divides by this, so it is held between one fixed step and kMaxFrameTime even
    // when no step is due.
    m_frameTime = std::min(std::max(dtSeconds, kFixedStep), kMaxFrameTime);
    // A NaN passes through max and min unchanged and would slip past an ordinary comparison; the
    // negated one catches it.
    if (!(m_frameTime >= kFixedStep))
        m_frameTime = kFixedStep;
    // Too far behind: the allowed number of steps runs and the rest of the backlog is dropped by
    // restarting both sums, so that one long frame does not load the frames after it.
    if (steps > kMaxSubSteps) {
        steps = kMaxSubSteps;
        m_accumulatedTime = 0.0;
        m_simulatedTime = 0.0;
    }
    for (std::int32_t i = 0; i < steps; ++i) {
        // The order matters. Keyframed bodies have to move before the simulation derives their
        // velocities. The start poses hold plain body pointers, so they are taken right before the
        // simulation and used right after it. Listeners and border checks can take bodies out of
        // the world and therefore come last.
        AdvanceKeyframedBodies(kFixedStep);
        RememberMovingBodies();
        // Given zero sub-steps, Bullet takes one step of exactly this length and does no splitting
        // of its own; this loop does the splitting.
        m_world->stepSimulation(kFixedStep, 0);
        KeepBodiesOutOfTheLevel();
        ReportContacts();
        m_border->CheckMoving();
    }
}

struct PhysicsManager::StepStart
{
    btRigidBody* body;
    btTransform transform;
};

void PhysicsManager::RememberMovingBodies()
{
    // Collects the bodies that this step could carry through the level: active dynamic ones with
    // contact response whose filter lets them meet it. Without a level body in the world the list
    // stays empty, and KeepBodiesOutOfTheLevel relies on that when it uses the level body
    // unchecked.
    m_stepStarts.clear();
    const PhysicsBody* level = m_environment ? m_environment->GetBody() : nullptr;
    if (!level || !level->IsInWorld())
        return;
    btBroadphaseProxy* levelProxy = level->GetRigidBody()->getBroadphaseHandle();
    const btCollisionObjectArray& objects = m_world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (!body || body->isStaticOrKinematicObject() || !body->isActive() || !body->hasContactResponse() ||
            !m_overlapFilter->needBroadphaseCollision(body->getBroadphaseHandle(), levelProxy))
            continue;
        m_stepStarts.push_back({body, body->getWorldTransform()});
    }
}

void PhysicsManager::KeepBodiesOutOfTheLevel()
{
    if (m_stepStarts.empty())
        return;
    btRigidBody* level = m_environment->GetBody()->GetRigidBody();
    for (const StepStart& start : m_stepStarts) {
        btRigidBody* body = start.body;
        const btVector3& from = start.transform.getOrigin();
        const btVector3& to = body->getWorldTransform().getOrigin();
        // A ray needs a length. The negated test also skips a body whose position has become NaN.
        if (!((to - from).length2() > 0.0f))
            continue;
        // A body's centre never crosses a level triangle: when it did in
        // this step, the body went through the surface, whether fast (a step
        // longer than its sweep caught) or pressed by the bodies piled on it.
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        // Without this flag Bullet turns the normal towards the start of the ray. The triangle's
        // own normal is needed so that the sign of along tells a passage through the front
        // (negative) from one through the back (positive).
        ray.m_flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal;
        const btTransform rayFrom(btQuaternion::getIdentity(), from);
        const btTransform rayTo(btQuaternion::getIdentity(), to);
        // Tests the level alone and not the whole world, so no other body in between can hide the
        // surface that was crossed.
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, level, level->getCollisionShape(), level->getWorldTransform(),
                                        ray);
        if (!ray.hasHit())
            continue;
        const btVector3& face = ray.m_hitNormalWorld;
        const btScalar along = face.dot(to - from);
        // Ragdoll bones go out through back faces on purpose.
        if (along > 0.0f && RagdollContactListener::PassesBackFaces(PhysicsBody::FromCollisionObject(body)))
            continue;
        // Back where the step began, without the speed that took it across.
        const btVector3 back = along < 0.0f ? face : -face;
        // Both transforms go back together, so that no pose beyond the surface is left over for
        // interpolation.
        body->setWorldTransform(start.transform);
        body->setInterpolationWorldTransform(start.transform);
        const btVector3 velocity = body->getLinearVelocity();
        // back points to the side the body came from. For a floor with normal (0, 1, 0) and a move
        // from height 0.2 to -0.1, along is -0.3 and back is (0, 1, 0). A velocity of (2, -9, 0)
        // gives into = -9 and becomes (2, 0, 0), so the body keeps sliding along the floor.
        const btScalar into = velocity.dot(back);
        if (into < 0.0f)
            body->setLinearVelocity(velocity - back * into);
    }
}

void PhysicsManager::AdvanceKeyframedBodies(float dt)
{
    // Bullet moves no kinematic body itself: it takes the velocity of a
    // kinematic body from how far it moved since the last step. Moving each
    // one by its set velocities here, with the start of the move kept as the
    // interpolation transform, gives it exactly those velocities in the step.
    const btCollisionObjectArray& objects = m_world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btRigidBody* rigid = btRigidBody::upcast(objects[i]);
        if (!rigid || !rigid->isKinematicObject() || !PhysicsBody::FromCollisionObject(rigid))
            continue;
        // This has to be a copy, because the body's transform is overwritten below. At 1.5 m/s and
        // a step of 0.02 s the body moves 0.03 m, from which Bullet gets 1.5 m/s back.
        const btTransform start = rigid->getWorldTransform();
        btTransform next;
        btTransformUtil::integrateTransform(start, rigid->getLinearVelocity(), rigid->getAngularVelocity(), dt, next);
        rigid->setWorldTransform(next);
        rigid->setInterpolationWorldTransform(start);
    }
}

void PhysicsManager::ReportContacts()
{
    // Collected first: listeners are told only once the walk is done.
    std::vector<std::pair<PhysicsBody*, PhysicsContactPoint>> reports;
    const int manifolds = m_dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = m_dispatcher->getManifoldByIndexInternal(m);
        PhysicsBody* a = PhysicsBody::FromCollisionObject(manifold->getBody0());
        PhysicsBody* b = PhysicsBody::FromCollisionObject(manifold->getBody1());
        // Pairs that nobody listens to are skipped before their points are read.
        if (!a || !b || (a->GetContactListeners().empty() && b->GetContactListeners().empty()))
            continue;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Only touching points: Bullet also keeps points of bodies that are about to touch.
            if (point.getDistance() > kContactSlop)
                continue;
            PhysicsContactPoint contact;
            contact.bodyA = a;
            contact.bodyB = b;
            // The points on the two surfaces differ by the gap or the penetration, so the reported
            // place is halfway between them.
            const btVector3 position = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
            for (int k = 0; k < 3; ++k) {
                contact.position[k] = position[k];
                contact.normalOnB[k] = point.m_normalWorldOnB[k];
            }
            contact.partA = point.m_partId0;
            contact.triangleA = point.m_index0;
            contact.partB = point.m_partId1;
            contact.triangleB = point.m_index1;
            // Both bodies get the same record, not one turned round for each. The normal is the
            // one on B in either case, so a listener has to compare bodyA and bodyB with its own
            // body to know its side. Two listening bodies touching at three points give six
            // reports.
            for (PhysicsBody* body : {a, b})
                if (!body->GetContactListeners().empty())
                    reports.emplace_back(body, contact);
        }
    }
    for (const auto& report : reports)
        for (PhysicsContactListener* listener : report.first->GetContactListeners())
            listener->ContactPointCallback(report.second);
}

// Returns only the first system of the file, as a plain pointer; m_resources holds the references
// that keep it and the others alive. addToWorld applies to every system of the file. Null when the
// file cannot be loaded, is refused or holds no systems.
PhysicsSystem* PhysicsManager::LoadPhysicsFile(std::int32_t resourceIndex, bool addToWorld)
{
    const char* path = DataPaths::OfResource(resourceIndex);
    std::int32_t size = 0;
    void* buffer = path[0] ? FileStream::LoadFile(path, &size) : nullptr;
    if (!buffer) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: Cannot load physics file %d\n", resourceIndex);
        return nullptr;
    }
    std::vector<boost::intrusive_ptr<PhysicsSystem>> systems;
    const char* error = "";
    const bool read = PhysicsFile::Read(buffer, size, systems, &error);
    // The bodies are built and the error text is a literal, so the buffer can go before the result
    // is looked at.
    FileStream::FreeLoadedFile(buffer);
    if (!read) {
        AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: Physics file %s refused: %s\n", path, error);
        return nullptr;
    }
    if (systems.empty()) {
        AKLogger::Log(AKLP_PHYSIC, 2, "WARNING: Physics file %s holds no physics data\n", path);
        return nullptr;
    }
    for (const auto& system : systems) {
        m_resources.push_back(system);
        for (std::int32_t i = 0; i < system->GetBodyCount(); ++i) {
            PhysicsBody* body = system->GetBody(i);
            // A body that comes without a layer gets layer 2 when it has mass and layer 1 when it
            // has none. An OR is enough because the layer bits are zero, and it keeps the rest of
            // the filter info. It has to happen before the body enters the world, where the
            // overlap filter reads it.
            if (CollisionFilter::Layer(body->GetFilterInfo()) == 0)
                body->SetFilterInfo(body->GetFilterInfo() | (body->GetMass() > 0.0f ? 2u : 1u));
        }
    }
    if (addToWorld)
        for (const auto& system : systems)
            AddToWorld(system.get());
    return systems.front().get();
}

// box holds the smallest corner and then the largest, in game units. An x range of 100 to 300
// gives a half extent of 100 and a centre of 200, each times kToPhysics. The system is not put
// into m_resources, so the returned pointer is what keeps it alive.
boost::intrusive_ptr<PhysicsSystem> PhysicsManager::CreateBoxSystem(const float box[6], bool addToWorld)
{
    PhysicsBody::Desc desc;
    btVector3 halfExtents;
    for (int i = 0; i < 3; ++i) {
        // Half the box's size, so that the body covers the box and no more.
        const float half = (box[i + 3] - box[i]) * kToPhysics * 0.5f;
        const float centre = (box[i] + box[i + 3]) * 0.5f * kToPhysics;
        // Refuses an inverted box, NaN and infinity. A side of length zero passes, so a flat wall
        // can be made.
        if (!(half >= 0.0f) || !std::isfinite(half) || !std::isfinite(centre)) {
            AKLogger::Log(AKLP_PHYSIC, 3, "ERROR: CreateBoxSystem: the box has no size\n");
            return nullptr;
        }
        halfExtents[i] = half;
        desc.position[i] = centre;
    }
    desc.motionType = PhysicsBody::kMotionFixed;
    desc.friction = 1.0f;
    auto shape = std::make_shared<btBoxShape>(halfExtents);
    // Bullet's box takes its margin out of the half extents, so a zero margin does not change the
    // outer size and leaves a flat box without a margin thicker than itself.
    shape->setMargin(0.0f);
    boost::intrusive_ptr<PhysicsSystem> system(new PhysicsSystem());
    system->AddBody(std::make_unique<PhysicsBody>(desc, std::move(shape)));
    if (addToWorld)
        AddToWorld(system.get());
    return system;
}

void PhysicsManager::AddToWorld(PhysicsSystem* system)
{
    // A system that is already in a world is left alone, so a second call does not add its bodies
    // twice.
    if (!system || system->GetWorld())
        return;
    system->AddToWorld(m_world.get());
    // The world is asked for again before each body, because a border check may end with the whole
    // system being taken out, as StopRagdoll does.
    for (std::int32_t i = 0; i < system->GetBodyCount() && system->GetWorld(); ++i)
        m_border->Check(system->GetBody(i));
}

// vector is the full reach of the ray in game units, not a direction. On a miss the result is
// false, the outputs keep their old values and m_lastRayHit is null. surface may be null; the
// other outputs may not.
bool PhysicsManager::CastRayClosest(const float from[3], const float vector[3], float* distance, float triangle[9],
                                    float hitPoint[3], std::int32_t* surface, std::uint32_t filterInfo)
{
    m_lastRayHit = nullptr;
    const float to[3] = {from[0] + vector[0], from[1] + vector[1], from[2] + vector[2]};
    ClosestRay ray(ToPhysics(from), ToPhysics(to), m_filter, filterInfo);
    m_world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit())
        return false;

    // A fraction has no unit, so applying it to the caller's vector gives the hit point in game
    // units without scaling back. With vector (0, -500, 0) and fraction 0.4 the hit lies 200 below
    // from and the distance is 200.
    const float fraction = ray.m_closestHitFraction;
    float dx = 0.0f;
    float squared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        hitPoint[i] = from[i] + vector[i] * fraction;
        dx = hitPoint[i] - from[i];
        squared += dx * dx;
    }
    *distance = std::sqrt(squared);
    if (surface)
        *surface = kSurfaceObject;

    PhysicsBody* body = PhysicsBody::FromCollisionObject(ray.m_collisionObject);
    m_lastRayHit = body;
    const PhysicsUserData* data = GetUserData(body);
    if (data->kind == PhysicsUserData::kLevelCollision && data->object) {
        const auto* mesh = static_cast<const PhysicsEnvironmentMesh*>(data->object);
        if (!mesh->GetTriangle(ray.m_part, ray.m_triangle, triangle))
            for (int i = 0; i < 9; ++i)
                triangle[i] = hitPoint[i % 3];
        // Only a shape marked as the level's has surface records behind its part numbers. For
        // anything else kSurfaceObject stays.
        if (surface && ray.m_collisionObject->getCollisionShape()->getUserIndex()
                           == static_cast<int>(PhysicsEnvironmentMesh::kLevelShapeUserValue))
            *surface = SurfaceAt(*mesh, ray.m_part, ray.m_triangle, hitPoint);
    } else {
        // Other bodies have no triangle to report, so all three corners become the hit point and
        // the caller still gets nine filled numbers.
        for (int i = 0; i < 9; ++i)
            triangle[i] = hitPoint[i % 3];
    }
    return true;
}

std::int32_t PhysicsManager::SurfaceAt(const PhysicsEnvironmentMesh& mesh, std::int32_t part, std::int32_t triangle,
                                       const float point[3])
{
    // Falls back in stages: no record gives 0, a record with id -1 gives 0, and the record's id
    // serves when there is no map or no usable texture coordinate under the point.
    const CustomMaterialUserData* record = mesh.GetPartSurface(part);
    if (!record)
        return 0;
    const std::int32_t fallback = record->GetCollisionMaterialId() == -1 ? 0 : record->GetCollisionMaterialId();
    const CollisionMaterialTexture* map = record->GetCollisionMaterialTexture();
    float corners[9];
    float uv[6];
    float at[2];
    if (!map || !mesh.GetTriangle(part, triangle, corners) || !mesh.GetTriangleUV(part, triangle, uv)
        || !TriangleUVAt(point, corners, corners + 3, corners + 6, uv, uv + 2, uv + 4, at))
        return fallback;
    const double u = FoldCoordinate(at[0]);
    const double v = FoldCoordinate(at[1]);
    // With a width of 64, a coordinate of 2.75 folds to 0.75 and picks column 48. The folded value
    // is below 1, and the min covers a product that rounds up to the full width.
    const std::int32_t column = std::min(static_cast<std::int32_t>(u * map->GetWidth()), map->GetWidth() - 1);
    const std::int32_t row = std::min(static_cast<std::int32_t>(v * map->GetHeight()), map->GetHeight() - 1);
    return map->GetValue(column, row);
}

bool PhysicsManager::TriangleUVAt(const float point[3], const float a[3], const float b[3], const float c[3],
                                  const float ta[2], const float tb[2], const float tc[2], float out[2])
{
    double e1[3];
    double e2[3];
    double p[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = double(b[i]) - a[i];
        e2[i] = double(c[i]) - a[i];
        p[i] = double(point[i]) - a[i];
    }
    auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    // Finds s and t in point = a + s * e1 + t * e2 from dot products alone, so a point slightly
    // off the plane is treated as its projection onto it.
    const double e11 = dot(e1, e1);
    const double e22 = dot(e2, e2);
    const double e12 = dot(e1, e2);
    // This is the squared area of the parallelogram on the two edges, and e11 * e22 is the largest
    // value it could have. Comparing the two tests the angle between the edges, so tiny and huge
    // triangles are judged alike. Two corners in one place give 0 > 0 and are refused.
    const double denominator = e11 * e22 - e12 * e12;
    // No area (or no number): the plane gives no coordinates.
    if (!(std::fabs(denominator) > 1e-12 * (e11 * e22)) || !std::isfinite(denominator))
        return false;
    const double d = 1.0 / denominator;
    const double pe1 = dot(p, e1);
    const double pe2 = dot(p, e2);
    // With a = (0, 0, 0), b = (2, 0, 0), c = (0, 0, 4) and point (1, 0, 1), e11 is 4, e22 is 16
    // and the denominator 64. pe1 is 2 and pe2 is 4, so s is 0.5 and t is 0.25. Neither is
    // clamped: a point just outside an edge continues the mapping.
    const double s = d * (e22 * pe1 - e12 * pe2);
    const double t = d * (e11 * pe2 - e12 * pe1);
    for (int i = 0; i < 2; ++i)
        out[i] = static_cast<float>(ta[i] + s * (double(tb[i]) - ta[i]) + t * (double(tc[i]) - ta[i]));
    return std::isfinite(out[0]) && std::isfinite(out[1]);
}

double PhysicsManager::FoldCoordinate(double c)
{
    if (!std::isfinite(c))
        return 0.0;
    // floor makes negative coordinates wrap upwards, so -0.25 gives 0.75. A tiny negative such as
    // -1e-20 rounds to exactly 1.0 here, which the next line turns into 0.
    const double folded = c - std::floor(c);
    return folded < 1.0 && folded >= 0.0 ? folded : 0.0;
}

void PhysicsManager::CastRay(GameObject* source, std::int32_t eventBit, const float from[3], const float vector[3],
                             std::uint32_t filterInfo)
{
    const float to[3] = {from[0] + vector[0], from[1] + vector[1], from[2] + vector[2]};
    AllHitsRay ray(ToPhysics(from), ToPhysics(to), m_filter, filterInfo);
    // Every body along the ray counts, not only the nearest, and the triggers follow the order in
    // which Bullet found the hits, not their distance. A body whose shape is hit twice is
    // triggered twice.
    m_world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    // Triggers may change the world: the hits are taken first.
    std::vector<PhysicsBody*> hits;
    hits.reserve(static_cast<std::size_t>(ray.m_collisionObjects.size()));
    for (int i = 0; i < ray.m_collisionObjects.size(); ++i)
        hits.push_back(PhysicsBody::FromCollisionObject(ray.m_collisionObjects[i]));
    for (PhysicsBody* body : hits)
        TriggerOwner(body, source, eventBit, SceneEntity::kHitFlagShot);
}

// Takes the end point of the ray, where CastRay and CastRayClosest take a vector. The hits come
// back in Bullet's order, so a caller who wants the nearest first has to sort them by fraction.
std::vector<PhysicsManager::RayHit> PhysicsManager::CastRayAll(const float from[3], const float to[3],
                                                              std::uint32_t filterInfo)
{
    AllHitsRay ray(ToPhysics(from), ToPhysics(to), m_filter, filterInfo);
    m_world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    std::vector<RayHit> hits;
    hits.reserve(static_cast<std::size_t>(ray.m_collisionObjects.size()));
    for (int i = 0; i < ray.m_collisionObjects.size(); ++i) {
        // Stays -1 for a hit on anything but the level.
        std::int32_t room = -1;
        const PhysicsUserData* data = GetUserData(PhysicsBody::FromCollisionObject(ray.m_collisionObjects[i]));
        if (data && data->kind == PhysicsUserData::kLevelCollision && data->object)
            room = static_cast<const PhysicsEnvironmentMesh*>(data->object)->GetPartRoom(ray.m_parts[i]);
        hits.push_back({static_cast<float>(ray.m_hitFractions[i]), room});
    }
    return hits;
}

std::vector<PhysicsBody*> PhysicsManager::BodiesInSphere(const float centre[3], float radius,
                                                         std::uint32_t filterInfo)
{
    // A negative radius is treated as zero, which leaves a point.
    btSphereShape sphere(std::max(radius * kToPhysics, 0.0f));
    // The query object is never added to the world; contactTest only compares it with what is
    // there. The list is complete before it is returned, so callers act on bodies after Bullet's
    // walk has ended.
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    btTransform where;
    where.setIdentity();
    where.setOrigin(ToPhysics(centre));
    query.setWorldTransform(where);
    Overlaps overlaps(&query, m_filter, filterInfo);
    m_world->contactTest(&query, overlaps);
    return overlaps.m_bodies;
}

void PhysicsManager::NotifyObjectsInSphere(GameObject* source, std::int32_t eventBit, const float centre[3],
                                           float radius, std::uint32_t filterInfo)
{
    // The negated comparison refuses NaN together with negative radii.
    if (!(radius >= 0.0f) || !std::isfinite(radius))
        return;
    // Each body comes once, but an owner with several touching bodies is told once for each. No
    // hit flags are added, while CastRay adds the shot flag.
    for (PhysicsBody* body : BodiesInSphere(centre, radius, filterInfo))
        TriggerOwner(body, source, eventBit, 0);
}

void PhysicsManager::ApplyExplosionImpulse(const float centre[3], float radius, float strength)
{
    const float r = radius * kToPhysics;
    // Strength is shared out per unit of radius: no radius, no impulse.
    if (!(r > 0.0f) || !std::isfinite(r))
        return;
    const btVector3 origin = ToPhysics(centre);
    // Asks as layer 3, which the layer table keeps apart from layers 1, 3, 4, 7 and 8, so the
    // level itself is not returned.
    for (PhysicsBody* body : BodiesInSphere(centre, radius, 3)) {
        if (!(body->GetMass() > 0.0f))
            continue;
        btRigidBody* rigid = body->GetRigidBody();
        btVector3 point = rigid->getCenterOfMassPosition();
        btVector3 low;
        btVector3 high;
        rigid->getCollisionShape()->getAabb(rigid->getWorldTransform(), low, high);
        for (int i = 0; i < 3; ++i) {
            // The push is applied off the centre so that bodies tumble. The size of the bounding
            // box plus 1 is scaled by up to 0.125: a body 1 m wide gives an extent of 2, and a
            // random value of -100 moves the point by -0.25 on that axis.
            const float extent = (high[i] + 0.5f) - (low[i] - 0.5f);
            point[i] += extent * 0.00125f * static_cast<float>(GameRandom::Next() % 200 - 100);
        }
        const btVector3 offset = point - origin;
        const float dist = offset.length();
        // A point exactly at the centre of the blast has no direction and gets a zero push, not a
        // division by zero.
        const btVector3 direction = dist > 0.0f ? offset / dist : btVector3(0.0f, 0.0f, 0.0f);
        // Falls off in a straight line from strength at the centre to 0 at the radius: strength
        // 10, radius 4 and distance 1 give 2.5 * 3 = 7.5. A body can touch the sphere while its
        // chosen point lies beyond the radius; the value is then negative and nothing is applied.
        const float magnitude = (strength / r) * (r - dist);
        if (magnitude > 0.0f) {
            rigid->activate(true);
            rigid->applyImpulse(direction * magnitude, point - rigid->getCenterOfMassPosition());
        }
    }
}

// What leaves decides what goes. A game object is asked to remove itself, a single bone ends its
// whole ragdoll, and any other body except the level leaves the world alone, without the rest of
// its system.
void PhysicsManager::OnEntityLeftBorder(PhysicsBody* entity)
{
    const PhysicsUserData* data = GetUserData(entity);
    if (data->kind == PhysicsUserData::kGameObject && data->object) {
        static_cast<PhysicsObject*>(data->object)->RequestRemoval();
    } else if (data->kind == PhysicsUserData::kRagdollBone && data->object) {
        StopRagdoll(static_cast<SceneEntity*>(data->object));
    } else if (data->kind == PhysicsUserData::kLevelCollision && data->object) {
        // The level stays.
    } else if (entity && entity->IsInWorld() && entity->GetSystem()) {
        entity->GetSystem()->RemoveBodyFromWorld(entity);
    }
}

// Never returns null. The blank record is shared and reset on each call, so nothing written into
// it reaches the next caller, and a pointer to it should not be kept.
PhysicsUserData* PhysicsManager::GetUserData(const PhysicsBody* entity)
{
    static PhysicsUserData none;
    none = PhysicsUserData();
    return entity && entity->GetUserData() ? entity->GetUserData() : &none;
}

void PhysicsManager::ReportKitError(const char* message)
{
    AKLogger::LogGeneral("%s\n", message);
    std::printf("\nPHYSICS ERROR: %s\n", message);
    // Puts the line on the console at once, even if the program stops right afterwards.
    std::fflush(stdout);
}

void PhysicsManager::CreateRagdollPool(std::int32_t count)
{
    for (std::int32_t n = 0; n < count; ++n) {
        // The file is read again for each entry, so that every ragdoll has bodies and joints of
        // its own. They wait outside the world. An entry that cannot be loaded is left out, so the
        // pool may end up smaller than count.
        PhysicsSystem* system = LoadPhysicsFile(kRagdollResource, false);
        if (!system || system->GetBodyCount() == 0)
            continue;
        auto entry = std::make_unique<RagdollPoolEntry>();
        entry->system = system;
        // Each bone is its own sub-system and does not collide with the
        // bone its joint hangs it on.
        const std::uint32_t group = m_filter.GetNewSystemGroup();
        std::vector<std::uint32_t> dontCollideWith(static_cast<std::size_t>(system->GetBodyCount()), 0);
        for (std::int32_t c = 0; c < system->GetConstraintCount(); ++c) {
            const btTypedConstraint* joint = system->GetConstraint(c);
            // Body A is the child, as PhysicsFile builds its joints. A bone that is the child of
            // no joint keeps 0 in the list.
            const PhysicsBody* child = PhysicsBody::FromCollisionObject(&joint->getRigidBodyA());
            const PhysicsBody* parent = PhysicsBody::FromCollisionObject(&joint->getRigidBodyB());
            for (std::int32_t i = 0; i < system->GetBodyCount(); ++i)
                if (system->GetBody(i) == child)
                    for (std::int32_t k = 0; k < system->GetBodyCount(); ++k)
                        if (system->GetBody(k) == parent)
                            dontCollideWith[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(k + 1) & 31u;
        }
        for (std::int32_t i = 0; i < system->GetBodyCount(); ++i) {
            PhysicsBody* body = system->GetBody(i);
            // Sub-system numbers start at 1 because 0 stands for no partner, and they are cut to
            // five bits. When a joint hangs bone 1 on bone 0, bone 1 becomes sub-system 2 and
            // names sub-system 1 as the one it does not collide with.
            body->SetFilterInfo(CollisionFilter::CalcFilterInfo(5, group, static_cast<std::uint32_t>(i + 1) & 31u,
                                                                dontCollideWith[static_cast<std::size_t>(i)]));
            // All bones share the record inside the entry, so one write there changes the owner of
            // every bone. The entry is held by pointer, so this address stays good when the pool
            // grows.
            body->SetUserData(&entry->userData);
        }
        EvenOutInertias(system, 1.5f);
        m_ragdollPool.push_back(std::move(entry));
    }
}

void PhysicsManager::EvenOutInertias(PhysicsSystem* system, float factor)
{
    for (std::int32_t i = 0; i < system->GetBodyCount(); ++i) {
        btRigidBody* rigid = system->GetBody(i)->GetRigidBody();
        if (rigid->getInvMass() <= 0.0f)
            continue;
        const btVector3 inverse = rigid->getInvInertiaDiagLocal();
        btVector3 inertia(inverse.x() > 0.0f ? 1.0f / inverse.x() : 0.0f,
                          inverse.y() > 0.0f ? 1.0f / inverse.y() : 0.0f,
                          inverse.z() > 0.0f ? 1.0f / inverse.z() : 0.0f);
        // Raises the small inertias until none is below the largest divided by factor; the mass
        // stays as it was. With factor 1.5, (6, 1, 3) has a floor of 4 and becomes (6, 4, 4). Long
        // thin bones otherwise spin up easily about their length, which makes jointed chains
        // unsteady.
        const float floor = inertia[inertia.maxAxis()] / factor;
        for (int k = 0; k < 3; ++k)
            inertia[k] = std::max(inertia[k], floor);
        rigid->setMassProps(1.0f / rigid->getInvMass(), inertia);
        // setMassProps changes only the local values, so the world-space tensor has to be worked
        // out again.
        rigid->updateInertiaTensor();
    }
}

PhysicsSystem* PhysicsManager::AcquireRagdoll(SceneEntity* character)
{
    // An entry is free while its owner is null. Null is returned when all are taken, and the
    // character then gets no ragdoll.
    for (const auto& entry : m_ragdollPool)
        if (!entry->owner) {
            entry->owner = character;
            entry->userData = {PhysicsUserData::kRagdollBone, character};
            return entry->system.get();
        }
    return nullptr;
}

// Frees the entry and nothing more. The system may still be in the world with its listeners and
// bindings, which StopRagdoll removes.
PhysicsSystem* PhysicsManager::ReleaseRagdoll(SceneEntity* character)
{
    for (const auto& entry : m_ragdollPool)
        if (entry->owner && entry->owner == character) {
            entry->owner = nullptr;
            entry->userData = {PhysicsUserData::kNone, nullptr};
            return entry->system.get();
        }
    return nullptr;
}

bool PhysicsManager::StopRagdoll(SceneEntity* character)
{
    // False when the character holds no ragdoll, so stopping twice does no harm.
    PhysicsSystem* system = ReleaseRagdoll(character);
    if (!system)
        return false;
    // Undoes what StartRagdoll set up, so that the system goes back to the pool without the
    // listener or the bindings of its last character.
    for (std::int32_t i = 0; i < system->GetBodyCount(); ++i)
        system->GetBody(i)->RemoveContactListener(m_ragdollListener.get());
    RemoveBindings(character ? character->GetEntityModel() : nullptr);
    system->RemoveFromWorld();
    return true;
}

bool PhysicsManager::StartRagdoll(SceneEntity* character, float weight, const float velocity[3])
{
    PhysicsSystem* system = AcquireRagdoll(character);
    if (!system)
        return false;
    RagdollBindingParameters parameters;
    parameters.prefix = "Ragdoll_";
    parameters.snap = true;
    parameters.weight = weight;
    parameters.removeUnbound = true;
    // The bones are snapped to the animated pose before they enter the world. Otherwise the border
    // check and the first broadphase pairs would see them where the file or their last use left
    // them.
    BindBodiesToNodes(character->GetEntityModel(), system, parameters);
    AddToWorld(system);
    for (std::int32_t i = 0; i < system->GetBodyCount(); ++i) {
        btRigidBody* rigid = system->GetBody(i)->GetRigidBody();
        rigid->activate(true);
        rigid->setLinearVelocity(ToPhysics(velocity));
        system->GetBody(i)->AddContactListener(m_ragdollListener.get());
    }
    return true;
}

void PhysicsManager::BindBodiesToNodes(SceneObject* key, PhysicsSystem* system,
                                       const RagdollBindingParameters& parameters)
{
    // A character without a model binds nothing and gets no map entry.
    std::vector<RagdollBinding>* bindings = key ? &m_bindings[key] : nullptr;
    // Binding a model again replaces its earlier set.
    if (bindings)
        bindings->clear();
    const std::string prefix = parameters.prefix ? parameters.prefix : "";
    // Body names are turned into node names: "Ragdoll_Bip01 R Forearm" loses its prefix and has
    // its spaces replaced, which gives "Bip01_R_Forearm".
    for (std::int32_t i = 0; system && i < system->GetBodyCount(); ++i) {
        PhysicsBody* body = system->GetBody(i);
        std::string name = body->GetName();
        if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0)
            name.erase(0, prefix.size());
        std::replace(name.begin(), name.end(), ' ', '_');
        zanith::scene::ISceneNode* node = bindings ? key->FindNode(name.c_str()) : nullptr;
        if (!node) {
            AKLogger::LogGeneral("WARNING: Unable to bind %s to a scene node\n", body->GetName().c_str());
            if (parameters.removeUnbound && body->IsInWorld())
                system->RemoveBodyFromWorld(body);
            continue;
        }
        RagdollBinding binding;
        binding.body = body;
        binding.node = node;
        if ((name == "Bip01_R_Forearm" || name == "Bip01_L_Forearm") && node->getParent()) {
            // "Forearm" has seven letters, so "Bip01_R_Forearm" becomes "Bip01_R_ForeTwist". The
            // search starts at the forearm's parent, and SyncBindings copes with a twist node that
            // is not found.
            const std::string twist = name.substr(0, name.size() - 7) + "ForeTwist";
            binding.twistNode = zanith::scene::findSceneNodeFromName(node->getParent(), twist.c_str());
        }
        binding.weight = parameters.weight;
        bindings->push_back(std::move(binding));
        if (parameters.snap)
            SnapBodyToNode(body, node);
    }
}

void PhysicsManager::SnapBodyToNode(PhysicsBody* body, zanith::scene::ISceneNode* node)
{
    // Uses the node's absolute transformation as it stands, so it has to be up to date before the
    // bones are bound.
    body->GetRigidBody()->setCenterOfMassTransform(
        GameTransform::FromGameMatrix(node->getAbsoluteTransformation().pointer()));
}

void PhysicsManager::RemoveBindings(SceneObject* key)
{
    m_bindings.erase(key);
}

// The pointer is good until RemoveBindings erases the entry; null means that the model was never
// bound or has been released.
const std::vector<RagdollBinding>* PhysicsManager::GetBindings(SceneObject* key) const
{
    const auto found = m_bindings.find(key);
    return found == m_bindings.end() ? nullptr : &found->second;
}

bool PhysicsManager::HasRagdollBindings(SceneEntity* character) const
{
    // An entry counts even when none of its bones found a node.
    return character && character->GetEntityModel() && m_bindings.count(character->GetEntityModel()) != 0;
}

void PhysicsManager::GetRagdollRootPosition(float out[3], SceneEntity* character) const
{
    const SceneObject* model = character ? character->GetEntityModel() : nullptr;
    // Without a model or root node out keeps its old values, so callers should fill it beforehand.
    // The position is in game units.
    if (!model || !model->GetRootNode())
        return;
    const zanith::core::vector3df position = model->GetRootNode()->getAbsolutePosition();
    out[0] = position.X;
    out[1] = position.Y;
    out[2] = position.Z;
}

void PhysicsManager::SetRagdollWeight(SceneEntity* character, float weight)
{
    if (!character)
        return;
    const auto found = m_bindings.find(character->GetEntityModel());
    // The weight is what SyncBindings blends with: 0 leaves the bones to physics, 1 lets the
    // animated pose decide their turning.
    if (found != m_bindings.end())
        for (RagdollBinding& binding : found->second)
            binding.weight = weight;
}

void PhysicsManager::ApplyRagdollImpulse(SceneEntity* character, const float impulse[3], const float point[3])
{
    if (!character)
        return;
    PhysicsSystem* system = nullptr;
    // The character's own physics comes first when it is in the world. The pool is searched only
    // when that gives no system.
    PhysicsObject* own = character->GetEntityPhysics();
    if (own && own->IsInWorld())
        system = own->GetSystem();
    for (const auto& entry : m_ragdollPool)
        if (!system && entry->owner == character)
            system = entry->system.get();
    if (!system)
        return;
    const btVector3 push = ToPhysics(impulse);
    const btVector3 at = ToPhysics(point);
    for (std::int32_t i = 0; i < system->GetBodyCount(); ++i) {
        btRigidBody* rigid = system->GetBody(i)->GetRigidBody();
        rigid->activate(true);
        // Each body gets the full impulse, not a share of it, so the total grows with the number
        // of bodies. The offset is taken from each body's own centre, so bodies further from the
        // point also turn more.
        rigid->applyImpulse(push, at - rigid->getCenterOfMassPosition());
    }
}

void PhysicsManager::DetachRagdollBone(SceneEntity* character, zanith::scene::ISceneNode* node, const float velocity[3])
{
    const auto found = character ? m_bindings.find(character->GetEntityModel()) : m_bindings.end();
    if (found != m_bindings.end())
        for (RagdollBinding& binding : found->second) {
            if (binding.node != node)
                continue;
            btRigidBody* rigid = binding.body->GetRigidBody();
            PhysicsSystem* system = binding.body->GetSystem();
            // Cuts the bone loose from parent and children alike. The joints only leave the world;
            // they stay in the system's list, so walks over that list still see them.
            for (std::int32_t c = 0; system && c < system->GetConstraintCount(); ++c) {
                btTypedConstraint* joint = system->GetConstraint(c);
                if (&joint->getRigidBodyA() == rigid || &joint->getRigidBodyB() == rigid)
                    m_world->removeConstraint(joint);
            }
            rigid->activate(true);
            // Adds to the speed the bone already has instead of replacing it. Only the first
            // binding of the node is handled.
            rigid->setLinearVelocity(rigid->getLinearVelocity() + ToPhysics(velocity));
            return;
        }
    // Reached both when the character has no bindings and when none of them has this node.
    AKLogger::LogGeneral("ERROR: DetachRagdollBone could not find %s\n", node ? node->getName() : "(null)");
}

// Looks for the cone twist joint that has this body as its child. The root bone gives null, and so
// does a bone held only by a hinge.
const PhysicsBody* PhysicsManager::FindRagdollParent(const PhysicsBody* body)
{
    const PhysicsSystem* system = body->GetSystem();
    for (std::int32_t c = 0; system && c < system->GetConstraintCount(); ++c) {
        const btTypedConstraint* joint = system->GetConstraint(c);
        if (&joint->getRigidBodyA() == body->GetRigidBody() && joint->getConstraintType() == CONETWIST_CONSTRAINT_TYPE)
            return PhysicsBody::FromCollisionObject(&joint->getRigidBodyB());
    }
    return nullptr;
}

namespace {

// Counts a joint of any kind on either side, so it is also true for a root bone that has children.
bool HasConstraint(const PhysicsBody* body)
{
    const PhysicsSystem* system = body->GetSystem();
    for (std::int32_t c = 0; system && c < system->GetConstraintCount(); ++c) {
        const btTypedConstraint* joint = system->GetConstraint(c);
        if (&joint->getRigidBodyA() == body->GetRigidBody() || &joint->getRigidBodyB() == body->GetRigidBody())
            return true;
    }
    return false;
}

void MoveNodeToBody(zanith::scene::ISceneNode* node, const btTransform& transform)
{
    // The body's pose goes through a game matrix and is set as the node's absolute pose, not one
    // relative to its parent.
    zanith::core::CMatrix4 matrix;
    GameTransform::ToGameMatrix(transform, matrix.pointer());
    node->setAbsoluteTransformation(matrix);
    node->refreshAbsolutePosition(false);
}

} // namespace

// Mode 0 carries the animated pose to the bodies and mode 1 carries the bodies to the nodes; any
// other mode does nothing.
void PhysicsManager::SyncBindings(std::int32_t mode)
{
    for (auto& [key, bindings] : m_bindings)
        for (RagdollBinding& binding : bindings) {
            btRigidBody* rigid = binding.body->GetRigidBody();
            if (mode == 0) {
                // Without weight the bone is left wholly to the simulation.
                if (!(binding.weight > 0.0f))
                    continue;
                if (FindRagdollParent(binding.body)) {
                    const btQuaternion pose =
                        GameTransform::RotationOf(binding.node->getAbsoluteTransformation().pointer());
                    const btVector3 target = GameTransform::ShortestArc(rigid->getWorldTransform().getRotation(), pose);
                    rigid->activate(true);
                    // Blends the present spin with the spin that would reach the pose within one
                    // frame. With weight 0.25, a frame of 0.02 s and 0.1 rad to go, 0.75 of the
                    // old spin stays and 0.1 * 12.5 = 1.25 rad/s is added.
                    rigid->setAngularVelocity(rigid->getAngularVelocity() * (1.0f - binding.weight)
                                              + target * (binding.weight / m_frameTime));
                } else if (HasConstraint(binding.body)) {
                    // The root bone and bones whose joint to the parent is not a cone twist are
                    // not steered; only their nodes are refreshed.
                    binding.node->refreshAbsolutePosition(false);
                }
            } else if (mode == 1) {
                MoveNodeToBody(binding.node, rigid->getWorldTransform());
                // The forearm's body also drives the twist node, so both nodes end up with the
                // same pose.
                if (binding.twistNode)
                    MoveNodeToBody(binding.twistNode, rigid->getWorldTransform());
            }
        }
}

bool PhysicsManager::IsBodyBroken(const PhysicsBody* body)
{
    const PhysicsSystem* system = body->GetSystem();
    for (std::int32_t c = 0; system && c < system->GetConstraintCount(); ++c) {
        const btTypedConstraint* joint = system->GetConstraint(c);
        // Bullet disables a joint once its breaking impulse is exceeded. Joints that keep the
        // infinite threshold cannot break and are passed over. Only joints with this body as the
        // child count, so a joint is not reported for both of its bodies.
        if (&joint->getRigidBodyA() == body->GetRigidBody() && joint->getBreakingImpulseThreshold() < SIMD_INFINITY)
            return !joint->isEnabled();
    }
    return false;
}

void PhysicsManager::SetBodyBroken(const PhysicsBody* body, bool broken)
{
    const PhysicsSystem* system = body->GetSystem();
    for (std::int32_t c = 0; system && c < system->GetConstraintCount(); ++c) {
        btTypedConstraint* joint = system->GetConstraint(c);
        // Uses the same choice of joints as IsBodyBroken, so a saved state goes back to where it
        // was read.
        if (&joint->getRigidBodyA() == body->GetRigidBody() && joint->getBreakingImpulseThreshold() < SIMD_INFINITY)
            joint->setEnabled(!broken);
    }
}

// Mode 1 saves the bones, mode 2 restores them and mode 0 forgets what was saved. Pose and broken
// state are kept, velocities are not.
void PhysicsManager::CheckpointBindings(std::int32_t mode)
{
    for (auto& [key, bindings] : m_bindings)
        for (RagdollBinding& binding : bindings) {
            btRigidBody* rigid = binding.body->GetRigidBody();
            if (mode == 1) {
                // The buffer is made at the first save and used again by later ones; its presence
                // is what tells mode 2 that there is something to restore.
                if (!binding.savedTransform)
                    binding.savedTransform = std::make_unique<float[]>(16);
                const btTransform& transform = rigid->getWorldTransform();
                // Rotation element (row, column) goes to index row * 4 + column with a zero after
                // each row, and the origin goes to 12, 13 and 14. Mode 2 reads back the same
                // places, so the two must change together.
                for (int row = 0; row < 3; ++row)
                    for (int column = 0; column < 4; ++column)
                        binding.savedTransform[row * 4 + column] = column < 3 ? transform.getBasis()[row][column] : 0.0f;
                for (int i = 0; i < 3; ++i)
                    binding.savedTransform[12 + i] = transform.getOrigin()[i];
                binding.savedBroken = IsBodyBroken(binding.body) ? 1 : 0;
            } else if (mode == 2 && binding.savedTransform) {
                PhysicsSystem* system = binding.body->GetSystem();
                // A bone may have left the world since the save. It is put back alone when its
                // system is still there, and with the whole system when it is not.
                if (!binding.body->IsInWorld() && system) {
                    if (system->GetWorld())
                        system->AddBodyToWorld(binding.body);
                    else
                        AddToWorld(system);
                }
                const float* saved = binding.savedTransform.get();
                const btMatrix3x3 basis(saved[0], saved[1], saved[2], saved[4], saved[5], saved[6], saved[8], saved[9],
                                        saved[10]);
                // The pose is set after the body is back in the world, and the body is woken so
                // that it does not sleep in its new place.
                rigid->setCenterOfMassTransform(btTransform(basis, btVector3(saved[12], saved[13], saved[14])));
                rigid->activate(true);
                SetBodyBroken(binding.body, binding.savedBroken != 0);
            } else if (mode == 0) {
                // Dropping the buffer makes a later restore skip this bone.
                binding.savedTransform.reset();
                binding.savedBroken = 0;
            }
        }
}
