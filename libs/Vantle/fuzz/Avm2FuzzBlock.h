#pragma once

// The code block of fuzz_avm2's code inputs, shared with its seed maker: a
// fixed set of pools and classes (A, B extends A with an overriding method
// and a static initialiser each) around one method whose code and handler
// come from the input. The seeds assemble code against the same indexes.
#include "support/AbcBuilder.h"

#include <cstdint>

namespace vantle_test {

struct Avm2FuzzBlock
{
    AbcBuilder b;
    std::uint32_t intIndex, uintIndex, doubleIndex, stringA, stringX;
    std::uint32_t nameX, nameF, nameA, nameB, nameObject, lateName, nameT;
    std::uint32_t method;

    // code: the tested method's code; handler: from, to, target, type.
    Avm2FuzzBlock(const Bytes& code, const std::uint32_t (&handler)[4])
    {
        intIndex = b.integer(-70000);
        uintIndex = b.uinteger(0xFFFFFFFFu);
        doubleIndex = b.number(0.5);
        stringA = b.string("a");
        stringX = b.string("x");
        nameX = b.qname("", "x");
        nameF = b.qname("", "f");
        nameObject = b.qname("", "Object");
        nameA = b.qname("game", "A");
        nameB = b.qname("game", "B");
        Bytes late;
        AbcBuilder::vu32(late, b.nsSet({b.ns(0x16, ""), b.ns(0x16, "game")}));
        lateName = b.rawMultiname(0x1B, late);
        nameT = b.qname("", "t");

        AbcClass a;
        a.name = nameA;
        a.superName = nameObject;
        a.iinit = b.method();
        a.cinit = b.method();
        std::uint32_t aF = b.method();
        std::uint32_t aT = b.method();
        a.instanceTraits = {AbcTrait::method(nameF, aF), AbcTrait::method(nameT, aT), AbcTrait::slot(nameX, 0, 0)};
        a.classTraits = {AbcTrait::slot(nameX, 0, 0)};
        b.addClass(a);
        AbcClass derived;
        derived.name = nameB;
        derived.superName = nameA;
        derived.iinit = b.method();
        derived.cinit = b.method();
        std::uint32_t bF = b.method();
        derived.instanceTraits = {AbcTrait::method(nameF, bF)};
        b.addClass(derived);

        AbcMethod tested;
        tested.paramCount = 2;
        method = b.method(tested);
        b.script(method, {AbcTrait::method(nameA, 0, 4, 1), AbcTrait::method(nameB, 1, 4, 2)});

        // getlocal_0, pushscope, returnvoid; A.f returns this, A.t throws it; B.f calls
        // super; B's constructor calls A's; static initialisers set x.
        b.body(AbcBody{a.iinit, 2, 1, 0, 1, {0xD0, 0x30, 0x47}, {}, {}});
        b.body(AbcBody{a.cinit, 2, 1, 0, 1, {0xD0, 0x24, 0x01, 0x61, std::uint8_t(nameX), 0x47}, {}, {}});
        b.body(AbcBody{aF, 1, 1, 0, 1, {0xD0, 0x48}, {}, {}});
        b.body(AbcBody{aT, 1, 1, 0, 1, {0xD0, 0x03}, {}, {}});
        b.body(AbcBody{derived.iinit, 2, 1, 0, 1, {0xD0, 0x49, 0x00, 0x47}, {}, {}});
        b.body(AbcBody{derived.cinit, 1, 1, 0, 1, {0x47}, {}, {}});
        b.body(AbcBody{bF, 2, 1, 0, 1, {0xD0, 0x45, std::uint8_t(nameF), 0x00, 0x48}, {}, {}});
        AbcBody body{method, 8, 4, 0, 4, code, {}, {}};
        body.exceptions.push_back({handler[0], handler[1], handler[2], handler[3] ? nameA : 0, 0});
        b.body(body);
    }
};

} // namespace vantle_test
