// The 3D armory's carousel and attachment natives over the main menu's real
// viewer: a small armoury of three primaries (one the multiplayer tables do
// not know), a pistol, two grenades (and one unknown), four attachments on
// two attach zones, an online player at rank 6 with a loadout, and a string
// table whose texts name their ids. Also the viewer natives' guards against
// numbers that are no numbers, and the zone marks while the camera sits on a
// close-up.

#include "contentkit/FramedRecords.h"
#include "contentkit/GameTableWriter.h"
#include "contentkit/LanguageWriter.h"
#include "contentkit/ObjectRecordWriter.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "menus/Armory3DNatives.h"
#include "menus/ArmoryAttachmentNatives.h"
#include "menus/ArmoryStats.h"
#include "menus/ArmoryWeaponNatives.h"
#include "objects/GameObjectManager.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/WallClock.h"
#include "menus/Armory3D.h"
#include "progression/ArmoryPreset.h"
#include "progression/AttachmentsMP.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "resources/StringTable.h"
#include "support/ArmouryViewerModels.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/CurrentOnlineProfile.h"
#include "support/LanguagePacks.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "support/NativeCallRecord.h"
#include "support/ProgressionTables.h"
#include "support/SceneObjectModels.h"
#include "support/ScriptJson.h"
#include "support/StoreFixtures.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "webmoor/Json.h"
#include "zanith/scene/ICameraSceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace armory_carousel_test {

using gametest::ModelNode;
using vantle::ASValue;

// Models.
constexpr std::int32_t kRoomModel = 9100;
constexpr std::int32_t kRifleModel = 9101;
constexpr std::int32_t kPistolModel = 9102;
constexpr std::int32_t kGrenadeModel = 9103;
constexpr std::int32_t kScopeModel = 9104;
constexpr std::int32_t kLanguageFile = 9105;
// Metatypes of the viewer's weapons, attachments and grenades (a metatype is
// its record's place in the metatypes file).
constexpr std::int32_t kRifle = 0;
constexpr std::int32_t kCarbine = 1;
constexpr std::int32_t kPistol = 2;
constexpr std::int32_t kStray = 3;
constexpr std::int32_t kMany = 11;
constexpr std::int32_t kIronSight = 4;
constexpr std::int32_t kScope = 5;
constexpr std::int32_t kGrip = 6;
constexpr std::int32_t kMag = 7;
constexpr std::int32_t kFrag = 8;
constexpr std::int32_t kFlash = 9;
constexpr std::int32_t kStrayGrenade = 10;
// Multiplayer ids: the stray weapon (2) and grenade (7) have no table row;
// the stray weapon's id comes before the rifle's.
constexpr std::int32_t kStrayId = 2;
constexpr std::int32_t kRifleId = 3;
constexpr std::int32_t kPistolId = 4;
constexpr std::int32_t kCarbineId = 6;
constexpr std::int32_t kManyId = 9;
constexpr std::int32_t kFlashId = 1;
constexpr std::int32_t kFragId = 3;
constexpr std::int32_t kStrayGrenadeId = 7;
// Weapon types (classes).
constexpr std::int32_t kRifles = 2;
constexpr std::int32_t kPistols = 1;
constexpr std::int32_t kUnnamedType = 9;

// A text id's text: "t<id>".
std::string T(std::int32_t id) { return "t" + std::to_string(id); }

contentkit::Bytes Language()
{
    std::vector<std::pair<std::int32_t, std::string>> items;
    for (std::int32_t id = 0; id < 400; ++id)
        items.push_back({id, T(id)});
    std::vector<std::pair<std::int32_t, std::string>> armory;
    for (std::int32_t entry : {0x411, 0x412, 0x413, 0x415, 0x416, 0x417, 0x54a, 0x54b, 0x54c})
        armory.push_back({entry, T(0x20000 | entry)});
    return contentkit::BuildLanguageFile({gametest::SparseLanguagePack("items", 400, items),
                                          gametest::SparseLanguagePack("one", 1, {}),
                                          gametest::SparseLanguagePack("armory", 0x560, armory)});
}

