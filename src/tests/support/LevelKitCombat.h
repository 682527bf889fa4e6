#pragma once

// The level kit's combat: a level for sounds, blasts, explosions, kill
// credit and scripted fire. A World with its object manager, the physics
// world (walls that its rays hit, bodies that explosions push), the kit's
// scene manager, the in-game state with its HUD and synchroniser, the
// application with a 1280 x 720 viewport, and characters, grenades, rockets
// and pooled projectiles in it. Part of the level kit (LevelKit.h).

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "characters/Character.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsSystem.h"
#include "physics/PhysicsUserData.h"
#include "random/GameRandom.h"
#include "settings/GameSettings.h"
#include "support/ProgressionTables.h"
#include "support/ShellServicesInstalled.h"
#include "support/UdpLink.h"
#include "shell/Gameplay.h"
#include "world/World.h"
#include "weapons/Grenade.h"
#include "hud/Hud.h"
#include "hud/TargetDouble.h"
#include "hud/TestControl.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "weapons/Rocket.h"
#include "weapons/Weapon.h"
#include "characters/FPArms.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "support/LevelKitObjects.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitPhysics.h"
#include "support/LevelKitRooms.h"
#include "support/ScriptedDraws.h"
#include "support/SyncRole.h"

namespace gametest {

// The nine fields of a rocket's record, in file order (inherit motion,
// wobble periods, homing delay, wobble amplitudes, turn rate, speed,
// corkscrew).
struct RocketFields
{
    std::int32_t values[9] = {0, 0, 0, 0, 0, 0, 0, 1000, 0};
};

// What hits did to characters, seen on the characters themselves: each
// watched character whose health fell since the watch began (or since
// Restart), as "<name> <health lost> from <last attacker>", in watch order.
class HealthWatch
{
public:
    explicit HealthWatch(std::vector<Character*> characters) : m_characters(std::move(characters)) { Restart(); }

    void Restart()
    {
        m_health.clear();
        for (const Character* c : m_characters)
            m_health.push_back(c->health);
    }

    std::vector<std::string> Hurt() const
    {
        std::vector<std::string> hurt;
        for (std::size_t i = 0; i < m_characters.size(); ++i) {
            Character* c = m_characters[i];
            if (!(c->health < m_health[i]))
                continue;
            char lost[32];
            std::snprintf(lost, sizeof lost, "%g", static_cast<double>(m_health[i] - c->health));
            GameObject* by = c->lastAttacker;
            hurt.push_back(std::string(c->GetName()) + " " + lost + " from " +
                           (by && by->GetName() ? by->GetName() : "(null)"));
        }
        return hurt;
    }

private:
    std::vector<Character*> m_characters;
    std::vector<float> m_health;
};

class CombatLevel
{
public:
    static constexpr float kBounds[6] = {-10000.0f, -10000.0f, -10000.0f, 10000.0f, 10000.0f, 10000.0f};
    // The centre of the 1280 x 720 screen.
    static constexpr float kScreenCentreX = 640.0f;
    static constexpr float kScreenCentreY = 360.0f;

    CombatLevel()
    {
        physics = std::make_unique<PhysicsManager>(kBounds);
        world.m_physicsManager = physics.get();
        world.m_sceneManager = &rooms.scene;
        world.m_objectManager = new GameObjectManager(&world);
        // The character list exists from the start: characters join it as
        // they are added.
        world.CollectCharacters();
        gameplay.m_hud = &hud;
        Gameplay::s_instance = &gameplay;
        app.SetViewport(zanith::core::recti(0, 0, 1280, 720));
    }
    ~CombatLevel()
    {
        app.m_transport = nullptr;
        Gameplay::s_instance = nullptr;
        world.m_mainCharacter = nullptr;
        world.m_physicsManager = nullptr;
        world.m_sceneManager = nullptr;
        bodies.clear();
        walls.clear();
        physicsObjects.clear();
        physics.reset();
    }
    CombatLevel(const CombatLevel&) = delete;
    CombatLevel& operator=(const CombatLevel&) = delete;

