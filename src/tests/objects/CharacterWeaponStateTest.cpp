/*
 * Checks which animations a character's weapon state finds for each carried weapon: an aim and a
 * hold animation from the character's own set, and a firing animation from the weapon's model. The
 * fixture mounts the animation folders and gives the character's model the set "aims". Each test
 * then adds weapons, hands them to the character and calls Bind, which resolves the state against
 * that owner. Whatever a test varies is set before its Bind call, and the picks that follow return
 * model indices, or -1 for no animation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "objects/CharacterWeaponState.h"
#include "objects/GameObject.h"
#include "random/GameRandom.h"
#include "records/RecordReader.h"
#include "records/StructsCharacterWeaponState.h"
#include "characters/FPArms.h"
#include "shell/Gameplay.h"
#include "level/SceneObject.h"
#include "records/AssignOwnedString.h"
#include "records/Weapon.h"
#include "weapons/Weapon.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCampaign.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitStates.h"
#include "support/LogFilterScope.h"
#include "world/World.h"

namespace {

// The character's set: an animation's index is its position plus 3.
const std::vector<std::string> kAimSet = {
    "aim_rifle_bsdb",      "aim_rifle_long_bsdb", "aim_rifle_grip_bsdb", "aim_rifle_grip_long_bsdb",
    "aim_pistol_bsdb",     "aim_pistol_grip_bsdb", "aim_ak47_bsdb",       "aim_mg_bsdb",
    "hold_rifle_bsdb",
};

class CharacterWeapons : public ::testing::Test
{
protected:
    // First, so that the sets outlive the models.
    gametest::AnimationFolders folders;
    CharacterWeapons()
    {
        // The last two prefixes are the lower-case forms of the automaton names "Rifle_" and
        // "Pistol_" that the tests give their weapons.
        folders.Add("aims", kAimSet);
        folders.Add("rifle_", {"rifle_fire_bsdb", "rifle_fire_alt_bsdb"});
        folders.Add("pistol_", {"pistol_fire_bsdb"});
        folders.Mount();
        model.SetAnimationSet("aims");
        GameRandom::Seed(1);
        character = gametest::MakeCharacter("Soldier", 2, 0, GameObject::kTypeCharacter, nullptr, &world);
        character->m_sceneObject = &model;
    }
    // The fixture owns the models and the objects only borrow them. weaponModels is declared after
    // weapons and so destroyed first, which would leave each weapon with a dangling pointer during
    // its own destruction.
    ~CharacterWeapons() override
    {
        character->m_sceneObject = nullptr;
        for (auto& weapon : weapons)
            weapon->m_sceneObject = nullptr;
    }

    // A weapon of the record name, category and animation index; its
    // model's set is the lower-case automaton name.
    Weapon* AddWeapon(const std::string& name, const std::string& category, std::int32_t index,
                      const std::string& automatonName = "", bool oneHanded = false)
    {
        gametest::BasicFields basic;
        basic.name = name;
        basic.automatonName = automatonName;
        std::unique_ptr<Structs::GameObjectBasic> record =
            gametest::ReadObjectRecord(gametest::BuildKindRecord(GameObject::kTypeWeapon, basic));
        // The downcast holds because the record was built for kTypeWeapon. The fields are edited
        // before the Weapon is constructed, so its constructor already sees the final values.
        auto* weaponRecord = static_cast<Structs::Weapon*>(record.get());
        weaponRecord->oneHanded = oneHanded ? 1 : 0;
        // A class without a label of its own: the suffix is the category.
        weaponRecord->weaponClass = 0;
        // The weapon id is the weapon's animation index.
        weaponRecord->weaponId = index;
        AssignOwnedString(weaponRecord->nameSuffix, category.c_str());
        weapons.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, record.release(), character.get(), &world));
        Weapon* weapon = weapons.back().get();
        // Each model is a separate allocation, so the pointer stored in the weapon stays valid
        // when the vector grows.
        weaponModels.push_back(std::make_unique<SceneObject>());
        weapon->m_sceneObject = weaponModels.back().get();
        return weapon;
    }

    // Reads a freshly built record into the fixture, since the state receives it as a raw pointer
    // and the record has to outlive this call. A second Bind frees the previous record, so an
    // earlier state must not be used after it. The read is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<CharacterWeaponState> Bind(GameObject* owner)
    {
        gametest::ObjectStateFields fields;
        fields.animation = "aim_*";
        fields.secondaryAnimation = "hold_*";
        fields.names = {"fire"};
        const gametest::Bytes bytes = gametest::BuildStateRecord(gametest::ObjectState(26, fields));
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        record = std::make_unique<Structs::CharacterWeaponState>();
        EXPECT_TRUE(record->Read(in));
        auto state = std::make_unique<CharacterWeaponState>(nullptr, record.get(), owner);
        state->BindToModel(owner);
        return state;
    }

    World world;
    SceneObject model;
    std::unique_ptr<Character> character;
    std::vector<std::unique_ptr<Weapon>> weapons;
    std::vector<std::unique_ptr<SceneObject>> weaponModels;
    std::unique_ptr<Structs::CharacterWeaponState> record;
};

// For "rifle" the aim set offers positions 0 to 3, indices 3 to 6. The plain pick is 3 rather than
// the long one at 4, and the grip pick is 5 rather than 6.
TEST_F(CharacterWeapons, TheShortestMatchOfEachWeaponSitsAtItsIndexAndItsGripThirtyTwoOn)
{
    Weapon* rifle = AddWeapon("Rifle01", "rifle", 4, "Rifle_");
    Weapon* ak = AddWeapon("Ak47", "ak47", 7);
    Weapon* pistol = AddWeapon("Pistol01", "pistol", 1, "Pistol_");
    gametest::GiveWeapons(character, {rifle, ak, pistol});
    auto state = Bind(character.get());

    ASSERT_EQ(state->m_mainList.GetCount(), CharacterWeaponState::kWeaponLists);
    EXPECT_EQ(state->PickForWeapon(rifle, false), 3);
    EXPECT_EQ(state->PickForWeapon(rifle, true), 5);
    EXPECT_EQ(state->m_mainList.GetAt(4 + CharacterWeaponState::kGripOffset), 5);
    EXPECT_EQ(state->PickForWeapon(pistol, true), 8);
    // No grip animation: the plain one.
    EXPECT_EQ(state->PickForWeapon(ak, true), 9);
    // No carried weapon has index 0, so that entry stays empty.
    EXPECT_EQ(state->m_mainList.GetAt(0), -1);
    EXPECT_EQ(state->PickSecondaryForWeapon(rifle), 11);
    // The set has a hold animation for the rifle only.
    EXPECT_EQ(state->PickSecondaryForWeapon(ak), -1);

    // Each weapon's own animation for the state, from its own model.
    EXPECT_TRUE(state->HasWeaponAnimation());
    EXPECT_EQ(state->PickWeaponAnimation(rifle), 3);
    // "fire" has no wildcard, so rifle_fire_alt_bsdb does not join the list.
    EXPECT_EQ(state->m_weaponLists[4].GetCount(), 1);
    EXPECT_EQ(state->PickWeaponAnimation(ak), -1);
}

// The pistol is both one-handed and last in the list, and its model does have a firing animation
// at index 3. Each later block lifts the restriction by one condition alone: the world's flag, the
// level in play, or the owner being a player.
TEST_F(CharacterWeapons, AComputersLastOneHandedWeaponHasNoListOfItsOwnInSinglePlayer)
{
    Weapon* rifle = AddWeapon("Rifle01", "rifle", 4, "Rifle_");
    Weapon* pistol = AddWeapon("Pistol01", "pistol", 1, "Pistol_", true);
    gametest::GiveWeapons(character, {rifle, pistol});
    EXPECT_EQ(Bind(character.get())->PickWeaponAnimation(pistol), -1);

    world.m_isMultiplayer = true;
    EXPECT_EQ(Bind(character.get())->PickWeaponAnimation(pistol), 3);
    // Cleared so that the next check depends on the level descriptor alone.
    world.m_isMultiplayer = false;
    {
        // A multiplayer level in play counts as a multiplayer game too.
        Gameplay gameplay;
        const auto record = gametest::MakeWorldDescriptor({{96, 1}});
        gameplay.m_levelDescriptor = record.get();
        Gameplay::s_instance = &gameplay;
        EXPECT_EQ(Bind(character.get())->PickWeaponAnimation(pistol), 3);
        // The descriptor is declared after gameplay and so destroyed before it; the pointer must
        // not outlive it.
        gameplay.m_levelDescriptor = nullptr;
    }
    character->characterFlags |= Character::kCharacterPlayer;
    EXPECT_EQ(Bind(character.get())->PickWeaponAnimation(pistol), 3);
}

TEST_F(CharacterWeapons, PlayersMatchByRecordNameAndTheMountedWeaponComesLast)
{
    // A player with arms matches "ak47_" without its trailing '_'; the
    // mounted gun by its record name, not its category.
    character->characterFlags |= Character::kCharacterPlayer;
    std::unique_ptr<Structs::GameObjectBasic> armsRecord =
        gametest::ReadObjectRecord(gametest::BuildKindRecord(GameObject::kTypeFPArms));
    FPArms arms(armsRecord.release(), character.get(), &world);
    character->fpArms = &arms;
    // The category "rifle" would give index 3, so the 9 expected below shows that the record name
    // was matched.
    Weapon* ak = AddWeapon("ak47_", "rifle", 2);
    Weapon* gun = AddWeapon("mg", "turret", 5, "Rifle_");
    gametest::GiveWeapons(character, {ak});
    // The mounted gun is not among the weapons given above; the state reaches it through this
    // pointer.
    character->turretWeapon = gun;
    auto state = Bind(character.get());
    EXPECT_EQ(state->PickForWeapon(ak, false), 9);
    EXPECT_EQ(state->PickForWeapon(gun, false), 10);
    EXPECT_EQ(state->PickWeaponAnimation(gun), 3);
    // arms is local and is destroyed before the fixture's character, which must not keep pointing
    // to it.
    character->fpArms = nullptr;
}

TEST_F(CharacterWeapons, WeaponIndicesOutsideTheTableGetNoList)
{
    gametest::LogFilterScope filters(false, 2);
    AKLogger::SetCategoryEnabled(AKLP_ANIMATION, true);
    // Category and automaton name both match existing animations, so only the index can be the
    // reason for finding none.
    Weapon* odd = AddWeapon("Odd", "rifle", 40, "Rifle_");
    Weapon* negative = AddWeapon("Negative", "rifle", -1, "Rifle_");
    gametest::GiveWeapons(character, {odd, negative});
    // Capturing starts just before Bind, so the text holds the warnings of binding alone, one for
    // each weapon in the order given.
    gametest::ConsoleCapture console;
    auto state = Bind(character.get());
    EXPECT_EQ(console.Take(), "WARNING: weapon Odd has animation index 40, outside 0 to 31: no animations\n"
                              "WARNING: weapon Negative has animation index -1, outside 0 to 31: no animations\n");
    // The picks must turn these indices down as well, instead of using them to reach into the
    // table.
    for (Weapon* weapon : {odd, negative}) {
        EXPECT_EQ(state->PickForWeapon(weapon, true), -1);
        EXPECT_EQ(state->PickSecondaryForWeapon(weapon), -1);
        EXPECT_EQ(state->PickWeaponAnimation(weapon), -1);
    }
    EXPECT_EQ(state->PickForWeapon(nullptr, false), -1);
}

} // namespace