contentkit::AttachmentSource Attachment(std::int32_t metatype, std::int32_t item, std::int32_t text)
{
    contentkit::AttachmentSource a;
    a.metatype = metatype;
    a.storeItemId = item;
    a.unlockRank = 1;
    a.name = text;
    a.description = text + 1;
    a.subtitle = text + 2;
    a.imageIndex = metatype + 10;
    a.profileTitle = "attachment" + std::to_string(metatype);
    return a;
}

// stats: damage, rate of fire, range, accuracy, handling, portability,
// stealth, fire-rate text.
contentkit::WeaponSource Weapon(std::int32_t id, std::int32_t metatype, bool primary, std::int32_t item,
                                std::int32_t rank, const std::vector<std::int32_t>& stats)
{
    contentkit::WeaponSource w;
    w.weaponId = id;
    w.metatype = metatype;
    w.isPrimary = primary ? 1 : 0;
    w.storeItemId = item;
    w.unlockRank = rank;
    w.name = 100 + id;
    w.category = 200 + id;
    w.description = 300 + id;
    w.profileTitle = "weapon" + std::to_string(id);
    // The row's order: accuracy, damage, fire-rate text, handling,
    // portability, rate of fire, range, stealth.
    const std::int32_t row[8] = {stats[3], stats[0], stats[7], stats[4], stats[5], stats[1], stats[2], stats[6]};
    for (int i = 0; i < 8; ++i)
        w.stats[i] = row[i];
    return w;
}

contentkit::GrenadeSource Grenade(std::int32_t id, std::int32_t rank, std::int32_t item, std::int32_t text)
{
    contentkit::GrenadeSource g;
    g.grenadeId = id;
    g.unlockRank = rank;
    g.storeItemId = item;
    g.name = text;
    g.description = text + 1;
    g.category = text + 2;
    g.profileTitle = "grenade" + std::to_string(id);
    return g;
}

// A script value as JSON text, keys sorted; the store's price block of an
// object (checked for its item first) is left out.
std::string Json(const ASValue& value) { return gametest::CompactJson(gametest::ScriptJson(value)); }
std::string Expected(const char* text) { return gametest::CompactJson(webmoor::ParseJson(text)); }

