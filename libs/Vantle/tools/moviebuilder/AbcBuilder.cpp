#include "moviebuilder/AbcBuilder.h"

#include <cstring>

namespace vantle_test {

namespace {

void writeTraits(Bytes& out, const std::vector<AbcTrait>& traits)
{
    AbcBuilder::vu32(out, std::uint32_t(traits.size()));
    for (const AbcTrait& t : traits) {
        AbcBuilder::vu32(out, t.name);
        out.push_back(t.kindByte);
        switch (t.kindByte & 0x0F) {
        case 0:
        case 6:
            AbcBuilder::vu32(out, t.id);
            AbcBuilder::vu32(out, t.index);
            AbcBuilder::vu32(out, t.valueIndex);
            if (t.valueIndex != 0)
                out.push_back(t.valueKind);
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            AbcBuilder::vu32(out, t.id);
            AbcBuilder::vu32(out, t.index);
            break;
        default:
            break;
        }
        if (t.kindByte & 0x40) {
            AbcBuilder::vu32(out, std::uint32_t(t.metadata.size()));
            for (std::uint32_t m : t.metadata)
                AbcBuilder::vu32(out, m);
        }
    }
}

// A pool count: entries plus the implied entry 0, or 0 for an empty pool.
std::uint32_t poolCount(std::size_t entries)
{
    return entries ? std::uint32_t(entries + 1) : 0;
}

} // namespace

AbcTrait AbcTrait::slot(std::uint32_t name, std::uint32_t id, std::uint32_t type, std::uint32_t valueIndex,
    std::uint8_t valueKind)
{
    AbcTrait t;
    t.name = name;
    t.kindByte = 0;
    t.id = id;
    t.index = type;
    t.valueIndex = valueIndex;
    t.valueKind = valueKind;
    return t;
}

AbcTrait AbcTrait::method(std::uint32_t name, std::uint32_t method, std::uint8_t kind, std::uint32_t id)
{
    AbcTrait t;
    t.name = name;
    t.kindByte = kind;
    t.id = id;
    t.index = method;
    return t;
}

void AbcBuilder::vu32(Bytes& out, std::uint32_t value)
{
    do {
        std::uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.push_back(byte);
    } while (value);
}

std::uint32_t AbcBuilder::integer(std::int32_t value)
{
    m_int.push_back(value);
    return std::uint32_t(m_int.size());
}

std::uint32_t AbcBuilder::uinteger(std::uint32_t value)
{
    m_uint.push_back(value);
    return std::uint32_t(m_uint.size());
}

std::uint32_t AbcBuilder::number(double value)
{
    m_double.push_back(value);
    return std::uint32_t(m_double.size());
}

std::uint32_t AbcBuilder::string(const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    for (std::size_t i = 0; i < m_string.size(); ++i)
        if (m_string[i] == bytes)
            return std::uint32_t(i + 1);
    return rawString(bytes);
}

std::uint32_t AbcBuilder::rawString(const Bytes& bytes)
{
    m_string.push_back(bytes);
    return std::uint32_t(m_string.size());
}

std::uint32_t AbcBuilder::ns(std::uint8_t kind, const std::string& name)
{
    std::uint32_t text = string(name);
    for (std::size_t i = 0; i < m_ns.size(); ++i)
        if (m_ns[i].first == kind && m_ns[i].second == text && kind != 0x05)
            return std::uint32_t(i + 1);
    m_ns.push_back({kind, text});
    return std::uint32_t(m_ns.size());
}

std::uint32_t AbcBuilder::nsSet(const std::vector<std::uint32_t>& namespaces)
{
    m_nsSet.push_back(namespaces);
    return std::uint32_t(m_nsSet.size());
}

std::uint32_t AbcBuilder::qname(const std::string& package, const std::string& name)
{
    return qname(ns(0x16, package), name);
}

std::uint32_t AbcBuilder::qname(std::uint32_t nsIndex, const std::string& name, std::uint8_t kind)
{
    Bytes fields;
    vu32(fields, nsIndex);
    vu32(fields, string(name));
    return rawMultiname(kind, fields);
}

std::uint32_t AbcBuilder::multiname(const std::string& name, std::uint32_t set, std::uint8_t kind)
{
    Bytes fields;
    vu32(fields, string(name));
    vu32(fields, set);
    return rawMultiname(kind, fields);
}

std::uint32_t AbcBuilder::rawMultiname(std::uint8_t kind, const Bytes& fields)
{
    Bytes entry{kind};
    entry.insert(entry.end(), fields.begin(), fields.end());
    m_multiname.push_back(entry);
    return std::uint32_t(m_multiname.size());
}

std::uint32_t AbcBuilder::method(const AbcMethod& m)
{
    Bytes out;
    vu32(out, m.paramCount);
    vu32(out, m.returnType);
    for (std::uint32_t i = 0; i < m.paramCount; ++i)
        vu32(out, 0);
    vu32(out, m.name);
    out.push_back(m.flags);
    if (m.flags & 0x08) {
        vu32(out, std::uint32_t(m.options.size()));
        for (const auto& option : m.options) {
            vu32(out, option.first);
            out.push_back(option.second);
        }
    }
    if (m.flags & 0x80)
        for (std::uint32_t name : m.paramNames)
            vu32(out, name);
    m_methods.push_back(out);
    return std::uint32_t(m_methods.size() - 1);
}

void AbcBuilder::metadata(std::uint32_t name, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& items)
{
    Bytes out;
    vu32(out, name);
    vu32(out, std::uint32_t(items.size()));
    for (const auto& item : items)
        vu32(out, item.first);
    for (const auto& item : items)
        vu32(out, item.second);
    m_metadata.push_back(out);
}

std::uint32_t AbcBuilder::addClass(const AbcClass& cls)
{
    m_classes.push_back(cls);
    return std::uint32_t(m_classes.size() - 1);
}

void AbcBuilder::script(std::uint32_t init, const std::vector<AbcTrait>& traits)
{
    Bytes out;
    vu32(out, init);
    writeTraits(out, traits);
    m_scripts.push_back(out);
}

void AbcBuilder::body(const AbcBody& b)
{
    Bytes out;
    vu32(out, b.method);
    vu32(out, b.maxStack);
    vu32(out, b.localCount);
    vu32(out, b.initScopeDepth);
    vu32(out, b.maxScopeDepth);
    vu32(out, std::uint32_t(b.code.size()));
    out.insert(out.end(), b.code.begin(), b.code.end());
    vu32(out, std::uint32_t(b.exceptions.size()));
    for (const auto& e : b.exceptions)
        for (std::uint32_t v : e)
            vu32(out, v);
    writeTraits(out, b.traits);
    m_bodies.push_back(out);
}

Bytes AbcBuilder::build() const
{
    Bytes out{16, 0, 46, 0};
    vu32(out, poolCount(m_int.size()));
    for (std::int32_t v : m_int)
        vu32(out, std::uint32_t(v));
    vu32(out, poolCount(m_uint.size()));
    for (std::uint32_t v : m_uint)
        vu32(out, v);
    vu32(out, poolCount(m_double.size()));
    for (double v : m_double) {
        std::uint8_t bytes[8];
        std::memcpy(bytes, &v, 8);
        out.insert(out.end(), bytes, bytes + 8);
    }
    vu32(out, poolCount(m_string.size()));
    for (const Bytes& s : m_string) {
        vu32(out, std::uint32_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    vu32(out, poolCount(m_ns.size()));
    for (const auto& n : m_ns) {
        out.push_back(n.first);
        vu32(out, n.second);
    }
    vu32(out, poolCount(m_nsSet.size()));
    for (const auto& set : m_nsSet) {
        vu32(out, std::uint32_t(set.size()));
        for (std::uint32_t n : set)
            vu32(out, n);
    }
    vu32(out, poolCount(m_multiname.size()));
    for (const Bytes& m : m_multiname)
        out.insert(out.end(), m.begin(), m.end());
    vu32(out, std::uint32_t(m_methods.size()));
    for (const Bytes& m : m_methods)
        out.insert(out.end(), m.begin(), m.end());
    vu32(out, std::uint32_t(m_metadata.size()));
    for (const Bytes& m : m_metadata)
        out.insert(out.end(), m.begin(), m.end());
    vu32(out, std::uint32_t(m_classes.size()));
    for (const AbcClass& c : m_classes) {
        vu32(out, c.name);
        vu32(out, c.superName);
        out.push_back(c.flags);
        if (c.flags & 0x08)
            vu32(out, c.protectedNs);
        vu32(out, std::uint32_t(c.interfaces.size()));
        for (std::uint32_t i : c.interfaces)
            vu32(out, i);
        vu32(out, c.iinit);
        writeTraits(out, c.instanceTraits);
    }
    for (const AbcClass& c : m_classes) {
        vu32(out, c.cinit);
        writeTraits(out, c.classTraits);
    }
    vu32(out, std::uint32_t(m_scripts.size()));
    for (const Bytes& s : m_scripts)
        out.insert(out.end(), s.begin(), s.end());
    vu32(out, std::uint32_t(m_bodies.size()));
    for (const Bytes& b : m_bodies)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

Bytes AbcBuilder::doAbcBody(const std::string& blockName, std::uint32_t flags) const
{
    Bytes out;
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(flags >> (8 * i)));
    out.insert(out.end(), blockName.begin(), blockName.end());
    out.push_back(0);
    Bytes block = build();
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

} // namespace vantle_test
