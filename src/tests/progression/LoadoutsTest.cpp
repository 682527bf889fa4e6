// The multiplayer loadouts and the game settings that hold them, over the
// small armoury: construction from the tables' defaults, the accessors'
// refusals, the JSON forms, and validation with and without a profile.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "objects/GameObjectManager.h"
#include "progression/ArmoryPreset.h"
#include "progression/MultiplayerGameSettings.h"
#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/ArmouryFixtures.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"
#include "webmoor/Json.h"

namespace loadouts {

using webmoor::Json::Value;

// Armoury weapons: primaries 0 (metatype 0, default attachment metatype 3)
// and 1; secondaries 2 (no default attachment) and 3 (metatype 0, with it).
// The first of each kind is the default. Store items 700 + weapon id, 800 +
// attachment index, 900 + grenade index, 1000 + perk, 1100 + text.
constexpr std::int32_t kDefaultPrimary = 0;
constexpr std::int32_t kOtherPrimary = 1;
constexpr std::int32_t kDefaultSecondary = 2;
// Shares metatype 0 with the default primary, so it also comes with the scope as its default
// attachment. Validation treats it differently from weapon 2 for that reason.
constexpr std::int32_t kSecondaryWithDefaults = 3;
// Attachment indexes of metatypes 3 to 7.
constexpr std::int32_t kScope = 0;
// Attachment index 1 has metatype 4. Loadouts hold the index and not the metatype.
constexpr std::int32_t kGrip = 1;

// Builds the armoury tables and then an online profile at rank 10 that owns the weapons,
// attachments, grenades and perks. Tests that need other conditions add a second table set or a
// second profile of their own.
class Loadouts : public ::testing::Test
{
protected:
    Loadouts()
    {
        // The metatypes are mounted before the tables are filled, and the destructor closes their
        // file again.
        resources.Set(GameObjectManager::kMetatypesResource, gametest::ArmouryMetatypes());
        resources.Mount();
        std::vector<contentkit::AttachmentSource> attachments;
        for (const char* title : {"scope", "grip", "sight", "mag", "laser"}) {
            // The index is taken from the size before the push, so it matches the attachment's
            // place in the table: scope is 0 with metatype 3 and store item 800, laser is 4 with
            // metatype 7 and store item 804.
            const auto index = static_cast<std::int32_t>(attachments.size());
            attachments.push_back(gametest::AttachmentRow(3 + index, title));
            attachments.back().storeItemId = 800 + index;
        }
        tables.SetAttachments(attachments);
        // Each row gives the weapon id, the metatype, whether it is a primary, and the store item.
        // Rows 0 and 3 share metatype 0.
        tables.SetWeapons({gametest::WeaponRow(0, 0, true, 700), gametest::WeaponRow(1, 1, true, 701),
                           gametest::WeaponRow(2, 2, false, 702), gametest::WeaponRow(3, 0, false, 703)});
        std::vector<contentkit::GrenadeSource> grenades = {gametest::GrenadeRow(5, 1, "frag"),
                                                           gametest::GrenadeRow(6, 9, "flash")};
        grenades[0].storeItemId = 900;
        grenades[1].storeItemId = 901;
        tables.SetGrenades(grenades);
        // Perks 0 and 1 in category 0 and 1, perk 2 in category 1 at rank 20.
        std::vector<contentkit::PerkSource> perks = gametest::Perks(3);
        for (std::int32_t i = 0; i < 3; ++i) {
            perks[static_cast<std::size_t>(i)].category = i == 0 ? 0 : 1;
            perks[static_cast<std::size_t>(i)].storeItemId = 1000 + i;
        }
        // The profile owns this perk but reaches only rank 10, so when validation drops it the
        // rank is the reason and not the ownership.
        perks[2].unlockRank = 20;
        tables.SetPerks(perks, {}, {0, 0});
        // The titles matter because the JSON form of a loadout names killstreaks by title and not
        // by index.
        std::vector<contentkit::KillStreakSource> streaks(4);
        for (std::size_t i = 0; i < streaks.size(); ++i)
            streaks[i].profileTitle = "ks" + std::to_string(i);
        tables.SetKillStreaks(streaks);
        // The store items 1100 and 1101 are not in the list of items the profile is given below,
        // so the default text counts as not owned when the settings are validated.
        std::vector<contentkit::KillSignatureSource> texts(2);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i].profileTitle = "text" + std::to_string(i);
            texts[i].storeItemId = 1100 + static_cast<std::int32_t>(i);
        }
        tables.SetKillSignatures(texts, Titled("picture"), Titled("background"), Titled("sound"));
        // The (online) profile owns everything above and has rank 10: ranks
        // are 100 XP apart.
        for (std::uint32_t item : {700, 701, 702, 703, 800, 801, 802, 803, 804, 900, 901, 1000, 1001, 1002})
            profile.SetItemBought(item);
        // Entry i of the table starts at 100 * i XP. The 900 XP added below reach entry 9, and
        // since ranks count from 1 that is rank 10.
        std::vector<Structs::MPRank> ranks;
        for (std::int32_t rank = 0; rank < 30; ++rank)
            ranks.push_back({0, 100 * rank});
        tables.SetRanks(ranks, {});
        // A profile that is not valid counts as rank 1, so it has to be validated for the XP to
        // show in its rank.
        profile.ValidateProfile();
        profile.AddXp(900);
    }
    // The body of a destructor runs before the members are destroyed, so the metatypes file is
    // closed while the mounted resources it came from still exist.
    ~Loadouts() override { GameObjectManager::CloseMetatypesFile(true); }

    static std::vector<contentkit::KillSignatureSource> Titled(const std::string& title)
    {
        std::vector<contentkit::KillSignatureSource> items(2);
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].profileTitle = title + std::to_string(i);
        return items;
    }
    static std::string Logged(int level, const std::function<void()>& action)
    {
        return gametest::LoggedLines(AKLP_MULTIPLAYER, level, action);
    }
    // Looks for a part of the text, because a captured log can hold other lines and more text
    // around the message.
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    // Collects all the slots of one side through the public getters, so that a test can compare a
    // whole layout at once, with -1 for an empty slot.
    static std::vector<std::int32_t> Slots(const ArmoryPreset& preset, bool primary)
    {
        std::vector<std::int32_t> slots;
        for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot)
            slots.push_back(primary ? preset.GetPrimaryAttachment(slot) : preset.GetSecondaryAttachment(slot));
        return slots;
    }

    // Members are built in the order of their declaration and destroyed in reverse. The filter
    // comes first, so it is in force while the others are set up and torn down.
    gametest::LogFilterScope filters{false, 0};
    gametest::LevelResources resources;
    gametest::ProgressionTables tables;
    gametest::FakeOnlineProfile profileOnline;
    // Refers to the profile inside profileOnline and must stay declared after it, because the
    // reference is bound while the members are being initialised.
    PlayerProfileOnline& profile = profileOnline.profile;
};