class ArmoryCarousel : public ::testing::Test
{
protected:
    ArmoryCarousel()
    {
        WallClock::Pin(LocalStoreMP::ParseDate("2030-06-01 00:00:00"));
        ModelNode mark("scope_nodeArmory");
        mark.position[1] = 2.0f;
        gametest::TreeFactory& factory = models.factory;
        ModelNode master("position_master",
                         {ModelNode("scope_node", {ModelNode("scope_builtin")}), mark,
                          gametest::CameraNode(factory, "scope_nodeZoom", {0, 5, -10}, 0.5f), ModelNode("grip_node")});
        models.Add(kRoomModel, "armory3d_bsdb",
                   gametest::ModelFile({gametest::CameraNode(factory, "room_view", {0, 0, -100}, 1.0f),
                                        ModelNode("dummy_left"), ModelNode("dummy_center"),
                                        gametest::CameraNode(factory, "base_camera", {0, 20, -80}, 0.9f),
                                        gametest::CameraNode(factory, "free_camera", {0, 0, 0}, 0.8f)}));
        models.Add(kRifleModel, "rifle_bsdb", gametest::ModelFile({ModelNode("rifle", {master})}, true));
        models.Add(kPistolModel, "pistol_bsdb", gametest::ModelFile({ModelNode("pistol")}, true));
        models.Add(kGrenadeModel, "grenade_bsdb", gametest::ModelFile({ModelNode("frag")}, true));
        models.Add(kScopeModel, "scope_bsdb", gametest::ModelFile({ModelNode("scope_body")}));
        models.resources.SetNamed(kLanguageFile, "text_en_lang", Language());

        const std::vector<std::int32_t> all = {kIronSight, kScope, kGrip, kMag};
        models.resources.Set(
            GameObjectManager::kMetatypesResource,
            contentkit::BuildFramedRecords(
                {gametest::ViewerWeaponRecord(kRifle, kRifleId, kRifles, kRifleModel, all, {}, 30),
                 gametest::ViewerWeaponRecord(kCarbine, kCarbineId, kRifles, kRifleModel, {kGrip}, {}, 20),
                 gametest::ViewerWeaponRecord(kPistol, kPistolId, kPistols, kPistolModel, {}, {}, 12),
                 gametest::ViewerWeaponRecord(kStray, kStrayId, kRifles, kPistolModel, {}, {}),
                 gametest::ViewerAttachmentRecord(kIronSight, 0, "scope_node", -1),
                 gametest::ViewerAttachmentRecord(kScope, 0, "scope_node", kScopeModel),
                 gametest::ViewerAttachmentRecord(kGrip, 1, "grip_node", -1),
                 gametest::ViewerAttachmentRecord(kMag, 2, "mag_node", -1),
                 gametest::ViewerGrenadeRecord(kFrag, kFragId, kGrenadeModel),
                 gametest::ViewerGrenadeRecord(kFlash, kFlashId, kGrenadeModel),
                 gametest::ViewerGrenadeRecord(kStrayGrenade, kStrayGrenadeId, kGrenadeModel),
                 // A weapon taking one sight 17 times over: 17 attachments
                 // of zone 0.
                 gametest::ViewerWeaponRecord(kMany, kManyId, kUnnamedType, kPistolModel,
                                              std::vector<std::int32_t>(17, kIronSight), {})}));
        models.resources.Set(Armory3D::kViewerResource,
                             contentkit::BuildArmoryRecord({kFrag, kFlash, kStrayGrenade},
                                                           {kRifle, kCarbine, kPistol, kStray, kMany}));
        // The iron sight changes nothing and has no effect text; the scope
        // costs damage and stealth for accuracy; the grip adds range.
        contentkit::AttachmentSource iron = Attachment(kIronSight, 800, 150);
        contentkit::AttachmentSource scope = Attachment(kScope, 801, 160);
        scope.damage = -1;
        scope.accuracy = 3;
        scope.stealth = -2;
        scope.effectText = 60;
        contentkit::AttachmentSource grip = Attachment(kGrip, 802, 170);
        grip.range = 2;
        grip.effectText = 61;
        contentkit::AttachmentSource mag = Attachment(kMag, 803, 180);
        mag.handling = 1;
        const std::vector<contentkit::AttachmentSource> attachments = {iron, scope, grip, mag};
        models.resources.Set(AttachmentsMP::kResource, contentkit::BuildAttachmentRecords(attachments));
        models.Mount();
        EXPECT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));

        tables.SetAttachments(attachments);
        // The rifle's damage is above the scale; the carbine is above the
        // player's rank and for sale.
        tables.SetWeapons({Weapon(kRifleId, kRifle, true, 700, 1, {12, 5, 7, 4, 6, 5, 3, 70}),
                           Weapon(kCarbineId, kCarbine, true, 701, 8, {5, 5, 9, 5, 5, 5, 4, 71}),
                           Weapon(kPistolId, kPistol, false, 704, 1, {5, 5, 5, 5, 5, 5, 8, 72}),
                           Weapon(kManyId, kMany, false, 709, 1, {5, 5, 5, 5, 5, 5, 5, 73})});
        // By unlock rank: the frag is table index 0, the flash index 1.
        tables.SetGrenades({Grenade(kFragId, 1, 900, 120), Grenade(kFlashId, 9, 901, 130)});
        std::vector<Structs::MPRank> ranks;
        for (std::int32_t rank = 0; rank < 30; ++rank)
            ranks.push_back({0, 100 * rank});
        tables.SetRanks(ranks, {});
        gametest::SetStorePrices({{700, 0}, {701, 500}, {704, 0}, {709, 0}, {800, 0}, {801, 50}, {802, 80},
                                  {803, 20}, {900, 0}, {901, 100}});

        // Online at rank 6, owning the grip. The loadout: the rifle with the
        // scope (table index 1) and the grip (2), the pistol, the flash.
        Application::s_instance->m_onlineServices.online = true;
        PlayerProfileOnline& profile = current.profile;
        tables.SetLoadouts(*profile.GetMultiplayerGameSettings(), 2);
        profile.AddXp(500 - profile.GetCurrentXP());
        profile.SetItemBought(802);
        ArmoryPreset& loadout = Loadout();
        loadout.SetPrimaryWeapon(kRifleId);
        loadout.SetPrimaryAttachment(0, 1);
        loadout.SetPrimaryAttachment(1, 2);
        loadout.SetSecondaryWeapon(kPistolId);
        loadout.SetGrenade(1);

        CustomSceneManager::s_instance = scene.get();
        menu = std::make_unique<FlashMenu>(nullptr, nullptr);
        caller.Call(NativeCreateArmory3DScene);
    }
    ~ArmoryCarousel() override
    {
        menu.reset();
        CustomSceneManager::s_instance = m_previousScene;
        GameObjectManager::CloseMetatypesFile(true);
        gametest::ClearStore();
        Application::s_instance->m_onlineServices.online = false;
        WallClock::Unpin();
    }

    ArmoryPreset& Loadout() { return *current.profile.GetMultiplayerGameSettings()->GetPreset(-1); }
    Armory3D& Viewer() { return *menu->m_armory; }
    void Show(const char* slot, std::int32_t id)
    {
        caller.Call(NativeSetArmory3DWeapon, {ASValue(slot), ASValue(id)});
    }
    ASValue NewArray()
    {
        ASValue value;
        value.setObject(new vantle::ASArray(caller.GetPlayer()));
        return value;
    }
    static std::int32_t Size(const ASValue& array) { return static_cast<vantle::ASArray*>(array.toObject())->size(); }
    static ASValue At(const ASValue& array, std::int32_t i)
    {
        ASValue element;
        static_cast<vantle::ASArray*>(array.toObject())->getAt(i, &element);
        return element;
    }
    static ASValue MemberOf(const ASValue& object, const char* name)
    {
        ASValue member;
        object.toObject()->getMember(vantle::String(name), &member);
        return member;
    }
    // The object as JSON without the store's price block, which must name
    // the item's store id.
    static std::string Shown(const ASValue& object, std::int32_t storeId)
    {
        webmoor::Json::Value json = gametest::ScriptJson(object);
        std::int32_t named = -1;
        webmoor::ReadJsonValue(webmoor::GetJsonMember(json, "storeID"), named);
        EXPECT_EQ(named, storeId);
        for (const char* price : {"storeID", "cost", "saleCost", "percentSale", "promoRemainingTime", "isOnSale",
                                  "hasFunds", "missingFunds"})
            json.removeMember(price);
        return gametest::CompactJson(json);
    }
    // (slot name, items): the answer and the items.
    struct Listed
    {
        ASValue result;
        ASValue items;
    };
    Listed PerSlot(const char* slot)
    {
        Listed out{ASValue(), NewArray()};
        out.result = caller.Call(NativeGetWeaponsPerSlot, {ASValue(slot), out.items});
        return out;
    }
    Listed Attachments()
    {
        Listed out{ASValue(), NewArray()};
        out.result = caller.Call(NativeArmory3DGetListAttachments, {out.items});
        return out;
    }
    Listed ZoneAttachments(std::int32_t zone)
    {
        Listed out{ASValue(), NewArray()};
        out.result = caller.Call(NativeArmory3DGetListAttachmentsForZone, {ASValue(zone), out.items});
        return out;
    }
    static std::string Logged(const std::function<void()>& action)
    {
        return gametest::LoggedLines(AKLP_MENU, 0, action);
    }

    gametest::LogFilterScope filters{false, 0};
    gametest::ModelScope models;
    gametest::ProgressionTables tables;
    gametest::CurrentOnlineProfile current{"armory"};
    GameSettings settings;
    StringTable strings;
    CustomSceneManager* m_previousScene = CustomSceneManager::s_instance;
    boost::intrusive_ptr<gametest::ProjectingSceneManager> scene{new gametest::ProjectingSceneManager()};
    std::unique_ptr<FlashMenu> menu;
    gametest::NativeCaller caller;
};

