#pragma once

// The classes the level kits make their characters, plain objects, match
// objects, pick-ups and pooled rockets of, the device of their test
// application, and what their application scope and match level reset
// beside the game's state: the game's own classes (over the engine's null driver) unless the
// program puts others in place before its first case. The game's tests put
// their recording kinds (RecordingKinds.h), whose calls they read in the call
// log; a benchmark or a fuzz target runs the game's classes. Main thread only.

#include <cstdint>
#include <memory>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "records/GameObjectBasic.h"
#include "weapons/PickableObject.h"
#include "weapons/Rocket.h"

class World;

namespace gametest {

class FrameDevice;

struct KitKinds
{
    // An object over the record (which it owns from then on), constructed as
    // the factory constructs one of that type.
    template <typename Base>
    using Maker = std::unique_ptr<Base> (*)(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                            World* world);

    // The maker of class T for objects seen as Base.
    template <typename Base, typename T = Base>
    static std::unique_ptr<Base> Make(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                      World* world)
    {
        return std::make_unique<T>(type, record, owner, world);
    }

    // The characters and vehicles of MakeCharacter.
    Maker<Character> character = &Make<Character>;
    // The objects of MakePooledObject and the kits' other plain objects.
    Maker<GameObject> object = &Make<GameObject>;
    // A match level's flags, bases, sites, zones and device.
    Maker<GameObject> matchObject = &Make<GameObject>;
    // A match level's pick-up.
    Maker<PickableObject> pickUp = &Make<PickableObject>;
    // A combat level's pooled rockets.
    Maker<Rocket> pooledRocket = &Make<Rocket>;
    // The device a test application runs on; null for the kit's frame device.
    FrameDevice* (*device)() = nullptr;
    // What the application scope resets when it starts and ends beside the
    // game's state (a test program's sound manager); null for nothing.
    void (*applicationReset)() = nullptr;
    // What a match level's end clears beside the game's state (the plays a
    // test program's sound manager kept); null for nothing.
    void (*matchLevelEnd)() = nullptr;

    static KitKinds& Current()
    {
        static KitKinds kinds;
        return kinds;
    }
};

} // namespace gametest
