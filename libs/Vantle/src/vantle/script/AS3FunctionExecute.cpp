// The interpreter of version-3 method bodies: AS3Function::execute and the
// name, call and exception helpers it shares with no one else.
#include "vantle/script/AS3Function.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/AS3FunctionBinding.h"
#include "vantle/script/Avm2CodeReader.h"
#include "vantle/script/NestingPool.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/ChainWalk.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/RunBudget.h"
#include "vantle/script/ScriptScope.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/call_method.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace vantle {

namespace {

// Slots of an activation object; its slot numbers index them directly.
constexpr std::int32_t kActivationSlots = 32;
// The multiname kind whose name comes from the operand stack at run time.
constexpr std::uint8_t kRuntimeName = 0x1B;

// Null is allowed: the interpreter passes it for pushnull, a failed cast or a lookup that found
// nothing.
ASValue objectValue(ASObject* object)
{
    ASValue value;
    value.setObject(object);
    return value;
}

ASValue numberValue(double number)
{
    ASValue value;
    value.setNumber(number);
    return value;
}

ASValue boolValue(bool flag)
{
    ASValue value;
    value.setBool(flag);
    return value;
}

// The object of a value when it is a class, else null.
ASClass* asClass(const ASValue& value)
{
    ASObject* object = value.toObject();
    return object && object->is(CLASS_CLASS) ? static_cast<ASClass*>(object) : nullptr;
}

void pop(array<ASValue>& stack)
{
    stack.pop_back();
}

// Checks nothing itself: the callers have tested that the stack holds count entries. A count of
// zero pops nothing.
void pop(array<ASValue>& stack, std::int32_t count)
{
    for (; count > 0; --count)
        stack.pop_back();
}

// The members that enumeration visits, in table order.
void memberNames(ASObject* object, array<ASValue>& names)
{
    // The qualified call runs ASObject's own enumeration even on an object whose class overrides
    // it. A null object adds no names.
    if (object)
        object->ASObject::enumerateKeys(names);
}

// A linear search that returns the first match, or -1. Enumeration keeps a name rather than a
// position between its steps, so it comes here to find its place again.
std::int32_t findName(const array<ASValue>& names, const String& name)
{
    for (std::int32_t i = 0; i < names.size(); ++i)
        if (names[i].toString() == name)
            return i;
    return -1;
}

// The argument environments of the calls open now, one per nesting level:
// a call takes the one of its level, which the last call made there left
// as a new one is, instead of building and tearing down an environment
// (with its inline stack, registers and local frames) for every call.
NestingPool<ASEnvironment> s_arguments;

// Leases the environment of one nesting level for the length of a call instruction. It lives as a
// local of the instruction's block, so Enter and Leave pair up on each way out, including a
// return, and nested calls give their levels back in reverse order.
class CallArguments
{
public:
    explicit CallArguments(Player* player) : m_level(s_arguments.Enter())
    {
        ASEnvironment*& env = s_arguments.Slot(m_level);
        // The pool is shared by the players, so an environment that a call of another player left
        // at this level is replaced, not reused.
        if (env && env->getPlayer() != player) {
            delete env;
            env = nullptr;
        }
        if (!env)
            env = new ASEnvironment(player, ASEnvironment::kInlineStack);
    }
    // Empties the environment for the next call of its level; one that the
    // call left with more than arguments and an exception (a target, locals,
    // registers) is not kept.
    ~CallArguments()
    {
        ASEnvironment*& env = s_arguments.Slot(m_level);
        env->setStackSize(0);
        env->pendingException().setUndefined();
        if (!isFresh(*env)) {
            delete env;
            env = nullptr;
        }
        s_arguments.Leave();
    }
    // A copy would leave the same level twice.
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;
    ASEnvironment& env() { return *s_arguments.Slot(m_level); }

private:
    // Checks the state that the destructor does not reset itself: the target, the local frames,
    // the local registers and the four global registers. Whatever stayed there would be seen by
    // the next call made at this level.
    static bool isFresh(ASEnvironment& env)
    {
        if (env.getTargetObject() || env.localFrames().size() || env.localRegisters().size())
            return false;
        for (std::int32_t r = 0; r < 4; ++r)
            if (!env.globalRegister(r).isUndefined())
                return false;
        return true;
    }

