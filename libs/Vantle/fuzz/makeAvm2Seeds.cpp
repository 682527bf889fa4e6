// Writes the seed corpus of fuzz_avm2: code inputs (a handler and code that
// the AVM2 assembler writes against the fixed block of Avm2FuzzBlock.h) and
// whole blocks made from them, and a block whose class and methods drive 3D
// models.
#include "Avm2FuzzBlock.h"
#include "support/AbcBuilder.h"
#include "support/Avm2Assembler.h"
#include "support/Model3DScript.h"
#include "support/SeedFiles.h"

#include <cstdint>
#include <vector>

using vantle_test::Avm2Assembler;
using vantle_test::Avm2FuzzBlock;
using vantle_test::Bytes;

namespace {

// One method body and its exception handler, whose fields are the start, end and target as byte
// offsets into the code, then a type field. Four zeros stand for no handler.
struct Program
{
    Avm2Assembler code;
    std::uint32_t handler[4];
};

std::vector<Program> programs()
{
    const std::uint32_t none[4] = {0, 0, 0, 0};
    // Made with no code, for its constant pool indices alone. The programs are later placed in
    // blocks of their own, so these indices must be the same whatever code a block is given.
    Avm2FuzzBlock names(Bytes{}, none);
    std::vector<Program> out;
    // The offsets are plain numbers that do not follow the labels, so a change in the length of a
    // program's code means counting them again.
    auto add = [&](const Avm2Assembler& code, std::uint32_t from = 0, std::uint32_t to = 0, std::uint32_t target = 0,
                   std::uint32_t typed = 0) { out.push_back({code, {from, to, target, typed}}); };

    Avm2Assembler sum;
    sum.op("getlocal_0").op("pushscope").op("pushbyte", {5}).op("pushstring", {names.stringA}).op("add");
    sum.op("pushint", {names.intIndex}).op("pushdouble", {names.doubleIndex}).op("multiply").op("add");
    sum.op("convert_u").op("coerce_s").op("returnvalue");
    add(sum);

    // Register 3 goes up before the test, so the loop ends at 20. The remainder by 3 is then 2,
    // which lies past the two cases 0 and 1, so the switch takes its default, "end", and the code
    // at "mid" is jumped over.
    Avm2Assembler loop;
    loop.op("pushbyte", {0}).op("setlocal_3").label("top").op("inclocal_i", {3}).op("getlocal_3");
    loop.op("pushbyte", {20}).branch("iflt", "top").op("getlocal_3").op("pushbyte", {3}).op("modulo");
    loop.lookupswitch("end", {"end", "mid"}).label("mid").op("pushnan").op("pop").label("end").op("returnvoid");
    add(loop);

    Avm2Assembler caught;
    caught.label("from").op("getlocal_1").op("throw").label("to").op("returnvoid");
    caught.label("handler").op("newactivation").op("pushscope").op("newcatch", {0}).op("returnvalue");
    add(caught, 0, 2, 4);

    // The second argument goes into the object before register 2 is cleared to be the index that
    // hasnext2 advances. Each pass packs a value and a name into an array and pops it, so the
    // stack has the same depth whenever "next" is reached.
    Avm2Assembler objects;
    objects.op("pushstring", {names.stringX}).op("pushbyte", {1}).op("pushstring", {names.stringA});
    objects.op("getlocal_2").op("newobject", {2}).op("setlocal_3").op("pushbyte", {0}).op("setlocal_2");
    objects.label("next").op("hasnext2", {3, 2}).branch("iffalse", "done").op("getlocal_3").op("getlocal_2");
    objects.op("nextvalue").op("getlocal_3").op("getlocal_2").op("nextname").op("newarray", {2}).op("pop");
    objects.branch("jump", "next").label("done").op("getlocal_3").op("pushstring", {names.stringX});
    objects.op("getproperty", {names.lateName}).op("returnvalue");
    add(objects);

    Avm2Assembler classes;
    // The swap puts the receiver found for nameA below the new object, which thereby becomes the
    // call's one argument.
    classes.op("getlex", {names.nameB}).op("construct", {0}).op("dup").op("callproperty", {names.nameF, 0});
    classes.op("pop").op("findpropstrict", {names.nameA}).op("swap").op("callproperty", {names.nameA, 1});
    classes.op("getlocal_0").op("constructprop", {names.nameB, 0}).op("getproperty", {names.nameF});
    classes.op("getlex", {names.nameA}).op("istypelate").op("newarray", {2}).op("returnvalue");
    add(classes, 0, 40, 1, 1);

    // The first call uses up one copy of the object and the dup leaves another for the second.
    // With one-byte indices the calls start at offsets 5 and 8, both inside the range 0 to 9, and
    // the target 12 is the pushbyte after the first returnvalue, so a caught error returns 1.
    Avm2Assembler thrown;
    thrown.op("getlex", {names.nameB}).op("construct", {0}).op("dup").op("callpropvoid", {names.nameT, 0});
    thrown.op("callproperty", {names.nameT, 0}).op("returnvalue").op("pushbyte", {1}).op("returnvalue");
    add(thrown, 0, 9, 12);

    Avm2Assembler slots;
    // setslot takes both the object and the value off the stack, so the dup keeps the activation
    // for getslot.
    slots.op("newactivation").op("dup").op("pushbyte", {9}).op("setslot", {31}).op("getslot", {31});
    slots.op("getlocal_1").op("getlocal_2").op("callpropvoid", {names.nameX, 1}).op("getglobalscope");
    slots.op("getscopeobject", {0}).op("deleteproperty", {names.nameX}).op("returnvalue");
    add(slots, 0, 30, 2);
    return out;
}

// A whole block whose entry script builds a small display tree on the root
// sprite it runs on and calls the display, movie-clip, drawing, loader, error
// and video natives, so that mutations start from code that reaches them.
Bytes displayBlock()
{
    // The name helpers and the constants below add to this builder's pools while the code is being
    // written, so build() has to come last.
    vantle_test::AbcBuilder abc;
    auto display = [&](const char* name) { return abc.qname("flash.display", name); };
    auto member = [&](const char* name) { return abc.qname("", name); };
    const std::uint32_t sprite = display("Sprite");
    const std::uint32_t movieClip = display("MovieClip");
    const std::uint32_t loader = display("Loader");
    const std::uint32_t point = abc.qname("flash.geom", "Point");
    const std::uint32_t request = abc.qname("flash.net", "URLRequest");
    const std::uint32_t error = abc.qname("", "Error");
    const std::uint32_t video = abc.qname("flash.media", "Video");
    const std::uint32_t entry = abc.method();

    Avm2Assembler code;
    // The root sprite goes on the scope stack first, since findpropstrict searches that stack for
    // the classes.
    code.op("getlocal_0").op("pushscope");
    code.op("findpropstrict", {sprite}).op("constructprop", {sprite, 0}).op("setlocal_1");
    code.op("findpropstrict", {movieClip}).op("constructprop", {movieClip, 0}).op("setlocal_2");
    code.op("getlocal_0").op("getlocal_1").op("callpropvoid", {member("addChild"), 1});
    // The clip goes inside the sprite, which is already on the root. The child lookups below
    // depend on this nesting, so removeChildAt comes after them.
    code.op("getlocal_1").op("getlocal_2").op("pushbyte", {0}).op("callpropvoid", {member("addChildAt"), 2});
    code.op("getlocal_1").op("pushbyte", {5}).op("setproperty", {member("z")});
    code.op("getlocal_2").op("pushbyte", {30}).op("setproperty", {member("rotationX")});
    // callproperty leaves a result where callpropvoid leaves none, hence the pop after calls whose
    // result is not used.
    code.op("getlocal_1").op("pushbyte", {0}).op("callproperty", {member("getChildAt"), 1}).op("pop");
    code.op("getlocal_1").op("getlocal_2").op("callproperty", {member("getChildIndex"), 1}).op("pop");
    code.op("getlocal_1").op("getlocal_2").op("callproperty", {member("contains"), 1}).op("pop");
    code.op("getlocal_1").op("pushstring", {abc.string("a")}).op("callproperty", {member("getChildByName"), 1});
    code.op("pop");
    code.op("getlocal_2").op("getlocal_0").op("callproperty", {member("getBounds"), 1}).op("pop");
    code.op("getlocal_2").op("findpropstrict", {point}).op("pushbyte", {1}).op("pushbyte", {2});
    code.op("constructprop", {point, 2}).op("callproperty", {member("globalToLocal"), 1});
    // The point returned by globalToLocal is still on the stack. The swap moves the sprite beneath
    // it, making the sprite the receiver and the point the argument.
    code.op("getlocal_1").op("swap").op("callproperty", {member("localToGlobal"), 1}).op("pop");
    code.op("getlocal_2").op("pushbyte", {1}).op("pushbyte", {1}).op("pushtrue");
    code.op("callproperty", {member("hitTestPoint"), 3}).op("pop");
    code.op("getlocal_2").op("getlocal_1").op("callproperty", {member("hitTestObject"), 1}).op("pop");
    code.op("getlocal_2").op("pushbyte", {3}).op("callpropvoid", {member("gotoAndPlay"), 1});
    code.op("getlocal_2").op("callpropvoid", {member("nextFrame"), 0});
    code.op("getlocal_2").op("pushtrue").op("pushbyte", {10}).op("callpropvoid", {member("startDrag"), 2});
    code.op("getlocal_2").op("callpropvoid", {member("stopDrag"), 0});
    // Two copies of the graphics object, one used up by beginFill and the other by drawRect. The
    // colour comes from the integer pool because pushbyte holds a signed byte.
    code.op("getlocal_1").op("getproperty", {member("graphics")}).op("dup");
    code.op("pushint", {abc.integer(0xFF8000)}).op("pushdouble", {abc.number(0.5)});
    code.op("callpropvoid", {member("beginFill"), 2});
    code.op("pushbyte", {1}).op("pushbyte", {2}).op("pushbyte", {3}).op("pushbyte", {4});
    code.op("callpropvoid", {member("drawRect"), 4});
    code.op("getlocal_1").op("getlocal_2").op("getlocal_2").op("callpropvoid", {member("swapChildren"), 2});
    code.op("getlocal_1").op("pushbyte", {0}).op("callpropvoid", {member("removeChildAt"), 1});
    code.op("findpropstrict", {loader}).op("constructprop", {loader, 0}).op("setlocal_3");
    code.op("getlocal_3").op("findpropstrict", {request}).op("pushstring", {abc.string("pic.png")});
    code.op("constructprop", {request, 1}).op("callpropvoid", {member("load"), 1});
    code.op("getlocal_3").op("callpropvoid", {member("unload"), 0});
    code.op("findpropstrict", {error}).op("pushstring", {abc.string("boom")}).op("constructprop", {error, 1});
    code.op("pop");
    code.op("findpropstrict", {video}).op("pushbyte", {100}).op("constructprop", {video, 1}).op("pop");
    code.op("returnvoid");
    abc.script(entry);
    abc.body(code.body(entry));
    return abc.build();
}

} // namespace

