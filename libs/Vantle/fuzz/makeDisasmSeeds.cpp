// Writes the seed corpus of fuzz_disasm: version-3 code of every operand
// kind that the AVM2 assembler writes (first byte 0), and version-2 action
// lists of every listed format that the action assembler writes (first byte
// 1).
#include "support/ActionAssembler.h"
#include "support/Avm2Assembler.h"
#include "support/SeedFiles.h"

#include <cstdint>
#include <vector>

using vantle_test::ActionAssembler;
using vantle_test::Avm2Assembler;
using vantle_test::Bytes;
using vantle_test::PushItem;
using Op = vantle_test::ActionAssembler::Code;

// Each assembler in the two lists becomes one seed, six in all. A seed holds just its selector
// byte and the code, so the operands that index a constant pool refer to entries the seed itself
// does not carry.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::vector<Avm2Assembler> code(3);
    // The operand 65535 is the 16-bit pattern of -1 and takes three bytes as a variable-length
    // integer, where 5 takes one.
    code[0].op("debugfile", {1}).op("debugline", {12}).op("pushbyte", {5}).op("pushshort", {65535});
    code[0].op("pushstring", {1}).op("pushint", {1}).op("pushuint", {1}).op("pushdouble", {1}).op("returnvalue");
    // The branch goes back to a label already placed, while the switch below names "end" before it
    // is placed, so offsets of both signs occur.
    code[1].label("top").op("getlocal", {3}).op("hasnext2", {1, 2}).branch("iftrue", "top");
    code[1].lookupswitch("top", {"top", "end"}).label("end").op("newfunction", {0}).op("newclass", {0});
    code[1].op("callproperty", {2, 1}).op("getproperty", {6}).op("getslot", {1}).op("newcatch", {0});
    code[1].op("debug", {1, 1, 0, 3}).op("returnvoid");
    code[2].raw({0x02, 0x2E, 0x01, 0x31, 0x01, 0xB0, 0xFF, 0x66, 0x7F, 0x2C, 0x70});

    std::vector<ActionAssembler> actions(3);
    // The pool comes before the push because the dictionary items index it: 1 is "bb" and 0 is
    // "a".
    actions[0].constantPool({"a", "bb"})
        .push({PushItem::string("s"), PushItem::floating(1.5f), PushItem::null(), PushItem::undefined(),
            PushItem::registerNumber(2), PushItem::boolean(true), PushItem::number(1.0), PushItem::integer(-3),
            PushItem::dictionary8(1), PushItem::dictionary16(0)})
        .op(Op::Add2)
        .storeRegister(1)
        .gotoFrame(3)
        .getUrl("page", "_self");
    actions[1].label("top").op(Op::Add).jump("top").setTarget("/clip").goToLabel("intro");
    // Actions given by number. Codes from 0x80 up carry a length and a body, so 0x8E and 0xA5 come
    // with bytes and 0x01 stands alone.
    actions[2].op(0x8E, {'f', 0, 1, 0, 3, 0x01, 0x01, 1, 'x', 0, 0x02, 0x00}).op(0xA5, {0xAB, 0xCD}).op(0x01);

    std::vector<Bytes> seeds;
    for (const Avm2Assembler& a : code) {
        Bytes input{0x00};
        Bytes bytes = a.code();
        input.insert(input.end(), bytes.begin(), bytes.end());
        seeds.push_back(input);
    }
    for (const ActionAssembler& a : actions) {
        Bytes input{0x01};
        Bytes bytes = a.bytes();
        input.insert(input.end(), bytes.begin(), bytes.end());
        seeds.push_back(input);
    }
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
