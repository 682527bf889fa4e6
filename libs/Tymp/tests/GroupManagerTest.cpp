/*
 * Tests a tree of volume groups in which index 0 is the master and every other group names its
 * parent by index. GetGroupVolume answers the stored setting, while GetEffectiveVolume answers
 * what is heard now, with fades and the parents' volumes worked in. Fades move only when Update is
 * called with a time step, and a fade time of 0 takes effect at once.
 */
#include "tymp_group_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
GroupDesc Desc(const char* name, std::int32_t parent, float volume = 1.0f, std::uint8_t enabled = 1)
{
    GroupDesc d;
    d.name = name;
    d.parent = parent;
    d.volume = volume;
    d.enabled = enabled;
    return d;
}
}

TEST(GroupManager, MasterAndTheHierarchy)
{
    tymp::GroupManager groups;
    // Lookup ignores case: the stored name is "master".
    EXPECT_EQ(groups.GetGroupIndex("MASTER"), 0);
    char small[6];
    EXPECT_FALSE(groups.GetGroupName(0, small, sizeof(small))) << "6 characters and the NUL";
    char name[7];
    ASSERT_TRUE(groups.GetGroupName(0, name, sizeof(name)));
    EXPECT_STREQ(name, "master");

    std::int32_t music = groups.AddGroup(Desc("music", 0));
    const std::string longName = "abcdefghijklmnopqrstuvwxyz0123456789ABCD"; // 40 characters
    std::int32_t child = groups.AddGroup(Desc(longName.c_str(), music));
    // Names are cut to 31 characters when stored, and the lookup cuts its argument in the same
    // way, so both the first 31 characters and all 40 find the group.
    EXPECT_EQ(groups.GetGroupIndex(longName.substr(0, 31).c_str()), child);
    EXPECT_EQ(groups.GetGroupIndex(longName.c_str()), child);
    EXPECT_EQ(groups.GetGroupIndex("nothing"), -1);
    EXPECT_EQ(groups.GetGroupIndex(nullptr), -1);
    // Membership climbs the parents: child, then music, then master. It does not work downwards,
    // and an unknown index is in no group.
    EXPECT_TRUE(groups.IsInGroup(child, 0));
    EXPECT_TRUE(groups.IsInGroup(child, music));
    EXPECT_FALSE(groups.IsInGroup(0, music));
    EXPECT_FALSE(groups.IsInGroup(99, 0));

    struct Bad {
        const char* name;
        std::int32_t parent;
    };
    // Only indices 0 to 2 exist at this point, so parent 50 is refused just as -1 is.
    for (const Bad& b : {Bad{nullptr, 0}, Bad{"x", 50}, Bad{"x", -1}})
        EXPECT_EQ(groups.AddGroup(Desc(b.name, b.parent)), -1) << b.parent;

    // Index 500 is the last one, which makes 501 groups with the master. The repeated name "g"
    // shows that duplicates are accepted.
    for (std::int32_t i = groups.GetGroupCount(); i <= 500; ++i)
        ASSERT_EQ(groups.AddGroup(Desc("g", 0)), i);
    EXPECT_EQ(groups.AddGroup(Desc("one too many", 0)), -1);
}

TEST(GroupManager, VolumesAreLimitedAndMultiplyUpTheChain)
{
    tymp::GroupManager groups;
    std::int32_t g = groups.AddGroup(Desc("sfx", 0, 0.5f));
    struct Case {
        float volume;
        float stored;
    };
    // Volumes are held between 0 and 2, and NaN becomes 1. The master is still at 1, so the
    // effective volume equals the stored one.
    for (const Case& c : {Case{3.0f, 2.0f}, Case{-1.0f, 0.0f}, Case{NAN, 1.0f}, Case{0.25f, 0.25f}}) {
        ASSERT_TRUE(groups.SetGroupVolume(g, c.volume, 0.0f));
        EXPECT_EQ(groups.GetGroupVolume(g), c.stored) << c.volume;
        EXPECT_EQ(groups.GetEffectiveVolume(g), c.stored) << c.volume;
    }
    // The product 2.0 * 2.0 is limited to 2.0 again, while 0.5 * 0.5 below gives 0.25.
    groups.SetGroupVolume(0, 2.0f, 0.0f);
    groups.SetGroupVolume(g, 2.0f, 0.0f);
    EXPECT_EQ(groups.GetEffectiveVolume(g), 2.0f) << "not 4.0";
    groups.SetGroupVolume(0, 0.5f, 0.0f);
    groups.SetGroupVolume(g, 0.5f, 0.0f);
    EXPECT_EQ(groups.GetEffectiveVolume(g), 0.25f);
    // For an unknown index the effective volume is a neutral 1, but the stored volume reads as 0.
    EXPECT_EQ(groups.GetEffectiveVolume(600), 1.0f);
    EXPECT_FALSE(groups.SetGroupVolume(600, 1.0f, 0.0f));
    EXPECT_EQ(groups.GetGroupVolume(600), 0.0f);
}

TEST(GroupManager, EnableAndVolumeFadesRestartFromTheValueReached)
{
    tymp::GroupManager groups;
    std::int32_t g = groups.AddGroup(Desc("voice", 0, 1.0f));
    ASSERT_TRUE(groups.SetGroupEnabled(g, false, 1.0f));
    for (int i = 0; i < 5; ++i)
        groups.Update(0.1f);
    EXPECT_NEAR(groups.GetEffectiveVolume(g), 0.5f, 1e-5f);
    // The new fade takes its full second from 0.5 to 1.0, so half a second later it has reached
    // 0.5 + 0.5 * 0.5 = 0.75.
    groups.SetGroupEnabled(g, true, 1.0f);
    EXPECT_NEAR(groups.GetEffectiveVolume(g), 0.5f, 1e-5f) << "from the half-way value";
    for (int i = 0; i < 5; ++i)
        groups.Update(0.1f);
    EXPECT_NEAR(groups.GetEffectiveVolume(g), 0.75f, 1e-5f);
    // Five steps would do on paper, but sums of 0.1f are not exact. The sixth carries the fade
    // past its end, where the value is exactly 1.
    for (int i = 0; i < 6; ++i)
        groups.Update(0.1f);
    EXPECT_EQ(groups.GetEffectiveVolume(g), 1.0f);

    // A volume set while disabled is stored but the fade keeps heading to 0.
    groups.SetGroupEnabled(g, false, 0.0f);
    groups.SetGroupVolume(g, 0.8f, 1.0f);
    EXPECT_FALSE(groups.IsGroupEnabled(g));
    EXPECT_EQ(groups.GetGroupVolume(g), 0.8f);
    // Half of the one-second volume fade passes here, yet the group stays silent; 0.8 only shows
    // once it is enabled again.
    groups.Update(0.5f);
    EXPECT_EQ(groups.GetEffectiveVolume(g), 0.0f);
    groups.SetGroupEnabled(g, true, 0.0f);
    EXPECT_EQ(groups.GetEffectiveVolume(g), 0.8f);

    // SetGroup applies enabled then volume at once; name and parent stay.
    ASSERT_TRUE(groups.SetGroup(g, Desc("ignored", 5, 0.3f, 1)));
    EXPECT_EQ(groups.GetEffectiveVolume(g), 0.3f);
    // Parent 5 does not exist here, and the call still succeeded because SetGroup leaves name and
    // parent alone.
    EXPECT_EQ(groups.GetGroupIndex("voice"), g);
    EXPECT_FALSE(groups.SetGroup(77, Desc("x", 0)));
}