// The parentheses matter: they make a vector of kAttachmentSlots elements, each -1, whereas braces
// would make a vector of just two numbers.
const std::vector<std::int32_t> kEmpty(ArmoryPreset::kAttachmentSlots, -1);

TEST_F(Loadouts, ANewLoadoutHasTheDefaultWeaponsAndNothingElse)
{
    // The constructor looks up the default weapons in the tables, so it gives weapons 0 and 2
    // here. The default attachment of weapon 0 is not fitted yet; that happens in Validate.
    const ArmoryPreset preset;
    EXPECT_EQ(preset.GetPrimaryWeapon(), kDefaultPrimary);
    EXPECT_EQ(preset.GetSecondaryWeapon(), kDefaultSecondary);
    EXPECT_EQ(Slots(preset, true), kEmpty);
    EXPECT_EQ(Slots(preset, false), kEmpty);
    // The perk set has one bit for each perk in the table, three here, and all of them start
    // cleared.
    EXPECT_EQ(preset.GetPerks().GetBitCount(), 3);
    EXPECT_FALSE(preset.HasPerk(0));
    EXPECT_EQ(preset.GetGrenade(), 0);
    EXPECT_FALSE(preset.HasKillStreak(0));

    // No weapon table: no default weapons.
    gametest::ProgressionTables bare;
    // The bare tables stand in for those of the fixture from here on. With no weapon to choose,
    // the constructor leaves -1, which code using a weapon id has to expect.
    const ArmoryPreset none;
    EXPECT_EQ(none.GetPrimaryWeapon(), -1);
    EXPECT_EQ(none.GetSecondaryWeapon(), -1);
}

