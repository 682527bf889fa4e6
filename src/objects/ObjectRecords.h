#pragma once

#include <cstdint>

namespace Structs {
class GameObjectBasic;
}

// The record class of each object type id, as the object factory reads it.
class ObjectRecords
{
public:
    // A new empty record of the type's class (types 2 and 4 share one);
    // null for an unknown type id (17 to 19, and everything not listed).
    static Structs::GameObjectBasic* Create(std::int32_t typeId);
};
