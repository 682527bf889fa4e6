/*
 * Checks how characters store effects and who owns the filter list. A character placed by the
 * display list points at the effect it was given, while setEffect() and a successful recolouring
 * give it a copy in its own extras. The tests compare effect addresses to tell sharing from
 * copying, and filter bytes to see that a change stays in one copy.
 */
#include "support/DisplayFixtures.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/Character.h"
#include "vantle/display/Effect.h"
#include "vantle/render/CharacterHandle.h"

#include <gtest/gtest.h>

#include <cstdint>

using vantle::Character;
using vantle::Effect;
using vantle::FilterRecord;
using vantle::SmartPtr;
using vantle_test::ScriptSession;
using vantle_test::TestClip;

namespace {

// Byte 10 holds the type plus one, a mark by which a copied record can be recognised; type 2
// carries a 3.
Effect filters(std::initializer_list<std::uint32_t> types)
{
    Effect effect;
    effect.blendMode = 3;
    for (std::uint32_t type : types) {
        FilterRecord record;
        record.type = type;
        record.bytes[10] = std::uint8_t(type + 1);
        effect.filters.push_back(record);
    }
    return effect;
}

} // namespace

TEST(VantleEffect, SettingCopiesIntoTheExtrasAndInvalidatesTheParents)
{
    ScriptSession session;
    SmartPtr<TestClip> parent(new TestClip(session.player));
    SmartPtr<Character> c(new Character(session.player, parent, 1));

    parent->clearBoundsDirty();
    // Even a default effect is copied into the extras; it does not lead back to the shared
    // identity.
    c->setEffect(Effect());
    ASSERT_NE(c->findExtras(), nullptr);
    EXPECT_EQ(c->getEffectPointer(), &c->findExtras()->effect);
    EXPECT_EQ(c->getEffect().filters.size(), 0);
    EXPECT_TRUE(parent->isBoundsDirty());

    c->setEffect(filters({0, 1, 2, 1}));
    EXPECT_EQ(c->getEffect().blendMode, 3u);
    std::int32_t capacity = c->getEffect().filters.capacity();
    EXPECT_GE(capacity, 4);
    // Shrinking from four filters to one reuses the storage, so the capacity stays. The mark in
    // byte 10 shows that the old first record was overwritten.
    c->setEffect(filters({2}));
    EXPECT_EQ(c->getEffect().filters.size(), 1);
    EXPECT_EQ(c->getEffect().filters.capacity(), capacity);
    EXPECT_EQ(c->getEffect().filters[0].type, 2u);
    EXPECT_EQ(c->getEffect().filters[0].bytes[10], 3);
}

TEST(VantleEffect, CopiesAreSizedByHalfAgainAndIndependent)
{
    Effect source = filters({0, 1, 2});
    Effect copy(source);
    EXPECT_EQ(copy.filters.size(), 3);
    // The copy reserves its size plus half of it in whole numbers: 3 + 3 / 2 = 4.
    EXPECT_EQ(copy.filters.capacity(), 4);
    EXPECT_EQ(copy.blendMode, 3u);
    copy.filters[0].bytes[10] = 99;
    EXPECT_EQ(source.filters[0].bytes[10], 1);
}

TEST(VantleEffect, HostRecolouring)
{
    ScriptSession session;
    // Two characters placed with one tag's effect.
    const Effect tagEffect = filters({0, 1, 2});
    SmartPtr<TestClip> parent(new TestClip(session.player));
    SmartPtr<Character> a(new Character(session.player, parent, 1));
    SmartPtr<Character> b(new Character(session.player, parent, 2));
    parent->getDisplayList().addDisplayObject(a, 1, false, nullptr, nullptr, &tagEffect, 0, 0);
    parent->getDisplayList().addDisplayObject(b, 2, false, nullptr, nullptr, &tagEffect, 0, 0);
    // Both point at the same record; placing a character copies no effect.
    EXPECT_EQ(a->getEffectPointer(), b->getEffectPointer());

    // The cases run on one character and build on each other. Index 1 is tried while the effect is
    // still shared and again once index 0 has created the copy; 3 and -1 lie outside the list on
    // either side.
    struct Case
    {
        int index;
        bool recoloured;
    } cases[] = {{1, false}, {0, true}, {1, false}, {2, true}, {3, false}, {-1, false}};
    for (const Case& k : cases) {
        vantle::CharacterHandle handle(a);
        const Effect* before = a->getEffectPointer();
        handle.setFilterColor(k.index, 0x44332211u);
        EXPECT_EQ(a->getEffect().filters.size(), 3);
        if (!k.recoloured) {
            // A filter without a colour, or no filter at that index: the
            // character keeps the list it shows.
            EXPECT_EQ(a->getEffectPointer(), before) << k.index;
            continue;
        }
        // A copy of the character's own, recoloured.
        EXPECT_EQ(a->getEffectPointer(), &a->findExtras()->effect) << k.index;
        const std::uint8_t* bytes = a->getEffect().filters[k.index].bytes;
        // The colour is stored lowest byte first, so 0x44332211 becomes 11, 22, 33, 44.
        EXPECT_EQ(bytes[0], 0x11);
        EXPECT_EQ(bytes[1], 0x22);
        EXPECT_EQ(bytes[2], 0x33);
        EXPECT_EQ(bytes[3], 0x44);
    }
    // The filter without a colour was carried into the copy unchanged.
    EXPECT_EQ(a->getEffect().filters[1].bytes[0], 0);
    // The other character still shows the tag's record, untouched.
    EXPECT_EQ(b->getEffectPointer(), &tagEffect);
    EXPECT_EQ(tagEffect.filters[0].bytes[0], 0);
}
