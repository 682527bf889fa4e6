/*
 * Checks how asset paths are classified and resolved to the names that get opened, through static
 * calls on Application. Disk-dependent cases write into a file fixture first. The last case loads
 * a small index into a local FileManager and publishes it through the static s_mgr, so the pointer
 * has to be set before the lookups and cleared before that manager goes away.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "resources/FileManager.h"
#include "shell/Application.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"

namespace {

TEST(ApplicationPaths, ArchivedAssetRules)
{
    // Near misses pin the rules down: castle.bsdb inside data/scenes/castle is not archived, yet
    // keep.bsdb beside it and castle.bsdb under data/levels are.
    const std::pair<const char*, bool> cases[] = {
        {"data/sounds/a.wav", true},
        {"menus/flash/textures/x.tga", false},
        {"data/textures/x.tga", true},
        {"data/scenes/castle/castle.bsdb", false},
        {"data/scenes/castle/keep.bsdb", true},
        {"data/levels/castle/castle.bsdb", true},
        {"data/models/gun.bsdb", true},
        {"data/3d/characters/TP/references/tp_soldier.bsdb", false},
        {"data/3d/characters/TP/references/ter_soldier.bsdb", false},
        {"data/3d/characters/TP/references/npc_soldier.bsdb", false},
        {"data/3d/characters/TP/references/fp_arms.bsdb", true},
        {"data/physics/crate.hkt", true},
        {"data/Res.array", false},
        {"data/structs/PerformanceProfiles.gmap", false},
    };
    for (const auto& [path, archived] : cases)
        EXPECT_EQ(Application::IsArchivedAssetPath(path), archived) << path;
}

TEST(ApplicationPaths, ResolvesCachedPhysicsArchivedAndPlainPaths)
{
    gametest::GameFiles files;
    files.Write("data/physics/cached.hkt", gametest::toBytes("physics"));
    EXPECT_TRUE(Application::IsCachedPhysicsFile("data/physics/cached.hkt"));
    EXPECT_FALSE(Application::IsCachedPhysicsFile("data/physics/other.hkt"));
    EXPECT_FALSE(Application::IsCachedPhysicsFile("data/physics/cached.bin"));
    EXPECT_FALSE(Application::IsCachedPhysicsFile("../data/physics/cached.hkt"));

    // A physics file that exists on disk resolves to its full path under the root, while
    // other.hkt, never written, falls back to its archive name.
    EXPECT_EQ(std::string(Application::ResolveDataPath("data/physics/cached.hkt")),
              files.Root() + "/data/physics/cached.hkt");
    EXPECT_EQ(std::string(Application::ResolveDataPath("data/physics/other.hkt")),
              gametest::PlainName("data/physics/other.hkt"));
    EXPECT_STREQ(Application::ResolveDataPath("data/a.tga"), "data/333054868.sobfs");
    EXPECT_STREQ(Application::ResolveDataPath("data/Res.array"), "data/Res.array");
    // The path is 610 characters long, and data/b.gmap passes through unchanged below, so the
    // empty result comes from the length.
    const std::string tooLong = "data/" + std::string(600, 'x') + ".gmap";
    EXPECT_STREQ(Application::ResolveDataPath(tooLong.c_str()), "");
    EXPECT_STREQ(Application::ResolveDataPath(nullptr), "");
}

TEST(ApplicationPaths, EachThreadResolvesIntoItsOwnBuffer)
{
    const char* mine = Application::ResolveDataPath("data/Res.array");
    std::string theirs;
    const char* theirBuffer = nullptr;
    std::thread other([&] {
        theirBuffer = Application::ResolveDataPath("data/a.tga");
        // The text is copied while the thread runs, since a per-thread buffer ends with it; after
        // the join just the address is compared.
        theirs = theirBuffer;
    });
    other.join();
    EXPECT_NE(mine, theirBuffer);
    EXPECT_STREQ(mine, "data/Res.array");
    EXPECT_EQ(theirs, "data/333054868.sobfs");
}

TEST(ApplicationPaths, ResourcePathsMarkTheResourceUsed)
{
    gametest::LogFilterScope filters;
    FileManager manager;
    const gametest::Bytes index = gametest::BuildResArray({{"data/a.tga", "a_tga"}, {"data/b.gmap", "b_gmap"}});
    ASSERT_TRUE(manager.Load(index.data(), static_cast<std::int32_t>(index.size())));
    FileManager::s_mgr = &manager;
    EXPECT_STREQ(Application::GetResourcePath(0), "data/333054868.sobfs");
    EXPECT_STREQ(Application::GetResourcePath(1), "data/b.gmap");
    EXPECT_STREQ(Application::GetResourcePath(9), "");
    FileManager::s_mgr = nullptr;
    // Looking a path up is what marks entries 0 and 1; index 2 was not requested.
    EXPECT_TRUE(manager.IsResourceUsed(0));
    EXPECT_TRUE(manager.IsResourceUsedRecently(1));
    EXPECT_FALSE(manager.IsResourceUsed(2));
}

} // namespace
