#pragma once

// The level kit's lifecycle level: the combat level (World, physics, rooms,
// scene manager, in-game state, application and transport) with numbered
// resources for objects that load themselves: models, the physics files
// beside them (decision 30's format), automata of object states and dope
// files. Objects are made from basic records, joined to the level and
// loaded as the factory does. Part of the level kit (LevelKit.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "automat/StateAutomat.h"
#include "objects/GameObject.h"
#include "physics/PhysicsManager.h"
#include "records/GameObjectBasic.h"
#include "shell/Application.h"
#include "characters/FPArms.h"
#include "level/SceneAnimationSet.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitPhysics.h"
#include "support/LevelKitStates.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace gametest {

class LifecycleLevel
{
public:
    // Models: a crate with a physics file beside it ("crate_hkt", one
    // massless body: keyframed), a ball whose body has mass (dynamic), a lamp
    // whose name has no "_" and a soldier with its dope file.
    static constexpr std::int32_t kModelCrate = 10;
    static constexpr std::int32_t kPhysicsCrate = 11;
    static constexpr std::int32_t kModelBall = 12;
    static constexpr std::int32_t kPhysicsBall = 13;
    static constexpr std::int32_t kModelLamp = 14;
    static constexpr std::int32_t kModelSoldier = 15;
    static constexpr std::int32_t kDopeSoldier = 16;
    // Models under the third-person references folder (one of single
    // player), an animation of a soldier's set in its animations folder
    // with the set's dope file, and default animations of an automaton.
    static constexpr std::int32_t kModelReference = 17;
    static constexpr std::int32_t kModelReferenceSinglePlayer = 18;
    static constexpr std::int32_t kAnimationSoldierWalk = 19;
    static constexpr std::int32_t kDopeSoldierSet = 23;
    static constexpr std::int32_t kAnimationGuardIdle = 24;
    static constexpr std::int32_t kAnimationIdle = 25;
    // Automata of type-10 object states: three states in a ring (100 ms
    // each); one that stops after 50 ms; one whose second state (after
    // 50 ms) runs script action kActionReset.
    static constexpr std::int32_t kAutomatonRing = 20;
    static constexpr std::int32_t kAutomatonStops = 21;
    static constexpr std::int32_t kAutomatonResets = 22;
    static constexpr std::int32_t kActionReset = 77;
    // A directional state (type 17): "fwd" ahead, "back" behind.
    static constexpr std::int32_t kAutomatonDirectional = 26;