// Seven programs give two seeds each, and the display and model blocks bring the total to 16. A
// wrong argument count returns 2 and a failed write 1.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::vector<Bytes> seeds;
    for (const Program& p : programs()) {
        Bytes code = p.code.code();
        // First byte 1 marks a code input: four handler bytes follow, then the code. The program
        // with the two throwing calls starts 1, 0, 9, 12, 0. A field keeps just its low eight bits
        // here, and the largest in use is 40.
        Bytes input{0x01};
        for (std::uint32_t field : p.handler)
            input.push_back(std::uint8_t(field));
        input.insert(input.end(), code.begin(), code.end());
        seeds.push_back(input);
        // The same program as a whole block.
        Avm2FuzzBlock block(code, p.handler);
        // First byte 0 marks a whole block, which carries the handler inside it instead of in
        // front of the code.
        Bytes raw{0x00};
        Bytes built = block.b.build();
        raw.insert(raw.end(), built.begin(), built.end());
        seeds.push_back(raw);
    }
    Bytes raw{0x00};
    Bytes built = displayBlock();
    raw.insert(raw.end(), built.begin(), built.end());
    seeds.push_back(raw);
    // A whole block whose class and method drive 3D models.
    Bytes models{0x00};
    Bytes modelBlock = vantle_test::Model3DScript().b.build();
    models.insert(models.end(), modelBlock.begin(), modelBlock.end());
    seeds.push_back(models);
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
