// The objectives file of a campaign level: read as a tree, initialised over
// a world with a few named objects and a zone, started, advanced and restarted at
// indices taken from the input's last bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/GameObjectManager.h"
#include "records/RecordReader.h"
#include "support/CallLog.h"
#include "support/LevelKitCharacters.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "weapons/TriggerZone.h"
#include "world/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CallLog::SetRecording(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    World world;
    world.m_objectManager = new GameObjectManager(&world);
    for (const char* name : {"Guard", "Door", "Gate"})
        gametest::AddToLevel(world, gametest::MakePlainKind<GameObject>(name, 0, nullptr, &world,
                                                                        GameObject::kTypePlain));
    // A zone for the objectives to reach.
    gametest::AddToLevel(world, gametest::MakePlainKind<TriggerZone>("Zone", 0, nullptr, &world,
                                                                     GameObject::kTypeTriggerZone));
    ObjectiveEngine engine(&world);
    RecordReader in(data, static_cast<std::int32_t>(size));
    if (engine.Read(in)) {
        engine.Init();
        if (Objective* current = engine.GetObjective(-1))
            current->Start(0);
        const std::int32_t index = size > 0 ? static_cast<std::int8_t>(data[size - 1]) : 0;
        for (std::int32_t frame = 0; frame < 4; ++frame)
            engine.Update(16);
        engine.StartAt(index);
        engine.GetObjective(index);
        engine.Update(16);
    }
    return 0;
}
