// Collision material textures: read once per resource and shared until the
// registry is cleared; sizes from the resource are checked before they size
// anything.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/CollisionMaterialTexture.h"
#include "resources/BufferStream.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"

namespace {

// The registry of textures is static and would carry maps and remembered failures from one test
// into the next, so the destructor empties it. Its body runs before the members are destroyed,
// while the resources still exist.
class CollisionMaterialTextureTest : public ::testing::Test
{
protected:
    ~CollisionMaterialTextureTest() override { CollisionMaterialTexture::ClearAll(); }
    gametest::LogFilterScope filters;
    gametest::LevelResources resources;
};

TEST_F(CollisionMaterialTextureTest, AResourceIsReadOnceAndSharedUntilClearAll)
{
    resources.Set(1, gametest::BuildCollisionMaterialTexture(3, 2, {1, 2, 3, 4, 5, -6}));
    // A 3 x 2 map needs six texels of one byte each; five make this resource unusable.
    resources.Set(2, gametest::BuildCollisionMaterialTexture(3, 2, {1, 2, 3, 4, 5}));
    resources.Mount();
    const auto map = CollisionMaterialTexture::Get(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetWidth(), 3);
    EXPECT_EQ(map->GetHeight(), 2);
    EXPECT_EQ(map->GetValue(0, 0), 1);
    // The last texel; -6 shows that the bytes are read as signed.
    EXPECT_EQ(map->GetValue(2, 1), -6);
    // One step outside each edge. The answer is 0, which is no texel of this map, so it cannot
    // come from a neighbouring row.
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{3, 0}, {0, 2}, {-1, 0}, {0, -1}})
        EXPECT_EQ(map->GetValue(column, row), 0) << column << "," << row;
    EXPECT_EQ(CollisionMaterialTexture::Get(1), map);

    // A resource that is no map is read and reported once.
    const std::string line = "ERROR: collision material texture 2 has 3x2 texels in 5 bytes\n";
    {
        gametest::ConsoleCapture console;
        EXPECT_EQ(CollisionMaterialTexture::Get(2), nullptr);
        EXPECT_EQ(CollisionMaterialTexture::Get(2), nullptr);
        // Resource 7 was not set up and gives null like the unusable one.
        EXPECT_EQ(CollisionMaterialTexture::Get(7), nullptr);
        const std::string out = console.Take();
        EXPECT_NE(out.find(line), std::string::npos) << out;
        // First and last match at the same place means one report for two requests: the failure is
        // remembered too.
        EXPECT_EQ(out.find(line), out.rfind(line)) << out;
    }

    // Clearing forgets failures as well as maps, so resource 2 is read and reported again below.
    CollisionMaterialTexture::ClearAll();
    const auto again = CollisionMaterialTexture::Get(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetValue(2, 1), -6);
    gametest::ConsoleCapture console;
    EXPECT_EQ(CollisionMaterialTexture::Get(2), nullptr);
    EXPECT_NE(console.Take().find(line), std::string::npos);
}

TEST_F(CollisionMaterialTextureTest, SizesAreCheckedAgainstTheBytesLeft)
{
    struct Case
    {
        const char* what;
        gametest::Bytes bytes;
        bool read;
    };
    // Five bytes for four texels: surplus bytes are accepted, while missing ones are not.
    gametest::Bytes trailing = gametest::BuildCollisionMaterialTexture(2, 2, {1, 2, 3, 4});
    trailing.push_back(9);
    // The negative case would fool a check on the product alone: -1 times -1 is 1, and exactly one
    // byte follows. Each side therefore has to be checked by itself.
    const Case cases[] = {
        // 65536 x 65536 wraps to 0 in 32 bits.
        {"wrapping", gametest::BuildCollisionMaterialTexture(0x10000, 0x10000, {1, 2, 3}), false},
        {"large", gametest::BuildCollisionMaterialTexture(0x7FFFFFFF, 2, {}), false},
        {"negative", gametest::BuildCollisionMaterialTexture(0xFFFFFFFFu, 0xFFFFFFFFu, {1}), false},
        {"zero width", gametest::BuildCollisionMaterialTexture(0, 5, {}), false},
        {"zero height", gametest::BuildCollisionMaterialTexture(1, 0, {}), false},
        {"cut header", gametest::Bytes{1, 0, 0, 0, 1, 0}, false},
        {"empty", gametest::Bytes{}, false},
        {"trailing bytes", trailing, true},
    };
    for (const Case& c : cases) {
        // The stream takes a pointer to mutable bytes and the case is const, so it works on a copy
        // that lives as long as the stream.
        gametest::Bytes bytes = c.bytes;
        BufferStream stream(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
        gametest::ConsoleCapture console;
        // The second argument is the name used in the error message, which lets the check below
        // tie the report to its case.
        const std::unique_ptr<CollisionMaterialTexture> map = CollisionMaterialTexture::Read(stream, c.what);
        const std::string out = console.Take();
        EXPECT_EQ(map != nullptr, c.read) << c.what;
        if (!c.read) {
            EXPECT_NE(out.find(std::string("ERROR: collision material texture ") + c.what), std::string::npos)
                << c.what << ": " << out;
        }
    }
}

} // namespace
