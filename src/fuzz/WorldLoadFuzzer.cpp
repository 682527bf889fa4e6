// Loads a level from arbitrary bytes read as its world record: the level
// kit's files (main map, rooms, light map, collision mesh, gmaps, metatypes)
// stay, the record's lists, counts, resource ids and checkpoint entries come
// from the input. The first byte chooses the load's options (resume from a
// checkpoint, optional content, extra effects, "-nogp", a checkpoint reload
// after the first ticks, a real video driver instead of the null one). A
// refused record never loads; a loaded level ticks and renders a few frames
// and is destroyed without leaks.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "records/RecordReader.h"
#include "records/WorldDescriptor.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "support/LevelKitCheckPoint.h"
#include "support/LevelKitWorldLoad.h"
#include "world/World.h"

namespace {

// Bits of the options byte.
constexpr std::uint8_t kFromCheckpoint = 0x1;
constexpr std::uint8_t kOptionalContent = 0x2;
constexpr std::uint8_t kExtraEffects = 0x4;
constexpr std::uint8_t kNoGameplay = 0x8;
constexpr std::uint8_t kReload = 0x10;
constexpr std::uint8_t kRealDriver = 0x20;

// Kept to the end of the process: its application may not be destroyed
// after the engine's thread state, which goes first at exit. Its home and
// data folders are removed then all the same, as every fixture's are.
gametest::LoadedLevel& Level()
{
    static gametest::LoadedLevel* const level = [] {
        // Nothing reads the stand-ins' call log or the log lines here.
        CallLog::SetRecording(false);
        AKLogger::s_akLogLevel = 4;
        auto* made = new gametest::LoadedLevel();
        made->Mount();
        return made;
    }();
    return *level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every pool and copy count is capped, but their number grows with the
    // record: small records keep each run short.
    if (size == 0 || size > 4096)
        return 0;
    const std::uint8_t options = data[0];
    // Exactly the input, so that the sanitizer sees any byte read past it.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);

    gametest::LoadedLevel& level = Level();
    level.app.m_optionalContent = (options & kOptionalContent) != 0;
    level.app.m_extraEffects = (options & kExtraEffects) != 0;
    level.app.m_noGameplay = (options & kNoGameplay) != 0;
    level.app.m_driver = (options & kRealDriver) ? &level.app.device->Driver() : nullptr;
    const bool fromCheckpoint = (options & kFromCheckpoint) != 0;
    // The same checkpoint file before every resume, whatever the last run saved.
    if (fromCheckpoint)
        gametest::CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, 1).ToBytes());

    Structs::WorldDescriptor record;
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const bool read = record.Read(in);
    auto world = std::make_unique<World>();
    const bool loaded = world->Load(record, fromCheckpoint);
    if (loaded && !read)
        std::abort();
    if (loaded) {
        for (int tick = 0; tick < 3; ++tick) {
            world->Update(16);
            world->PrepareRender();
            world->Render();
        }
        // The reload reads the kit's own record over the objects this one made.
        if (options & kReload) {
            gametest::CheckPointLevel::WriteFile(gametest::SampleCheckPointRecord(0, 1).ToBytes());
            world->ReloadCheckpoint();
            world->Update(16);
            world->PrepareRender();
            world->Render();
        }
    }
    world.reset();
    return 0;
}
