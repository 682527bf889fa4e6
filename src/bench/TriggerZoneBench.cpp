// One frame of 100 trigger zones, each watching the same 50 objects (half
// the zones oriented boxes turned by a yaw, half bounding boxes), through
// TriggerZone::Update, beside a plain loop doing the same point-in-quad and
// height tests (and box tests) on arrays of floats.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "objects/GameObjectManager.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitObjects.h"
#include "weapons/TriggerZone.h"
#include "world/World.h"

namespace {

// Times two ways of deciding which watched objects stand inside which zones, 5,000 zone and object
// pairs a frame. One level of real zones and objects is built on first use and kept, and its
// benchmark only calls Update on each zone. The other benchmark works the same layout out again
// into flat arrays from the shared place and yaw functions, so a change to the zones' setup has to
// be made in both. Nothing moves between frames, so after the first one both meet an unchanged
// scene.
constexpr std::int32_t kZones = 100;
constexpr std::int32_t kWatched = 50;
constexpr std::int32_t kFrameMs = 16;

using zanith::core::vector3df;

// The object's place: spread over a square of 400 units, so that some are
// inside each zone and most are not.
vector3df Place(std::int32_t i)
{
    // 37 and 71 share no factor with 400, so no two objects get the same x or the same z. Object 3
    // lands at x = 111 - 200 = -89, y = -30, z = 213 - 200 = 13. The heights are -30, 0 or 30, all
    // within the 50 units a zone reaches up and down.
    return {static_cast<float>((i * 37) % 400) - 200.0f, static_cast<float>(i % 3) * 30.0f - 30.0f,
            static_cast<float>((i * 71) % 400) - 200.0f};
}

vector3df ZonePlace(std::int32_t z)
{
    return {static_cast<float>((z * 13) % 200) - 100.0f, 0.0f, static_cast<float>((z * 29) % 200) - 100.0f};
}

float ZoneYaw(std::int32_t z) { return static_cast<float>(z) * 0.1f; }

struct Zones
{
    Zones()
    {
        world.m_objectManager = new GameObjectManager(&world);
        for (std::int32_t i = 0; i < kWatched; ++i) {
            // The names run from Walker0 to Walker49, so the single prefix given to the zones
            // below fits every object.
            auto object = gametest::MakePlainKind<GameObject>("Walker" + std::to_string(i), 0, nullptr, &world,
                                                              GameObject::kTypePlain);
            // Set before the move on the next line, after which this pointer no longer holds the
            // object.
            object->m_position = Place(i);
            gametest::AddToLevel(world, std::move(object));
        }
        for (std::int32_t z = 0; z < kZones; ++z) {
            gametest::BasicFields basic;
            basic.type = GameObject::kTypeTriggerZone;
            basic.name = "Zone";
            gametest::TriggerZoneFields fields;
            fields.firstPrefixes = {"Walker"};
            fields.values[TriggerZone::kFieldShape] = z % 2;
            fields.values[TriggerZone::kFieldFixedEvent] = -1;
            gametest::RecordBytes bytes;
            // The basic record comes first and the zone's own fields follow it in the same run of
            // bytes.
            bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildTriggerZoneFields(fields));
            auto zone = std::make_unique<TriggerZone>(GameObject::kTypeTriggerZone,
                                                      gametest::ReadObjectRecord(bytes.Get()).release(), nullptr,
                                                      &world);
            zone->m_flags = GameObject::kFlagEnabled;
            zone->m_position = ZonePlace(z);
            zone->m_rotation = {0, ZoneYaw(z), 0};
            zone->m_scale = {1.5f, 1.0f, 1.0f};
            zone->m_localBox = zanith::core::aabbox3df(-75, -50, -50, 75, 50, 50);
            zone->RefreshWatchList();
            zone->BuildCorners();
            zones.push_back(std::move(zone));
        }
    }

    // Declared before the zones, so it is destroyed after them: each zone was given its address.
    World world;
    std::vector<std::unique_ptr<TriggerZone>> zones;
};

Zones& Level()
{
    // Built at the first call, not at program start, and shared by every later run of the case.
    static Zones zones;
    return zones;
}