// A slot name must be exact; any other answers 0 and writes nothing. Without
// the main menu nothing is answered.
TEST_F(ArmoryCarousel, AnUnknownSlotNameAnswersZeroAndWritesNothing)
{
    for (const ASValue& name : {ASValue("Grenade"), ASValue("Primary"), ASValue("primary "), ASValue(""), ASValue(0),
                                ASValue()}) {
        const ASValue items = NewArray();
        const ASValue result = caller.Call(NativeGetWeaponsPerSlot, {name, items});
        EXPECT_EQ(Json(result), "0") << Json(name);
        EXPECT_EQ(Size(items), 0) << Json(name);
    }
    menu.reset();
    EXPECT_TRUE(PerSlot("primary").result.isUndefined());
}

// The primary slot lists the rifle and the carbine (the stray weapon, which
// the tables do not know, is left out); the rifle's stats are clamped and
// moved by its two mounted attachments, whose effect texts follow the
// bars' changes; the carbine is above the player's rank and not bought.
TEST_F(ArmoryCarousel, WeaponObjectsCarryTheirBarsEffectsAndStates)
{
    const Listed primary = PerSlot("primary");
    ASSERT_EQ(Size(primary.items), 2);
    EXPECT_EQ(Json(primary.result), "0") << "the rifle, first in the array though second in the slot";
    EXPECT_EQ(Shown(At(primary.items, 0), 700),
              Expected(R"({"id": 3, "type": 2, "typeName": "t132114", "name": "t103", "isBought": true,
                 "isLocked": false, "desc": "t303", "category": "t203", "img": "weapon_3_tga",
                 "stats": {"dmg": 10, "rof": 5, "range": 9, "accuracy": 7, "handling": 6, "portability": 5,
                           "clipSize": 30},
                 "stealth": "t132426", "FireRate": "t70", "equipped": true,
                 "effects": [{"num": -2, "str": "damage"}, {"num": 2, "str": "range"}, {"num": 3, "str": "accuracy"},
                             {"num": 0, "str": "t60"}, {"num": 0, "str": "t61"}]})"));
    EXPECT_EQ(Shown(At(primary.items, 1), 701),
              Expected(R"({"id": 6, "type": 2, "typeName": "t132114", "name": "t106", "isBought": false,
                 "isLocked": true, "desc": "t306", "category": "t206", "img": "weapon_6_tga",
                 "stats": {"dmg": 5, "rof": 5, "range": 9, "accuracy": 5, "handling": 5, "portability": 5,
                           "clipSize": 20},
                 "stealth": "t132427", "FireRate": "t71", "equipped": false, "effects": []})"));

    const Listed secondary = PerSlot("secondary");
    ASSERT_EQ(Size(secondary.items), 2);
    EXPECT_EQ(Json(MemberOf(At(secondary.items, 0), "typeName")), "\"t132118\"");
    EXPECT_EQ(Json(MemberOf(At(secondary.items, 1), "typeName")), "\"unknow\"") << "a type without a name";
    EXPECT_EQ(Json(MemberOf(At(secondary.items, 0), "stealth")), "\"t132428\"");
    EXPECT_EQ(Json(MemberOf(At(secondary.items, 0), "effects")), "[]");
    EXPECT_EQ(Json(MemberOf(At(secondary.items, 0), "equipped")), "true");

    // A grip mounted on the carbine, whose range is 9: 10, one step up.
    Show("primary", kCarbineId);
    caller.Call(NativeArmory3DAddAttachment, {ASValue(kGrip)});
    const ASValue carbine = At(PerSlot("primary").items, 1);
    EXPECT_EQ(Json(MemberOf(MemberOf(carbine, "stats"), "range")), "10");
    EXPECT_EQ(Json(MemberOf(carbine, "effects")),
              Expected(R"([{"num": 1, "str": "range"}, {"num": 0, "str": "t61"}])"));
}

