#pragma once

#include "contentkit/RecordWriter.h"
#include "objects/GameObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// The basic object record's fields; defaults make a plain visible object.
struct BasicFields
{
    std::int32_t type = 0;
    std::int32_t metatype = 0;
    std::string name = "Object";
    std::string automatonName{};
    std::string seatNodeName{};
    std::vector<std::int32_t> automatonIds{};
    std::int32_t scriptValue = 0;
    std::string automatonProfileName{};
    std::int32_t damageKind = 0;
    std::int32_t color[3] = {255, 255, 255};
    std::int32_t damage = 0;
    std::int32_t value12 = 0;
    std::int32_t value13 = 0;
    std::int32_t noShadow = 0;
    std::uint32_t flags = GameObject::kFlagEnabled | GameObject::kFlagVisible;
    // 16.16 words.
    std::vector<std::int32_t> lodDistances{};
    std::int32_t targetListLoops = 0;
    std::int32_t modelResourceId = -1;
    std::int32_t value19 = 0;
    std::string nodeName{};
    std::int32_t values21To24[4] = {};
    std::int32_t physicsResourceId = -1;
    std::int32_t position[3] = {};
    std::int32_t rotation[3] = {};
    std::int32_t scale[3] = {100, 100, 100};
    std::vector<std::int32_t> slaveAutomatonIds{};
    std::string initialTargetName{};
    std::int32_t value31 = 0;
    std::int32_t value32 = 0;
};

// The basic object record: the header (type, metatype, name) and the fields
// every object kind reads first, in file order.
Bytes BuildBasicRecord(const BasicFields& f);

// The character record's own fields: word fields at their field number in
// words[] (1 to 77), the lists and strings by name.
struct CharacterFields
{
    std::int32_t words[78] = {};
    std::vector<std::int32_t> hitChances;
    std::vector<std::int32_t> hitChanceDistances;
    std::vector<std::int32_t> initialAmmo;
    std::vector<std::vector<std::int32_t>> weaponAttachments;
    std::vector<std::int32_t> list13;
    std::vector<std::int32_t> initialGrenades;
    std::string objectName;
    std::vector<std::int32_t> healthPerDifficulty;
    std::string referenceNodeName;
    std::vector<std::int32_t> maxAmmo;
    std::vector<std::int32_t> maxGrenades;
    std::vector<std::int32_t> outlineColor;
    std::string preferredTargetName;
    std::vector<std::int32_t> weaponMetatypes;
};

Bytes BuildCharacterFields(const CharacterFields& c);

} // namespace contentkit