    // The level that Enter gave; it leads the constructor, env() and the destructor to the same
    // slot.
    std::int32_t m_level;
};

// A number held to the 32-bit range as the value conversions do it.
std::int32_t toInt32(double number)
{
    // Goes through a value so that the numeric loop converts exactly as the general loop does,
    // which calls toInt on the stack entries themselves.
    return numberValue(number).toInt();
}

// The instructions that the numeric loop takes: registers, small integer
// constants, arithmetic and compare-and-branch, each only on operands that
// are already numbers (converting any other value may run a script's
// valueOf or a getter) and giving a number. The groups are named once: the
// numeric loop's jump table and the general loop's fill their labels from
// them.
constexpr std::uint8_t kGetLocalOps[] = {0xD0, 0xD1, 0xD2, 0xD3};
constexpr std::uint8_t kSetLocalOps[] = {0xD4, 0xD5, 0xD6, 0xD7};
// The ordered comparisons. The equality branches (0x13, 0x14, 0x19, 0x1A) stay in the general
// loop.
constexpr std::uint8_t kCompareBranchOps[] = {0x0C, 0x0D, 0x0E, 0x0F, 0x15, 0x16, 0x17, 0x18};
// Shorter than the general loop's unary group: 0x76 and 0x96 give a boolean and 0x85 a string,
// which the number arrays of the numeric loop cannot hold.
constexpr std::uint8_t kNumericUnaryOps[] = {0x73, 0x74, 0x75, 0x90, 0x91, 0x93, 0x97, 0xC0, 0xC1};
constexpr std::uint8_t kNumericBinaryOps[] = {0xA3, 0xA4, 0xA5, 0xA6, 0xA8};
constexpr std::uint8_t kPushByteOp = 0x24, kPushIntOp = 0x2D, kIncLocalIOp = 0xC2;
// Not in kNumericBinaryOps because each has a label of its own in the numeric loop. In the general
// loop only add has one; subtract and multiply run in the shared binary case.
constexpr std::uint8_t kAddOp = 0xA0, kSubtractOp = 0xA1, kMultiplyOp = 0xA2;

// One flag per opcode byte. The array sits in a struct because a function cannot return a bare
// array.
struct NumericOps
{
    bool taken[256] = {};
};

// Builds the flags from the same groups that fill the jump table of runNumeric, so that the test
// at a branch and the loop itself agree on what is taken.
constexpr NumericOps makeNumericOps()
{
    NumericOps ops;
    const auto take = [&ops](const auto& group) {
        for (std::uint8_t o : group)
            ops.taken[o] = true;
    };
    take(kGetLocalOps);
    take(kSetLocalOps);
    take(kCompareBranchOps);
    take(kNumericUnaryOps);
    take(kNumericBinaryOps);
    // Each of these needs its own entry in the table of runNumeric as well. With only the flag set
    // here, the loop would be entered and would hand the instruction straight back.
    const std::uint8_t singles[] = {kPushByteOp, kPushIntOp, kIncLocalIOp, kAddOp, kSubtractOp, kMultiplyOp};
    take(singles);
    return ops;
}

// Made at compile time, so the test at each backward branch is a single table read.
constexpr NumericOps kNumericOps = makeNumericOps();

bool isNumericOp(std::uint8_t op)
{
    return kNumericOps.taken[op];
}

// The numeric loop keeps the top of the operand stack in arrays of its own
// (plain numbers and their flags, the depth in a variable) instead of values
// on the frame's stack, whose size and entries went through memory on every
// instruction.
constexpr std::int32_t kNumericDepth = 16;

// Brings entries from the frame's stack in below the depth entries held
// until count are held: the new depth, or -1 when one of them is not a
// number, the stack has too few or the arrays are full.
[[gnu::noinline]] std::int32_t holdNumbers(array<ASValue>& stack, double* values, std::uint8_t* flags,
    std::int32_t depth, std::int32_t count)
{
    for (; depth < count; ++depth) {
        if (stack.size() < 1 || !stack.back().isNumber() || depth == kNumericDepth)
            return -1;
        // An entry still on the frame's stack lies below those held, so it goes in at index 0 and
        // the others move up. With 7 and 9 on the stack (9 on top), 5 held and count 3, the first
        // round gives 9, 5 and the second 7, 9, 5.
        for (std::int32_t i = depth; i > 0; --i) {
            values[i] = values[i - 1];
            flags[i] = flags[i - 1];
        }
        values[0] = stack.back().toNumber();
        // The flags travel with the number, so that a later setlocal or flush writes the same
        // value that a plain copy would have.
        flags[0] = stack.back().getFlags();
        stack.pop_back();
    }
    return depth;
}

// Puts the entries held back on the frame's stack as number values.
void flushNumbers(array<ASValue>& stack, const double* values, const std::uint8_t* flags, std::int32_t depth)
{
    // Index 0 is the deepest entry and goes first, so values[depth - 1] ends on top of the frame's
    // stack.
    for (std::int32_t i = 0; i < depth; ++i) {
        ASValue entry;
        entry.setNumber(values[i]);
        entry.setFlags(flags[i]);
        stack.push_back(entry);
    }
}

// Runs numeric instructions from position on, each as the general loop
// would (the same step, the same result and flags), and hands back (true,
// position at it) the first one it does not take: another kind of
// instruction, an operand that is not a number, an operand that does not
// read, the end of the code, or a stack at its cap; the general loop then
// runs or reports it as always. False when the budget ran out, which ends
// the method. Kept apart from the general loop so that the position, the
// code and the stack's top stay in registers, with a jump of its own at the
// end of each instruction (one shared jump predicts the next instruction
// from nothing; a jump per instruction learns the pairs a loop repeats).
[[gnu::noinline]] bool runNumeric(const std::uint8_t* code, std::int32_t size, std::int32_t& position,
    array<ASValue>& registers, array<ASValue>& stack, const array<std::int32_t>& ints)
{
    // Label addresses (a GNU extension) can only be taken inside the function that has the labels,
    // so the table is filled here on the first call and kept for later ones.
    static void* table[256];
    static bool tableMade = false;
    if (!tableMade) {
        // The default for every opcode byte; the entries set after it are the instructions taken.
        // An unknown byte therefore leaves the loop without a test of its own.
        for (void*& entry : table)
            entry = &&handBack;
        for (std::uint8_t o : kGetLocalOps)
            table[o] = &&getlocalN;
        for (std::uint8_t o : kSetLocalOps)
            table[o] = &&setlocalN;
        table[kPushByteOp] = &&pushbyte;
        table[kPushIntOp] = &&pushint;
        table[kIncLocalIOp] = &&inclocalI;
        for (std::uint8_t o : kCompareBranchOps)
            table[o] = &&compareBranch;
        for (std::uint8_t o : kNumericUnaryOps)
            table[o] = &&unary;
        table[kAddOp] = &&add;
        table[kSubtractOp] = &&subtract;
        table[kMultiplyOp] = &&multiply;
        for (std::uint8_t o : kNumericBinaryOps)
            table[o] = &&binary;
        tableMade = true;
    }

    const Avm2CodeReader read(code, size);
    // Neither the registers nor the frame's stack below the numbers held
    // change size here but through holdNumbers.
    ASValue* const regs = registers.data();
    // The method's localCount + 1, which may be less than four, so even the short getlocal and
    // setlocal forms are checked against it.
    const std::int32_t regCount = registers.size();
    // Entries on the frame's stack without the numbers held here. below + depth is the stack depth
    // as the method sees it, and that sum is what the cap applies to.
    std::int32_t below = stack.size();
    double values[kNumericDepth];
    std::uint8_t flags[kNumericDepth];
    // Numbers held in the arrays. It stays within kNumericDepth because each push tests for room
    // first and holdNumbers stops at a full array.
    std::int32_t depth = 0;
    std::int32_t pc = position;
    // The start of the current instruction. The position handed back comes from here and not from
    // pc, which may already be past some operands; the general loop then decodes the instruction
    // again from its opcode.
    std::int32_t at = pc;
    std::uint8_t op = 0;
    bool going = true;

    // Before each instruction: the end of the code goes back to the general
    // loop, which ends the method.
#define AVM2_NUMERIC_NEXT()                                                                             \
    do {                                                                                                \
        at = pc;                                                                                        \
        if (pc >= size)                                                                                 \
            goto handBack;                                                                              \
        op = code[pc++];                                                                                \
        goto* table[op];                                                                                \
    } while (0)
    // After a push: a stack at its cap goes back to the general loop, which
    // reports it before the next instruction (only a push can fill it).
#define AVM2_NUMERIC_PUSHED()                                                                           \
    do {                                                                                                \
        if (below + depth >= limits::kFrameStack) {                                              \
            at = pc;                                                                                    \
            goto handBack;                                                                              \
        }                                                                                               \
        AVM2_NUMERIC_NEXT();                                                                            \
    } while (0)
    // Holds count operands (numbers) or hands the instruction back.
#define AVM2_NUMERIC_HOLD(count)                                                                        \
    do {                                                                                                \
        if (depth < (count)) {                                                                          \
            std::int32_t held = holdNumbers(stack, values, flags, depth, (count));                      \
            if (held < 0)                                                                               \
                goto handBack;                                                                          \
            depth = held;                                                                               \
            below = stack.size();                                                                       \
        }                                                                                               \
    } while (0)
    // The instruction is taken: it counts one step.
#define AVM2_NUMERIC_STEP()                                                                             \
    do {                                                                                                \
        if (!RunBudget::step()) {                                                                       \
            going = false;                                                                              \
            goto handBack;                                                                              \
        }                                                                                               \
    } while (0)

    // The general loop makes this test before each instruction and does the reporting. Here it is
    // made once on entry and then only after a push.
    if (below >= limits::kFrameStack)
        goto handBack;
    AVM2_NUMERIC_NEXT();

getlocalN: { // getlocal_0..3
    std::int32_t r = op - 0xD0;
    // This and the other tests come before the step is counted. An instruction that is handed back
    // is counted by the general loop when it runs there, so counting it here too would charge the
    // budget twice.
    if (r >= regCount || !regs[r].isNumber() || depth == kNumericDepth)
        goto handBack;
    AVM2_NUMERIC_STEP();
    values[depth] = regs[r].toNumber();
    flags[depth] = regs[r].getFlags();
    ++depth;
    AVM2_NUMERIC_PUSHED();
}
setlocalN: { // setlocal_0..3: the value's number and flags, as an assignment
    std::int32_t r = op - 0xD4;
    if (r >= regCount)
        goto handBack;
    AVM2_NUMERIC_HOLD(1);
    AVM2_NUMERIC_STEP();
    --depth;
    regs[r].setNumber(values[depth]);
    regs[r].setFlags(flags[depth]);
    AVM2_NUMERIC_NEXT();
}
pushbyte: {
    std::uint8_t byte;
    // When the arrays are full the read has already moved pc past the byte; at still points to the
    // opcode, so nothing is lost.
    if (!read.u8(pc, byte) || depth == kNumericDepth)
        goto handBack;
    AVM2_NUMERIC_STEP();
    // The byte is signed: 0xFF pushes -1 and 0x80 pushes -128.
    values[depth] = std::int8_t(byte);
    flags[depth] = 0;
    ++depth;
    AVM2_NUMERIC_PUSHED();
}
pushint: {
    std::uint32_t index;
    // The unsigned comparison also refuses an index too large for a signed one, so the cast below
    // cannot turn negative.
    if (!read.u30(pc, index) || index >= std::uint32_t(ints.size()) || depth == kNumericDepth)
        goto handBack;
    AVM2_NUMERIC_STEP();
    values[depth] = ints[std::int32_t(index)];
    flags[depth] = 0;
    ++depth;
    AVM2_NUMERIC_PUSHED();
}
inclocalI: {
    std::uint32_t r;
    // Works on the register directly, without the number arrays. A register of another kind goes
    // to the general loop, where the conversion may run script code.
    if (!read.u30(pc, r) || r >= std::uint32_t(regCount) || !regs[r].isNumber())
        goto handBack;
    AVM2_NUMERIC_STEP();
    ASValue& value = regs[r];
    value.setNumber(value.toNumber() + 1);
    AVM2_NUMERIC_NEXT();
}
compareBranch: { // the offset counts from the end of the four-byte instruction
    std::int32_t offset;
    if (!read.s24(pc, offset))
        goto handBack;
    // Summed in 64 bits, so the addition cannot overflow. At position 40 an offset of -24 gives
    // 20. A target equal to size is allowed: the next fetch finds the end of the code, and the
    // general loop ends the method.
    std::int64_t target = std::int64_t(at) + 4 + offset;
    if (target < 0 || target > size)
        goto handBack;
    AVM2_NUMERIC_HOLD(2);
    AVM2_NUMERIC_STEP();
    // The right operand is on top: after pushing 3 and then 5, a is 3 and b is 5, and iflt is
    // taken.
    double b = values[depth - 1];
    double a = values[depth - 2];
    depth -= 2;
    bool taken = false;
    if (!std::isnan(a) && !std::isnan(b)) {
        switch (op) {
        case 0x0C: case 0x18: taken = a >= b; break; // ifnlt, ifge
        case 0x0D: case 0x17: taken = a > b; break;  // ifnle, ifgt
        case 0x0E: case 0x16: taken = a <= b; break; // ifngt, ifle
        default: taken = a < b; break;               // ifnge, iflt
        }
    }
    // A branch back stays in this loop, so a purely numeric loop can go round here until its
    // condition fails. The budget step counted for each instruction is what bounds one that does
    // not end.
    if (taken)
        pc = std::int32_t(target);
    AVM2_NUMERIC_NEXT();
}
unary: {
    AVM2_NUMERIC_HOLD(1);
    AVM2_NUMERIC_STEP();
    double& value = values[depth - 1];
    switch (op) {
    case 0x73: value = toInt32(value); break; // convert_i
    // Converted to a signed number first and then read as unsigned: -1 becomes 4294967295.
    case 0x74: value = std::uint32_t(toInt32(value)); break; // convert_u
    case 0x75: break; // convert_d
    case 0x90: value = -value; break; // negate
    case 0x91: case 0xC0: value = value + 1; break; // increment, increment_i
    case 0x93: case 0xC1: value = value - 1; break; // decrement, decrement_i
    default: value = ~toInt32(value); break; // bitnot
    }
    AVM2_NUMERIC_NEXT();
}
// Arithmetic: the result takes the left operand's place and keeps its flags.
add: {
    AVM2_NUMERIC_HOLD(2);
    AVM2_NUMERIC_STEP();
    // With the depth lowered first, values[depth] is the right operand and values[depth - 1] the
    // left one, which takes the sum. Only numbers get this far, so joining strings is left to the
    // add of the general loop.
    --depth;
    values[depth - 1] += values[depth];
    AVM2_NUMERIC_NEXT();
}
subtract: {
    AVM2_NUMERIC_HOLD(2);
    AVM2_NUMERIC_STEP();
    --depth;
    // The order matters here: 7 pushed before 2 gives 5.
    values[depth - 1] -= values[depth];
    AVM2_NUMERIC_NEXT();
}
multiply: {
    AVM2_NUMERIC_HOLD(2);
    AVM2_NUMERIC_STEP();
    --depth;
    values[depth - 1] *= values[depth];
    AVM2_NUMERIC_NEXT();
}
binary: {
    AVM2_NUMERIC_HOLD(2);
    AVM2_NUMERIC_STEP();
    double b = values[depth - 1];
    --depth;
    double& a = values[depth - 1];
    switch (op) {
    case 0xA3: a = a / b; break; // divide
    // fmod takes the sign of the left operand: -7 and 3 give -1.
    case 0xA4: a = b == 0 ? 0.0 : std::fmod(a, b); break; // modulo: by zero gives 0
    case 0xA5: { // lshift
        // Eight bits of the count are kept, so it lies between 0 and 255. C++ leaves a shift of a
        // 32-bit number by 32 or more undefined, so those counts are answered apart, with 0. The
        // shift runs on unsigned bits, so 1 shifted by 31 reaches the sign bit and reads back as
        // -2147483648.
        std::int32_t shift = toInt32(b) & 255;
        std::uint32_t bits = std::uint32_t(toInt32(a));
        a = shift >= 32 ? 0 : std::int32_t(bits << shift);
        break;
    }
    case 0xA6: { // rshift
        // Keeps the sign: -8 shifted by 1 gives -4. From 32 on only the sign is left, -1 for a
        // negative number and 0 for any other.
        std::int32_t shift = toInt32(b) & 255;
        std::int32_t bits = toInt32(a);
        a = shift >= 32 ? (bits < 0 ? -1 : 0) : bits >> shift;
        break;
    }
    default: a = toInt32(a) & toInt32(b); break; // bitand
    }
    AVM2_NUMERIC_NEXT();
}
handBack:
    // The arrays end with this call, and the general loop knows only the frame's stack, so the
    // entries counted in depth go back there before it goes on.
    flushNumbers(stack, values, flags, depth);
    position = at;
    return going;
#undef AVM2_NUMERIC_NEXT
#undef AVM2_NUMERIC_PUSHED
#undef AVM2_NUMERIC_HOLD
#undef AVM2_NUMERIC_STEP
}

} // namespace