// The primary slot marks the loadout's primary and also its secondary; the
// last marked one is answered. The secondary slot marks only the secondary,
// and with none marked answers 0.
TEST_F(ArmoryCarousel, EquippedMarksFollowTheLoadoutAndTheLastOneIsAnswered)
{
    Loadout().SetSecondaryWeapon(kCarbineId);
    const Listed primary = PerSlot("primary");
    EXPECT_EQ(Json(MemberOf(At(primary.items, 0), "equipped")), "true");
    EXPECT_EQ(Json(MemberOf(At(primary.items, 1), "equipped")), "true");
    EXPECT_EQ(Json(primary.result), "1");
    const Listed secondary = PerSlot("secondary");
    EXPECT_EQ(Json(MemberOf(At(secondary.items, 0), "equipped")), "false");
    EXPECT_EQ(Json(secondary.result), "0");

    // An items argument that is no array is left alone; the answer stands.
    const ASValue plain = caller.Object();
    EXPECT_EQ(Json(caller.Call(NativeGetWeaponsPerSlot, {ASValue("primary"), plain})), "1");
    EXPECT_EQ(Json(plain), "{}");
}

// Grenades by ascending id (the unknown one left out), equipped by the
// loadout's grenade table index. (Member names are case-blind to the
// movies: "storeId" is the price block's "storeID", the same store id.)
TEST_F(ArmoryCarousel, GrenadeObjectsFollowTheTablesAndTheLoadoutsIndex)
{
    Listed grenades = PerSlot("grenade");
    ASSERT_EQ(Size(grenades.items), 2);
    EXPECT_EQ(Json(grenades.result), "0");
    EXPECT_EQ(Shown(At(grenades.items, 0), 901),
              Expected(R"({"id": 1, "name": "t130", "isBought": false, "isLocked": true, "desc": "t131",
                 "typeName": "t132", "equipped": true, "img": "grenade_1_tga"})"));
    EXPECT_EQ(Shown(At(grenades.items, 1), 900),
              Expected(R"({"id": 3, "name": "t120", "isBought": true, "isLocked": false, "desc": "t121",
                 "typeName": "t122", "equipped": false, "img": "grenade_3_tga"})"));
    Loadout().SetGrenade(0);
    grenades = PerSlot("grenade");
    EXPECT_EQ(Json(grenades.result), "1");
    EXPECT_EQ(Json(MemberOf(At(grenades.items, 1), "equipped")), "true");
}