    // A humanoid of the faction with its eyes at the position; blindable
    // and reached by flash and concussion blasts.
    Character* AddCharacter(const std::string& name, std::int32_t faction, const vector3df& eyes,
                            std::int32_t type = GameObject::kTypeCharacter)
    {
        Character* character = Join(MakeCharacter(name, faction, 0, type, nullptr, &world));
        character->m_position = eyes;
        // A head of its own, placed so that the eyes (10 units along the
        // head's first axis) are at the position.
        heads.push_back(zanith::scene::ISceneNode::Ptr(new zanith::scene::CEmptySceneNode(-1)));
        heads.back()->setPosition(eyes - vector3df(Character::kEyeForward, 0, 0));
        heads.back()->updateAbsolutePosition();
        character->headBone = heads.back().get();
        character->m_flags |= GameObject::kFlagFlashBlindable;
        character->characterFlags |= Character::kCharacterFlashBlasts | Character::kCharacterConcussionBlasts;
        character->m_localBox = aabbox3df(-50, -50, -50, 50, 50, 50);
        return character;
    }
    // The main character (faction 1, a player) with first-person arms.
    Character* AddPlayer(const vector3df& eyes, const std::string& name = "Player")
    {
        Character* player = AddCharacter(name, 1, eyes);
        player->characterFlags |= Character::kCharacterPlayer;
        arms.push_back(MakeArms(player, &world));
        player->fpArms = arms.back().get();
        world.m_mainCharacter = player;
        return player;
    }
    template <typename T>
    T* AddKind(const std::string& name, std::int32_t type, std::int32_t metatype, const vector3df& position,
               GameObject* owner = nullptr)
    {
        T* object = Join(MakePlainKind<T>(name, metatype, owner, &world, type));
        object->m_position = position;
        return object;
    }
    Grenade* AddGrenade(const vector3df& position, GameObject* thrower, const std::string& name = "Grenade")
    {
        Grenade* grenade = AddKind<Grenade>(name, GameObject::kTypeGrenade, 0, position, thrower);
        grenade->m_thrower = thrower;
        return grenade;
    }
    // A grenade over a grenade record of its own, which names its kind in
    // the multiplayer grenade table.
    Grenade* AddMatchGrenade(const vector3df& position, GameObject* thrower, std::int32_t grenadeId)
    {
        BasicFields basic;
        basic.type = GameObject::kTypeGrenade;
        basic.name = "Grenade";
        RecordBytes bytes;
        bytes.Raw(BuildBasicRecord(basic));
        contentkit::GrenadeFields fields;
        fields.multiplayerGrenadeId = grenadeId;
        bytes.Raw(contentkit::BuildGrenadeFields(fields));
        std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(bytes.Get());
        auto made = std::make_unique<Grenade>(GameObject::kTypeGrenade, record.release(), thrower, &world);
        made->m_initialFlags = made->m_flags = made->m_record->flags;
        Grenade* grenade = Join(std::move(made));
        grenade->m_position = position;
        grenade->m_thrower = thrower;
        return grenade;
    }
    // A rocket over a record of its kind: the kit's rockets fly 1000 units a
    // second straight ahead, unless the test gives other fields.
    template <typename T = Rocket>
    T* AddRocketKind(const std::string& name, std::int32_t metatype, const vector3df& position,
                     const RocketFields& fields = {})
    {
        return AddRocketWith<T>(&KitKinds::Make<T>, name, metatype, position, fields);
    }
    // The same, made by maker.
    template <typename Base>
    Base* AddRocketWith(KitKinds::Maker<Base> maker, const std::string& name, std::int32_t metatype,
                        const vector3df& position, const RocketFields& fields = {})
    {
        BasicFields basic;
        basic.type = Rocket::kTypeRocket;
        basic.metatype = metatype;
        basic.name = name;
        RecordBytes bytes;
        bytes.Raw(BuildBasicRecord(basic));
        for (std::int32_t value : fields.values)
            bytes.Word(value);
        std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(bytes.Get());
        Base* joined = Join(Constructed(maker(Rocket::kTypeRocket, record.release(), nullptr, &world), metatype));
        joined->m_position = position;
        return joined;
    }
    Rocket* AddRocket(const vector3df& position, GameObject* shooter, const std::string& name = "Rocket")
    {
        Rocket* rocket = AddRocketKind(name, 0, position);
        rocket->m_shooter = shooter;
        return rocket;
    }
    // count inactive pooled rockets of the metatype (of the program's kit kind),
    // named <name>1, <name>2, ...
    void AddPool(std::int32_t metatype, std::int32_t count, const std::string& name,
                 const RocketFields& fields = {})
    {
        for (std::int32_t i = 1; i <= count; ++i)
            AddRocketWith(KitKinds::Current().pooledRocket, name + std::to_string(i), metatype, {}, fields)
                ->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }

