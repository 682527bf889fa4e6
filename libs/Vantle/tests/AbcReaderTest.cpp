/*
 * Writes small ABC blocks, by hand or through AbcBuilder, loads them into a script session and
 * compares the resulting abc_def with what was written. Data runs from the builder through one of
 * the two load helpers into a BlockKeeper tied to the session's player. The indexes handed out by
 * the builder then serve to look into the loaded arrays, so a block has to be complete before it
 * is loaded. Classes, packages and name ids belong to the player, which lets tests that load two
 * blocks in one session check what the second finds left by the first.
 */
#include "support/AbcFixtures.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/String.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/abc_def.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

using namespace vantle;
using vantle_test::AbcBody;
using vantle_test::AbcBuilder;
using vantle_test::AbcClass;
using vantle_test::AbcMethod;
using vantle_test::AbcTrait;
using vantle_test::Bytes;
using vantle_test::ScriptSession;

namespace {

using BlockKeeper = vantle_test::AbcDefinition;

abc_def* load(Player*, BlockKeeper& definition, const Bytes& tagBody)
{
    return vantle_test::loadAbc(definition, tagBody);
}

abc_def* load(ScriptSession&, BlockKeeper& definition, const AbcBuilder& abc)
{
    return vantle_test::loadAbc(definition, abc);
}

// The bytes of a block: version, then the given pool section and empty rest.
Bytes blockWith(const Bytes& pools, const Bytes& rest = {0, 0, 0, 0, 0})
{
    // Four version bytes, low byte first: minor version 16, major version 46. The five zeros of
    // the default rest are empty counts of methods, metadata, classes, scripts and bodies.
    Bytes out{16, 0, 46, 0};
    out.insert(out.end(), pools.begin(), pools.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Bytes tagBody(const Bytes& block)
{
    // A DoABC tag starts with a 32-bit little-endian flags word, here 1, and a zero-terminated
    // name. The name 'b' comes back in the rejection message that
    // BadBlocksAreRefusedWholeAndLinkNothing expects.
    Bytes out{1, 0, 0, 0, 'b', 0};
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

} // namespace

TEST(AbcReaderTest, VariableLengthIntegersAndNarrowFields)
{
    ScriptSession session;
    // int pool of three: implied 0, then FF FF FF FF 0F and 7F.
    Bytes pools{3, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x7F, 2, 0x80, 0x80, 0x04, 0, 0, 0, 0, 0, 0};
    BlockKeeper definition(session.player);
    abc_def* abc = load(session.player.get(), definition, tagBody(blockWith(pools)));
    ASSERT_NE(abc, nullptr);
    ASSERT_EQ(abc->m_int.size(), 3);
    EXPECT_EQ(abc->m_int[0], 0);
    // A byte gives seven bits, lowest group first. Four FF bytes fill 28 bits and 0F the last
    // four, which makes 0xFFFFFFFF, read as -1 in the signed pool.
    EXPECT_EQ(abc->m_int[1], -1);
    EXPECT_EQ(abc->m_int[2], 127);
    ASSERT_EQ(abc->m_uint.size(), 2);
    // 80 80 04 is two empty groups and then 4 shifted left by 14, so 65536. The count of 2 covers
    // the implied entry 0 and this value.
    EXPECT_EQ(abc->m_uint[1], 65536u);

    // 16-bit body fields keep their low bits.
    AbcBuilder builder;
    std::uint32_t m = builder.method();
    // What does not fit in 16 bits is cut off: 0x10005 becomes 5, 0x20007 becomes 7 and 0x10003
    // becomes 3. The 0 between them is the initial scope depth.
    builder.body(AbcBody{m, 0x10005, 0x20007, 0, 0x10003, {0x47}, {}, {}});
    BlockKeeper second(session.player);
    abc = load(session, second, builder);
    ASSERT_NE(abc, nullptr);
    AS3Function* method = abc->m_method[0].get();
    EXPECT_EQ(method->m_maxStack, 5);
    EXPECT_EQ(method->m_localCount, 7);
    EXPECT_EQ(method->m_maxScopeDepth, 3);
    EXPECT_EQ(method->m_code.size(), 1);
}

TEST(AbcReaderTest, PoolsKeepTheirImpliedEntryAndInternStrings)
{
    ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    // Count 0: empty; count 1: entry 0 only, nothing more read.
    Bytes pools{0, 1, 0, 1, 0, 0, 0, 0};
    BlockKeeper empty(session.player);
    abc_def* abc = load(session.player.get(), empty, tagBody(blockWith(pools)));
    ASSERT_NE(abc, nullptr);
    // Counts 0 and 1 both mean that no values follow, but they load differently: 0 leaves the
    // array empty, 1 leaves it with entry 0.
    EXPECT_EQ(abc->m_int.size(), 0);
    EXPECT_EQ(abc->m_uint.size(), 1);
    EXPECT_EQ(abc->m_double.size(), 0);
    EXPECT_EQ(abc->m_string.size(), 1);
    EXPECT_STREQ(abc->getStringText(0).c_str(), "");

    AbcBuilder builder;
    std::uint32_t shared = builder.string("shared");
    // Five bytes with a zero in the middle. The comparison below stops at that zero and sees "ab";
    // that the reader consumed the rest shows in the next entry coming out as "after".
    std::uint32_t nul = builder.rawString({'a', 'b', 0, 'c', 'd'});
    std::uint32_t after = builder.string("after");
    std::uint32_t ns = builder.ns(0x16, "game.menus");
    std::uint32_t set = builder.nsSet({ns, ns});
    // The payload length depends on the kind: 0x11 and 0x12 have none, 0x0F a name index, 0x1B a
    // set index, and 0x1D a base name, a count and that many type names. A wrong length for one
    // would shift the records behind it, which the checks on q and multi would notice.
    builder.rawMultiname(0x11, {});
    builder.rawMultiname(0x12, {});
    std::uint32_t rt = builder.rawMultiname(0x0F, {std::uint8_t(after)});
    builder.rawMultiname(0x1D, {std::uint8_t(builder.qname(ns, "Vector")), 1, 0});
    std::uint32_t late = builder.rawMultiname(0x1B, {std::uint8_t(set)});
    std::uint32_t q = builder.qname(ns, "shared");
    std::uint32_t multi = builder.multiname("after", set);
    BlockKeeper first(session.player);
    abc = load(session, first, builder);
    ASSERT_NE(abc, nullptr);
    EXPECT_STREQ(abc->getStringText(std::int32_t(nul)).c_str(), "ab");
    EXPECT_STREQ(abc->getStringText(std::int32_t(after)).c_str(), "after");
    EXPECT_EQ(abc->m_namespace[ns].kind(), 0x16);
    EXPECT_STREQ(abc->getStringText(abc->m_namespace[ns].name()).c_str(), "game.menus");
    ASSERT_EQ(abc->m_nsSet[set].size(), 2);
    EXPECT_TRUE(abc->m_nsSet[set].isFixed());
    EXPECT_EQ(abc->m_nsSet[set][1], std::int32_t(ns));
    EXPECT_EQ(abc->m_multiname[rt].kind, 0x0F);
    // The record does hold a name index, yet name stays 0 for this kind: the value is read past
    // and not kept there.
    EXPECT_EQ(abc->m_multiname[rt].name, 0u);
    EXPECT_EQ(abc->m_multiname[late].nsSet, set);
    EXPECT_EQ(abc->m_multiname[q].ns, ns);
    EXPECT_STREQ(abc->getNameText(std::int32_t(multi)).c_str(), "after");
    EXPECT_EQ(abc->m_multiname[multi].nsSet, set);

    // Equal texts in two blocks: one shared id.
    AbcBuilder other;
    // With "x" ahead of it, "shared" sits at another pool index than in the first block, so
    // matching ids cannot come from matching positions.
    other.string("x");
    std::uint32_t again = other.string("shared");
    BlockKeeper second(session.player);
    abc_def* abc2 = load(session, second, other);
    ASSERT_NE(abc2, nullptr);
    EXPECT_EQ(abc2->m_string[again], abc->m_string[shared]);
    EXPECT_EQ(abc->m_string[shared], engine.getNameId(String("shared"), true));
}

TEST(AbcReaderTest, MethodRecordsBodiesAndTraits)
{
    ScriptSession session;
    AbcBuilder builder;
    std::uint32_t five = builder.integer(5);
    std::uint32_t pname = builder.string("p");
    AbcMethod plain;
    plain.paramCount = 2;
    std::uint32_t m0 = builder.method(plain);
    AbcMethod options;
    options.paramCount = 1;
    // 0x08 announces default values and 0x80 parameter names. Both follow the method record in the
    // block, so a reader that missed a flag would take their bytes for the next method.
    options.flags = 0x08 | 0x80;
    options.options = {{five, 0x03}};
    options.paramNames = {pname};
    std::uint32_t m1 = builder.method(options);
    AbcMethod noNames;
    // Both flags on a method without parameters. The names have no count of their own and go by
    // the parameter count, so none are read.
    noNames.flags = 0x80 | 0x08;
    std::uint32_t m2 = builder.method(noNames);
    std::uint32_t type = builder.qname("", "int");
    AbcTrait withValue = AbcTrait::slot(builder.qname("", "a"), 1, type, five, 0x03);
    AbcTrait noValue = AbcTrait::slot(builder.qname("", "b"), 2, type);
    AbcTrait tagged = AbcTrait::method(builder.qname("", "c"), m2);
    // 0x40 says that a metadata list follows the trait. The indexes 1 to 3 lie beyond the block's
    // single metadata record and the load still succeeds, so they are not checked against its
    // count.
    tagged.kindByte |= 0x40;
    tagged.metadata = {1, 2, 3};
    builder.metadata(pname, {{pname, pname}});
    builder.script(m0, {withValue, noValue, tagged});
    builder.body(AbcBody{m0, 2, 3, 0, 4, {}, {}, {}});
    // The exception runs from 0 to 1 with target 1, the offset of 0x47 in the two-byte code; type
    // and name come last. The trait belongs to the body itself.
    builder.body(AbcBody{m1, 1, 1, 0, 1, {0xD0, 0x47}, {{0, 1, 1, 0, 0}}, {AbcTrait::slot(type, 1, 0)}});
    BlockKeeper definition(session.player);
    abc_def* abc = load(session, definition, builder);
    ASSERT_NE(abc, nullptr) << session.errors().size();
    EXPECT_EQ(abc->m_metadataCount, 1);

    AS3Function* first = abc->m_method[m0].get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_paramCount, 2);
    EXPECT_EQ(first->m_defaults.size(), 0);
    EXPECT_EQ(first->m_paramNames.size(), 0);
    // A zero-length body leaves no code.
    EXPECT_EQ(first->m_code.size(), 0);
    EXPECT_EQ(first->m_localCount, 3);
    // Having a body does not depend on the code size, which is 0 here.
    EXPECT_TRUE(first->hasBody());

    AS3Function* second = abc->m_method[m1].get();
    ASSERT_EQ(second->m_defaults.size(), 1);
    EXPECT_EQ(second->m_defaults[0].index, std::int32_t(five));
    EXPECT_EQ(second->m_defaults[0].kind, 0x03);
    ASSERT_EQ(second->m_paramNames.size(), 1);
    EXPECT_EQ(second->m_paramNames[0], std::int32_t(pname));
    ASSERT_EQ(second->m_code.size(), 2);
    EXPECT_EQ(second->m_code[0], 0xD0);
    EXPECT_EQ(second->m_code[1], 0x47);
    ASSERT_EQ(second->m_exceptions.size(), 1);
    EXPECT_EQ(second->m_exceptions[0].target, 1);
    EXPECT_TRUE(second->m_code.isFixed());
    EXPECT_TRUE(second->m_exceptions.isFixed());
    EXPECT_EQ(abc->m_method[m2]->m_paramNames.size(), 0);
    EXPECT_FALSE(abc->m_method[m2]->hasBody());
    // The script initialiser is the entry script.
    EXPECT_EQ(abc->getEntryScript(), first);
    // The entry turns to nullptr but keeps its place, so other method indexes stay valid. first is
    // a raw pointer taken before the release and must not be followed after it.
    abc->releaseScriptInits();
    EXPECT_EQ(abc->m_method[m0], nullptr);
    EXPECT_EQ(abc->getEntryScript(), nullptr);
}

TEST(AbcReaderTest, TraitsKeepTheirKindFields)
{
    ScriptSession session;
    AbcBuilder builder;
    std::uint32_t init = builder.method();
    std::uint32_t getter = builder.method();
    std::uint32_t five = builder.integer(5);
    std::uint32_t type = builder.qname("", "int");
    AbcClass cls;
    cls.name = builder.qname("game", "Traits");
    cls.iinit = builder.method();
    cls.cinit = builder.method();
    // The getter has kind 2 and id 7. An id above the number of traits is accepted for a method,
    // whereas BadBlocksAreRefusedWholeAndLinkNothing expects such a slot id to be refused.
    cls.instanceTraits = {AbcTrait::slot(builder.qname("", "a"), 0, type),
        AbcTrait::slot(builder.qname("", "b"), 0, type, five, 0x03),
        AbcTrait::method(builder.qname("", "g"), getter, 2, 7)};
    builder.addClass(cls);
    // Kind 4 is a class trait: index 0 is the block's one class, and slot id 1 fits the script's
    // single trait.
    builder.script(init, {AbcTrait::method(cls.name, 0, 4, 1)});
    BlockKeeper definition(session.player);
    abc_def* abc = load(session, definition, builder);
    ASSERT_NE(abc, nullptr);
    const array<trait_info>& traits = abc->m_instance[0].m_trait;
    ASSERT_EQ(traits.size(), 3);
    // A slot whose value index is 0 has no kind byte in the block, so 0xFF stands for no value.
    // Reading a byte anyway would put the next trait out of step.
    EXPECT_EQ(traits[0].valueKind, 0xFF);
    EXPECT_EQ(traits[1].valueIndex, std::int32_t(five));
    EXPECT_EQ(traits[1].valueKind, 0x03);
    EXPECT_EQ(traits[2].kind(), TRAIT_GETTER);
    EXPECT_EQ(traits[2].id, 7);
    EXPECT_EQ(traits[2].index, std::int32_t(getter));
}

TEST(AbcReaderTest, ClassesAreCreatedOnceAndKnownClassesDiscardTheirMethods)
{
    ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    AbcBuilder builder;
    std::uint32_t script = builder.method();
    // A new class of a new package, with a built-in super class and one
    // known and one unknown interface.
    AbcClass menu;
    menu.name = builder.qname("game.menus", "Menu");
    menu.superName = builder.qname("flash.events", "Event");
    menu.interfaces = {builder.qname("flash.events", "EventDispatcher"), builder.qname("nowhere", "Missing")};
    menu.iinit = builder.method();
    menu.cinit = builder.method();
    builder.addClass(menu);
    // A class whose super class is missing.
    AbcClass orphan;
    orphan.name = builder.qname("game.menus", "Orphan");
    orphan.superName = builder.qname("nowhere", "Base");
    orphan.iinit = builder.method();
    orphan.cinit = builder.method();
    builder.addClass(orphan);
    // A class the player has: its methods and initialisers go.
    AbcClass sprite;
    sprite.name = builder.qname("flash.display", "Sprite");
    sprite.iinit = builder.method();
    sprite.cinit = builder.method();
    std::uint32_t spriteMethod = builder.method();
    sprite.instanceTraits = {AbcTrait::method(builder.qname("", "draw"), spriteMethod)};
    builder.addClass(sprite);
    builder.script(script);
    for (std::uint32_t m : {menu.iinit, menu.cinit, orphan.iinit, orphan.cinit, sprite.iinit, sprite.cinit,
             spriteMethod, script})
        builder.body(m);
    std::int32_t listed = session.player->getObjectCount();

    BlockKeeper definition(session.player);
    abc_def* abc = load(session, definition, builder);
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(definition.blockName, "block");
    ASSERT_NE(engine.findPackage(String("game.menus"), false), nullptr);
    ASClass* menuClass = engine.findClass(String("game.menus"), String("Menu"), false);
    ASSERT_NE(menuClass, nullptr);
    // The class points at the block's own record, not at a copy, so m_instance must neither move
    // nor go away while the class is in use.
    EXPECT_EQ(menuClass->getInstanceInfo(), &abc->m_instance[0]);
    EXPECT_EQ(menuClass->getSuper(), engine.findClass(String("flash.events"), String("Event"), false));
    EXPECT_NE(menuClass->getNewOp(), nullptr);
    EXPECT_TRUE(menuClass->isSubclassOf(engine.findClass(String("flash.events"), String("EventDispatcher"), false)));
    ASClass* orphanClass = engine.findClass(String("game.menus"), String("Orphan"), false);
    ASSERT_NE(orphanClass, nullptr);
    // A class whose super class cannot be found is still registered under its name, but gets
    // neither a super class nor a new operator.
    EXPECT_EQ(orphanClass->getSuper(), nullptr);
    EXPECT_EQ(orphanClass->getNewOp(), nullptr);

    ASClass* builtin = engine.findClass(String("flash.display"), String("Sprite"), false);
    // The block's declaration is not attached to the player's own Sprite, so the methods that came
    // with it have no user.
    EXPECT_EQ(builtin->getInstanceInfo(), nullptr);
    for (std::uint32_t m : {sprite.iinit, sprite.cinit, spriteMethod})
        EXPECT_EQ(abc->m_method[m], nullptr) << m;
    // Sprite was added third, hence index 2. A trait kept here would still refer to spriteMethod,
    // whose entry is now nullptr.
    EXPECT_EQ(abc->m_instance[2].m_trait.size(), 0);
    for (std::uint32_t m : {menu.iinit, menu.cinit, script})
        EXPECT_NE(abc->m_method[m], nullptr) << m;
    // The instance initialiser lives as long as the player, its code in the
    // player's block memory; initialisers that run once keep theirs on the
    // heap, to be freed with them.
    EXPECT_TRUE(abc->m_method[menu.iinit]->m_code.isFixed());
    EXPECT_EQ(abc->m_method[menu.iinit]->m_code[0], 0x47);
    EXPECT_FALSE(abc->m_method[menu.cinit]->m_code.isFixed());
    EXPECT_FALSE(abc->m_method[script]->m_code.isFixed());
    EXPECT_EQ(abc->m_method[script]->m_code.size(), 1);
    // Eight methods made, three dropped (and unlisted).
    EXPECT_EQ(session.player->getObjectCount(), listed + 2 + 9 - 3);

    // A second block declaring Menu again creates nothing new.
    AbcBuilder again;
    // A class from an earlier block counts as known just as the built-in Sprite did, so both
    // initialisers are dropped, including the one with a body.
    AbcClass menuAgain;
    menuAgain.name = again.qname("game.menus", "Menu");
    menuAgain.iinit = again.method();
    menuAgain.cinit = again.method();
    again.addClass(menuAgain);
    again.body(menuAgain.cinit);
    BlockKeeper second(session.player);
    abc_def* abc2 = load(session, second, again);
    ASSERT_NE(abc2, nullptr);
    EXPECT_EQ(engine.findClass(String("game.menus"), String("Menu"), false), menuClass);
    EXPECT_EQ(abc2->m_method[menuAgain.cinit], nullptr);
    EXPECT_EQ(abc2->m_method[menuAgain.iinit], nullptr);
}

TEST(AbcReaderTest, PrivateNamesGetIdsOfTheirOwn)
{
    ScriptSession session;
    AS3Engine& engine = session.player->getAS3Engine();
    AbcBuilder builder;
    std::uint32_t privateA = builder.ns(0x05, "");
    // A namespace entry of its own, though made with the same arguments as privateA. Ids of
    // private names go by the entry, so a1 and a2 agree while b1 differs.
    std::uint32_t privateB = builder.ns(0x05, "");
    std::uint32_t a1 = builder.qname(privateA, "secret");
    std::uint32_t a2 = builder.qname(privateA, "secret");
    std::uint32_t b1 = builder.qname(privateB, "secret");
    std::uint32_t pub = builder.qname("", "secret");
    // A set whose first namespace has private names resolves through it.
    std::uint32_t viaSet = builder.multiname("secret", builder.nsSet({privateA}));
    // With no namespace to decide by, the name falls back to the id that public names share.
    std::uint32_t emptySet = builder.multiname("secret", builder.nsSet({}));
    BlockKeeper definition(session.player);
    abc_def* abc = load(session, definition, builder);
    ASSERT_NE(abc, nullptr);
    std::int32_t shared = engine.getNameId(String("secret"), true);
    EXPECT_EQ(abc->m_nameId[a1], abc->m_nameId[a2]);
    EXPECT_NE(abc->m_nameId[a1], abc->m_nameId[b1]);
    EXPECT_NE(abc->m_nameId[a1], shared);
    EXPECT_NE(abc->m_nameId[b1], shared);
    EXPECT_EQ(abc->m_nameId[pub], shared);
    EXPECT_EQ(abc->m_nameId[viaSet], abc->m_nameId[a1]);
    EXPECT_EQ(abc->m_nameId[emptySet], shared);
    // A set without entries: namespace 0 and the empty package name.
    EXPECT_EQ(abc->getNamespace(std::int32_t(emptySet)).word, 0u);
    EXPECT_STREQ(abc->getPackageName(std::int32_t(emptySet)).c_str(), "");
}

TEST(AbcReaderTest, NamespaceSetsResolveOnceAPackageHoldsTheClass)
{
    ScriptSession session;
    AbcBuilder builder;
    // The search follows this order: flash.text has no Sprite, so it goes on to flash.display.
    std::uint32_t set = builder.nsSet({builder.ns(0x16, "flash.text"), builder.ns(0x16, "flash.display")});
    std::uint32_t sprite = builder.multiname("Sprite", set);
    std::uint32_t later = builder.multiname("Later", set);
    BlockKeeper definition(session.player);
    abc_def* abc = load(session, definition, builder);
    ASSERT_NE(abc, nullptr);
    // The lookup itself stores the namespace it found in the multiname, so this call has to come
    // before the check on ns.
    EXPECT_STREQ(abc->getPackageName(std::int32_t(sprite)).c_str(), "flash.display");
    EXPECT_NE(abc->m_multiname[sprite].ns, 0);
    EXPECT_STREQ(abc->getPackageName(std::int32_t(later)).c_str(), "");
    EXPECT_EQ(abc->m_multiname[later].ns, 0);
    // Searched again while no package holds it; remembered once one does.
    ASPackage* text = session.player->getAS3Engine().findPackage(String("flash.text"), false);
    // Later joins the package after the block was loaded; the next lookup can succeed because the
    // earlier miss was not stored as an answer.
    text->addClass(new ASClass(session.player, String("Later"), nullptr, ASValue(), false));
    EXPECT_STREQ(abc->getPackageName(std::int32_t(later)).c_str(), "flash.text");
    EXPECT_NE(abc->m_multiname[later].ns, 0);
}

TEST(AbcReaderTest, BadBlocksAreRefusedWholeAndLinkNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(AbcBuilder&, Bytes&)> build;
        const char* reason;
    };
    // Gives a block something to link: the class would create refused.pkg, which the loop below
    // looks for. Its methods take indexes 0 and 1, so a body for method 9 or a trait for method 40
    // has no target.
    auto withClass = [](AbcBuilder& b) {
        AbcClass cls;
        cls.name = b.qname("refused.pkg", "Refused");
        cls.iinit = b.method();
        cls.cinit = b.method();
        return cls;
    };
    std::vector<Case> cases = {
        {"code cut short",
            [&](AbcBuilder& b, Bytes& out) {
                b.addClass(withClass(b));
                b.body(AbcBody{0, 1, 1, 0, 1, {0xD0, 0x30, 0x47}, {}, {}});
                out = b.build();
                // Four bytes go: the trait count, the exception count and the last two code bytes.
                // The code length still says 3 while one byte remains.
                out.resize(out.size() - 4);
            },
            "count out of range"},
        {"stream ends in an exception",
            [&](AbcBuilder& b, Bytes& out) {
                b.addClass(withClass(b));
                b.body(AbcBody{0, 1, 1, 0, 1, {0x47}, {{0, 1, 0, 0, 300}}, {}});
                out = b.build();
                // 300 takes two bytes, so this removes the trait count and the exception's whole
                // last field. The count of one exception is plausible, and the failure comes while
                // reading it.
                out.resize(out.size() - 3);
            },
            "truncated"},
        {"huge count",
            [&](AbcBuilder& b, Bytes& out) {
                out = blockWith({0, 0, 0, 0, 0, 0, 0}, {});
                // Behind seven empty pools this is read as the method count. It claims 8388608
                // methods with 64 bytes left and is refused as a count, before the data could run
                // out and be reported as truncated.
                AbcBuilder::vu32(out, 0x800000);
                out.insert(out.end(), 64, 0);
            },
            "count out of range"},
        {"body of a missing method",
            [&](AbcBuilder& b, Bytes& out) {
                b.addClass(withClass(b));
                b.body(9);
                out = b.build();
            },
            "index out of range"},
        {"trait method index",
            [&](AbcBuilder& b, Bytes& out) {
                AbcClass cls = withClass(b);
                cls.classTraits = {AbcTrait::method(b.qname("", "m"), 40)};
                b.addClass(cls);
                out = b.build();
            },
            "index out of range"},
        {"slot id above the trait count",
            [&](AbcBuilder& b, Bytes& out) {
                AbcClass cls = withClass(b);
                cls.classTraits = {AbcTrait::slot(b.qname("", "s"), 1000000, 0)};
                b.addClass(cls);
                out = b.build();
            },
            "slot id out of range"},
        {"string index of a namespace",
            [&](AbcBuilder& b, Bytes& out) {
                b.addClass(withClass(b));
                // Kind 0x07 is a namespace index and then a name index. The 99 is the name and
                // lies beyond the string pool.
                b.rawMultiname(0x07, {1, 99});
                out = b.build();
            },
            "index out of range"},
        {"multiname kind",
            [&](AbcBuilder& b, Bytes& out) {
                b.addClass(withClass(b));
                // The payload length follows from the kind, so nothing behind an unknown kind
                // could be read reliably.
                b.rawMultiname(0x1E, {});
                out = b.build();
            },
            "unknown multiname kind"},
    };
    for (const Case& c : cases) {
        // A new session per case keeps the errors and packages of one case out of the next.
        ScriptSession session;
        AbcBuilder builder;
        Bytes block;
        c.build(builder, block);
        std::int32_t listed = session.player->getObjectCount();
        BlockKeeper definition(session.player);
        EXPECT_EQ(load(session.player.get(), definition, tagBody(block)), nullptr) << c.what;
        EXPECT_EQ(session.errors(),
            std::vector<std::string>{std::string("error: DoABC block 'b' rejected: ") + c.reason + "\n"})
            << c.what;
        EXPECT_EQ(session.player->getAS3Engine().findPackage(String("refused.pkg"), false), nullptr) << c.what;
        // Methods read before the failure must be gone again, or the count would exceed listed.
        EXPECT_EQ(session.player->getObjectCount(), listed) << c.what;
    }
}

TEST(AbcReaderTest, ASecondBodyForOneMethodIsReadAndIgnored)
{
    ScriptSession session;
    AbcBuilder builder;
    std::uint32_t m = builder.method();
    std::uint32_t after = builder.method();
    builder.body(AbcBody{m, 1, 1, 0, 1, {0x47}, {}, {}});
    // Other limits and longer code make a mix-up visible: the stack stays at 1 and the code at one
    // byte. These three code bytes must still be consumed, or the body of after, with its stack of
    // 4, would be read from the wrong place.
    builder.body(AbcBody{m, 9, 9, 0, 9, {0x02, 0x02, 0x47}, {}, {}});
    builder.body(AbcBody{after, 4, 4, 0, 4, {0x47}, {}, {}});
    BlockKeeper definition(session.player);
    abc_def* abc = load(session, definition, builder);
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(abc->m_method[m]->m_code.size(), 1);
    EXPECT_EQ(abc->m_method[m]->m_maxStack, 1);
    EXPECT_EQ(abc->m_method[after]->m_maxStack, 4);
    EXPECT_EQ(session.errors(), std::vector<std::string>{"DoABC block: a second body for method 0 is ignored\n"});
}