TEST_F(ArmoryCarousel, StealthTextsChangeAtFourAndAtEight)
{
    struct Case
    {
        std::int32_t stealth;
        std::int32_t text;
    };
    for (const Case& c : {Case{1, 0x2054a}, Case{3, 0x2054a}, Case{4, 0x2054b}, Case{7, 0x2054b}, Case{8, 0x2054c},
                          Case{10, 0x2054c}})
        EXPECT_EQ(ArmoryStats::GetStealthTextId(c.stealth), c.text) << c.stealth;
}

// The filter: a type's weapons as id, name, id, name ... when the movie
// passes one array twice, the answer twice their number; the type list
// with its localised names.
TEST_F(ArmoryCarousel, TheWeaponTypeFilterInterleavesIdsAndGameDataNames)
{
    const ASValue both = NewArray();
    EXPECT_EQ(Json(caller.Call(NativeGetWeaponsForCategory, {ASValue(kRifles), both, both})), "6");
    EXPECT_EQ(Json(both), R"([2,"Item3",3,"Item0",6,"Item1"])");
    const ASValue ids = NewArray();
    const ASValue names = NewArray();
    EXPECT_EQ(Json(caller.Call(NativeGetWeaponsForCategory, {ASValue(kPistols), ids, names})), "2");
    EXPECT_EQ(Json(ids), "[4]");
    EXPECT_EQ(Json(names), R"([null,"Item2"])");
    EXPECT_EQ(Json(caller.Call(NativeGetWeaponsForCategory, {ASValue(5), NewArray(), NewArray()})), "0");

    const ASValue types = NewArray();
    const ASValue typeNames = NewArray();
    EXPECT_TRUE(caller.Call(NativeListGetWeaponsCategory, {types, typeNames}).isUndefined());
    EXPECT_EQ(Json(types), "[1,2,3,4,6,7]");
    EXPECT_EQ(Json(typeNames), R"(["t132118","t132114","t132115","t132113","t132119","t132117"])");
}