ASObject* AS3Function::findHolder(const ASValue& scope, int nameId, const String& name)
{
    // The value read is thrown away; only the place where the member was found matters, and the
    // caller reads it from there.
    ASValue scratch;
    if (scope.getMember(nameId, name, &scratch))
        return scope.toObject();
    ASObject* object = scope.toObject();
    if (!object)
        return nullptr;
    // Bounds the walk, so a class chain that leads back to itself ends as not found instead of
    // looping.
    std::int32_t links = 0;
    // The chain starts at the object's own class and goes up, so a static member of a subclass
    // hides one of the same name in its base. The qualified getMember looks at the class as a
    // plain object.
    for (ASClass* cls = object->getClass(); cls && links < limits::kChainLinks; cls = cls->getSuper(), ++links)
        if (cls->ASObject::getMember(nameId, name, &scratch))
            return cls;
    return nullptr;
}

ASObject* AS3Function::findProperty(const array<SmartPtr<ASObject>>& scopes, std::int32_t multiname,
    const String& name)
{
    abc_def* abc = getAbc();
    if (!abc || multiname < 0 || multiname >= abc->m_multiname.size())
        return nullptr;
    int nameId = abc->m_nameId[multiname];
    // The innermost scope is at the end, so going down from there lets an inner name hide an outer
    // one. A null entry, left by pushscope for a value without an object, is passed over.
    for (std::int32_t i = scopes.size() - 1; i >= 0; --i) {
        ASObject* entry = scopes[i].get();
        if (!entry)
            continue;
        if (ASObject* holder = findHolder(objectValue(entry), nameId, name))
            return holder;
    }
    ASClassManager* classes = abc->getClassManager();
    ASPackage* package = classes ? classes->findPackage(abc->getPackageName(multiname), false) : nullptr;
    if (!package)
        return nullptr;
    // Finding the class with initialisation may run script code; the hold keeps the package there
    // for the member test after it.
    SmartPtr<ASPackage> hold(package);
    // A class comes before a plain member of the same name. The result is not counted, so the
    // caller takes its own reference at once.
    if (ASClass* cls = package->findClass(name, true))
        return cls;
    return package->hasMember(name) ? package : nullptr;
}

void AS3Function::getProperty(const ASValue& value, int nameId, const String& name, ASValue* out, bool bind)
{
    // Read straight into out, which no caller passes as value: the method a
    // call reads is not copied once more.
    if (!value.getMember(nameId, name, out)) {
        // A missing member leaves undefined in out, whatever it held before the call.
        out->setUndefined();
        return;
    }
    if (out->isProperty()) {
        // The getter runs from the property that out still holds, so its result goes to a separate
        // value and replaces the property afterwards.
        ASValue read;
        out->callGetter(&read);
        *out = read;
    }
    // The call instructions pass false: they hand the receiver over themselves, so no binding has
    // to be made for each call.
    if (!bind)
        return;
    ASFunction* function = out->toFunction();
    // A method that is already bound keeps its first object. After reading run from a, a plain
    // call of the value still has a as this, even when the value is stored in another object and
    // read from there.
    if (function && function->is(CLASS_AS3_FUNCTION) && !function->is(CLASS_AS3_FUNCTION_BINDING)) {
        SmartPtr<AS3FunctionBinding> binding(new AS3FunctionBinding(getPlayer(), function, value.toObject()));
        out->setObject(binding.get());
    }
}

// With X, R, A0, A1 on the stack and count 2, base is 1: R goes to receiver, the environment gets
// R, A1, A0 in that order, and X stays on the stack. The callee thus finds argument 0 on top and
// the others below it.
void AS3Function::popArguments(ASValue* receiver, ASEnvironment& env, array<ASValue>& stack, std::int32_t count)
{
    // The receiver moves off the stack into the out value and is copied
    // once, into the environment (a string receiver's bytes are not copied
    // twice).
    std::int32_t base = stack.size() - count - 1;
    // The caller's value is destroyed and built again in place by the move constructor, so
    // receiver must point to a constructed value; it is one again when this returns.
    receiver->~ASValue();
    new (receiver) ASValue(std::move(stack[base]));
    env.push(*receiver);
    for (std::int32_t i = stack.size() - 1; i > base; --i)
        env.push(stack[i]);
    pop(stack, count + 1);
}

