// The firing range played as a player would, started headless from the
// command line: a room with targets at its far end; the fire key held with
// the middle target in the crosshair brings it down and counts as a kill,
// and Escape pauses play there as on any level. Each frame of the first
// shots read back: a hit on the target shows the HUD's hit marker, the
// white corners of an X around the crosshair. A fallen target falls where it
// died, lies still there, and a moment later its body goes from view.

#include "HeadlessRun.h"

#include "hud/Hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using wholeprogram::PushKey;

constexpr std::int32_t kSettleFrames = 30;
constexpr std::int32_t kFireFrames = 240;
constexpr std::int32_t kPauseFrames = 10;

struct RangeSeen
{
    bool inRoom = false;
    float middleHealthBefore = -1.0f;
    float middleHealthAfter = -1.0f;
    std::int32_t kills = -1;
    bool pausedBefore = true;
    bool paused = false;
    // The characters of the level, by name.
    std::string characters;
};
RangeSeen sRange;

float HealthOf(World& world, const char* name)
{
    std::int32_t count = 0;
    GameObject** characters = world.GetCharacters(&count);
    for (std::int32_t i = 0; i < count; ++i)
        if (auto* target = dynamic_cast<Character*>(characters[i]); target && std::string(target->GetName()) == name)
            return target->health;
    return -1.0f;
}

struct RangeGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character& player, std::int32_t frame) override
    {
        World& world = *Gameplay::s_instance->m_world;
        const std::int32_t fireEnd = kSettleFrames + kFireFrames;
        if (frame == kSettleFrames) {
            // The start faces north down the range, the middle target ahead.
            sRange.inRoom = player.GetPosition().Z < 400.0f;
            sRange.middleHealthBefore = HealthOf(world, "target_middle");
            std::int32_t count = 0;
            GameObject** characters = world.GetCharacters(&count);
            for (std::int32_t i = 0; i < count; ++i)
                if (characters[i])
                    sRange.characters += characters[i]->GetName() + std::string(" ");
            PushKey(SDLK_SPACE, true);
        } else if (frame == fireEnd) {
            PushKey(SDLK_SPACE, false);
            sRange.middleHealthAfter = HealthOf(world, "target_middle");
            sRange.kills = world.m_missionStats.m_kills;
            sRange.pausedBefore = Gameplay::s_instance->m_paused;
            PushKey(SDLK_ESCAPE, true);
        } else if (frame == fireEnd + 2) {
            PushKey(SDLK_ESCAPE, false);
        } else if (frame == fireEnd + kPauseFrames) {
            sRange.paused = Gameplay::s_instance->m_paused;
            Shutdown(true);
        }
    }
};

// A frame in every 3 of 2.4 seconds of fire: a shot every 150 ms, and the
// marker stays from a hit to the next shot that misses.
constexpr std::size_t kMarkerFrames = 48;
constexpr std::int32_t kMarkerStride = 3;

// The near-white pixels within 24 of the HUD's stage pixels (960 across
// the frame's width) of the frame's centre, outside the crosshair's
// strokes (3 either side of its middle lines): where the marker's corners
// stand.
std::size_t MarkerPixels(const wholeprogram::ReadBack& frame)
{
    const float scale = static_cast<float>(frame.width) / 960.0f;
    const std::int32_t reach = static_cast<std::int32_t>(24.0f * scale);
    const std::int32_t stroke = static_cast<std::int32_t>(3.0f * scale) + 1;
    std::size_t found = 0;
    for (std::int32_t dy = -reach; dy <= reach; ++dy)
        for (std::int32_t dx = -reach; dx <= reach; ++dx) {
            if (std::abs(dx) <= stroke || std::abs(dy) <= stroke)
                continue;
            const std::int32_t x = frame.width / 2 + dx;
            const std::int32_t y = frame.height / 2 + dy;
            const std::uint8_t* pixel = &frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4];
            found += pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
        }
    return found;
}

Character* CharacterNamed(World& world, const char* name)
{
    std::int32_t count = 0;
    GameObject** characters = world.GetCharacters(&count);
    for (std::int32_t i = 0; i < count; ++i)
        if (auto* target = dynamic_cast<Character*>(characters[i]); target && std::string(target->GetName()) == name)
            return target;
    return nullptr;
}

// Game time after the middle target's death: once its fall (0.7 seconds)
// has played, while it lies dead, and once its body is gone.
constexpr std::int32_t kStillMs = 1000;
constexpr std::int32_t kGoneMs = 2500;

// The middle target alone (the others are taken from the range first, so
// that no other body walks into view) shot until it falls, then watched:
// the view as it dies, the view and where it lies a second after, and the
// view once its body has gone.
struct FallenTarget
{
    wholeprogram::ReadBack fell;
    wholeprogram::ReadBack lying;
    wholeprogram::ReadBack gone;
    zanith::core::vector3df fellAt;
    zanith::core::vector3df stillAt;
    std::int32_t diedAt = -1;
    bool watched = false;
};
FallenTarget sFallen;