// The shown rifle's attachments, in the viewer's order: each with its
// ownership, whether it is mounted, and the bars the rifle would show with
// it in place of what sits on its attach point.
TEST_F(ArmoryCarousel, AttachmentObjectsPreviewTheWeaponWithThemInPlace)
{
    Show("primary", kRifleId);
    const Listed all = Attachments();
    EXPECT_EQ(Json(all.result), "4");
    ASSERT_EQ(Size(all.items), 4);
    // The iron sight replaces the mounted scope on the scope's node: the
    // rifle's own bars with the grip's range.
    EXPECT_EQ(Shown(At(all.items, 0), 800),
              Expected(R"({"id": 4, "name": "t150", "desc": "t151", "subTitle": "t152", "isBought": true,
                 "isLocked": false, "equipped": false, "img": "attach_14_tga",
                 "stats": {"dmg": 10, "rof": 5, "range": 9, "accuracy": 4, "handling": 6, "portability": 5},
                 "stealth": "t132426", "FireRate": "t70", "effects": []})"));
    // The scope is mounted; not bought, so locked though its rank is 1.
    EXPECT_EQ(Shown(At(all.items, 1), 801),
              Expected(R"({"id": 5, "name": "t160", "desc": "t161", "subTitle": "t162", "isBought": false,
                 "isLocked": true, "equipped": true, "img": "attach_15_tga",
                 "stats": {"dmg": 10, "rof": 5, "range": 9, "accuracy": 7, "handling": 6, "portability": 5},
                 "stealth": "t132426", "FireRate": "t70",
                 "effects": [{"num": -1, "str": "damage"}, {"num": 3, "str": "accuracy"},
                             {"num": 0, "str": "t60"}]})"));
    EXPECT_EQ(Json(MemberOf(At(all.items, 3), "effects")), Expected(R"([{"num": 1, "str": "handling"}])"));
    current.profile.SetItemBought(801);
    EXPECT_EQ(Json(MemberOf(At(Attachments().items, 1), "isLocked")), "false");

    // One zone: the two sights; the grip alone on zone 1.
    const Listed sights = ZoneAttachments(0);
    EXPECT_EQ(Json(sights.result), "2");
    EXPECT_EQ(Json(MemberOf(At(sights.items, 0), "id")), "4");
    EXPECT_EQ(Json(MemberOf(At(sights.items, 1), "id")), "5");
    EXPECT_EQ(Json(ZoneAttachments(1).result), "1");

    // An items argument that is no array is left alone; the count stands.
    const ASValue plain = caller.Object();
    EXPECT_EQ(Json(caller.Call(NativeArmory3DGetListAttachments, {plain})), "4");
    EXPECT_EQ(Json(plain), "{}");
}