std::int32_t AS3Function::findExceptionHandler(const ASValue& exception, std::int32_t position)
{
    abc_def* abc = getAbc();
    ASClassManager* classes = abc ? abc->getClassManager() : nullptr;
    if (!classes)
        return -1;
    std::int32_t size = m_code.size();
    // The first match in table order wins, so the handler of an inner try block has to stand
    // before that of the block around it.
    for (std::int32_t i = 0; i < m_exceptions.size(); ++i) {
        // The class lookup may run a static initialiser: read the entry first.
        exception_info entry = m_exceptions[i];
        // An entry with a range or target outside the code is passed over, so a handler returned
        // from here leads to a position that can be run.
        if (entry.from < 0 || entry.to < entry.from || entry.to > size || entry.target < 0 || entry.target >= size)
            continue;
        // position is the one after the instruction that threw, so the upper end counts as
        // covered. In a range from 10 to 20, a call that takes bytes 16 to 19 is tested with 20.
        if (position < entry.from || position > entry.to)
            continue;
        ASClass* type = nullptr;
        // Type 0 names no class of its own; the exception is then tested against the class Object.
        // A type index outside the multiname table leaves type null, and the search goes on with
        // the next entry.
        if (entry.type == 0)
            type = classes->findClass(String(""), String("Object"), true);
        else if (entry.type > 0 && entry.type < abc->m_multiname.size())
            type = classes->findClass(abc->getPackageName(entry.type), abc->getNameText(entry.type), true);
        if (type && ASClass::isInstance(this, exception, type))
            return i;
        // A static initialiser that ran may have ended the block's life.
        if (!getAbc())
            return -1;
    }
    return -1;
}

// The exception must not be a reference to an entry of stack, because the stack is emptied before
// the exception is pushed. Both callers pass a copy. For the method to go on, the returned target
// becomes its pc; on -1 the caller has to return at once.
std::int32_t AS3Function::handleException(const ASValue& exception, std::int32_t position, array<ASValue>& stack,
    array<SmartPtr<ASObject>>& scopes, ASEnvironment* caller)
{
    std::int32_t handler = findExceptionHandler(exception, position);
    if (handler < 0 || handler >= m_exceptions.size()) {
        if (caller)
            caller->pendingException() = exception;
        return -1;
    }
    // A handler starts with the thrown value alone on its stack.
    stack.resize(0);
    // The scopes of the interrupted code do not carry over; the handler's code pushes the ones it
    // needs itself.
    scopes.resize(0);
    stack.push_back(exception);
    return m_exceptions[handler].target;
}

