// Writes the seed corpus of fuzz_abc_reader: DoABC tag bodies that the ABC
// builder makes, with classes, namespaces of every kind, traits of every
// kind, optional parameters, metadata and bodies with exception handlers.
#include "support/AbcBuilder.h"
#include "support/SeedFiles.h"

#include <cstdint>
#include <cstdio>
#include <vector>

using vantle_test::AbcBody;
using vantle_test::AbcBuilder;
using vantle_test::AbcClass;
using vantle_test::AbcMethod;
using vantle_test::AbcTrait;

namespace {

// Returns the builder rather than bytes, so main names the block when it serialises it. qname and
// method give back indices that the class, its traits and the script refer to, so each has to be
// registered before its first use.
AbcBuilder menuBlock()
{
    AbcBuilder b;
    AbcClass menu;
    menu.name = b.qname("quorin.extensions", "Menu");
    menu.superName = b.qname("flash.display", "Sprite");
    menu.iinit = b.method();
    menu.cinit = b.method();
    std::uint32_t getName = b.method();
    menu.classTraits = {AbcTrait::method(b.qname("", "getName"), getName)};
    menu.instanceTraits = {AbcTrait::slot(b.qname("", "count"), 0, b.qname("", "int"))};
    b.addClass(menu);
    std::uint32_t script = b.method();
    // Kind 4 is the ABC format's class trait, and 0 is the index of the one class in this block.
    // Reusing menu.name lets the script define the class under its own name.
    b.script(script, {AbcTrait::method(menu.name, 0, 4, 1)});
    for (std::uint32_t m : {menu.iinit, menu.cinit, getName, script})
        b.body(m);
    return b;
}

AbcBuilder everyKind()
{
    AbcBuilder b;
    b.integer(-1);
    b.uinteger(0xFFFFFFFFu);
    b.number(2.5);
    // Given as a list of bytes because of the zero in the middle: as a C string it would end after
    // the first letter instead of holding three bytes.
    b.rawString({'a', 0, 'b'});
    std::uint32_t priv = b.ns(0x05, "");
    std::uint32_t pkg = b.ns(0x16, "game");
    std::uint32_t set = b.nsSet({pkg, priv});
    b.qname(priv, "secret");
    b.qname(pkg, "A", 0x0D);
    b.multiname("B", set);
    b.multiname("C", set, 0x0E);
    b.rawMultiname(0x0F, {1});
    b.rawMultiname(0x11, {});
    b.rawMultiname(0x1B, {std::uint8_t(set)});
    b.rawMultiname(0x1D, {1, 1, 2});
    AbcMethod m;
    m.paramCount = 2;
    // In the ABC format these two bits announce the optional values and the parameter names set
    // below, so flags and lists have to change together. The first option is entry 1 of the
    // integer pool, the -1 added above.
    m.flags = 0x08 | 0x80;
    m.options = {{1, 0x03}, {0, 0x0C}};
    m.paramNames = {1, 2};
    std::uint32_t method = b.method(m);
    b.metadata(1, {{1, 2}});
    AbcClass base;
    base.name = b.qname("game", "Base");
    base.superName = b.qname("flash.events", "Event");
    base.iinit = b.method();
    base.cinit = b.method();
    AbcTrait tagged = AbcTrait::method(b.qname("", "m"), method, 1);
    // This bit tells a reader that a metadata list follows the trait, so it goes with the list on
    // the next line.
    tagged.kindByte |= 0x40;
    tagged.metadata = {1};
    base.instanceTraits = {tagged, AbcTrait::method(b.qname("", "g"), method, 2),
        AbcTrait::method(b.qname("", "g"), method, 3), AbcTrait::slot(b.qname("", "s"), 0, 0, 1, 0x03)};
    base.classTraits = {AbcTrait::slot(b.qname("", "k"), 1, 0), AbcTrait::slot(b.qname("", "l"), 2, 0)};
    b.addClass(base);
    AbcClass derived;
    derived.name = b.qname("game", "Derived");
    derived.superName = base.name;
    derived.interfaces = {b.qname("flash.events", "EventDispatcher")};
    derived.flags = 0x08;
    derived.protectedNs = pkg;
    derived.iinit = b.method();
    derived.cinit = b.method();
    b.addClass(derived);
    std::uint32_t script = b.method();
    b.script(script);
    // The handler covers code offsets 0 up to 2 and lands on offset 2, the last of the three code
    // bytes. This gives method its body, which is why the loop below leaves it out.
    b.body(AbcBody{method, 2, 3, 0, 1, {0xD0, 0x30, 0x47}, {{0, 2, 2, 1, 1}}, {AbcTrait::slot(1, 0, 0)}});
    for (std::uint32_t i : {base.iinit, base.cinit, derived.iinit, derived.cinit, script})
        b.body(i);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    std::vector<std::vector<std::uint8_t>> seeds;
    seeds.push_back(AbcBuilder().doAbcBody("empty"));
    seeds.push_back(menuBlock().doAbcBody("menu"));
    seeds.push_back(everyKind().doAbcBody("kinds"));
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