// Zones outside 0 to 15 and a zone offering more than 16 attachments are
// content the lists do not provide for: refused or cut, with a log line.
TEST_F(ArmoryCarousel, ZonesOutsideTheLimitsAreRefusedOrCut)
{
    Show("primary", kRifleId);
    for (std::int32_t zone : {-5, 16, 1 << 20}) {
        Listed refused;
        EXPECT_NE(Logged([&] { refused = ZoneAttachments(zone); }).find("refused zone"), std::string::npos) << zone;
        EXPECT_EQ(Json(refused.result), "0") << zone;
        EXPECT_EQ(Size(refused.items), 0) << zone;
    }
    Show("secondary", kManyId);
    EXPECT_EQ(Json(Attachments().result), "17") << "the whole weapon's list is not cut";
    Listed zone;
    EXPECT_NE(Logged([&] { zone = ZoneAttachments(0); }).find("more than 16"), std::string::npos);
    EXPECT_EQ(Json(zone.result), "16");
    EXPECT_EQ(Size(zone.items), 16);
}

// Without a weapon shown (nothing, or a grenade) the lists are empty.
TEST_F(ArmoryCarousel, NoWeaponShownListsNoAttachments)
{
    for (const bool grenade : {false, true}) {
        if (grenade)
            Show("grenade", kFragId);
        for (const Listed& listed : {Attachments(), ZoneAttachments(0)}) {
            EXPECT_EQ(Json(listed.result), "0") << grenade;
            EXPECT_EQ(Size(listed.items), 0) << grenade;
        }
    }
}

// The zone marks are empty while the camera flies and while it rests on a
// zone's close-up; back on the base camera they come again.
TEST_F(ArmoryCarousel, ZoneMarksWaitForTheCameraToComeBackFromACloseUp)
{
    const auto marks = [this] { return Size(caller.Call(NativeArmory3DGetAttachmentPositions)); };
    Show("primary", kRifleId);
    Viewer().Update(Armory3D::kTransitionMs);
    EXPECT_EQ(marks(), 2) << "the sights' zone and the grip's";
    caller.Call(NativeArmory3DZoomToAttachment, {ASValue(0)});
    EXPECT_EQ(marks(), 0) << "flying";
    Viewer().Update(Armory3D::kTransitionMs);
    ASSERT_FALSE(Viewer().IsTransitionRunning());
    EXPECT_EQ(marks(), 0) << "on the close-up";
    caller.Call(NativeArmory3DResetZoomToAttachment);
    Viewer().Update(Armory3D::kTransitionMs);
    EXPECT_EQ(marks(), 2);
}

// A zoom by a scale of -1 (a factor of 0), or one that is no number, and a
// turn whose delta is no number, leave the view as it was.
TEST_F(ArmoryCarousel, ZoomAndTurnIgnoreNumbersThatAreNoNumbers)
{
    Show("primary", kRifleId);
    ASSERT_TRUE(caller.Call(NativeArmory3DEnableFreeMode, {gametest::NativeCaller::Flag(true)}).toBool());
    Viewer().Update(Armory3D::kTransitionMs);
    zanith::scene::ICameraSceneNode* camera = Viewer().GetFreeCamera();
    ASSERT_NE(camera, nullptr);
    const float base = camera->getFOV();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const std::vector<ASValue>& arguments :
         {std::vector<ASValue>{ASValue(-1)}, std::vector<ASValue>{ASValue(-7)}, std::vector<ASValue>{},
          std::vector<ASValue>{ASValue(nan)}, std::vector<ASValue>{ASValue(infinity)},
          std::vector<ASValue>{ASValue("wide")}}) {
        caller.Call(NativeZoomArmory3DWeapon, arguments);
        EXPECT_FLOAT_EQ(camera->getFOV(), base) << arguments.size();
    }
    caller.Call(NativeZoomArmory3DWeapon, {ASValue(2)});
    EXPECT_FLOAT_EQ(camera->getFOV(), base / 1.5f) << "scale 2, factor 1.5";

    const float yaw = Viewer().GetYaw();
    caller.Call(NativeRotateArmory3DWeapon, {ASValue(100.0)});
    caller.Call(NativeRotateArmory3DWeapon, {ASValue(nan), ASValue(10.0)});
    EXPECT_EQ(Viewer().GetYaw(), yaw);
    EXPECT_TRUE(std::isfinite(Viewer().GetPitch()));
}

} // namespace armory_carousel_test