struct FallenTargetGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    void Play(Character&, std::int32_t frame) override
    {
        World& world = *Gameplay::s_instance->m_world;
        Character* middle = CharacterNamed(world, "target_middle");
        if (!middle) {
            Shutdown(true);
            return;
        }
        if (frame == 1) {
            for (const char* other : {"target_west", "target_east"})
                if (Character* target = CharacterNamed(world, other))
                    target->Deactivate(0);
        } else if (frame == kSettleFrames) {
            PushKey(SDLK_SPACE, true);
        } else if (frame > kSettleFrames && sFallen.diedAt < 0 && middle->health <= 0.0f) {
            PushKey(SDLK_SPACE, false);
            sFallen.diedAt = world.m_time;
            sFallen.fellAt = middle->GetPosition();
            capture = &sFallen.fell;
        } else if (sFallen.diedAt >= 0 && !sFallen.watched && world.m_time - sFallen.diedAt >= kStillMs) {
            sFallen.watched = true;
            sFallen.stillAt = middle->GetPosition();
            capture = &sFallen.lying;
        } else if (sFallen.diedAt >= 0 && world.m_time - sFallen.diedAt >= kGoneMs) {
            if (sFallen.gone.rgba.empty() && !capture)
                capture = &sFallen.gone;
            else if (!sFallen.gone.rgba.empty())
                Shutdown(true);
        }
    }
};

// The uniform's green, shaded deep at the range's far end, anywhere in the
// view: a purer green than the HUD's health bar.
std::size_t Uniform(const wholeprogram::ReadBack& frame)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
        const int r = frame.rgba[i], g = frame.rgba[i + 1], b = frame.rgba[i + 2];
        found += g >= 30 && g > r * 3 && g > b * 3;
    }
    return found;
}

// The highest row of the view with a few of the uniform's pixels (the
// frame's rows run from the bottom up); -1 when none.
std::int32_t UniformTop(const wholeprogram::ReadBack& frame)
{
    for (std::int32_t y = frame.height - 1; y >= 0; --y) {
        std::int32_t found = 0;
        for (std::int32_t x = 0; x < frame.width; ++x) {
            const std::uint8_t* pixel = &frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4];
            found += pixel[1] >= 30 && pixel[1] > pixel[0] * 3 && pixel[1] > pixel[2] * 3;
        }
        if (found >= 3)
            return y;
    }
    return -1;
}

} // namespace

TEST(FiringRange, AFallenTargetFallsLiesStillThenGoesFromView)
{
    sFallen = FallenTarget();
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<FallenTargetGame>({"arkwarden", "range.lvl"}, out)) << out;
    ASSERT_GE(sFallen.diedAt, 0) << "play ran " << FallenTargetGame::s_playFrames << " frames\n" << out;
    ASSERT_TRUE(sFallen.watched);
    // Dead, it neither walks on towards the player nor turns away.
    EXPECT_LT(sFallen.fellAt.getDistanceFrom(sFallen.stillAt), 1.0f);
    ASSERT_FALSE(sFallen.fell.rgba.empty());
    ASSERT_FALSE(sFallen.gone.rgba.empty()) << "play ran " << FallenTargetGame::s_playFrames << " frames";
    const std::size_t pixels = static_cast<std::size_t>(sFallen.fell.width) * sFallen.fell.height;
    EXPECT_GT(Uniform(sFallen.fell), pixels / 1000) << "the body is in view as it dies";
    // A body that fell shows its top nearer the floor, the head and torso
    // sunk (some 130 units at the range's far end, a twentieth of the
    // frame and more).
    ASSERT_FALSE(sFallen.lying.rgba.empty());
    EXPECT_GT(Uniform(sFallen.lying), pixels / 2000) << "the body lies in view";
    EXPECT_GT(UniformTop(sFallen.fell) - UniformTop(sFallen.lying), sFallen.fell.height / 20)
        << "its top stands at row " << UniformTop(sFallen.lying) << " from the bottom, at "
        << UniformTop(sFallen.fell) << " as it died";
    EXPECT_LT(Uniform(sFallen.gone), Uniform(sFallen.fell) / 10) << "its body has gone";
}

TEST(FiringRange, ATargetInTheCrosshairGoesDownAndEscapePauses)
{
    sRange = RangeSeen();
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<RangeGame>({"arkwarden", "range.lvl"}, out)) << out;
    ASSERT_GE(sRange.middleHealthBefore, 0.0f) << "play ran " << RangeGame::s_playFrames << " frames among "
                                                << sRange.characters << "\n"
                                                << out;
    EXPECT_TRUE(sRange.inRoom);
    EXPECT_GT(sRange.middleHealthBefore, 0.0f);
    EXPECT_LE(sRange.middleHealthAfter, 0.0f);
    EXPECT_GE(sRange.kills, 1);
    EXPECT_FALSE(sRange.pausedBefore);
    EXPECT_TRUE(sRange.paused);
}