    // A fixed wall from min to max (game units) that rays hit.
    void AddWall(const vector3df& min, const vector3df& max)
    {
        const float box[6] = {min.X, min.Y, min.Z, max.X, max.Y, max.Z};
        walls.push_back(physics->CreateBoxSystem(box, true));
    }
    // A cube of half 0.25 m at the point (game units): a dynamic one of 1 kg
    // on layer 2, or with an owner a fixed one on layer 7 whose body belongs
    // to the owner (explosions tell it).
    PhysicsBody* AddCrate(const vector3df& at, GameObject* owner = nullptr)
    {
        PhysicsUserData* data = nullptr;
        if (owner) {
            physicsObjects.push_back(std::make_unique<PhysicsObject>(-1, owner, physics.get(), -1));
            userData.push_back(std::make_unique<PhysicsUserData>(
                PhysicsUserData{PhysicsUserData::kGameObject, physicsObjects.back().get()}));
            data = userData.back().get();
        }
        const float position[3] = {at.X * 0.01f, at.Y * 0.01f, at.Z * 0.01f};
        bodies.push_back(BuildBoxSystem("Crate", position, 0.25f, owner ? 0.0f : 1.0f, owner ? 7 : 2, data));
        physics->AddToWorld(bodies.back().get());
        return bodies.back()->GetBody(0);
    }

    // Into the level, as a created object joins it.
    template <typename T>
    T* Join(std::unique_ptr<T> object)
    {
        T* joined = AddToLevel(world, std::move(object));
        world.OnObjectAdded(joined);
        return joined;
    }

    // What flashes and concussions did, seen on the characters: each
    // character with a running flash ("<name> blinded <ms>", " strong" or
    // " weak" after a player's by the in-game state's flash length) or stun
    // ("<name> dazed <ms>"), in the character list's order; the timers and
    // the flash length are cleared for the next step.
    std::vector<std::string> Dazed()
    {
        std::vector<std::string> dazed;
        std::int32_t count = 0;
        GameObject** characters = world.GetCharacters(&count);
        for (std::int32_t i = 0; i < count; ++i) {
            auto* c = dynamic_cast<Character*>(characters[i]);
            if (!c)
                continue;
            if (c->flashTime > 0) {
                std::string line = std::string(c->GetName()) + " blinded " + std::to_string(c->flashTime);
                if (c->IsPlayer())
                    line += gameplay.m_flashDuration == 5 ? " strong" : " weak";
                dazed.push_back(line);
            }
            if (c->stunTime > 0)
                dazed.push_back(std::string(c->GetName()) + " dazed " + std::to_string(c->stunTime));
            c->flashTime = 0;
            c->stunTime = 0;
        }
        gameplay.m_flashDuration = 0;
        return dazed;
    }

    // The character looks through its weapon's sight: the weapon gets an aim
    // camera and the arms a weapon camera of their own (both kept by the
    // level), and the scene's view is the sight's.
    void AimThroughSight(Character* character, Weapon* weapon)
    {
        weapon->m_world = &world;
        cameras.emplace_back(new zanith::scene::CCameraSceneNode(-1, {}, {0, 0, 1}, false));
        weapon->m_aimCamera = cameras.back().get();
        cameras.emplace_back(new zanith::scene::CCameraSceneNode(-1, {}, {0, 0, 1}, false));
        character->fpArms->weaponCamera = cameras.back();
        rooms.scene.SetActiveCamera(CustomSceneManager::CameraPtr(weapon->m_aimCamera));
    }
    // Whether the scene's view went back from the sight to the arms' own
    // weapon camera (a weapon reset's effect).
    bool BackFromSight(const Character* character) const
    {
        return character->fpArms && character->fpArms->weaponCamera &&
               rooms.scene.GetDestinationCamera() == character->fpArms->weaponCamera;
    }

