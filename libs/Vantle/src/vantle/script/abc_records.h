#pragma once

#include "vantle/core/array.h"
#include "vantle/core/hash.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace vantle {

class String;
class abc_def;

// The records of a version-3 code block as the block reader fills them.
// Indexes in them are checked by the reader before the block is linked.

// A namespace: kind in the low 8 bits (0x05 private), name (string index) in
// the high 24 bits.
struct namespace_info
{
    std::uint32_t word = 0;
    std::uint8_t kind() const { return std::uint8_t(word & 0xFF); }
    std::int32_t name() const { return std::int32_t(word >> 8); }
};

// A multiname: kind and 24-bit name (string index), a 16-bit namespace index
// and a 16-bit namespace-set index.
struct multiname_info
{
    std::uint8_t kind = 0;
    std::uint32_t name = 0;
    std::uint16_t ns = 0;
    std::uint16_t nsSet = 0;
};

// One trait. Slot and const traits keep their slot id, type name, value
// index and value kind (0xFF: none in the file); method, getter, setter and
// function traits their id and method index; class traits their id and
// class index.
struct trait_info
{
    std::uint32_t name = 0;
    std::uint8_t kindByte = 0;
    std::int32_t id = 0;
    std::int32_t index = 0;
    std::int32_t valueIndex = 0;
    std::uint8_t valueKind = 0xFF;

    std::uint8_t kind() const { return std::uint8_t(kindByte & 0x0F); }
};

enum TraitKind : std::uint8_t {
    TRAIT_SLOT = 0,
    TRAIT_METHOD = 1,
    TRAIT_GETTER = 2,
    TRAIT_SETTER = 3,
    TRAIT_CLASS = 4,
    TRAIT_FUNCTION = 5,
    TRAIT_CONST = 6,
};

// What instance, class and script records share: the traits, and the slot
// table built when the class is initialised.
class traits_info
{
public:
    enum Kind : std::int16_t { INSTANCE = 0, CLASS = 1, SCRIPT = 2 };

    abc_def* m_abc = nullptr;
    array<trait_info> m_trait;
    hash<std::int32_t, std::int32_t> m_slotIndex;
    std::int16_t m_kind = INSTANCE;
    std::int16_t m_slotCount = 0;

    // Drops the traits and the slot table.
    void clearTraits()
    {
        m_trait.clear();
        m_slotIndex.clear();
        m_slotCount = 0;
    }
    // The name id among the slot table's keys whose text is name, or -1.
    std::int32_t findPrivateNameId(const String& name) const;
};

class instance_info : public traits_info
{
public:
    std::int32_t m_index = 0;
    std::int32_t m_name = 0;
    std::int32_t m_superName = 0;
    std::int32_t m_protectedNs = 0;
    array<std::int32_t> m_interface;
    std::int32_t m_iinit = 0;
    std::uint8_t m_flags = 0;
    // The class's method table, shared by its instances: name id to entry,
    // and one method object (or getter/setter pair) per entry.
    std::int16_t m_methodCount = 0;
    hash<std::int32_t, std::int32_t> m_methodIndex;
    array<ASValue> m_methodTable;
};

class class_info : public traits_info
{
public:
    std::int32_t m_cinit = 0;
};

// An exception handler of a method body: code offsets from, to and target,
// then the exception type and variable name (multiname indexes).
struct exception_info
{
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t target = 0;
    std::int32_t type = 0;
    std::int32_t varName = 0;
};

// An optional parameter's default: a pool index and its value kind.
struct option_info
{
    std::int32_t index = 0;
    std::uint8_t kind = 0;
};

} // namespace vantle