TEST_F(Loadouts, AccessorsRefuseWhatIsOutsideWithTheirLines)
{
    ArmoryPreset preset;
    struct Case
    {
        std::function<void()> action;
        const char* line;
    };
    // The attachment slots run from 0 to 5 and the perk categories are 0 and 1, so 6 and 2 are the
    // first values past the end. The getters answer -1 besides logging.
    const Case cases[] = {
        {[&] { preset.SetPrimaryWeapon(25); }, "cannot set primary weapon : invalid weapon id (25)"},
        {[&] { preset.SetPrimaryWeapon(-1); }, "cannot set primary weapon : invalid weapon id (-1)"},
        {[&] { preset.SetSecondaryWeapon(40); }, "cannot set secondary weapon : invalid weapon id (40)"},
        {[&] { EXPECT_EQ(preset.GetPrimaryAttachment(6), -1); }, "cannot get primary attachment: invalid index (6)"},
        {[&] { EXPECT_EQ(preset.GetSecondaryAttachment(-1), -1); },
         "cannot get secondary attachment: invalid index (-1)"},
        {[&] { preset.SetPrimaryAttachment(6, 1); }, "cannot set primary attachment: invalid index (6)"},
        {[&] { preset.SetSecondaryAttachment(-2, 1); }, "cannot set secondary attachment: invalid index (-2)"},
        {[&] { EXPECT_EQ(preset.GetPerkForCategory(2), -1); }, "cannot get perk for category: invalid category (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(Has(Logged(3, c.action), c.line));
    }
    // A refused setter changes nothing: the weapons and the slots are still those the constructor
    // gave.
    EXPECT_EQ(preset.GetPrimaryWeapon(), kDefaultPrimary);
    EXPECT_EQ(preset.GetSecondaryWeapon(), kDefaultSecondary);
    EXPECT_EQ(Slots(preset, true), kEmpty);

    // Killstreaks are accepted by number from 0 to 31. The table holds only four, yet 31 is taken,
    // so adding one does not check it against the table.
    preset.AddKillStreak(32);
    preset.AddKillStreak(-1);
    preset.AddKillStreak(31);
    EXPECT_TRUE(preset.HasKillStreak(31));
    EXPECT_FALSE(preset.HasKillStreak(32));
    preset.AddPerk(2);
    // Perk 2 belongs to category 1. A valid category without a chosen perk, such as 0, answers -1
    // just as an invalid one does.
    EXPECT_EQ(preset.GetPerkForCategory(1), 2);
    EXPECT_EQ(preset.GetPerkForCategory(0), -1);
}

TEST_F(Loadouts, AttachmentsAreWrittenWithoutGapsAndReadIntoTheFirstSlots)
{
    ArmoryPreset preset;
    // Slots 1 and 4 are filled and the others left empty. The JSON array has no place for empty
    // slots, so the two end up as its elements 0 and 1, in slot order.
    preset.SetPrimaryAttachment(1, kGrip);
    preset.SetPrimaryAttachment(4, kScope);
    preset.AddKillStreak(0);
    preset.AddKillStreak(3);
    preset.AddPerk(1);
    // The JSON starts with an object under PrimaryAttachments to show that Serialize replaces a
    // member of the wrong type instead of adding to it.
    Value json = webmoor::ParseJson(R"({"Other": 7, "PrimaryAttachments": {"a": 1}})");
    preset.Serialize(json);
    EXPECT_EQ(json["Other"].asInt(), 7) << "members a loadout does not write stay";
    EXPECT_EQ(webmoor::WriteJson(json["PrimaryAttachments"]), "[\"grip\",\"scope\"]\n");
    // A list with nothing in it is written as null and not as an empty array.
    EXPECT_TRUE(json["SecondaryAttachments"].isNull());
    EXPECT_EQ(webmoor::WriteJson(json["KillStreaks"]), "[\"ks0\",\"ks3\"]\n");
    EXPECT_EQ(json["PrimaryWeapon"].asString(), "weapon0");
    EXPECT_EQ(json["SecondaryWeapon"].asString(), "weapon2");
    EXPECT_EQ(json["GrenadeId"].asString(), "frag");
    EXPECT_EQ(webmoor::WriteJson(json["Perks"]), "[\"perk1\"]\n");

    ArmoryPreset read;
    // Every slot is given attachment 4 beforehand, so the slots that Deserialize does not write
    // can be told from those it does.
    for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot)
        read.SetPrimaryAttachment(slot, 4);
    read.SetPrimaryWeapon(kOtherPrimary);
    json["PrimaryWeapon"] = "";
    read.Deserialize(json);
    // Two names were read, so slots 0 and 1 change and the other four keep their 4. Deserialize
    // does not clear attachments first; a caller that wants only what the JSON names must start
    // from a new loadout.
    EXPECT_EQ(Slots(read, true), (std::vector<std::int32_t>{kGrip, kScope, 4, 4, 4, 4}));
    EXPECT_EQ(read.GetPrimaryWeapon(), kOtherPrimary) << "an empty title keeps the weapon";
    EXPECT_TRUE(read.HasKillStreak(0));
    EXPECT_TRUE(read.HasKillStreak(3));
    EXPECT_FALSE(read.HasKillStreak(1));
    EXPECT_TRUE(read.HasPerk(1));

    // No killstreaks member: none; a loadout without any writes null.
    json.removeMember("KillStreaks");
    // Killstreaks work the other way from attachments: the ones held before are dropped when the
    // member is missing.
    read.Deserialize(json);
    EXPECT_FALSE(read.HasKillStreak(0));
    // Serialize is handed a null value here and turns it into an object as it adds its members.
    Value empty;
    read.Serialize(empty);
    EXPECT_TRUE(empty["KillStreaks"].isNull());
}