    // The HUD answers the player's shots: its screen is the viewport, a
    // 50 x 50 reticle targeter centred on it, and the player it aims for.
    void AimHud(Character* player)
    {
        app.SetScreenSize(static_cast<std::int32_t>(2.0f * kScreenCentreX),
                          static_cast<std::int32_t>(2.0f * kScreenCentreY));
        targetter = std::make_unique<TestControl>(0, nullptr, nullptr, nullptr);
        const Hud::Vector2 k = hud.GetDesignToScreen();
        const Hud::Vector2 viewport = hud.GetViewportSize();
        targetter->m_position = HUDControl::Vector(viewport.X * 0.5f / k.X - 25.0f, viewport.Y * 0.5f / k.Y - 25.0f);
        targetter->m_size = HUDControl::Vector(50.0f, 50.0f);
        hud.m_ctlReticleTargetter = targetter.get();
        hud.SetPlayer(player);
    }
    // An enemy (faction 2 unless the fields say otherwise) at the point
    // whose screen zones the test sets: the HUD's target double.
    TargetDouble* AddZoneTarget(const std::string& name, const vector3df& at, CharacterFields fields = {})
    {
        if (fields.words[Structs::Character::kFaction] == 0)
            fields.words[Structs::Character::kFaction] = 2;
        TargetDouble* target = Join(ConstructCharacter<TargetDouble>(name, fields, 0, GameObject::kTypeCharacter,
                                                                     nullptr, &world));
        PrepareCharacter(target);
        target->m_position = at;
        return target;
    }
    // The HUD sees the object on screen in an 80 x 80 rectangle around the
    // reticle's centre: the player's shots may hit it.
    void SeeUnderReticle(GameObject* object)
    {
        Hud::ScreenTarget record;
        record.object = object;
        record.left = kScreenCentreX - 40.0f;
        record.top = kScreenCentreY - 40.0f;
        record.right = kScreenCentreX + 40.0f;
        record.bottom = kScreenCentreY + 40.0f;
        hud.AddScreenTarget(record);
    }
    // The same, with the target's zone (0 head, 1 body, 2 legs) on the
    // reticle's centre.
    void SeeUnderReticle(TargetDouble* target, std::int32_t zone)
    {
        const Character::ScreenRect onCentre = TargetDouble::Box(kScreenCentreX - 10.0f, kScreenCentreY - 10.0f,
                                                                 kScreenCentreX + 10.0f, kScreenCentreY + 10.0f);
        (zone == 0 ? target->preciseRect : zone == 1 ? target->bodyBox : target->legsBox) = onCentre;
        SeeUnderReticle(static_cast<GameObject*>(target));
    }

    // A multiplayer match: the transport and the synchroniser, on the server
    // or on a client.
    void Network(bool server)
    {
        transport.m_isServer = server;
        app.m_transport = &transport;
        gametest::SetSyncRole(server);
        gameplay.m_synchronizer = &synchronizer;
    }
    // A running match on the server where the characters hold the player
    // slots, so that the hits on them count.
    void Play(const std::vector<Character*>& players)
    {
        Network(true);
        synchronizer.m_matchState.state = MatchState::kPlaying;
        std::int32_t slot = 0;
        for (Character* c : players)
            if (slot < WorldSynchronizer::kPlayerSlots)
                synchronizer.m_playerSlots[slot++].player = c;
    }
    // Single player again.
    void Offline()
    {
        app.m_transport = nullptr;
        gameplay.m_synchronizer = nullptr;
        for (WorldSynchronizer::PlayerSlot& slot : synchronizer.m_playerSlots)
            slot.player = nullptr;
    }

    StandinScope standins;
    // The multiplayer manager with the default tables (after the scope,
    // which clears the manager, and before the characters, whose perk sets
    // it sizes).
    ProgressionTables tables;
    TestApplication app;
    // The network watch never fires: no test here is about the network.
    gametest::UdpTransport transport;
    WorldSynchronizer synchronizer;
    MultiplayerStatsManager stats;
    ShellServicesInstalled services;
    GameSettings settings;
    std::unique_ptr<TestControl> targetter;
    Hud hud;
    Gameplay gameplay;
    LevelRooms rooms;
    std::unique_ptr<PhysicsManager> physics;
    std::vector<boost::intrusive_ptr<PhysicsSystem>> walls;
    std::vector<boost::intrusive_ptr<PhysicsSystem>> bodies;
    std::vector<std::unique_ptr<PhysicsObject>> physicsObjects;
    std::vector<std::unique_ptr<PhysicsUserData>> userData;
    std::vector<std::unique_ptr<FPArms>> arms;
    std::vector<zanith::scene::ISceneNode::Ptr> heads;
    std::vector<CustomSceneManager::CameraPtr> cameras;
    World world;
};

} // namespace gametest