void ZoneFrame(benchmark::State& state)
{
    Zones& level = Level();
    for (auto _ : state) {
        for (const std::unique_ptr<TriggerZone>& zone : level.zones)
            zone->Update(kFrameMs);
        benchmark::DoNotOptimize(level.zones.data());
    }
}

// The same tests per zone and object on plain arrays: the oriented zones'
// two side products and height product, the box zones' strict comparisons,
// the flag compare and the count.
void PlainLoop(benchmark::State& state)
{
    std::vector<float> px(kWatched), py(kWatched), pz(kWatched);
    for (std::int32_t i = 0; i < kWatched; ++i) {
        const vector3df p = Place(i);
        px[i] = p.X;
        py[i] = p.Y;
        pz[i] = p.Z;
    }
    struct Quad
    {
        float ax, az, bx, bz, cx, cz, dx, dz, low, high;
        float min[3], max[3];
        bool oriented;
    };
    std::vector<Quad> quads(kZones);
    for (std::int32_t z = 0; z < kZones; ++z) {
        const vector3df p = ZonePlace(z);
        const float c = std::cos(ZoneYaw(z));
        const float s = std::sin(ZoneYaw(z));
        // Turns a corner about the zone's centre, then moves it there. Zone 0 has yaw 0 and place
        // (-100, -100), so its corner (-75, -50) becomes (-175, -150).
        auto turn = [&](float x, float zz, float& ox, float& oz) {
            ox = p.X + x * c - zz * s;
            oz = p.Z + x * s + zz * c;
        };
        Quad& q = quads[z];
        turn(-75, -50, q.ax, q.az);
        turn(75, -50, q.bx, q.bz);
        turn(-75, 50, q.cx, q.cz);
        turn(75, 50, q.dx, q.dz);
        q.low = p.Y - 50;
        q.high = p.Y + 50;
        // The box form ignores the yaw. Both forms are filled for every zone and the flag below
        // picks the one tested.
        q.min[0] = p.X - 75;
        q.min[1] = p.Y - 50;
        q.min[2] = p.Z - 50;
        q.max[0] = p.X + 75;
        q.max[1] = p.Y + 50;
        q.max[2] = p.Z + 50;
        q.oriented = z % 2 == 0;
    }
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(kZones * kWatched));
    std::vector<std::int32_t> counts(kZones);
    for (auto _ : state) {
        for (std::int32_t z = 0; z < kZones; ++z) {
            const Quad& q = quads[z];
            for (std::int32_t i = 0; i < kWatched; ++i) {
                const float x = px[i], y = py[i], w = pz[i];
                bool inside;
                if (q.oriented) {
                    auto side = [x, w](float ux, float uz, float vx, float vz) {
                        return (w - uz) * (vx - ux) - (vz - uz) * (x - ux);
                    };
                    // A point between two opposite edges has side values of opposite sign, so
                    // their product is negative. For an unturned zone at the origin and a point at
                    // its centre, the first pair gives -7500 and 7500. Zero counts as inside, so
                    // edges belong to the quad, unlike the strict box test below.
                    inside = side(q.cx, q.cz, q.dx, q.dz) * side(q.ax, q.az, q.bx, q.bz) <= 0.0f &&
                             side(q.bx, q.bz, q.dx, q.dz) * side(q.ax, q.az, q.cx, q.cz) <= 0.0f &&
                             (y - q.low) * (y - q.high) <= 0.0f;
                } else {
                    inside = x > q.min[0] && x < q.max[0] && y > q.min[1] && y < q.max[1] && w > q.min[2] &&
                             w < q.max[2];
                }
                std::uint8_t& flag = flags[static_cast<std::size_t>(z * kWatched + i)];
                // The count moves only when an object enters or leaves. Flags start at 0, so the
                // first frame counts those already inside and later frames change nothing.
                if (flag != static_cast<std::uint8_t>(inside))
                    counts[z] += inside ? 1 : -1;
                flag = inside ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(flags.data());
        benchmark::DoNotOptimize(counts.data());
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    // The third argument repeats the name registered for the plain loop below, so the two strings
    // must change together.
    benchsupport::Register("TriggerZones/Update_100x50", ZoneFrame, "TriggerZones/plain_loop_100x50", nullptr,
                           benchmark::kMicrosecond);
    benchsupport::Register("TriggerZones/plain_loop_100x50", PlainLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