TEST_F(Loadouts, NamesPastTheSixthSlotStopTheReadingOnlyWhenKnown)
{
    struct Case
    {
        const char* names;
        std::vector<std::int32_t> slots;
        bool tooMany;
    };
    // In the first case the seventh name, "grip", is known but has no slot left, so the line is
    // logged. In the second the seventh and eighth names match no attachment and nothing is
    // logged. In the third "grip" is the fourth element and lands in slot 3, after three elements
    // that match nothing.
    const Case cases[] = {
        {R"(["scope","grip","sight","mag","laser","scope","grip","sight"])", {0, 1, 2, 3, 4, 0}, true},
        {R"(["scope","grip","sight","mag","laser","scope","nothing","other"])", {0, 1, 2, 3, 4, 0}, false},
        // Elements that are no strings never match, and keep their slot.
        {R"([1, null, ["scope"], "grip"])", {-1, -1, -1, 1, -1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        ArmoryPreset preset;
        Value json(webmoor::Json::objectValue);
        json["SecondaryAttachments"] = webmoor::ParseJson(c.names);
        // The line about too many attachments is a warning only: the six slots already read are
        // kept in the first case.
        const std::string lines = Logged(3, [&] { preset.Deserialize(json); });
        EXPECT_EQ(Slots(preset, false), c.slots);
        EXPECT_EQ(Has(lines, "DeSerializeAttachments : too much attachments"), c.tooMany) << lines;
    }
}

TEST_F(Loadouts, ValidationWithAProfileKeepsWhatItAllowsAndReplacesTheRest)
{
    // Primary slots empty: the default primary with its default attachment,
    // the secondary slots emptied, and a secondary that has default
    // attachments replaced by the default secondary.
    ASSERT_EQ(profile.GetRank(), 10);
    ArmoryPreset preset;
    // The profile owns weapon 1, so it is the lack of any primary attachment that makes validation
    // replace it.
    preset.SetPrimaryWeapon(kOtherPrimary);
    preset.SetSecondaryWeapon(kSecondaryWithDefaults);
    preset.SetSecondaryAttachment(2, kGrip);
    // SetGrenade takes the index unchecked. There are two grenades, so 2 is the first index past
    // the end, and only Validate puts it back to 0.
    preset.SetGrenade(2);
    preset.AddPerk(0);
    preset.AddPerk(2);
    preset.AddKillStreak(1);
    // Nothing is logged even though several parts are replaced, because the profile owns every
    // default that is put in.
    EXPECT_EQ(Logged(4, [&] { preset.Validate(&profile); }), "");
    EXPECT_EQ(preset.GetPrimaryWeapon(), kDefaultPrimary);
    EXPECT_EQ(Slots(preset, true), (std::vector<std::int32_t>{kScope, -1, -1, -1, -1, -1}));
    EXPECT_EQ(preset.GetSecondaryWeapon(), kDefaultSecondary);
    EXPECT_EQ(Slots(preset, false), kEmpty);
    EXPECT_EQ(preset.GetGrenade(), 0) << "an index equal to the count";
    EXPECT_TRUE(preset.HasPerk(0));
    EXPECT_FALSE(preset.HasPerk(2)) << "rank 20 is not reached";
    EXPECT_TRUE(preset.HasKillStreak(1));

    // A legal loadout is kept as it is.
    ArmoryPreset legal;
    // One attachment in any slot is enough to keep an owned weapon. Slot 3 is used here, and the
    // check below shows that validation does not move it to the front.
    legal.SetPrimaryWeapon(kOtherPrimary);
    legal.SetPrimaryAttachment(3, kGrip);
    // This weapon has default attachments and was replaced above when its slots were emptied. It
    // is kept here, next to a primary that has its own attachment.
    legal.SetSecondaryWeapon(kSecondaryWithDefaults);
    legal.SetSecondaryAttachment(0, kScope);
    legal.SetGrenade(1);
    legal.Validate(&profile);
    EXPECT_EQ(legal.GetPrimaryWeapon(), kOtherPrimary);
    EXPECT_EQ(legal.GetPrimaryAttachment(3), kGrip);
    EXPECT_EQ(legal.GetSecondaryWeapon(), kSecondaryWithDefaults);
    EXPECT_EQ(legal.GetSecondaryAttachment(0), kScope);
    EXPECT_EQ(legal.GetGrenade(), 1);

    // Defaults a profile does not own are logged, each with its title.
    gametest::FakeOnlineProfile bareOnline;
    // This profile is given no items and is never validated, so it fails both the ownership checks
    // and the rank checks.
    PlayerProfileOnline& bare = bareOnline.profile;
    ArmoryPreset unowned;
    unowned.SetPrimaryWeapon(kOtherPrimary);
    unowned.SetPrimaryAttachment(0, kGrip);
    unowned.AddPerk(1);
    // Validation first falls back on the defaults and then finds that the profile does not own
    // those either. It logs each of them but still uses them, so the loadout ends up complete.
    const std::string lines = Logged(4, [&] { unowned.Validate(&bare); });
    // The messages are matched letter for letter, with the titles from the fixture's tables filled
    // in.
    for (const char* line :
         {"ERROR, default weapon weapon0 must be FREE !", "ERROR, default weapon weapon2 must be FREE !",
          "ERROR, default attachments scope must be FREE !", "ERROR, default greanade frag must be FREE !",
          "ERROR, default perk perk1 must be FREE !"})
        EXPECT_TRUE(Has(lines, line)) << line << " in " << lines;
    EXPECT_EQ(unowned.GetPrimaryWeapon(), kDefaultPrimary) << "weapon 1 is not owned";
    EXPECT_FALSE(unowned.HasPerk(1)) << "a profile that is not valid is at rank 1, below perk 1";
}

TEST_F(Loadouts, ValidationWithoutAProfileGivesTheDefaultsSilently)
{
    // Every choice made here exists in the tables, so what changes below changes because there is
    // no profile to allow it.
    ArmoryPreset preset;
    preset.SetPrimaryWeapon(kOtherPrimary);
    preset.SetPrimaryAttachment(0, kGrip);
    preset.SetSecondaryWeapon(kSecondaryWithDefaults);
    preset.SetGrenade(1);
    preset.AddPerk(0);
    preset.AddPerk(1);
    preset.AddKillStreak(2);
    // With no profile there is no ownership to check, so the defaults go in without the lines seen
    // for a profile that lacks them.
    EXPECT_EQ(Logged(4, [&] { preset.Validate(nullptr); }), "");
    EXPECT_EQ(preset.GetPrimaryWeapon(), kDefaultPrimary);
    // The default primary is given its default attachment here too, so the result differs from a
    // newly constructed loadout, whose slots are all empty.
    EXPECT_EQ(Slots(preset, true), (std::vector<std::int32_t>{kScope, -1, -1, -1, -1, -1}));
    EXPECT_EQ(preset.GetSecondaryWeapon(), kDefaultSecondary);
    EXPECT_EQ(Slots(preset, false), kEmpty);
    EXPECT_EQ(preset.GetGrenade(), 0);
    EXPECT_FALSE(preset.HasPerk(0));
    EXPECT_FALSE(preset.HasPerk(1));
    // Killstreaks are the one part that validation leaves alone, with or without a profile.
    EXPECT_TRUE(preset.HasKillStreak(2));
}

TEST_F(Loadouts, SettingsWriteEverySlotAndTheSignatureTitles)
{
    // The number of loadouts comes from this table, so it is set before the settings are built.
    tables.SetArmoryPresets({{"slot0", 0}, {"slot1", 0}, {"slot2", 0}});
    MultiplayerGameSettings settings;
    Value json;
    settings.Serialize(json);
    // A signature part that has not been chosen is still written, as an empty title, so all five
    // members are present after Serialize.
    for (const char* key :
         {"KillSignatureString", "KillSignatureText", "KillSignatureBackground", "KillSignatureSound",
          "KillSignaturePicture"})
        EXPECT_EQ(json[key], Value("")) << key;
    EXPECT_EQ(json["Presets"]["CurrentPreset"], Value(0));
    ASSERT_EQ(json["Presets"]["Presets"].size(), 3u);
    EXPECT_EQ(json["Presets"]["Presets"][2]["PrimaryWeapon"], Value("weapon0"));

    // Choosing text 1 fills two members, KillSignatureString and KillSignatureText, with the same
    // title.
    settings.SetKillSignatureText(1);
    settings.SetKillSignatureSound(0);
    settings.Serialize(json);
    EXPECT_EQ(json["KillSignatureString"], Value("text1"));
    EXPECT_EQ(json["KillSignatureText"], Value("text1"));
    EXPECT_EQ(json["KillSignatureSound"], Value("sound0"));

    // Only the text member is read back.
    json["KillSignatureString"] = "text0";
    // Choices are stored by title and turned back into indexes on reading, so "picture1" becomes
    // 1.
    json["KillSignaturePicture"] = "picture1";
    json["KillSignatureBackground"] = "unknown";
    MultiplayerGameSettings read;
    read.Deserialize(json);
    EXPECT_EQ(read.GetKillSignatureText(), 1);
    EXPECT_EQ(read.GetKillSignatureSound(), 0);
    EXPECT_EQ(read.GetKillSignaturePicture(), 1);
    // A title that no catalogue item has is read as 255, which means no choice.
    EXPECT_EQ(read.GetKillSignatureBackground(), 255);
}

TEST_F(Loadouts, ALoadoutIndexOutsideTheSlotsAnswersLoadoutZero)
{
    tables.SetArmoryPresets({{"slot0", 0}, {"slot1", 0}, {"slot2", 0}});
    MultiplayerGameSettings settings;
    // The grenade serves as a mark that tells loadout 2 from the others, which hold grenade 0.
    settings.GetPreset(2)->SetGrenade(1);
    // The value is deliberately outside the slots. Asking for a loadout afterwards brings the
    // current index back to 0.
    settings.SetCurrentPreset(-5);
    EXPECT_EQ(settings.GetPreset(-1), settings.GetPreset(0));
    EXPECT_EQ(settings.GetCurrentPreset(), 0);
    settings.SetCurrentPreset(1);
    EXPECT_EQ(settings.GetPreset(2)->GetGrenade(), 1);
    EXPECT_EQ(settings.GetCurrentPreset(), 1) << "an explicit slot leaves the current one";
    // Asking for a slot that does not exist has a side effect besides answering loadout 0: the
    // current index goes from 1 to 0.
    EXPECT_EQ(settings.GetPreset(3), settings.GetPreset(0));
    EXPECT_EQ(settings.GetCurrentPreset(), 0);

    // The source comes first and the destination second: loadout 1 takes over the grenade of
    // loadout 2.
    settings.CopyPreset(2, 1);
    EXPECT_EQ(settings.GetPreset(1)->GetGrenade(), 1);
    // Only the first pair needs its type written, as the others take it from there. The lambda
    // copies from and to into captures of its own, because structured bindings cannot be captured
    // directly before C++20.
    for (const auto& [from, to] : {std::pair{3, 0}, {0, -1}, {-1, 2}}) {
        EXPECT_FALSE(Logged(3, [&, from = from, to = to] { settings.CopyPreset(from, to); }).empty());
        // Loadout 0 is the destination of the first pair and the source of the second, and it is
        // also what GetPreset falls back on. It must come through every refused copy unchanged.
        EXPECT_EQ(settings.GetPreset(0)->GetGrenade(), 0);
    }

    // No slots at all: no loadout.
    tables.SetArmoryPresets({});
    // Loadout 0 is the fallback only while there is one. With an empty table GetPreset answers
    // null, so callers have to allow for that.
    MultiplayerGameSettings none;
    EXPECT_EQ(none.GetPreset(-1), nullptr);
}

TEST_F(Loadouts, TheCurrentIndexReadIsHeldToTheSlots)
{
    // With 48 slots the valid indexes are 0 to 47, enough for the wrapped value 44 to be a valid
    // index.
    std::vector<contentkit::ArmoryPresetSource> slots(48);
    tables.SetArmoryPresets(slots);
    struct Case
    {
        const char* json;
        std::int32_t current;
    };
    // The number is reduced to a byte before it is checked: 300 - 256 = 44, which is below 48 and
    // is kept. 200 fits a byte but names no slot, so it becomes 0, as does 48, the first index
    // past the end. The string "5" is not converted, and a missing member gives 0 as well.
    for (const Case& c : {Case{R"({"Presets": {"CurrentPreset": 300}})", 44},
                          Case{R"({"Presets": {"CurrentPreset": 200}})", 0},
                          Case{R"({"Presets": {"CurrentPreset": 47}})", 47},
                          Case{R"({"Presets": {"CurrentPreset": 48}})", 0},
                          Case{R"({"Presets": {"CurrentPreset": "5"}})", 0}, Case{R"({})", 0}}) {
        SCOPED_TRACE(c.json);
        MultiplayerGameSettings settings;
        // Starting from 3 shows that a missing or refused index is really set to 0 and does not
        // just keep its earlier value.
        settings.SetCurrentPreset(3);
        settings.Deserialize(webmoor::ParseJson(c.json));
        EXPECT_EQ(settings.GetCurrentPreset(), c.current);
    }
}

TEST_F(Loadouts, AShortPresetArrayLeavesTheLaterLoadoutsAndIsPaddedOnWriting)
{
    tables.SetArmoryPresets({{"slot0", 0}, {"slot1", 0}, {"slot2", 0}});
    MultiplayerGameSettings settings;
    // All three loadouts get grenade 1, so one that was read, which turns to "frag" at index 0,
    // differs from one left alone.
    for (std::int32_t slot = 0; slot < 3; ++slot)
        settings.GetPreset(slot)->SetGrenade(1);
    Value json = webmoor::ParseJson(R"({"Presets": {"Presets": [{"GrenadeId": "frag", "Extra": 1}]}})");
    settings.Deserialize(json);
    EXPECT_EQ(settings.GetPreset(0)->GetGrenade(), 0);
    // The array has one element, so loadout 1 has nothing to read and keeps what it held.
    EXPECT_EQ(settings.GetPreset(1)->GetGrenade(), 1);
    // Writing into the JSON that was just read extends its array from one element to three and
    // keeps the unknown member Extra in the element that was already there.
    settings.Serialize(json);
    ASSERT_EQ(json["Presets"]["Presets"].size(), 3u);
    EXPECT_EQ(json["Presets"]["Presets"][0]["Extra"], Value(1));
    EXPECT_EQ(json["Presets"]["Presets"][1]["GrenadeId"], Value("flash"));

    // An array longer than the number of loadouts is not cut. The first three elements are written
    // and the rest stay, even one that is not an object.
    Value longer = webmoor::ParseJson(R"({"Presets": {"Presets": [{}, {}, {}, {}, "kept"]}})");
    settings.Serialize(longer);
    ASSERT_EQ(longer["Presets"]["Presets"].size(), 5u);
    EXPECT_EQ(longer["Presets"]["Presets"][4], Value("kept"));
}

TEST_F(Loadouts, SettingsValidationTakesTheDefaultsAndLogsThoseNotOwned)
{
    // The numbers 90 and 91 are not among the items given to the profile, so loadout 0 counts as
    // not owned further down.
    tables.SetArmoryPresets({{"slot0", 90}, {"slot1", 91}});
    MultiplayerGameSettings settings;
    // There are two loadouts, so 5 is outside them and has to become 0.
    settings.SetCurrentPreset(5);
    // The invalid grenade is put in loadout 1, which is not the current one, to show that
    // validation does not stop at the loadout in use.
    settings.GetPreset(1)->SetGrenade(7);
    EXPECT_EQ(Logged(4, [&] { settings.Validate(nullptr); }), "");
    EXPECT_EQ(settings.GetKillSignatureText(), 0);
    EXPECT_EQ(settings.GetKillSignatureBackground(), 0);
    EXPECT_EQ(settings.GetKillSignatureSound(), 0);
    EXPECT_EQ(settings.GetKillSignaturePicture(), 0);
    EXPECT_EQ(settings.GetCurrentPreset(), 0);
    EXPECT_EQ(settings.GetPreset(1)->GetGrenade(), 0) << "every loadout is validated";

    // With a profile that owns none of the defaults: one line for each
    // default taken, none for a part already chosen.
    MultiplayerGameSettings chosen;
    // The sound is the only signature part chosen beforehand. Validation keeps it, so no default
    // is taken for it and no line is logged.
    chosen.SetKillSignatureSound(1);
    // An index outside the slots makes validation take loadout 0 as a default, which is what
    // brings out the line about the armory preset.
    chosen.SetCurrentPreset(-1);
    const std::string lines = Logged(4, [&] { chosen.Validate(&profile); });
    for (const char* line : {"ERROR, Default killsignature text0 string must be free !",
                             "ERROR, Default killsignature background0 background must be free !",
                             "ERROR, Default killsignature picture0 picture must be free !",
                             "ERROR, Armory Preset 0 must be FREE !"})
        EXPECT_TRUE(Has(lines, line)) << line << " in " << lines;
    EXPECT_FALSE(Has(lines, "sound must be free")) << lines;
    EXPECT_EQ(chosen.GetKillSignatureSound(), 1);
}

} // namespace loadouts
