#pragma once

#include "moviebuilder/MovieBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// The ABC builder: writes version-3 code blocks the way the block reader
// reads them, for the tests and for the fuzz seeds. Pool entries are added
// by value and answered by index (entry 0 is implied); an empty pool is
// written with count 0.
namespace vantle_test {

struct AbcTrait
{
    std::uint32_t name = 0;   // multiname index
    std::uint8_t kindByte = 0; // kind in the low nibble, attributes above
    std::uint32_t id = 0;
    std::uint32_t index = 0;  // type name, method or class index
    std::uint32_t valueIndex = 0;
    std::uint8_t valueKind = 0;
    std::vector<std::uint32_t> metadata; // written when kindByte has 0x40

    static AbcTrait slot(std::uint32_t name, std::uint32_t id, std::uint32_t type, std::uint32_t valueIndex = 0,
        std::uint8_t valueKind = 0);
    static AbcTrait method(std::uint32_t name, std::uint32_t method, std::uint8_t kind = 1, std::uint32_t id = 0);
};

struct AbcMethod
{
    std::uint32_t paramCount = 0;
    std::uint32_t returnType = 0;
    std::uint32_t name = 0;
    std::uint8_t flags = 0;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> options; // with flag 0x08
    std::vector<std::uint32_t> paramNames;                      // with flag 0x80
};

struct AbcBody
{
    std::uint32_t method = 0;
    std::uint32_t maxStack = 1;
    std::uint32_t localCount = 1;
    std::uint32_t initScopeDepth = 0;
    std::uint32_t maxScopeDepth = 1;
    Bytes code;
    std::vector<std::vector<std::uint32_t>> exceptions; // five numbers each
    std::vector<AbcTrait> traits;
};

struct AbcClass
{
    std::uint32_t name = 0;      // multiname index
    std::uint32_t superName = 0; // multiname index, 0 for none
    std::uint8_t flags = 0;
    std::uint32_t protectedNs = 0; // with flag 0x08
    std::vector<std::uint32_t> interfaces;
    std::uint32_t iinit = 0;
    std::vector<AbcTrait> instanceTraits;
    std::uint32_t cinit = 0;
    std::vector<AbcTrait> classTraits;
};

class AbcBuilder
{
public:
    std::uint32_t integer(std::int32_t value);
    std::uint32_t uinteger(std::uint32_t value);
    std::uint32_t number(double value);
    // Equal texts share one entry; raw bytes always add one.
    std::uint32_t string(const std::string& text);
    std::uint32_t rawString(const Bytes& bytes);
    std::uint32_t ns(std::uint8_t kind, const std::string& name);
    std::uint32_t nsSet(const std::vector<std::uint32_t>& namespaces);
    // QName (0x07) of a package namespace (0x16) and a name.
    std::uint32_t qname(const std::string& package, const std::string& name);
    std::uint32_t qname(std::uint32_t ns, const std::string& name, std::uint8_t kind = 0x07);
    // Multiname (0x09) over a namespace set.
    std::uint32_t multiname(const std::string& name, std::uint32_t set, std::uint8_t kind = 0x09);
    // A multiname entry of any kind, as raw bytes after the kind byte.
    std::uint32_t rawMultiname(std::uint8_t kind, const Bytes& fields);

    std::uint32_t method(const AbcMethod& method = AbcMethod());
    void metadata(std::uint32_t name, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& items);
    std::uint32_t addClass(const AbcClass& cls);
    void script(std::uint32_t init, const std::vector<AbcTrait>& traits = {});
    void body(const AbcBody& body);
    // An empty body for the method.
    void body(std::uint32_t method) { body(AbcBody{method, 1, 1, 0, 1, {0x47}, {}, {}}); }

    // The block's bytes.
    Bytes build() const;
    // A DoABC tag body: flags word, block name, block.
    Bytes doAbcBody(const std::string& blockName, std::uint32_t flags = 1) const;

    static void vu32(Bytes& out, std::uint32_t value);

private:
    std::vector<std::int32_t> m_int;
    std::vector<std::uint32_t> m_uint;
    std::vector<double> m_double;
    std::vector<Bytes> m_string;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> m_ns;
    std::vector<std::vector<std::uint32_t>> m_nsSet;
    std::vector<Bytes> m_multiname;
    std::vector<Bytes> m_methods;
    std::vector<Bytes> m_metadata;
    std::vector<AbcClass> m_classes;
    std::vector<Bytes> m_scripts;
    std::vector<Bytes> m_bodies;
};

} // namespace vantle_test