// A loop over the code with two ways to the next instruction: a break goes back to the head of the
// loop, and the frequent instructions jump on through AVM2_NEXT. Each case tests its operands and
// the stack depth before it uses them, and leaves through invalid() when they do not fit. Calls
// made from here may run script code that enters execute again, with buffers of its own nesting
// level.
void AS3Function::execute(array<ASValue>& registers, array<ASValue>& stack, array<SmartPtr<ASObject>>& scopes,
    ASValue* result, ASEnvironment* caller)
{
    // Held for the whole run: a called method may drop the last other reference to the block,
    // while the names and pools used below are references into it.
    SmartPtr<abc_def> abc(getAbc());
    if (!abc)
        return;
    Player* player = getPlayer();
    // May be null; the instructions that look up classes test it first.
    ASClassManager* classes = abc->getClassManager();
    // The code stays put while it runs: nothing replaces a method's body.
    const std::uint8_t* code = m_code.data();
    const std::int32_t size = m_code.size();
    const Avm2CodeReader read(code, size);
    // Takes the names that come from the operand stack. It belongs to this run, so a getter or
    // setter that enters execute again cannot change the name it was called with.
    String scratchName;

    std::int32_t at = 0;
    std::uint8_t op = 0;
    // Returns nothing, so that a case can log and end the method in one return statement. op and
    // at are captured by reference and describe the instruction being decoded.
    auto invalid = [&]() {
        logError("error: invalid bytecode 0x%02X at %d\n", unsigned(op), int(at));
    };
    // Pool and table lookups of operands.
    auto poolIndex = [&](std::int32_t& pc, std::int32_t poolSize, std::int32_t& index) {
        std::uint32_t value;
        // Compared as unsigned, so a huge operand fails instead of turning negative. For a pool of
        // 5 entries, 4 is the last index accepted. index is set only on success.
        if (!read.u30(pc, value) || value >= std::uint32_t(poolSize))
            return false;
        index = std::int32_t(value);
        return true;
    };
    auto multiname = [&](std::int32_t& pc, std::int32_t& index) {
        return poolIndex(pc, abc->m_multiname.size(), index);
    };
    auto registerIndex = [&](std::int32_t& pc, std::int32_t& index) {
        return poolIndex(pc, registers.size(), index);
    };
    auto count = [&](std::int32_t& pc, std::int32_t& n, std::int32_t perValue) {
        std::uint32_t value;
        // perValue is the number of stack entries each item takes: newobject with 3 pairs needs 6.
        // The product is made in 64 bits and cannot overflow. A receiver below the arguments is
        // not counted, so the calls test for n + 1 entries themselves.
        if (!read.u30(pc, value) || std::uint64_t(value) * std::uint64_t(perValue) > std::uint64_t(stack.size()))
            return false;
        n = std::int32_t(value);
        return true;
    };
    auto branchTarget = [&](std::int32_t base, std::int32_t offset, std::int32_t& target) {
        // Branches pass the end of their instruction as base, lookupswitch its opcode. A target
        // equal to size is accepted and ends the method as running off the code does.
        std::int64_t to = std::int64_t(base) + offset;
        if (to < 0 || to > size)
            return false;
        target = std::int32_t(to);
        return true;
    };
    // Calls f with the n arguments (and the receiver below them) on top of
    // the operand stack; args keeps what the callee left there.
    auto callWith = [&](const ASValue& f, ASEnvironment& args, const ASValue& receiver, std::int32_t n,
                        const char* name) {
        // popArguments has put argument 0 on top, so the top index is where the arguments start.
        return call_method(f, &args, receiver, n, args.getTopIndex(), name);
    };

    // A branch back is a loop: one that starts with a numeric instruction
    // runs in the numeric loop for as long as it takes its instructions.
    // False when the budget ran out there.
    auto runLoop = [&](std::int32_t& pc) {
        // The first test guards the read of code[pc], since a branch may go to the very end. The
        // numeric loop neither pushes scopes nor looks at their number, so a full scope stack is
        // left to the check of the general loop.
        if (pc >= size || !isNumericOp(code[pc]) || scopes.size() >= limits::kFrameStack)
            return true;
        // pc comes back at the first instruction that the numeric loop did not take, which may be
        // far past the loop itself.
        return runNumeric(code, size, pc, registers, stack, abc->m_int);
    };

    // The most frequent instructions (registers, numbers, arithmetic and
    // compare-and-branch) end with the loop's head and a jump of their own
    // to the next instruction, through this table; every other instruction
    // goes through the switch. One shared jump predicts the next instruction
    // from nothing; a jump per instruction learns the pairs a loop repeats.
    static void* hot[256];
    static bool hotMade = false;
    // One table serves the runs of all methods, because the label addresses do not change between
    // calls.
    if (!hotMade) {
        for (void*& entry : hot)
            entry = &&generic;
        for (std::uint8_t o : kGetLocalOps)
            hot[o] = &&getlocalN;
        for (std::uint8_t o : kSetLocalOps)
            hot[o] = &&setlocalN;
        hot[kPushByteOp] = &&pushbyte;
        hot[kPushIntOp] = &&pushint;
        hot[kIncLocalIOp] = &&inclocalI;
        hot[kAddOp] = &&add;
        for (std::uint8_t o : kCompareBranchOps)
            hot[o] = &&compareBranch;
        // These must be the opcodes of the case line at the label. One that is missing here still
        // works through the switch; one listed here without being handled there would fall into
        // the default of the inner switch.
        for (int o : {0x73, 0x74, 0x75, 0x76, 0x85, 0x90, 0x91, 0x93, 0x96, 0x97, 0xC0, 0xC1})
            hot[o] = &&unary;
        for (int o : {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA8, 0xAB, 0xAD, 0xAE, 0xAF, 0xB0})
            hot[o] = &&binary;
        hotMade = true;
    }
// The head of the loop written out again: end of code, budget step, stack caps, fetch. It has to
// make the same checks in the same order as the loop does. The jump leaves the block of a case
// directly, so objects with destructors, such as the strings of add, sit in inner blocks that end
// before it.
#define AVM2_NEXT()                                                                                      \
    do {                                                                                                 \
        if (pc >= size)                                                                                  \
            return;                                                                                      \
        if (!RunBudget::step())                                                                          \
            return;                                                                                      \
        if (stack.size() >= limits::kFrameStack || scopes.size() >= limits::kFrameStack) {               \
            RunBudget::abortOutOfMemory();                                                               \
            return;                                                                                      \
        }                                                                                                \
        at = pc;                                                                                         \
        op = code[pc++];                                                                                 \
        goto* hot[op];                                                                                   \
    } while (0)

    std::int32_t pc = 0;
    while (pc < size) {
        // One step for each instruction; this is what ends a method that loops forever.
        if (!RunBudget::step())
            return;
        // An instruction adds at most one entry to either stack, so this one test before each of
        // them keeps both within kFrameStack, and the pushes below need no check of their own.
        if (stack.size() >= limits::kFrameStack || scopes.size() >= limits::kFrameStack) {
            RunBudget::abortOutOfMemory();
            return;
        }
        // Kept before pc moves on: the branch offsets and the error log count from here.
        at = pc;
        op = code[pc++];
        goto* hot[op];
    generic:
        switch (op) {
        case 0x02: // (no name)
        case 0x09: // label
        case 0x82: // coerce_a
            break;
        case 0xEF: { // debug
            std::uint8_t byte;
            std::uint32_t value;
            // The operands have no effect; they are read to move pc past them and to notice code
            // that ends in the middle.
            if (!read.u8(pc, byte) || !read.u30(pc, value) || !read.u8(pc, byte) || !read.u30(pc, value))
                return invalid();
            break;
        }
        case 0xF0: // debugline
        case 0xF1: { // debugfile
            std::uint32_t value;
            if (!read.u30(pc, value))
                return invalid();
            break;
        }
        case 0x08: { // kill
            std::int32_t r;
            if (!registerIndex(pc, r))
                return invalid();
            registers[r].setUndefined();
            break;
        }
        case 0x20: // pushnull
            stack.push_back(objectValue(nullptr));
            break;
        case 0x21: // pushundefined
            stack.push_back(ASValue());
            break;
        // The case and the label are two entries to the same code: the switch comes in by the
        // first, the hot table by the second.
        case 0x24: pushbyte: { // pushbyte
            std::uint8_t byte;
            if (!read.u8(pc, byte))
                return invalid();
            stack.push_back(numberValue(std::int8_t(byte)));
            AVM2_NEXT();
        }
        case 0x25: { // pushshort
            std::uint32_t value;
            if (!read.u30(pc, value))
                return invalid();
            stack.push_back(numberValue(value));
            break;
        }
        case 0x26: // pushtrue
        case 0x27: // pushfalse
            stack.push_back(boolValue(op == 0x26));
            break;
        case 0x28: // pushnan
            stack.push_back(numberValue(std::nan("")));
            break;
        case 0x29: // pop
            if (stack.size() < 1)
                return invalid();
            pop(stack);
            break;
        case 0x2A: { // dup
            if (stack.size() < 1)
                return invalid();
            // Copied first: push_back may move the entries to a larger buffer while its argument
            // still refers to the old one.
            ASValue copy(stack.back());
            stack.push_back(copy);
            break;
        }
        case 0x2B: { // swap
            if (stack.size() < 2)
                return invalid();
            // Moves instead of copies, so the contents of strings stay where they are.
            ASValue top(std::move(stack[stack.size() - 1]));
            stack[stack.size() - 1] = std::move(stack[stack.size() - 2]);
            stack[stack.size() - 2] = std::move(top);
            break;
        }
        case 0x2C: { // pushstring
            std::int32_t index;
            if (!poolIndex(pc, abc->m_string.size(), index))
                return invalid();
            ASValue text;
            text.setString(abc->getStringText(index));
            stack.push_back(text);
            break;
        }
        case 0x2D: pushint: { // pushint
            std::int32_t index;
            if (!poolIndex(pc, abc->m_int.size(), index))
                return invalid();
            stack.push_back(numberValue(abc->m_int[index]));
            AVM2_NEXT();
        }
        case 0x2F: { // pushdouble
            std::int32_t index;
            if (!poolIndex(pc, abc->m_double.size(), index))
                return invalid();
            stack.push_back(numberValue(abc->m_double[index]));
            break;
        }
        case 0x62: { // getlocal
            std::int32_t r;
            if (!registerIndex(pc, r))
                return invalid();
            stack.push_back(registers[r]);
            break;
        }
        case 0x63: { // setlocal
            std::int32_t r;
            if (!registerIndex(pc, r) || stack.size() < 1)
                return invalid();
            registers[r] = stack.back();
            pop(stack);
            break;
        }
        case 0xD0: case 0xD1: case 0xD2: case 0xD3: getlocalN: { // getlocal_0..3
            std::int32_t r = op - 0xD0;
            // The operand is part of the opcode, but the method may still have fewer than four
            // registers.
            if (r >= registers.size())
                return invalid();
            stack.push_back(registers[r]);
            AVM2_NEXT();
        }
        case 0xD4: case 0xD5: case 0xD6: case 0xD7: setlocalN: { // setlocal_0..3
            std::int32_t r = op - 0xD4;
            if (r >= registers.size() || stack.size() < 1)
                return invalid();
            registers[r] = stack.back();
            pop(stack);
            AVM2_NEXT();
        }
        case 0xC2: inclocalI: { // inclocal_i
            std::int32_t r;
            if (!registerIndex(pc, r))
                return invalid();
            // Takes a register of any kind and leaves a number in it; the conversion may run
            // script code, which is why the numeric loop takes only registers that hold a number.
            registers[r].setNumber(registers[r].toNumber() + 1);
            AVM2_NEXT();
        }

        // Branches: the offset counts from the end of the four-byte
        // instruction; every target must lie inside the code.
        case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x15: case 0x16: case 0x17: case 0x18: compareBranch: {
            std::int32_t offset;
            std::int32_t target;
            // The opcode and its three offset bytes make at + 4 the end of the instruction.
            if (!read.s24(pc, offset) || !branchTarget(at + 4, offset, target) || stack.size() < 2)
                return invalid();
            double b = stack[stack.size() - 1].toNumber();
            double a = stack[stack.size() - 2].toNumber();
            pop(stack, 2);
            bool taken = false;
            if (!std::isnan(a) && !std::isnan(b)) {
                switch (op) {
                case 0x0C: case 0x18: taken = a >= b; break; // ifnlt, ifge
                case 0x0D: case 0x17: taken = a > b; break;  // ifnle, ifgt
                case 0x0E: case 0x16: taken = a <= b; break; // ifngt, ifle
                default: taken = a < b; break;               // ifnge, iflt
                }
            }
            if (taken) {
                pc = target;
                // A target at or before this instruction closes a loop, so the numeric loop gets a
                // try at its body. It may move pc on by many instructions; false means that the
                // budget ran out there.
                if (target <= at && !runLoop(pc))
                    return;
            }
            AVM2_NEXT();
        }
        case 0x10: // jump
        case 0x11: // iftrue
        case 0x12: { // iffalse
            std::int32_t offset;
            std::int32_t target;
            if (!read.s24(pc, offset) || !branchTarget(at + 4, offset, target))
                return invalid();
            bool taken = true;
            if (op != 0x10) {
                if (stack.size() < 1)
                    return invalid();
                // One test for both: iftrue is taken when the value converts to true, iffalse when
                // it converts to false. jump takes nothing off the stack.
                taken = stack.back().toBool() == (op == 0x11);
                pop(stack);
            }
            if (taken) {
                pc = target;
                if (target <= at && !runLoop(pc))
                    return;
            }
            break;
        }
        case 0x13: case 0x14: case 0x19: case 0x1A: { // ifeq, ifne, ifstricteq, ifstrictne: all loose
            std::int32_t offset;
            std::int32_t target;
            if (!read.s24(pc, offset) || !branchTarget(at + 4, offset, target) || stack.size() < 2)
                return invalid();
            bool equal = stack[stack.size() - 2].equals(stack[stack.size() - 1]);
            pop(stack, 2);
            // The two equality forms branch on equal operands, the other two on unequal ones. A
            // branch back from here goes on in the general loop.
            if (equal == (op == 0x13 || op == 0x19))
                pc = target;
            break;
        }
        case 0x1B: { // lookupswitch: offsets count from the opcode itself
            std::int32_t defaultOffset;
            std::uint32_t cases;
            if (!read.s24(pc, defaultOffset) || !read.u30(pc, cases) || stack.size() < 1)
                return invalid();
            // There is one offset more than cases says, each of three bytes: 2 cases need 9 bytes.
            // Testing this before the loop keeps a huge count from starting it at all.
            if ((std::uint64_t(cases) + 1) * 3 > std::uint64_t(size - pc))
                return invalid();
            std::int32_t target;
            if (!branchTarget(at, defaultOffset, target))
                return invalid();
            std::int32_t index = stack.back().toInt();
            pop(stack);
            // The loop reads each offset, even after the match, so that one outside the code ends
            // the method whichever case is chosen.
            for (std::uint32_t i = 0; i <= cases; ++i) {
                std::int32_t offset;
                std::int32_t caseTarget;
                if (!read.s24(pc, offset) || !branchTarget(at, offset, caseTarget))
                    return invalid();
                // An index below 0 or above cases matches nothing and keeps the default target.
                if (index >= 0 && std::uint32_t(index) == i)
                    target = caseTarget;
            }
            pc = target;
            break;
        }
        case 0x03: { // throw
            if (stack.size() < 1)
                return invalid();
            // Copied because handleException empties the stack. The position passed is the one
            // after the throw, as findExceptionHandler expects.
            ASValue exception(stack.back());
            pop(stack);
            pc = handleException(exception, pc, stack, scopes, caller);
            if (pc < 0)
                return;
            break;
        }
        case 0x47: // returnvoid
            // Writes undefined, while code that runs off its end leaves the caller's result as it
            // was.
            if (result)
                result->setUndefined();
            return;
        case 0x48: // returnvalue
            if (stack.size() < 1)
                return invalid();
            if (result)
                *result = stack.back();
            pop(stack);
            return;

        // One operand, replaced by the result.
        case 0x73: case 0x74: case 0x75: case 0x76: case 0x85: case 0x90: case 0x91: case 0x93: case 0x96:
        case 0x97: case 0xC0: case 0xC1: unary: {
            if (stack.size() < 1)
                return invalid();
            // Changed in place. The reference stays good even when a conversion runs script code,
            // since that works on the buffers of its own nesting level and nothing is pushed on
            // this stack meanwhile.
            ASValue& top = stack.back();
            switch (op) {
            case 0x73: top.setNumber(top.toInt()); break; // convert_i
            case 0x74: top.setNumber(std::uint32_t(top.toInt())); break; // convert_u
            case 0x75: top.setNumber(top.toNumber()); break; // convert_d
            case 0x76: top.setBool(top.toBool()); break; // convert_b
            case 0x85: { // coerce_s
                String buffer;
                // Copied before setString, because convertToString may return a reference into the
                // very value that is about to be overwritten.
                String text(top.convertToString(buffer));
                top.setString(text);
                break;
            }
            case 0x90: top.setNumber(-top.toNumber()); break; // negate
            case 0x91: case 0xC0: top.setNumber(top.toNumber() + 1); break; // increment, increment_i
            case 0x93: case 0xC1: top.setNumber(top.toNumber() - 1); break; // decrement, decrement_i
            case 0x96: top.setBool(!top.toBool()); break; // not
            default: top.setNumber(~top.toInt()); break; // bitnot
            }
            AVM2_NEXT();
        }
        case 0xA0: add: { // add
            if (stack.size() < 2)
                return invalid();
            ASValue& a = stack[stack.size() - 2];
            const ASValue& b = stack[stack.size() - 1];
            // One string on either side is enough to join: "3" and 4 give "34". Otherwise both are
            // converted to numbers and added.
            if (a.isString() || b.isString()) {
                String bufferA;
                String bufferB;
                const String& textA = a.convertToString(bufferA);
                const String& textB = b.convertToString(bufferB);
                std::int32_t lengthA = textA.length();
                std::int32_t lengthB = textB.length();
                // Written as a subtraction because the sum of the two lengths could overflow 32
                // bits.
                if (lengthB > limits::kStringBytes - lengthA) {
                    RunBudget::abortOutOfMemory();
                    return;
                }
                // Charged before the memory is taken, so a script that keeps doubling a string
                // runs out of budget rather than memory.
                if (!RunBudget::chargeBytes(std::int64_t(lengthA) + lengthB))
                    return;
                String joined;
                joined.resize(lengthA + lengthB);
                std::memcpy(joined.buffer(), textA.c_str(), std::size_t(lengthA));
                std::memcpy(joined.buffer() + lengthA, textB.c_str(), std::size_t(lengthB));
                ASValue text;
                text.setString(joined);
                // Only now that both texts have been copied: textA may still refer to the string
                // inside a.
                a = text;
            } else {
                a.setNumber(a.toNumber() + b.toNumber());
            }
            pop(stack);
            AVM2_NEXT();
        }
        case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5: case 0xA6: case 0xA8: case 0xAB: case 0xAD:
        case 0xAE: case 0xAF: case 0xB0: binary: {
            if (stack.size() < 2)
                return invalid();
            // a is the left operand and takes the result in place; b on top goes when the case
            // ends. The operators that depend on order rely on this.
            ASValue& a = stack[stack.size() - 2];
            const ASValue& b = stack[stack.size() - 1];
            switch (op) {
            case 0xA1: a.setNumber(a.toNumber() - b.toNumber()); break; // subtract
            case 0xA2: a.setNumber(a.toNumber() * b.toNumber()); break; // multiply
            case 0xA3: a.setNumber(a.toNumber() / b.toNumber()); break; // divide
            case 0xA4: { // modulo: by zero gives 0
                double divisor = b.toNumber();
                a.setNumber(divisor == 0 ? 0.0 : std::fmod(a.toNumber(), divisor));
                break;
            }
            case 0xA5: { // lshift
                std::int32_t shift = b.toInt() & 255;
                std::uint32_t value = std::uint32_t(a.toInt());
                a.setNumber(shift >= 32 ? 0 : std::int32_t(value << shift));
                break;
            }
            case 0xA6: { // rshift
                std::int32_t shift = b.toInt() & 255;
                std::int32_t value = a.toInt();
                a.setNumber(shift >= 32 ? (value < 0 ? -1 : 0) : value >> shift);
                break;
            }
            case 0xA8: a.setNumber(a.toInt() & b.toInt()); break; // bitand
            case 0xAB: a.setBool(b.equals(a)); break; // equals
            // By the C++ comparison a NaN on either side makes this and the next three results
            // false.
            case 0xAD: a.setBool(a.toNumber() < b.toNumber()); break; // lessthan
            case 0xAE: a.setBool(a.toNumber() <= b.toNumber()); break; // lessequals
            case 0xAF: a.setBool(a.toNumber() > b.toNumber()); break; // greaterthan
            default: a.setBool(a.toNumber() >= b.toNumber()); break; // greaterequals
            }
            pop(stack);
            AVM2_NEXT();
        }

        // Scopes and names.
        case 0x30: { // pushscope
            if (stack.size() < 1)
                return invalid();
            // A value without an object gives a null entry. It is still pushed, so that the
            // popscope that belongs to it does not take away another scope.
            scopes.push_back(SmartPtr<ASObject>(stack.back().toObject()));
            pop(stack);
            break;
        }
        case 0x1D: // popscope
            // On an empty scope stack this does nothing and the method goes on.
            if (scopes.size() > 0)
                scopes.resize(scopes.size() - 1);
            break;
        case 0x64: // getglobalscope
            // The global scope is the one pushed first, at the bottom; null is pushed when there
            // is none.
            stack.push_back(objectValue(scopes.size() > 0 ? scopes[0].get() : nullptr));
            break;
        case 0x65: { // getscopeobject
            std::uint8_t index;
            if (!read.u8(pc, index))
                return invalid();
            // An index past the scopes pushes null, which keeps the operand stack as deep as the
            // following code expects.
            stack.push_back(objectValue(index < scopes.size() ? scopes[index].get() : nullptr));
            break;
        }
        case 0x57: { // newactivation
            SmartPtr<ScriptScope> activation(new ScriptScope(player));
            // The slots exist before any code reaches the object, so getslot and setslot can use
            // their numbers directly.
            activation->allocateSlots(kActivationSlots);
            stack.push_back(objectValue(activation.get()));
            break;
        }
        case 0x5A: { // newcatch: the topmost activation, no new object
            std::uint32_t index;
            if (!read.u30(pc, index))
                return invalid();
            // handleException has emptied the scopes, so an activation is found here only when the
            // handler's code has pushed it again; otherwise null is pushed.
            ASObject* found = nullptr;
            for (std::int32_t i = scopes.size() - 1; i >= 0 && !found; --i)
                if (scopes[i] && scopes[i]->is(CLASS_SCRIPT_SCOPE))
                    found = scopes[i].get();
            stack.push_back(objectValue(found));
            break;
        }
        case 0x5D: case 0x5E: case 0x60: case 0x80: { // findpropstrict, findproperty, getlex, coerce
            std::int32_t m;
            if (!multiname(pc, m))
                return invalid();
            const String& name = abc->getNameText(m);
            // Counted, because the getter that getProperty may run could drop the last other
            // reference to the holder.
            SmartPtr<ASObject> holder(findProperty(scopes, m, name));
            if (op == 0x80)
                break;
            if (op == 0x60) {
                ASValue value;
                getProperty(objectValue(holder.get()), abc->m_nameId[m], name, &value, true);
                stack.push_back(value);
            } else {
                stack.push_back(objectValue(holder.get()));
            }
            break;
        }

        // Members.
        case 0x66: { // getproperty
            std::int32_t m;
            if (!multiname(pc, m) || stack.size() < 1)
                return invalid();
            const String& name = abc->getNameText(m);
            ASValue value;
            if (abc->m_multiname[m].kind != kRuntimeName) {
                // Read into a value of its own: getProperty writes its target while it still reads
                // from the source, so the two must not be the same entry.
                getProperty(stack.back(), abc->m_nameId[m], name, &value, true);
                stack.back() = value;
                break;
            }
            if (stack.size() < 2)
                return invalid();
            ASValue nameValue(stack.back());
            pop(stack);
            // With a run-time name, the name lies on top and the object below it. The object stays
            // on the stack during the read, which keeps it alive, and the result then takes its
            // place.
            ASObject* object = stack.back().toObject();
            if (nameValue.isString()) {
                scratchName = nameValue.toString();
                int key = object ? object->findSlot(scratchName) : -1;
                if (object)
                    getProperty(stack.back(), key, scratchName, &value, true);
            } else if (object && !nameValue.isUndefined()) {
                // Keys that are not strings go to the object as they are. This way does not pass
                // through getProperty, so a method read by such a key is not bound here. A null
                // object or an undefined key gives undefined.
                object->getMemberByKey(nameValue, &value);
            }
            stack.back() = value;
            break;
        }
        case 0x61: case 0x68: { // setproperty, initproperty
            std::int32_t m;
            if (!multiname(pc, m) || stack.size() < 2)
                return invalid();
            bool runtime = abc->m_multiname[m].kind == kRuntimeName;
            if (runtime && stack.size() < 3)
                return invalid();
            // From the top: the value, the run-time name if there is one, then the object. All are
            // taken off the stack before the write.
            ASValue value(stack.back());
            pop(stack);
            ASValue nameValue;
            if (runtime) {
                nameValue = stack.back();
                pop(stack);
            }
            // Counted, because the stack's reference goes with the next pop and the write may run
            // a setter.
            SmartPtr<ASObject> object(stack.back().toObject());
            pop(stack);
            // A write to something that is not an object is dropped and the method goes on.
            if (!object)
                break;
            if (!runtime) {
                object->setMember(abc->m_nameId[m], abc->getNameText(m), value);
            } else if (nameValue.isString()) {
                scratchName = nameValue.toString();
                object->setMember(object->findSlot(scratchName), scratchName, value);
            } else if (nameValue.isUndefined()) {
                object->setMember(-1, String("undefined"), value);
            } else {
                object->setMemberByKey(nameValue, value);
            }
            break;
        }
        case 0x6A: { // deleteproperty
            std::int32_t m;
            if (!multiname(pc, m) || stack.size() < 1)
                return invalid();
            bool runtime = abc->m_multiname[m].kind == kRuntimeName;
            if (runtime && stack.size() < 2)
                return invalid();
            ASValue nameValue;
            if (runtime) {
                nameValue = stack.back();
                pop(stack);
            }
            SmartPtr<ASObject> object(stack.back().toObject());
            pop(stack);
            // Stays false without an object; a boolean is pushed in either case, so the stack
            // depth does not depend on the receiver.
            bool deleted = false;
            if (object) {
                if (runtime && nameValue.isString())
                    deleted = object->deleteMember(nameValue.toString());
                else if (runtime && nameValue.isObject())
                    deleted = object->deleteMemberByKey(nameValue);
                else
                    deleted = object->deleteMember(abc->getNameText(m));
            }
            stack.push_back(boolValue(deleted));
            break;
        }
        case 0x6C: { // getslot
            std::uint32_t slot;
            if (!read.u30(pc, slot) || stack.size() < 1)
                return invalid();
            // Stays undefined when there is no object. The range test below keeps the cast to a
            // signed slot number from turning negative.
            ASValue value;
            if (ASObject* object = stack.back().toObject())
                if (slot <= std::uint32_t(INT32_MAX))
                    object->getSlot(std::int32_t(slot), &value);
            stack.back() = value;
            break;
        }
        case 0x6D: { // setslot
            std::uint32_t slot;
            if (!read.u30(pc, slot) || stack.size() < 2)
                return invalid();
            // The object and the value stay on the stack until the slot is written, so no extra
            // reference is needed.
            if (ASObject* object = stack[stack.size() - 2].toObject())
                if (slot <= std::uint32_t(INT32_MAX))
                    object->setSlot(std::int32_t(slot), stack.back());
            pop(stack, 2);
            break;
        }

        // Enumeration by member name.
        case 0x32: { // hasnext2
            std::int32_t objectRegister;
            std::int32_t indexRegister;
            if (!registerIndex(pc, objectRegister) || !registerIndex(pc, indexRegister))
                return invalid();
            // The index register carries the state: a number means start, a name means go on after
            // it. With members a and b, 0 becomes "a", then "b", each time with true pushed; after
            // "b" the position is 2, so the register is emptied and false is pushed. The names are
            // listed anew on each step, so members added or removed in between are seen.
            SmartPtr<ASObject> object(registers[objectRegister].toObject());
            array<ASValue> names;
            memberNames(object.get(), names);
            ASValue& index = registers[indexRegister];
            std::int32_t position = -1;
            if (index.isNumber() && !std::isnan(index.toNumber()))
                position = 0;
            else if (std::int32_t found = findName(names, index.toString()); found >= 0)
                position = found + 1;
            // Ends at once when the name in the register is no longer a member, or when the object
            // has no members to start with. The register keeps its value here.
            if (position < 0 || (position == 0 && names.size() == 0)) {
                stack.push_back(boolValue(false));
                break;
            }
            bool reached = position < names.size();
            if (reached)
                index = names[position];
            else
                index.setString("");
            stack.push_back(boolValue(reached));
            break;
        }
        case 0x1E: // nextname
        case 0x23: { // nextvalue
            if (stack.size() < 2)
                return invalid();
            // The name that hasnext2 left in its register. nextname gives it back if the member
            // still exists, nextvalue reads that member; one removed meanwhile gives an empty
            // string or undefined.
            ASValue index(stack.back());
            SmartPtr<ASObject> object(stack[stack.size() - 2].toObject());
            pop(stack, 2);
            ASValue out;
            if (object) {
                array<ASValue> names;
                memberNames(object.get(), names);
                std::int32_t found = findName(names, index.toString());
                if (op == 0x1E) {
                    if (found >= 0)
                        out = names[found];
                    else
                        out.setString("");
                } else if (found >= 0) {
                    object->getMember(names[found].toString(), &out);
                }
            }
            stack.push_back(out);
            break;
        }

        // Objects.
        case 0x55: { // newobject
            std::int32_t n;
            if (!count(pc, n, 2))
                return invalid();
            SmartPtr<ASObject> object(new ASObject(player));
            object->reserveMembers(n + n / 2);
            // The pairs are taken from the top of the stack, the last one first, with the value
            // above its name.
            for (std::int32_t i = 0; i < n; ++i) {
                const ASValue& value = stack[stack.size() - 1];
                const ASValue& nameValue = stack[stack.size() - 2];
                String name(nameValue.isString() ? nameValue.toString() : String(""));
                // A name among the standard members is offered to the object's setStandardMember
                // first; it becomes an ordinary member when it is not a standard one or the object
                // does not take it.
                int member = vantle::getStandardMember(name);
                if (member < 0 || !object->setStandardMember(member, value))
                    object->putMember(name, value);
                // Comes last, because value and nameValue refer to the entries that go here.
                pop(stack, 2);
            }
            stack.push_back(objectValue(object.get()));
            break;
        }
        case 0x56: { // newarray
            std::int32_t n;
            if (!count(pc, n, 1))
                return invalid();
            SmartPtr<ASArray> list(new ASArray(player));
            // Goes from the deepest entry up, so 1, 2, 3 pushed in that order become elements 0,
            // 1, 2.
            for (std::int32_t i = stack.size() - n; i < stack.size(); ++i)
                list->pushBack(stack[i]);
            pop(stack, n);
            stack.push_back(objectValue(list.get()));
            break;
        }
        case 0x40: { // newfunction
            std::int32_t index;
            if (!poolIndex(pc, abc->m_method.size(), index))
                return invalid();
            AS3Function* method = abc->m_method[index].get();
            ASValue value;
            if (method) {
                // The function is bound to the object in register 0, which holds this when the
                // call starts. A method entry that is null pushes undefined instead.
                SmartPtr<AS3FunctionBinding> binding(
                    new AS3FunctionBinding(player, method, registers.size() > 0 ? registers[0].toObject() : nullptr));
                value.setObject(binding.get());
            }
            stack.push_back(value);
            break;
        }
        case 0x58: { // newclass: the class made when the block was read
            std::int32_t index;
            if (!poolIndex(pc, abc->m_instance.size(), index) || stack.size() < 1)
                return invalid();
            // The operand is taken off unread: the class is found by the name in its instance
            // record, and null is pushed when the lookup finds nothing.
            pop(stack);
            std::int32_t name = abc->m_instance[index].m_name;
            ASClass* cls = classes ? classes->findClass(abc->getPackageName(name), abc->getNameText(name), true)
                                   : nullptr;
            stack.push_back(objectValue(cls));
            break;
        }
        case 0x87: // astypelate
        case 0xB3: { // istypelate
            if (stack.size() < 2)
                return invalid();
            // Counted, since the stack's reference to the class goes with the pop.
            SmartPtr<ASClass> cls(asClass(stack.back()));
            pop(stack);
            bool instance = ASClass::isInstance(this, stack.back(), cls.get());
            // istypelate puts the answer in place of the value; astypelate keeps the value when it
            // is an instance and puts null there when it is not.
            if (op == 0xB3)
                stack.back() = boolValue(instance);
            else if (!instance)
                stack.back() = objectValue(nullptr);
            break;
        }

        // Calls and construction.
        case 0x46: case 0x4F: { // callproperty, callpropvoid
            std::int32_t m;
            std::int32_t n;
            if (!multiname(pc, m) || !count(pc, n, 1) || stack.size() < n + 1)
                return invalid();
            const String& name = abc->getNameText(m);
            CallArguments lease(player);
            ASEnvironment& args = lease.env();
            ASValue receiver;
            // After this the stack no longer holds the receiver or the arguments; the environment
            // does, and it is emptied when the lease ends with this case.
            popArguments(&receiver, args, stack, n);
            ASValue f;
            // Read without binding, because the receiver goes along with the call.
            getProperty(receiver, abc->m_nameId[m], name, &f, false);
            if (op == 0x4F) {
                callWith(f, args, receiver, n, name.c_str());
                // An exception that the callee did not handle waits in the environment it was
                // called with. It is looked for among this method's handlers first, at the
                // position after the call, and goes to the caller's environment when none takes
                // it.
                if (!args.pendingException().isUndefined()) {
                    ASValue exception(args.pendingException());
                    std::int32_t target = handleException(exception, pc, stack, scopes, caller);
                    if (target < 0)
                        return;
                    pc = target;
                }
                break;
            }
            // Only a class can be the one the name gives: a method found skips
            // the lookup.
            ASClass* cls = classes && asClass(f) ? classes->findClass(abc->getPackageName(m), name, false) : nullptr;
            // Only the very class that the name stands for is treated as a cast. The value comes
            // back unchanged when it is an instance of the class, else null. A primitive class
            // goes on to the ordinary call below.
            if (cls && !cls->isPrimitive() && f.equals(objectValue(cls))) {
                // A user class called as a function is a type cast.
                const ASValue& tested = n > 0 ? args.top(0) : receiver;
                stack.push_back(ASClass::isInstance(this, tested, cls) ? tested : objectValue(nullptr));
                break;
            }
            stack.push_back(callWith(f, args, receiver, n, name.c_str()));
            break;
        }
        case 0x45: case 0x4E: // callsuper, callsupervoid
        case 0x04: case 0x05: { // getsuper, setsuper
            std::int32_t m;
            // getsuper has no arguments and setsuper one, the value. For the two calls -1 means
            // that the count follows in the code.
            std::int32_t n = op == 0x04 ? 0 : op == 0x05 ? 1 : -1;
            if (!multiname(pc, m) || (n < 0 && !count(pc, n, 1)) || stack.size() < n + 1)
                return invalid();
            // Whatever the name, the method called is the one this overrides.
            CallArguments lease(player);
            ASEnvironment& args = lease.env();
            ASValue receiver;
            popArguments(&receiver, args, stack, n);
            ASValue super;
            super.setObject(getSuperMethod());
            ASValue value;
            if (getSuperMethod())
                value = callWith(super, args, receiver, n, abc->getNameText(m).c_str());
            // Without an overridden method value is still undefined, and it is pushed all the
            // same, so the stack is as deep as after a call that was made.
            if (op == 0x45 || op == 0x04)
                stack.push_back(value);
            break;
        }
        case 0x49: { // constructsuper
            std::int32_t n;
            if (!count(pc, n, 1) || stack.size() < n + 1)
                return invalid();
            CallArguments lease(player);
            ASEnvironment& args = lease.env();
            ASValue receiver;
            popArguments(&receiver, args, stack, n);
            // For a constructor this is the initialiser of the base class. Without one, the
            // receiver and the arguments are simply gone from the stack.
            if (getSuperMethod()) {
                ASValue super;
                super.setObject(getSuperMethod());
                callWith(super, args, receiver, n, "constructor");
            }
            break;
        }
        case 0x42: { // construct
            std::int32_t n;
            if (!count(pc, n, 1) || stack.size() < n + 1)
                return invalid();
            CallArguments lease(player);
            ASEnvironment& args = lease.env();
            ASValue receiver;
            popArguments(&receiver, args, stack, n);
            // Held while the constructor runs. A receiver that is not a class gives undefined,
            // with the arguments already taken off.
            SmartPtr<ASClass> cls(asClass(receiver));
            if (!cls) {
                stack.push_back(ASValue());
                break;
            }
            SmartPtr<ASObject> instance(cls->createInstance(player));
            // The instance is set up before its constructor runs, so the constructor finds the
            // members there.
            cls->initInstance(instance.get());
            ASValue self = objectValue(instance.get());
            ASValue ctor;
            ctor.setObject(cls->getConstructor());
            callWith(ctor, args, self, n, "constructor");
            // What the constructor returns is ignored here, unlike in constructprop.
            stack.push_back(self);
            break;
        }
        case 0x4A: { // constructprop
            std::int32_t m;
            std::int32_t n;
            if (!multiname(pc, m) || !count(pc, n, 1) || stack.size() < n + 1)
                return invalid();
            const String& name = abc->getNameText(m);
            CallArguments lease(player);
            ASEnvironment& args = lease.env();
            ASValue receiver;
            popArguments(&receiver, args, stack, n);
            ASValue f;
            getProperty(receiver, abc->m_nameId[m], name, &f, false);
            // The name is first read from the receiver. Only when that gives no function is the
            // class looked up by package and name, and initialised.
            if (!f.toFunction())
                f.setObject(classes ? classes->findClass(abc->getPackageName(m), name, true) : nullptr);
            SmartPtr<ASClass> cls(asClass(f));
            // Null for something that is not a class as well, so the one test below covers both
            // failures.
            SmartPtr<ASPackage> package(cls ? cls->getPackage() : nullptr);
            if (!package) {
                // Not a class, or a class whose package is gone.
                stack.push_back(ASValue());
                break;
            }
            SmartPtr<ASObject> instance(abc->createObject(package->getName(), cls->getName()));
            ASValue self = objectValue(instance.get());
            ASValue made = callWith(f, args, self, n, "constructor");
            // A constructor that returns something other than undefined replaces the new instance
            // with it.
            stack.push_back(made.isUndefined() ? self : made);
            break;
        }

        default:
            // The length of an unknown instruction's operands is not known either, so there is no
            // position to go on from and the method ends, with its result left as it was.
            logError("TODO opcode 0x%02X\n", unsigned(op));
            return;
        }
    }
#undef AVM2_NEXT
}

} // namespace vantle
