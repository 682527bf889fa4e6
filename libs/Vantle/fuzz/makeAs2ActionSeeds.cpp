// Writes the seed corpus of fuzz_as2_actions: action lists of the action
// assembler as raw tag bodies (first byte 0, and 2 for a compressed movie),
// and assembler choices (first byte 1) for the record kinds it decodes.
#include "support/ActionAssembler.h"
#include "support/SeedFiles.h"

#include <cstdint>
#include <cstdio>
#include <vector>

using vantle_test::ActionAssembler;
using vantle_test::PushItem;
using Op = vantle_test::ActionAssembler::Code;

// Builds eight programs and turns each into three seeds: the full list under first bytes 0 and 2,
// and a cut one. With the eleven record kinds and the final mix that makes 36 seeds.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    std::vector<ActionAssembler> programs;
    programs.push_back(ActionAssembler()
                           .push({PushItem::string("r"), PushItem::integer(3), PushItem::integer(4)})
                           .op(Op::Add2)
                           .op(Op::SetVariable));
    // Counts in register 1. Storing to a register leaves the value on the stack, where it becomes
    // the left operand of the comparison with 5. The first pass stores 1 and branches back; the
    // fifth stores 5, 5 < 5 is false, and the loop ends.
    programs.push_back(ActionAssembler()
                           .push({PushItem::integer(0)})
                           .storeRegister(1)
                           .label("top")
                           .push({PushItem::registerNumber(1), PushItem::integer(1)})
                           .op(Op::Add)
                           .storeRegister(1)
                           .push({PushItem::integer(5)})
                           .op(Op::Less2)
                           .branchIf("top"));
    // The pool has to come before the push that indexes it: entry 2 is "ccc" through the 8-bit
    // form and entry 1 is "bb" through the 16-bit form. The second pool then replaces the first.
    programs.push_back(ActionAssembler()
                           .constantPool({"a", "bb", "ccc"})
                           .push({PushItem::dictionary8(2), PushItem::dictionary16(1), PushItem::string("hello"),
                               PushItem::string("")})
                           .op(Op::StringAdd)
                           .op(Op::StringLength)
                           .constantPool({"z"}));
    programs.push_back(ActionAssembler()
                           .gotoFrame(3)
                           .op(Op::NextFrame)
                           .goToLabel("a")
                           .push({PushItem::string("b")})
                           .gotoFrame2(true)
                           .setTarget("a")
                           .op(Op::Play)
                           .setTarget("")
                           .push({PushItem::string("FSCommand:quit"), PushItem::string("now")})
                           .getUrl2()
                           .push({PushItem::integer(0), PushItem::boolean(true), PushItem::string("a")})
                           .op(Op::StartDrag)
                           .op(Op::EndDrag)
                           .push({PushItem::string("a")})
                           .op(Op::RemoveSprite));
    // Operands at the edges of their operations: characters 2 to 4 of "hello" counted from one
    // ("ell"), a negative fraction made an integer, a shift by 40 on a 32-bit value, and a
    // remainder by zero.
    programs.push_back(ActionAssembler()
                           .push({PushItem::string("hello"), PushItem::integer(2), PushItem::integer(3)})
                           .op(Op::StringExtract)
                           .push({PushItem::number(-1.5)})
                           .op(Op::ToInteger)
                           .push({PushItem::integer(-8), PushItem::integer(40)})
                           .op(Op::BitRShift)
                           .push({PushItem::integer(7), PushItem::integer(0)})
                           .op(Op::Modulo)
                           .op(Op::Trace)
                           .op(0x08)
                           .op(Op::Return));
    // Jumps to itself, so the end record added later is never reached and the program has no
    // finish of its own.
    programs.push_back(ActionAssembler().label("loop").jump("loop"));
    // Functions of both kinds, calls, construction, With blocks and members.
    ActionAssembler body;
    body.push({PushItem::registerNumber(1), PushItem::registerNumber(2)}).op(Op::Add2).op(Op::Return);
    ActionAssembler functions;
    // Arguments are pushed last one first, then their count, then the name, so this call passes b
    // = 1 and c = 2. b arrives in register 2, while register 0 for c means it is a variable looked
    // up by name. The constructor C stores its argument as this.v, so the object kept in o has v =
    // 5, which the With block then reads by its bare name.
    functions.defineFunction2("add", 3, 0x0001 | 0x0004 | 0x0040, {{2, "b"}, {0, "c"}}, body)
        .push({PushItem::integer(2), PushItem::integer(1), PushItem::integer(2), PushItem::string("add")})
        .op(Op::CallFunction)
        .defineFunction("C", {"v"},
            ActionAssembler()
                .push({PushItem::string("this")})
                .op(Op::GetVariable)
                .push({PushItem::string("v"), PushItem::string("v")})
                .op(Op::GetVariable)
                .op(Op::SetMember))
        .push({PushItem::string("o"), PushItem::integer(5), PushItem::integer(1), PushItem::string("C")})
        .op(Op::NewObject)
        .op(Op::SetVariable)
        .push({PushItem::string("o")})
        .op(Op::GetVariable)
        .with(ActionAssembler().push({PushItem::string("v")}).op(Op::GetVariable).op(Op::Trace))
        .push({PushItem::string("o")})
        .op(Op::Enumerate)
        .push({PushItem::integer(0), PushItem::string("o")})
        .op(Op::GetVariable)
        .push({PushItem::undefined()})
        .op(Op::CallMethod)
        .push({PushItem::string("k"), PushItem::integer(1), PushItem::integer(1)})
        .op(Op::InitObject)
        .push({PushItem::string("k")})
        .op(Op::GetMember)
        .push({PushItem::string("C"), PushItem::string("o")})
        .op(Op::Delete2)
        .op(Op::Extends);
    programs.push_back(functions);
    ActionAssembler recursive;
    // The function calls itself with no arguments and no condition, so the recursion has no base
    // case.
    recursive.defineFunction2("r", 1, 0,{}, ActionAssembler()
                                               .push({PushItem::integer(0), PushItem::string("r")})
                                               .op(Op::CallFunction));
    recursive.push({PushItem::integer(0), PushItem::string("r")}).op(Op::CallFunction);
    programs.push_back(recursive);

    std::vector<std::vector<std::uint8_t>> seeds;
    for (const ActionAssembler& program : programs) {
        // The end record goes onto a temporary copy, so the program in the list stays as it was.
        std::vector<std::uint8_t> body = ActionAssembler(program).end().bytes();
        for (std::uint8_t mode : {0, 2}) {
            std::vector<std::uint8_t> seed = {mode};
            seed.insert(seed.end(), body.begin(), body.end());
            seeds.push_back(seed);
        }
        // Cut short: the loader ends the buffer at the tag's end.
        std::vector<std::uint8_t> cut = {0};
        // Half the size, rounded down, drops at least the end record and may stop in the middle of
        // another. A body of 9 bytes keeps 4.
        cut.insert(cut.end(), body.begin(), body.begin() + long(body.size() / 2));
        seeds.push_back(cut);
    }
    // Assembler choices: each record kind with a few operand bytes.
    for (std::uint8_t kind = 0; kind < 11; ++kind)
        seeds.push_back({1, kind, 3, 7, 1, 2, 0, 9, 3, 1, 4, 5, 6, 0x47, 1, 0x96});
    // Because 53 is odd, 256 steps in a row give 256 different byte values, so the 300 steps cover
    // them all. The run starts 17, 70, 123.
    std::vector<std::uint8_t> mix = {5};
    for (int i = 0; i < 300; ++i)
        mix.push_back(std::uint8_t(i * 53 + 17));
    seeds.push_back(mix);

    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