    // addContent adds resources of a test's own (a metatypes file, say)
    // before the level's content is mounted.
    explicit LifecycleLevel(const std::function<void(LevelResources&)>& addContent = {})
    {
        resources.SetNamed(kModelCrate, "crate_bsdb", {1});
        resources.SetPath(kModelCrate, "data/3d/props/crate.bsdb");
        resources.SetNamed(kPhysicsCrate, "crate_hkt", BuildPhysicsFile({{Body(0.0f)}}));
        resources.SetNamed(kModelBall, "ball_bsdb", {1});
        resources.SetNamed(kPhysicsBall, "ball_hkt", BuildPhysicsFile({{Body(1.0f)}}));
        resources.SetNamed(kModelLamp, "lampbsdb", {1});
        resources.SetNamed(kModelSoldier, "soldier_bsdb", {1});
        resources.SetNamed(kDopeSoldier, "soldier_dope", {1});
        resources.SetNamed(kModelReference, "guard_bsdb", {1});
        resources.SetPath(kModelReference, "data/3d/characters/TP/references/guard.bsdb");
        resources.SetNamed(kModelReferenceSinglePlayer, "sp_guard_bsdb", {1});
        resources.SetPath(kModelReferenceSinglePlayer, "data/3d/characters/TP/references/sp_guard.bsdb");
        resources.SetNamed(kAnimationSoldierWalk, "walk_bsdb", {1});
        resources.SetPath(kAnimationSoldierWalk, "data/3d/characters/TP/Soldier/animations/walk.bsdb");
        resources.SetNamed(kDopeSoldierSet, "tp_soldier_animations_dope", {1});
        resources.SetNamed(kAnimationGuardIdle, "guardidle_bsdb", {1});
        resources.SetNamed(kAnimationIdle, "idle_bsdb", {1});
        using namespace cond;
        resources.Set(kAutomatonRing, BuildAutomaton({ObjectState(10, {}, {to(ge(var(12), k(100)), 1)}),
                                                      ObjectState(10, {}, {to(ge(var(12), k(100)), 2)}),
                                                      ObjectState(10, {}, {to(ge(var(12), k(100)), 0)})}));
        resources.Set(kAutomatonStops, BuildAutomaton({ObjectState(10, {}, {to(ge(var(12), k(50)), -1)})}));
        ObjectStateFields reset;
        reset.action = kActionReset;
        resources.Set(kAutomatonResets, BuildAutomaton({ObjectState(10, {}, {to(ge(var(12), k(50)), 1)}),
                                                        ObjectState(10, reset, {})}));
        // The level's application is the one objects see (the resources'
        // files made one of their own), and resources (the index too) are
        // read through its device.
        Application::s_instance = &combat.app;
        combat.app.device->UseFileSystem(&resources.FileSystem());
        combat.app.m_device = combat.app.device;
        ObjectStateFields directional;
        directional.animation = "fwd";
        directional.names = {"back"};
        directional.words = {0, 0};
        resources.Set(kAutomatonDirectional, BuildAutomaton({ObjectState(17, directional, {})}));
        // The ragdolls a world's physics pool is made of.
        resources.Set(PhysicsManager::kRagdollResource, BuildRagdollFile());
        if (addContent)
            addContent(resources);
        resources.Mount();
        StateAutomat::s_frameId = 1;
    }
    ~LifecycleLevel()
    {
        // The objects' bodies go before the physics world does.
        combat.world.m_objectManager->Clear();
        SceneAnimationSet::DestroyAll();
    }
    LifecycleLevel(const LifecycleLevel&) = delete;
    LifecycleLevel& operator=(const LifecycleLevel&) = delete;

    // The basic fields of a plain object of the name, with a model of its
    // own (or, with ownModel false, a pooled copy) when model is not -1.
    static BasicFields Fields(const std::string& name = "Crate", std::int32_t model = -1, bool ownModel = true)
    {
        BasicFields fields;
        fields.name = name;
        fields.modelResourceId = model;
        if (model != -1 && ownModel)
            fields.flags |= GameObject::kFlagNotPooledModel;
        return fields;
    }
    // A node of that name under the object's model root.
    static zanith::scene::ISceneNode* AddNode(GameObject* object, const char* name)
    {
        zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
        node->setName(name);
        object->m_sceneObject->GetRootNode()->addChild(node);
        return node.get();
    }
    // An object of class T and kind type over the basic fields (plus the
    // kind's own), joined to the level and loaded.
    template <typename T = GameObject>
    T* Load(BasicFields fields, std::int32_t type = GameObject::kTypePlain, GameObject* owner = nullptr)
    {
        T* object = Make<T>(std::move(fields), type, owner);
        if (object)
            object->Load(nullptr);
        return object;
    }
    // The same without loading it.
    template <typename T = GameObject>
    T* Make(BasicFields fields, std::int32_t type = GameObject::kTypePlain, GameObject* owner = nullptr)
    {
        std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(BuildKindRecord(type, fields));
        if (!record)
            return nullptr;
        std::unique_ptr<T> object;
        if constexpr (std::is_same_v<T, FPArms>)
            object = std::make_unique<T>(record.release(), owner, &world);
        else
            object = std::make_unique<T>(type, record.release(), owner, &world);
        if constexpr (std::is_base_of_v<Character, T>)
            PrepareCharacter(object.get());
        return combat.Join(std::move(object));
    }
    // The level first: its stand-in scope sets up what the resources use.
    CombatLevel combat;
    LevelResources resources;
    World& world = combat.world;

private:
    static PhysicsBodySpec Body(float mass)
    {
        PhysicsBodySpec body;
        body.name = "Body";
        body.mass = mass;
        body.motionType = mass > 0.0f ? PhysicsBody::kMotionDynamic : PhysicsBody::kMotionKeyframed;
        body.filterInfo = 2;
        return body;
    }
};

} // namespace gametest