TEST(FiringRange, AHitOnATargetShowsTheHitMarker)
{
    using wholeprogram::BurstGame;
    BurstGame::s_fireStart = kSettleFrames;
    BurstGame::s_stride = kMarkerStride;
    BurstGame::s_before = wholeprogram::ReadBack();
    BurstGame::s_burst.assign(kMarkerFrames, wholeprogram::ReadBack());
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<BurstGame>({"arkwarden", "range.lvl"}, out)) << out;
    const wholeprogram::ReadBack& before = BurstGame::s_before;
    ASSERT_FALSE(before.rgba.empty()) << "play ran " << BurstGame::s_playFrames << " frames\n" << out;
    EXPECT_EQ(0u, MarkerPixels(before));
    std::size_t most = 0;
    for (const wholeprogram::ReadBack& frame : BurstGame::s_burst) {
        ASSERT_FALSE(frame.rgba.empty()) << "play ran " << BurstGame::s_playFrames << " frames";
        most = std::max(most, MarkerPixels(frame));
    }
    // Four corners of 6 stage pixels a side.
    const float scale = static_cast<float>(before.width) / 960.0f;
    EXPECT_GT(static_cast<float>(most), 4.0f * 36.0f * scale * scale * 0.5f);
}

namespace {

// The damage direction shown for hits from the player's right and from
// behind: the frame before any, and a frame after each hit's event.
struct DamageDirections
{
    wholeprogram::ReadBack none;
    wholeprogram::ReadBack right;
    wholeprogram::ReadBack behind;
};
DamageDirections sDirections;

struct DamageDirectionGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    void Play(Character& player, std::int32_t frame) override
    {
        World& world = *Gameplay::s_instance->m_world;
        Hud* hud = Gameplay::CurrentHud();
        Character* source = CharacterNamed(world, "target_east");
        if (!hud || !source) {
            Shutdown(true);
            return;
        }
        // The start faces north (+z), its right on -x. A hit every frame
        // keeps the mark opaque however long a busy machine's frames last.
        const zanith::core::vector3df at = player.GetPosition();
        if (frame == kSettleFrames) {
            capture = &sDirections.none;
        } else if (frame > kSettleFrames && frame <= kSettleFrames + 4) {
            source->SetPosition(at + zanith::core::vector3df(-500.0f, 0.0f, 0.0f));
            hud->AddDamageEvent(source);
            if (frame == kSettleFrames + 4)
                capture = &sDirections.right;
        } else if (frame > kSettleFrames + 4 && frame <= kSettleFrames + 10) {
            source->SetPosition(at + zanith::core::vector3df(0.0f, 0.0f, -500.0f));
            hud->AddDamageEvent(source);
            if (frame == kSettleFrames + 10)
                capture = &sDirections.behind;
        } else if (frame == kSettleFrames + 11) {
            Shutdown(true);
        }
    }
};

// The indicator's red pixels within a quarter of the frame's height of its
// centre, and their mean offset from it (x to the right, y up).
struct Mark
{
    std::size_t count = 0;
    float x = 0.0f;
    float y = 0.0f;
};

Mark FindMark(const wholeprogram::ReadBack& frame)
{
    Mark mark;
    const std::int32_t reach = frame.height / 4;
    for (std::int32_t dy = -reach; dy <= reach; ++dy)
        for (std::int32_t dx = -reach; dx <= reach; ++dx) {
            const std::size_t at =
                (static_cast<std::size_t>(frame.height / 2 + dy) * frame.width + frame.width / 2 + dx) * 4;
            const int r = frame.rgba[at], g = frame.rgba[at + 1], b = frame.rgba[at + 2];
            if (r > 150 && g < 100 && b < 100) {
                ++mark.count;
                mark.x += static_cast<float>(dx);
                mark.y += static_cast<float>(dy);
            }
        }
    if (mark.count > 0) {
        mark.x /= static_cast<float>(mark.count);
        mark.y /= static_cast<float>(mark.count);
    }
    return mark;
}

} // namespace

TEST(FiringRange, TheDamageDirectionPointsWhereTheHitCameFrom)
{
    sDirections = DamageDirections();
    std::string out;
    ASSERT_EQ(0, wholeprogram::RunHeadless<DamageDirectionGame>({"arkwarden", "range.lvl"}, out)) << out;
    ASSERT_FALSE(sDirections.behind.rgba.empty()) << "play ran " << DamageDirectionGame::s_playFrames << " frames\n"
                                                  << out;
    const float reach = static_cast<float>(sDirections.none.height) / 20.0f;
    EXPECT_EQ(0u, FindMark(sDirections.none).count) << "no mark before a hit";
    const Mark right = FindMark(sDirections.right);
    ASSERT_GT(right.count, 50u) << "a mark after the hit from the right";
    EXPECT_GT(right.x, reach) << "right of the centre";
    EXPECT_LT(std::abs(right.y), right.x / 2.0f);
    const Mark behind = FindMark(sDirections.behind);
    ASSERT_GT(behind.count, 50u) << "a mark after the hit from behind";
    EXPECT_LT(behind.y, -reach) << "below the centre";
    EXPECT_LT(std::abs(behind.x), -behind.y / 2.0f);
}
