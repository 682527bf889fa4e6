/*
 * Feeds HUDLayoutReader with binary layouts and checks the records and control trees it makes,
 * including the input it has to refuse. Bytes are built from a HudControlSpec or word by word,
 * then go in at one of three depths: ReadRecord for a single record, ReadTree for a record with
 * its child count and children, and Load for a served and mounted resource. Records from
 * ReadRecord are deleted by the test, while trees from ReadTree and Load are held in a unique_ptr.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "hud/ClickableObjectPureSWF.h"
#include "hud/DraggablePureSWF.h"
#include "hud/HUDCursorPureSWF.h"
#include "hud/HUDRandomIconsPureSWF.h"
#include "hud/ReticleTargetterPureSWF.h"
#include "hud/ThumbstickBasePureSWF.h"
#include "hud/ThumbstickTipPureSWF.h"
#include "hud/TouchPadPureSWF.h"
#include "hud/HudFixture.h"
#include "records/RecordReader.h"
#include "support/ConsoleCapture.h"

namespace {

using namespace gametest;

class HudLayoutReaderTest : public HudFixture
{
};

// A record whose link lists are the given bytes (type tag included), the
// rest of a default record behind them, and no children.
Bytes WithLinks(const RecordBytes& links)
{
    // An empty list is just its count word, so the tag and five lists take 4 + 5 * 4 = 24 bytes.
    // The cut is right only while a default spec has no links.
    const Bytes plain = BuildHudRecord(HudControlSpec{});
    // Tag and five empty lists.
    const Bytes rest(plain.begin() + 24, plain.end());
    // The closing 0 is the child count, which ReadTree and Load expect behind the record.
    return RecordBytes().Raw(links.Get()).Raw(rest).Word(0).Get();
}

// Every tag makes its record class, reads the kind's part in order and
// leaves the reader exactly at the record's end.
TEST_F(HudLayoutReaderTest, EveryTagReadsItsRecordClassWhole)
{
    struct Kind
    {
        std::int32_t type;
        const std::type_info& record;
    };
    const std::vector<Kind> kinds = {
        {1, typeid(Structs::HUDControlPureSWF)},       {2, typeid(Structs::HUDRandomIconsPureSWF)},
        {3, typeid(Structs::HUDButtonPureSWF)},        {4, typeid(Structs::HUDCursorPureSWF)},
        {5, typeid(Structs::ThumbstickPureSWF)},       {6, typeid(Structs::ThumbstickBasePureSWF)},
        {7, typeid(Structs::ThumbstickTipPureSWF)},    {8, typeid(Structs::TouchPadPureSWF)},
        {9, typeid(Structs::ClickableObjectPureSWF)},  {10, typeid(Structs::ReticleTargetterPureSWF)},
        {11, typeid(Structs::DraggablePureSWF)},
    };
    for (const Kind& kind : kinds) {
        HudControlSpec spec = Named("c" + std::to_string(kind.type));
        spec.type = kind.type;
        spec.clipPath = "hud.clip";
        spec.kindText = "inner";
        spec.kindWords = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        // The marker word sits directly behind the record. A reader that takes a word too few or
        // too many for some kind would not find it with the ReadInt below.
        const Bytes bytes = RecordBytes().Raw(BuildHudRecord(spec)).Word(0x5a5a5a5a).Get();
        RecordReader in = Over(bytes);
        Structs::HUDControlBase* record = HUDLayoutReader::ReadRecord(in);
        ASSERT_NE(record, nullptr) << kind.type;
        EXPECT_EQ(typeid(*record), kind.record) << kind.type;
        EXPECT_EQ(record->type, kind.type);
        // The cast holds for every tag only because each of these record classes derives from
        // HUDControlPureSWF.
        EXPECT_STREQ(static_cast<Structs::HUDControlPureSWF*>(record)->clipPath, "hud.clip");
        EXPECT_EQ(in.ReadInt(), 0x5a5a5a5a) << "tag " << kind.type << " read a wrong length";
        delete record;
    }
    // The kinds' own fields land where the file puts them.
    HudControlSpec base;
    base.type = 6;
    base.kindText = "tip";
    // Radius, dead zone and the X sensitivity are words 0 to 2, the X curve is word 5, the Y
    // sensitivity word 6 and the Y curve word 9. The values checked all differ, so a field read
    // from the wrong place shows.
    base.kindWords = {40, 5, 150, 0, 0, 65, 120, 0, 0, 64};
    const Bytes stickBytes = BuildHudRecord(base);
    RecordReader in = Over(stickBytes);
    auto* stick = static_cast<Structs::ThumbstickBasePureSWF*>(HUDLayoutReader::ReadRecord(in));
    ASSERT_NE(stick, nullptr);
    EXPECT_STREQ(stick->tipName, "tip");
    EXPECT_EQ(stick->radius, 40);
    EXPECT_EQ(stick->deadZone, 5);
    EXPECT_EQ(stick->sensitivityX, 150);
    EXPECT_EQ(stick->curveX, 65);
    EXPECT_EQ(stick->sensitivityY, 120);
    EXPECT_EQ(stick->curveY, 64);
    delete stick;
}

TEST_F(HudLayoutReaderTest, CommonFieldsReadInFileOrder)
{
    HudControlSpec spec = Named("fire");
    spec.partnerName = "stick";
    spec.x = 12;
    spec.y = -34;
    spec.width = 80;
    spec.hitHeight = 90;
    spec.priority = 7;
    spec.longPressTime = 640;
    spec.scriptParamA = 1;
    spec.scriptParamB = 2;
    spec.scriptParamC = 3;
    spec.automatonResource = 44;
    // Ids and arguments end up in two parallel lists, so the second pair is read back as
    // actionIds.At(1) and actionArgs.At(1).
    spec.actions = {{238, 0}, {145, 9}};
    // In order: first name, second name, distance, speed and kind.
    spec.links = {{"a", "b", 30, 50, 1}};
    const Bytes bytes = BuildHudRecord(spec);
    RecordReader in = Over(bytes);
    Structs::HUDControlBase* r = HUDLayoutReader::ReadRecord(in);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "fire");
    EXPECT_STREQ(r->partnerName, "stick");
    EXPECT_EQ(r->x, 12);
    EXPECT_EQ(r->y, -34);
    EXPECT_EQ(r->width, 80);
    EXPECT_EQ(r->hitHeight, 90);
    EXPECT_EQ(r->priority, 7);
    EXPECT_EQ(r->longPressTime, 640);
    EXPECT_EQ(r->scriptParamA, 1);
    EXPECT_EQ(r->scriptParamB, 2);
    EXPECT_EQ(r->scriptParamC, 3);
    EXPECT_EQ(r->automatonResource, 44);
    EXPECT_EQ(r->actionIds.At(1), 145);
    EXPECT_EQ(r->actionArgs.At(1), 9);
    EXPECT_STREQ(r->LinkFirstName(0), "a");
    EXPECT_STREQ(r->LinkSecondName(0), "b");
    EXPECT_EQ(r->linkDistances.At(0), 30);
    EXPECT_EQ(r->linkSpeeds.At(0), 50);
    EXPECT_EQ(r->linkKinds.At(0), 1);
    delete r;
}

// Strings of length 0 are absent, lists exist only for positive counts.
TEST_F(HudLayoutReaderTest, EmptyStringsAndListsReadAsAbsent)
{
    HudControlSpec layout = Named("root");
    HudControlSpec nameless;
    nameless.partnerName = "";
    nameless.clipPath = "";
    layout.children = {nameless, Named("named")};
    Load(layout);
    ASSERT_NE(root, nullptr);
    TestControl* control = static_cast<TestControl*>(root->GetChild(0));
    const auto* record = static_cast<Structs::HUDControlPureSWF*>(control->GetDescriptor());
    EXPECT_EQ(record->name, nullptr);
    EXPECT_EQ(record->partnerName, nullptr);
    EXPECT_EQ(record->clipPath, nullptr);
    EXPECT_EQ(record->actionIds.data, nullptr);
    EXPECT_EQ(record->linkKinds.data, nullptr);
    EXPECT_EQ(control->m_partner, nullptr);
    // The tree does hold a control without a name, but an empty name must not find it.
    EXPECT_EQ(engine->FindControl(""), nullptr);
    EXPECT_EQ(engine->FindControl("named"), root->GetChild(1));

    // Negative counts: no list and the record still reads whole.
    Bytes bytes = BuildHudRecord(HudControlSpec{});
    RecordBytes negative;
    // These three words replace the first 12 bytes of the default record: the tag and the counts
    // of the second-name and first-name lists. The loop copies everything from byte 12 on
    // unchanged, so the record stays whole only if a negative count takes up no more than its own
    // word.
    negative.Word(3).Word(-1).Word(-5);
    for (std::size_t i = 12; i < bytes.size(); ++i)
        negative.Flag(bytes[i]);
    RecordReader in = Over(negative.Get());
    Structs::HUDControlBase* r = HUDLayoutReader::ReadRecord(in);
    ASSERT_NE(r, nullptr) << in.GetError();
    EXPECT_EQ(r->linkSecondNames, nullptr);
    EXPECT_EQ(r->linkFirstNames, nullptr);
    delete r;
}

TEST_F(HudLayoutReaderTest, ChildCountsOfZeroOrLessReadNoChildren)
{
    for (std::int32_t count : {0, -1, -70000}) {
        // BuildHudRecord writes no child count, which lets the test put its own behind the record;
        // BuildHudLayout includes one.
        const Bytes record = BuildHudRecord(Named("root"));
        // Bytes after the count would be a child's if the count were read as one.
        const Bytes bytes = RecordBytes().Raw(record).Word(count).Raw(BuildHudLayout(Named("stray"))).Get();
        RecordReader in = Over(bytes);
        std::unique_ptr<HUDControl> tree(HUDLayoutReader::ReadTree(in, engine.get(), &TestControl::Make));
        ASSERT_NE(tree, nullptr) << count;
        EXPECT_EQ(tree->GetChildCount(), 0);
        EXPECT_EQ(tree->m_children, nullptr);
    }
    // Children come in file order, depth first.
    HudControlSpec layout = Named("root");
    HudControlSpec a = Named("a");
    // The children of a must be set before a is copied into the layout. In the file the order is
    // root, a, a1, a2, b, so the whole subtree of a is read before b.
    a.children = {Named("a1"), Named("a2")};
    layout.children = {a, Named("b")};
    Load(layout);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChild(0)->GetChild(1), Control("a2"));
    EXPECT_EQ(root->GetChild(1), Control("b"));
    EXPECT_EQ(Control("a2")->GetParent(), Control("a"));
}

// Links exist only with first-link names whose first name is not empty,
// and only as many as there are link kinds.
TEST_F(HudLayoutReaderTest, LinkCountFollowsTheFirstNamesAndKinds)
{
    HudControlSpec layout = Named("root");
    HudControlSpec with = Named("with");
    with.links = {{"a", "b", 10, 0, 0}, {"b", "a", 10, 0, 0}};
    HudControlSpec emptyFirst = Named("emptyFirst");
    emptyFirst.links = {{"", "b", 10, 0, 0}};
    // The controls a and b come after the one that links to them, so link names can be resolved
    // only once the later siblings exist.
    layout.children = {with, emptyFirst, Named("a"), Named("b")};
    Load(layout);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Control("with")->m_linkCount, 2);
    EXPECT_EQ(Control("with")->m_linkFirst[1], Control("b"));
    EXPECT_EQ(Control("emptyFirst")->m_linkCount, 0);

    // No first names but kinds; first names but no kinds.
    RecordBytes noFirst, noKinds;
    // The lists follow the tag as second names, first names, distances, speeds and kinds, each led
    // by its count. The rest of a default record comes after them, so tag 3 has to suit it.
    noFirst.Word(3).Word(1).String("b").Word(0).Words({10}).Words({0}).Words({0});
    noKinds.Word(3).Word(1).String("b").Word(1).String("a").Words({10}).Words({0}).Words({});
    for (const RecordBytes* links : {&noFirst, &noKinds}) {
        const Bytes bytes = WithLinks(*links);
        RecordReader in = Over(bytes);
        // Both records are accepted as readable; the mismatch costs them their links, not the
        // control.
        std::unique_ptr<HUDControl> control(HUDLayoutReader::ReadTree(in, engine.get(), &TestControl::Make));
        ASSERT_NE(control, nullptr) << in.GetError();
        EXPECT_EQ(control->m_linkCount, 0);
    }
}

// A damaged layout gives no tree and one level-3 line naming the fault.
TEST_F(HudLayoutReaderTest, DamagedLayoutsGiveNoTreeAndOneLine)
{
    HudControlSpec tooManyLinks = Named("root");
    // Nine is the first count over the limit of 8, as 65 is for the 64 children below.
    for (int i = 0; i < 9; ++i)
        tooManyLinks.links.push_back({"root", "root", 0, 0, 0});
    // Kinds say two links, the name and number lists hold one.
    RecordBytes shortLinks;
    shortLinks.Word(3).Word(1).String("root").Word(1).String("root").Words({0}).Words({0}).Words({0, 0});
    HudControlSpec wide = Named("root");
    wide.children.assign(65, HudControlSpec{});
    HudControlSpec deep = Named("root");
    // One level to start with and 32 wrapped round it make 33, one too many. The loop for the
    // accepted layout wraps 31 times and stops at exactly 32.
    for (int i = 0; i < 32; ++i) {
        HudControlSpec parent;
        parent.children = {deep};
        deep = parent;
    }
    HudControlSpec fine = Named("root");
    for (int i = 0; i < 31; ++i) {
        HudControlSpec parent;
        parent.children = {fine};
        fine = parent;
    }
    HudControlSpec badChild = Named("root");
    badChild.children = {Named("ok"), Named("bad")};
    Bytes badChildBytes = BuildHudLayout(badChild);
    // The second child's tag.
    const Bytes first = BuildHudLayout(Named("ok"));
    // In front of the second child lie the root's record, the 4 bytes of its child count and the
    // whole first child, whose layout bytes include a child count of its own.
    const std::size_t tagAt = BuildHudRecord(Named("root")).size() + 4 + first.size();
    badChildBytes[tagAt] = 12;
    Bytes cut = BuildHudLayout(Named("root"));
    // The last 4 bytes are the child count, so cutting 6 also takes 2 bytes off the record itself.
    cut.resize(cut.size() - 6);
    struct Damage
    {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const std::vector<Damage> damages = {
        {"nine links", BuildHudLayout(tooManyLinks), "more than 8 links"},
        {"link lists shorter than the kinds", WithLinks(shortLinks), "link lists shorter than the link kinds"},
        {"65 children", BuildHudLayout(wide), "more than 64 children"},
        {"33 levels", BuildHudLayout(deep), "nesting deeper than 32"},
        {"tag 12 in a child", badChildBytes, "a type tag outside 1 to 11"},
        {"tag 0 at the root", RecordBytes().Word(0).Word(0).Get(), "a type tag outside 1 to 11"},
        {"cut short", cut, "the record ends early"},
        {"empty", Bytes{}, ""},
    };
    for (const Damage& damage : damages) {
        Serve(kLayout, damage.bytes);
        Mount();
        // Capturing starts after Mount, so the text taken below comes from Load alone.
        ConsoleCapture console;
        std::unique_ptr<HUDControl> tree(HUDLayoutReader::Load(kLayout, engine.get(), &TestControl::Make));
        const std::string out = console.Take();
        EXPECT_EQ(tree, nullptr) << damage.what;
        EXPECT_NE(out.find("ERROR: HUD layout 1 refused: "), std::string::npos) << damage.what << ": " << out;
        // The empty input has an empty reason, which find matches anywhere, so for that row only
        // the refusal line counts.
        EXPECT_NE(out.find(damage.reason), std::string::npos) << damage.what << ": " << out;
        // Searching again from just behind the first "refused" finds any second refusal line, so a
        // layout that is reported twice fails here.
        EXPECT_EQ(out.find("ERROR: HUD layout 1 refused", out.find("refused") + 1), std::string::npos) << out;
    }
    // 32 levels are a layout.
    Serve(kLayout, BuildHudLayout(fine));
    Mount();
    std::unique_ptr<HUDControl> tree(HUDLayoutReader::Load(kLayout, engine.get(), &TestControl::Make));
    EXPECT_NE(tree, nullptr);
}

} // namespace
