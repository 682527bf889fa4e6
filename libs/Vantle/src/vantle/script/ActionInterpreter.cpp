#include "vantle/script/ActionInterpreter.h"

#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/core/number.h"
#include "vantle/core/random.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASScriptFunction.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ActionProgram.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/RunBudget.h"
#include "vantle/script/call_method.h"
#include "vantle/script/propertyNumbers.h"
#include "vantle/script/ASGlobal.h"
#include "vantle/display/Character.h"
#include "vantle/display/DragState.h"
#include "vantle/sound/SoundHandler.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace vantle {

namespace {

// Dictionary pushes carry 8- or 16-bit indices.
constexpr std::int32_t kDictionaryIndices = 65536;
// With blocks nest this deep; a deeper one runs without its scope.
constexpr std::int32_t kWithDepth = 8;
// Enumeration stops growing the value stack past this many values (the
// player's memory cap spent on values alone).
constexpr std::int32_t kEnumeratedStackValues = std::int32_t((std::int64_t(256) << 20) / std::int64_t(sizeof(ASValue)));

std::int32_t readS16(const std::uint8_t* at)
{
    return std::int16_t(std::uint16_t(at[0] | (at[1] << 8)));
}

// Truncated toward zero into the signed range; NaN gives 0 (the script
// conversion of a number).
std::int32_t actionInterpreterToInt32(double value)
{
    ASValue number;
    number.setNumber(value);
    return number.toInt();
}

// Truncated toward zero into the unsigned range; negatives and NaN give 0.
std::uint32_t toUInt32(double value)
{
    if (std::isnan(value) || value <= 0)
        return 0;
    if (value >= 4294967295.0)
        return 4294967295u;
    return std::uint32_t(value);
}

// Whether the whole text reads as a decimal number: a sign, digits with an
// optional fraction, an optional exponent, nothing else.
bool readDecimal(const char* text, double* out)
{
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!(*p >= '0' && *p <= '9'))
            return false;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    if (*p != 0)
        return false;
    *out = parseNumberC(text, nullptr);
    return true;
}

Character* asCharacter(ASObject* object)
{
    return object && object->is(CLASS_CHARACTER) ? static_cast<Character*>(object) : nullptr;
}

const ASValue s_undefined;

ASValue actionInterpreterObjectValue(ASObject* object)
{
    ASValue value;
    value.setObject(object);
    return value;
}

std::uint16_t readU16(const std::uint8_t* at)
{
    return std::uint16_t(at[0] | (at[1] << 8));
}

// A number key that is not NaN goes to the by-key member operations.
bool isNumberKey(const ASValue& key)
{
    return key.isNumber() && !std::isnan(key.toNumber());
}

} // namespace

void ActionInterpreter::run(const ActionBuffer& buffer, ASEnvironment* env, std::int32_t start,
    std::int32_t length, ASValue* result, const array<WithStackEntry>& withStack, bool isFunction2)
{
    if (!env)
        return;
    RunBudget budget;
    ActionInterpreter interpreter(buffer, env, withStack, isFunction2);
    std::int64_t stop = std::int64_t(start) + (length > 0 ? length : 0);
    interpreter.loop(start, stop > INT32_MAX ? INT32_MAX : std::int32_t(stop), result);
}

ActionInterpreter::ActionInterpreter(const ActionBuffer& buffer, ASEnvironment* env,
    const array<WithStackEntry>& withStack, bool isFunction2)
    : m_hold(buffer)
    , m_buffer(buffer)
    , m_program(m_hold.holdProgram())
    , m_env(env)
    , m_withStack(withStack)
    , m_startTarget(env->getTarget())
    , m_isFunction2(isFunction2)
{
}

ActionInterpreter::~ActionInterpreter()
{
    if (m_program)
        m_program->release();
}

void ActionInterpreter::loop(std::int32_t start, std::int32_t stop, ASValue* result)
{
    m_start = start;
    m_stop = stop;
    std::int32_t pc = start;
    while (pc < stop && pc >= 0 && pc < byteCount()) {
        while (m_withStack.size() > 0 && pc >= m_withStack.back().end)
            m_withStack.resize(m_withStack.size() - 1);
        if (!RunBudget::step())
            break;
        // Decoded records run in runDecoded; a record that reaches past
        // this run's stop, and every record left undecoded, go to dispatch,
        // which reads the bytes and reports what is wrong with them. So do
        // the records inside a with block, which are checked for its end
        // one by one, and those of bytes that a run appended (not decoded).
        if (const ActionProgram::Op* op = m_program && pc < m_program->size() ? m_program->at(pc) : nullptr) {
            if (op->end <= stop && m_withStack.size() == 0) {
                Next next = m_isFunction2 ? runDecoded<true>(op, pc, stop, result)
                                          : runDecoded<false>(op, pc, stop, result);
                if (next == Next::End) {
                    m_withStack.clear();
                    return;
                }
                if (next == Next::Stop)
                    break;
                continue;
            }
        }
        std::int32_t nextPc = pc + 1;
        Next next = dispatch(pc, nextPc, result);
        if (next == Next::End) {
            m_withStack.clear();
            return;
        }
        if (next == Next::Stop)
            break;
        pc = nextPc;
    }
    m_env->setTarget(m_startTarget.get());
    m_withStack.clear();
}

// Each record's code ends in a jump of its own to the next record's code
// (threaded dispatch): one shared jump would be mispredicted at almost every
// record of a loop. The value stack, the registers and the run budget are
// held in locals and handed back before anything that may run other code (a
// conversion's script, a property's getter, a release) and on the way out.
// No with block is open here (the loop runs records inside one by
// dispatch), so the checks between records are the run's stop and the
// budget.
template <bool localRegisters>
ActionInterpreter::Next ActionInterpreter::runDecoded(
    const ActionProgram::Op* op, std::int32_t& pc, std::int32_t stop, ASValue* result)
{
    static void* const kHandlers[] = {&&push, &&storeRegister, &&add, &&subtract, &&multiply, &&divide, &&less,
        &&add2, &&pop, &&jump, &&branchIf, &&storeRegister, &&lessThenIf, &&pushThenNumbers, &&getMember,
        &&setMember, &&other};
    static_assert(std::size(kHandlers) == ActionProgram::OTHER + 1, "a handler for every kind");
    // Where the operators that follow a PUSH_THEN_NUMBERS go on once their
    // operands are in a and b (the other kinds never follow one).
    static void* const kOperatorTails[] = {&&other, &&other, &&addNumbers, &&subtractNumbers, &&multiplyNumbers,
        &&divideNumbers, &&lessNumbers, &&add2Numbers, &&other, &&other, &&other, &&other, &&lessThenIfNumbers};
    static_assert(std::size(kOperatorTails) == ActionProgram::LESS_THEN_IF + 1 && ActionProgram::ADD == 2
            && ActionProgram::SUBTRACT == 3 && ActionProgram::MULTIPLY == 4 && ActionProgram::DIVIDE == 5
            && ActionProgram::LESS == 6 && ActionProgram::ADD2 == 7,
        "a tail for every operator, in the kinds' order");
    const ActionProgram* const program = m_program;
    ASEnvironment* const env = m_env;
    // Every decoded record ends inside the buffer: a stop at the largest
    // offset lets nothing more through, and the records not decoded never
    // fit.
    const std::int32_t fits = stop < INT32_MAX ? stop : INT32_MAX - 1;
    // The record the run goes on at; the current one stays in op until the
    // checks let the run go on, so that where it goes is known when they
    // end it (nextOp's start, or op's end or target when that is not
    // decoded).
    // Set before every use; GCC cannot follow that through the computed
    // jumps.
    const ActionProgram::Op* nextOp = nullptr;
    double a = 0.0;
    double b = 0.0;
    const ASValue* leftOperand;
    const ASValue* rightOperand;
    bool taken;
    bool room;

    // The stack from base to sp, with room up to limit; the budget's steps;
    // register r at base + r, or base - r for the local registers (the last
    // one of the array is register 0), below count.
    ASValue* base;
    ASValue* sp;
    ASValue* limit;
    std::int32_t left;
    ASValue* registerBase;
    std::int32_t registerCount;

    // Lambdas rather than macros: one copy of their code and locals in the
    // frame, which unoptimised builds would otherwise repeat at every use.
    auto takeState = [&] {
        base = env->stackData();
        sp = base + env->getStackSize();
        limit = base + env->getStackCapacity();
        left = RunBudget::stepsLeft();
        if constexpr (localRegisters) {
            array<ASValue>& registers = env->localRegisters();
            registerCount = registers.size();
            registerBase = registerCount > 0 ? &registers[registerCount - 1] : nullptr;
        } else {
            registerCount = 4;
            registerBase = &env->globalRegister(0);
        }
    };
    auto giveState = [&] {
        env->setStackSizeInPlace(std::int32_t(sp - base));
        RunBudget::setStepsLeft(left);
    };
    Next next;

#define VANTLE_TAKE_STATE() takeState()
#define VANTLE_GIVE_STATE() giveState()

#define VANTLE_REGISTER(r)                                                                     \
    ((r) < registerCount ? (localRegisters ? registerBase - (r) : registerBase + (r)) : nullptr)

    // A push item that is a register or a constant: its value, or null for
    // a missing register.
    auto itemValue = [&](const ActionProgram::Item& item) -> const ASValue* {
        return item.reg >= 0 ? VANTLE_REGISTER(item.reg) : &item.value;
    };

// Runs code that may run script or change the stack.
#define VANTLE_OTHER_CODE(code)                                                                \
    VANTLE_GIVE_STATE();                                                                       \
    code;                                                                                      \
    VANTLE_TAKE_STATE()

#define VANTLE_LEAVE(next)                                                                     \
    VANTLE_GIVE_STATE();                                                                       \
    return next

// The checks between records: the next one is decoded and fits the run, and
// the budget has a step for it.
// The empty statement, its operand the line, keeps the compiler from
// folding every handler's jump into one shared one.
#define VANTLE_NEXT_RECORD()                                                                   \
    if (nextOp->end > fits || left <= 0)                                                       \
        goto leave;                                                                            \
    --left;                                                                                    \
    op = nextOp;                                                                               \
    asm volatile("" ::"i"(__LINE__));                                                          \
    goto* kHandlers[op->kind]

// The same checks before a record of a known kind: a direct jump.
#define VANTLE_NEXT_RECORD_TO(label)                                                           \
    if (nextOp->end > fits || left <= 0)                                                       \
        goto leave;                                                                            \
    --left;                                                                                    \
    op = nextOp;                                                                               \
    goto label

// Two numbers on top: the result takes the place of the left one. Any other
// operands take the general path.
#define VANTLE_NUMBERS()                                                                       \
    nextOp = op->next;                                                                         \
    if (sp - base < 2 || !sp[-1].isNumber() || !sp[-2].isNumber())                             \
        goto numbersInGeneral;                                                                 \
    b = sp[-1].toNumber();                                                                     \
    a = sp[-2].toNumber();                                                                     \
    --sp

    VANTLE_TAKE_STATE();
    goto* kHandlers[op->kind];

// A push of one or two registers or constants (op) and the operator after
// it, one handler for every such operator (one copy of these checks in the
// frame, which calls recurse through): when the operator fits the run, the
// budget has its step, the stack has room for the push and the operator's
// two operands are numbers, the push's items go no further than the
// operator's result, which takes the left operand's place (with its flags,
// as pushing it would copy them), and the run goes on in the operator's own
// code past its checks. Anything else runs the push as it is.
pushThenNumbers:
    nextOp = op->next;
    if (nextOp->end > fits || left <= 0 || limit - sp < op->count)
        goto push;
    rightOperand = itemValue(op->items[op->count - 1]);
    leftOperand = op->count == 2 ? itemValue(op->items[0]) : sp > base ? sp - 1 : nullptr;
    if (!leftOperand || !rightOperand || !leftOperand->isNumber() || !rightOperand->isNumber())
        goto push;
    a = leftOperand->toNumber();
    b = rightOperand->toNumber();
    if (op->count == 2) {
        new (sp) ASValue;
        sp->copyPlain(*leftOperand);
        ++sp;
    }
    --left;
    op = nextOp;
    nextOp = op->next;
    goto* kOperatorTails[op->kind];

push:
    nextOp = op->next;
    // Each item adds one value, whichever way it goes: room for all of them
    // holds for the whole record.
    room = reinterpret_cast<std::uintptr_t>(limit) - reinterpret_cast<std::uintptr_t>(sp)
        >= std::uintptr_t(op->count) * sizeof(ASValue);
    for (const ActionProgram::Item *item = op->items, *last = op->items + op->count; item < last; ++item) {
        const ASValue* from;
        if (item->reg >= 0) {
            from = VANTLE_REGISTER(item->reg);
        } else if (item->reg == -1) {
            from = &item->value;
        } else if (item->reg == ActionProgram::TEXT_ITEM) {
            from = textItemValue(*item);
            if (!from) {
                // The first run, or the dictionary changed: the rest of the
                // record from its bytes, as they are now.
                VANTLE_OTHER_CODE(next = push(op->start, item->at, op->end); findTextEntry(*item, op->end));
                if (next == Next::Stop) {
                    VANTLE_LEAVE(Next::Stop);
                }
                break;
            }
        } else {
            VANTLE_OTHER_CODE(pushDictionary(item->at));
            continue;
        }
        if (room && from && from->isPlain()) {
            new (sp) ASValue;
            sp->copyPlain(*from);
            ++sp;
            continue;
        }
        // An object held in a register: copying it takes a count and runs
        // nothing.
        if (room && from && from->isObject()) {
            new (sp) ASValue(*from);
            ++sp;
            continue;
        }
        // A counted value, a property whose getter runs, a missing register
        // or a full stack.
        VANTLE_OTHER_CODE(pushItem(from, item->reg));
    }
    VANTLE_NEXT_RECORD();

// StoreRegister alone and followed by a decoded Pop.
storeRegister:
    nextOp = op->next;
    if (ASValue* slot = VANTLE_REGISTER(op->operand); slot && sp > base && sp[-1].isPlain() && !slot->holdsCount()) {
        slot->copyPlain(sp[-1]);
        // The Pop of a plain value releases nothing: it runs here when the
        // checks between the two records let it.
        if (op->kind == ActionProgram::STORE_REGISTER_THEN_POP && nextOp->end <= fits && left > 0) {
            --left;
            op = nextOp;
            nextOp = op->next;
            --sp;
            goto popped;
        }
    } else {
        VANTLE_OTHER_CODE(storeRegister(op->operand));
    }
    if (op->kind == ActionProgram::STORE_REGISTER_THEN_POP) {
        VANTLE_NEXT_RECORD_TO(pop);
    }
    VANTLE_NEXT_RECORD();

lessThenIf:
    VANTLE_NUMBERS();
lessThenIfNumbers:
    sp[-1].setBool(a < b);
    VANTLE_NEXT_RECORD_TO(branchIf);

add:
    VANTLE_NUMBERS();
addNumbers:
    sp[-1].resetNumber(a + b);
    VANTLE_NEXT_RECORD();

subtract:
    VANTLE_NUMBERS();
subtractNumbers:
    sp[-1].resetNumber(a - b);
    VANTLE_NEXT_RECORD();

multiply:
    VANTLE_NUMBERS();
multiplyNumbers:
    sp[-1].resetNumber(a * b);
    VANTLE_NEXT_RECORD();

divide:
    VANTLE_NUMBERS();
divideNumbers:
    sp[-1].resetNumber(a / b);
    VANTLE_NEXT_RECORD();

less:
    VANTLE_NUMBERS();
lessNumbers:
    sp[-1].setBool(a < b);
    VANTLE_NEXT_RECORD();

add2:
    VANTLE_NUMBERS();
add2Numbers:
    // A new value: the left operand's attributes do not pass to the sum.
    sp[-1].resetNumber(a + b);
    sp[-1].setFlags(0);
    VANTLE_NEXT_RECORD();

numbersInGeneral:
    VANTLE_OTHER_CODE(next = binary(op->operand));
    if (next == Next::Stop) {
        VANTLE_LEAVE(Next::Stop);
    }
    VANTLE_NEXT_RECORD();

pop:
    nextOp = op->next;
    if (sp > base && !sp[-1].holdsCount()) {
        --sp;
    } else {
        // Releasing an object may run what its release runs.
        VANTLE_OTHER_CODE(popValue());
    }
popped:
    VANTLE_NEXT_RECORD();

jump:
    if (op->target >= stop) {
        VANTLE_LEAVE(Next::Stop);
    }
    if (op->target < m_start) {
        VANTLE_GIVE_STATE();
        return branchOutside(op->target);
    }
    nextOp = op->targetOp;
    VANTLE_NEXT_RECORD();

branchIf:
    nextOp = op->next;
    if (sp > base && (sp[-1].isBool() || sp[-1].isNumber())) {
        taken = sp[-1].toBool();
        --sp;
    } else {
        // Other kinds may run script to convert: off the stack first.
        VANTLE_OTHER_CODE(taken = popCondition());
    }
    if (taken) {
        if (op->target > stop || op->target < m_start) {
            VANTLE_GIVE_STATE();
            return branchOutside(op->target);
        }
        if (op->target == stop) {
            VANTLE_LEAVE(Next::Stop);
        }
        nextOp = op->targetOp;
    }
    VANTLE_NEXT_RECORD();

// Either may run script (a getter, a setter, __resolve, an assignment
// hook).
getMember:
    nextOp = op->next;
    VANTLE_OTHER_CODE(getMember());
    VANTLE_NEXT_RECORD();

setMember:
    nextOp = op->next;
    VANTLE_OTHER_CODE(setMember());
    VANTLE_NEXT_RECORD();

// The general path, on the record's bytes; it may go on anywhere.
other: {
    std::int32_t nextPc = op->end;
    VANTLE_OTHER_CODE(next = dispatch(op->start, nextPc, result));
    if (next != Next::Continue) {
        VANTLE_LEAVE(next);
    }
    if (nextPc == op->end) {
        nextOp = op->next;
    } else {
        nextOp = nextPc >= 0 && nextPc < program->size() ? program->at(nextPc) : nullptr;
        if (!nextOp) {
            pc = nextPc;
            VANTLE_LEAVE(Next::Continue);
        }
    }
    VANTLE_NEXT_RECORD();
}

leave:
    if (nextOp == &ActionProgram::kEndNotDecoded)
        pc = op->end;
    else if (nextOp == &ActionProgram::kTargetNotDecoded)
        pc = op->target;
    else
        pc = nextOp->start;
    VANTLE_GIVE_STATE();
    if (nextOp->end <= fits && left <= 0) {
        // The budget is spent: RunBudget reports it.
        RunBudget::step();
        return Next::Stop;
    }
    return Next::Continue;

#undef VANTLE_NUMBERS
#undef VANTLE_NEXT_RECORD_TO
#undef VANTLE_NEXT_RECORD
#undef VANTLE_LEAVE
#undef VANTLE_OTHER_CODE
#undef VANTLE_REGISTER
#undef VANTLE_GIVE_STATE
#undef VANTLE_TAKE_STATE
}

void ActionInterpreter::pushItem(const ASValue* from, std::int32_t r)
{
    if (from)
        m_env->push(*from);
    else
        pushRegister(r);
}

void ActionInterpreter::popValue()
{
    m_env->drop(1);
}

bool ActionInterpreter::popCondition()
{
    return m_env->pop().toBool();
}

ActionInterpreter::Next ActionInterpreter::invalid(std::int32_t pc)
{
    logError("error: invalid action 0x%02X at %d\n", unsigned(bytes()[pc]), int(pc));
    return Next::Stop;
}

ActionInterpreter::Next ActionInterpreter::branchOutside(std::int32_t target)
{
    logError("branch to offset %d -- this section only runs to %d\n", int(target), int(m_stop));
    return Next::Stop;
}

ActionInterpreter::Next ActionInterpreter::dispatch(std::int32_t pc, std::int32_t& nextPc, ASValue* result)
{
    std::uint8_t code = bytes()[pc];
    if (code < 0x80) {
        switch (code) {
        case 0x00:
            return Next::End;
        case 0x08: case 0x2A: case 0x2C: case 0x31: case 0x35: case 0x37: case 0x45:
            logError("todo opcode: %02X\n", unsigned(code));
            return Next::Continue;
        case 0x3E: {
            ASValue value = m_env->pop();
            if (result)
                *result = value;
            nextPc = m_stop;
            return Next::Stop;
        }
        case 0x17:
            m_env->pop();
            return Next::Continue;
        case 0x4C: {
            ASValue top = m_env->getStackSize() > 0 ? m_env->top(0) : ASValue();
            m_env->push(top);
            return Next::Continue;
        }
        case 0x4D: {
            ASValue b = m_env->pop();
            ASValue a = m_env->pop();
            m_env->push(b);
            m_env->push(a);
            return Next::Continue;
        }
        case 0x04: case 0x05: case 0x06: case 0x07:
            if (Character* target = m_env->getTarget()) {
                if (code == 0x04)
                    target->gotoFrame(target->getCurrentFrame() + 1);
                else if (code == 0x05)
                    target->gotoFrame(target->getCurrentFrame() - 1);
                else
                    target->setPlayState(code == 0x06 ? Character::PLAY : Character::STOP);
            }
            return Next::Continue;
        case 0x09:
            if (SoundHandler* sound = getSoundHandler())
                sound->stopAllSounds();
            return Next::Continue;
        case 0x20: {
            ASValue target = m_env->pop();
            m_env->setTargetFromValue(target, m_startTarget.get());
            return Next::Continue;
        }
        case 0x24:
            cloneSprite();
            return Next::Continue;
        case 0x25:
            removeSprite();
            return Next::Continue;
        case 0x26:
            trace();
            return Next::Continue;
        case 0x27:
            startDrag();
            return Next::Continue;
        case 0x28:
            if (Character* target = m_env->getTarget()) {
                if (Character* root = target->getMovieRoot())
                    root->stopDrag();
            }
            return Next::Continue;
        case 0x1C: {
            ASValue name = m_env->pop();
            m_env->push(m_env->getVariable(name.toString(), m_withStack));
            return Next::Continue;
        }
        case 0x1D: {
            ASValue value = m_env->pop();
            ASValue name = m_env->pop();
            m_env->setVariable(name.toString(), value, m_withStack);
            return Next::Continue;
        }
        case 0x34: {
            Player* player = m_env->getPlayer();
            ASValue time;
            time.setNumber(player ? double(player->getClockMs() - player->getStartTime()) : 0.0);
            m_env->push(time);
            return Next::Continue;
        }
        case 0x22: case 0x23: case 0x2B: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x40: case 0x41:
        case 0x42: case 0x43: case 0x44: case 0x46: case 0x4E: case 0x4F: case 0x52: case 0x53: case 0x54:
        case 0x55: case 0x69:
            return objects(code);
        default:
            return binary(code);
        }
    }

    // Records with a payload: the length and the payload lie inside the run
    // and the buffer.
    std::int32_t limit = m_stop < byteCount() ? m_stop : byteCount();
    if (pc + 3 > limit)
        return invalid(pc);
    std::int32_t length = bytes()[pc + 1] | (bytes()[pc + 2] << 8);
    std::int32_t payload = pc + 3;
    std::int32_t end = payload + length;
    if (end > limit)
        return invalid(pc);
    nextPc = end;

    switch (code) {
    case 0x96:
        return push(pc, payload, end);
    case 0x87:
        if (length < 1)
            return invalid(pc);
        storeRegister(bytes()[payload]);
        return Next::Continue;
    case 0x88:
        m_buffer.processDeclDict(pc, end, m_env->getPlayer());
        return Next::Continue;
    case 0x99: {
        if (length < 2)
            return invalid(pc);
        std::int32_t target = end + readS16(bytes() + payload);
        if (target >= m_stop)
            return Next::Stop;
        if (target < m_start)
            return branchOutside(target);
        nextPc = target;
        return Next::Continue;
    }
    case 0x9D: {
        ASValue condition = m_env->pop();
        if (!condition.toBool())
            return Next::Continue;
        if (length < 2)
            return invalid(pc);
        std::int32_t target = end + readS16(bytes() + payload);
        if (target > m_stop || target < m_start)
            return branchOutside(target);
        if (target == m_stop)
            return Next::Stop;
        nextPc = target;
        return Next::Continue;
    }
    case 0x9E: {
        if (Character* target = m_env->getTarget())
            target->callFrameActions(m_env->getStackSize() > 0 ? m_env->top(0) : s_undefined);
        m_env->pop();
        return Next::Continue;
    }
    case 0x81:
        if (length < 2)
            return invalid(pc);
        if (Character* target = m_env->getTarget())
            target->gotoFrame(bytes()[payload] | (bytes()[payload + 1] << 8));
        return Next::Continue;
    case 0x8C: {
        // The texts of these records are copied out of the bytes first:
        // what they call may run a host function that reads another tag
        // into this buffer, which moves its bytes.
        std::int32_t after;
        const char* label = textAt(payload, end, after);
        if (!label)
            return invalid(pc);
        const String labelText(label);
        if (Character* target = m_env->getTarget())
            target->gotoLabeledFrame(labelText.c_str());
        return Next::Continue;
    }
    case 0x9F: {
        if (length < 1)
            return invalid(pc);
        ASValue frame = m_env->pop();
        gotoFrame2(frame, bytes()[payload] != 0);
        return Next::Continue;
    }
    case 0x8B: {
        std::int32_t after;
        const char* path = textAt(payload, end, after);
        if (!path)
            return invalid(pc);
        const ASValue pathValue(path);
        m_env->setTargetFromValue(pathValue, m_startTarget.get());
        return Next::Continue;
    }
    case 0x83: {
        std::int32_t targetAt;
        std::int32_t after;
        const char* url = textAt(payload, end, targetAt);
        const char* target = url ? textAt(targetAt, end, after) : nullptr;
        if (!target)
            return invalid(pc);
        const String urlText(url);
        const ASValue targetValue(target);
        getUrl(urlText.c_str(), targetValue);
        return Next::Continue;
    }
    case 0x9A: {
        ASValue target = m_env->pop();
        ASValue url = m_env->pop();
        String buffer;
        getUrl(url.convertToString(buffer).c_str(), target);
        return Next::Continue;
    }
    case 0x8D:
        m_env->pop();
        return Next::Continue;
    case 0x94:
        if (length < 2)
            return invalid(pc);
        with(m_env->pop(), end + readU16(bytes() + payload));
        return Next::Continue;
    case 0x9B: case 0x8E:
        return defineFunction(pc, payload, end, code == 0x8E, nextPc);
    default:
        return Next::Continue;
    }
}

ActionInterpreter::Next ActionInterpreter::push(std::int32_t pc, std::int32_t at, std::int32_t end)
{
    while (at < end) {
        std::uint8_t type = bytes()[at++];
        std::int32_t left = end - at;
        switch (type) {
        case 0:
            if (!pushString(at, end, at))
                return invalid(pc);
            continue;
        case 1: case 2: case 3: case 5: case 6: case 7: {
            ASValue value;
            std::int32_t used = ActionProgram::readConstant(bytes(), type, at, end, &value);
            if (used < 0)
                return invalid(pc);
            at += used;
            m_env->push(value);
            continue;
        }
        case 4:
            if (left < 1)
                return invalid(pc);
            pushRegister(bytes()[at++]);
            continue;
        case 8:
            if (left < 1)
                return invalid(pc);
            pushDictionary(bytes()[at++]);
            continue;
        case 9:
            if (left < 2)
                return invalid(pc);
            pushDictionary(bytes()[at] | (bytes()[at + 1] << 8));
            at += 2;
            continue;
        case 10:
            if (!pushRewritten(at, end, at)) {
                logError("error: invalid action 0x%02X at %d\n", unsigned(bytes()[pc]), int(pc));
                m_env->push(ASValue());
            }
            continue;
        default:
            // Unknown types are only their type byte.
            continue;
        }
    }
    return Next::Continue;
}

const char* ActionInterpreter::textAt(std::int32_t at, std::int32_t end, std::int32_t& next) const
{
    if (at >= end)
        return nullptr;
    const char* text = reinterpret_cast<const char*>(bytes() + at);
    const void* zero = std::memchr(text, 0, std::size_t(end - at));
    if (!zero)
        return nullptr;
    next = std::int32_t(static_cast<const char*>(zero) - text) + at + 1;
    return text;
}

bool ActionInterpreter::pushString(std::int32_t at, std::int32_t end, std::int32_t& next)
{
    const char* text = textAt(at, end, next);
    if (!text)
        return false;
    Player* player = m_env->getPlayer();
    ASValue value;
    if (!player) {
        value.setString(text);
        m_env->push(value);
        return true;
    }
    const String* permanent = player->getPermanentString(String(text));
    value.setString(*permanent);
    m_env->push(value);
    array<const String*>& dictionary = m_hold.m_data->dictionary;
    std::int32_t index = dictionary.size();
    // The empty string has no room for an index; past the indices that a
    // push can carry, the string stays as it is.
    if (text[0] == 0 || index >= kDictionaryIndices)
        return true;
    dictionary.push_back(permanent);
    bytes()[at - 1] = 10;
    bytes()[at] = std::uint8_t(index & 0xFF);
    bytes()[at + 1] = std::uint8_t(index >> 8);
    return true;
}

// A rewritten string push names its entry; the entry counts only when its
// text matches what the item kept of the string (from the third character,
// with its zero byte) and the item lies inside the payload. A pool processed
// later may have cut the entry away or put another text in its place.
bool ActionInterpreter::pushRewritten(std::int32_t at, std::int32_t end, std::int32_t& next)
{
    const String* entry = rewrittenEntry(at, end, next);
    if (!entry)
        return false;
    ASValue value;
    value.setString(*entry);
    m_env->push(value);
    return true;
}

const String* ActionInterpreter::rewrittenEntry(std::int32_t at, std::int32_t end, std::int32_t& next) const
{
    const array<const String*>& dictionary = m_hold.m_data->dictionary;
    if (end - at < 2) {
        next = end;
        return nullptr;
    }
    std::int32_t index = bytes()[at] | (bytes()[at + 1] << 8);
    const String* entry = index < dictionary.size() ? dictionary[index] : nullptr;
    std::int32_t length = entry ? entry->length() : 0;
    if (length < 1 || end - at < length + 1) {
        next = end;
        return nullptr;
    }
    next = at + length + 1;
    if (length >= 2
        && (std::memcmp(bytes() + at + 2, entry->c_str() + 2, std::size_t(length - 2)) != 0 || bytes()[at + length] != 0))
        return nullptr;
    return entry;
}

const ASValue* ActionInterpreter::textItemValue(const ActionProgram::Item& item) const
{
    const array<const String*>& dictionary = m_hold.m_data->dictionary;
    if (!item.entry || item.entryIndex >= dictionary.size() || dictionary[item.entryIndex] != item.entry)
        return nullptr;
    return &item.entryValue;
}

void ActionInterpreter::findTextEntry(const ActionProgram::Item& item, std::int32_t end) const
{
    item.entry = nullptr;
    if (bytes()[item.at] != 10)
        return;
    // Only an entry as long as the string keeps the items after it where
    // the program has them.
    std::int32_t next;
    const String* entry = rewrittenEntry(item.at + 1, end, next);
    if (!entry || entry->length() != item.textLength || !entry->isPermanent())
        return;
    item.entry = entry;
    item.entryIndex = bytes()[item.at + 1] | (bytes()[item.at + 2] << 8);
    item.entryValue.setString(*entry);
}

void ActionInterpreter::pushDictionary(std::int32_t index)
{
    const array<const String*>& dictionary = m_hold.m_data->dictionary;
    ASValue value;
    if (index >= dictionary.size() || !dictionary[index]) {
        logError("error: dict_lookup(%d) is out of bounds!\n", int(index));
        value.setNumber(0);
    } else {
        value.setString(*dictionary[index]);
    }
    m_env->push(value);
}

ASValue* ActionInterpreter::registerSlot(std::int32_t r)
{
    if (m_isFunction2) {
        array<ASValue>& registers = m_env->localRegisters();
        return r < registers.size() ? &registers[registers.size() - 1 - r] : nullptr;
    }
    return r < 4 ? &m_env->globalRegister(r) : nullptr;
}

void ActionInterpreter::pushRegister(std::int32_t r)
{
    if (ASValue* slot = registerSlot(r)) {
        m_env->push(*slot);
        return;
    }
    logError("push register[%d] -- register out of bounds!\n", int(r));
    m_env->push(ASValue());
}

void ActionInterpreter::storeRegister(std::int32_t r)
{
    if (ASValue* slot = registerSlot(r)) {
        if (m_env->getStackSize() > 0)
            *slot = m_env->top(0);
        else
            slot->setUndefined();
        return;
    }
    logError("store_register[%d] -- register out of bounds!", int(r));
}

bool ActionInterpreter::pushText(const char* a, std::int32_t aLength, const char* b, std::int32_t bLength)
{
    if (bLength > limits::kStringBytes - aLength) {
        RunBudget::abortOutOfMemory();
        return false;
    }
    if (!RunBudget::chargeBytes(std::int64_t(aLength) + bLength))
        return false;
    String text;
    text.resize(aLength + bLength);
    std::memcpy(text.buffer(), a, std::size_t(aLength));
    std::memcpy(text.buffer() + aLength, b, std::size_t(bLength));
    ASValue value;
    value.setString(text);
    m_env->push(value);
    return true;
}

// The actions below 0x80 that take their operands from the stack and push
// one result. Missing operands are undefined.
ActionInterpreter::Next ActionInterpreter::binary(std::uint8_t code)
{
    switch (code) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0F: case 0x48:
        // Two numbers: the result takes the place of the left one.
        if (m_env->getStackSize() >= 2 && m_env->top(0).isNumber() && m_env->top(1).isNumber()) {
            double b = m_env->top(0).toNumber();
            double a = m_env->top(1).toNumber();
            m_env->drop(1);
            ASValue& out = m_env->top(0);
            switch (code) {
            case 0x0A: out.setNumber(a + b); break;
            case 0x0B: out.setNumber(a - b); break;
            case 0x0C: out.setNumber(a * b); break;
            case 0x0D: out.setNumber(a / b); break;
            default: out.setBool(a < b); break;
            }
            return Next::Continue;
        }
        if (code == 0x48)
            return compare(code);
        [[fallthrough]];
    case 0x3F: case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: {
        ASValue bValue = m_env->pop();
        ASValue aValue = m_env->pop();
        ASValue out;
        if (code >= 0x60) {
            std::int32_t b = bValue.toInt();
            double aNumber = aValue.toNumber();
            std::int32_t a = actionInterpreterToInt32(aNumber);
            std::int32_t distance = b & 0xFF;
            std::int32_t r = 0;
            switch (code) {
            case 0x60: r = a & b; break;
            case 0x61: r = a | b; break;
            case 0x62: r = a ^ b; break;
            case 0x63: r = distance >= 32 ? 0 : std::int32_t(std::uint32_t(a) << distance); break;
            case 0x64: r = distance >= 32 ? (a < 0 ? -1 : 0) : (a >> distance); break;
            default: r = distance >= 32 ? 0 : std::int32_t(toUInt32(aNumber) >> distance); break;
            }
            out.setNumber(r);
        } else {
            double b = bValue.toNumber();
            double a = aValue.toNumber();
            switch (code) {
            case 0x0A: out.setNumber(a + b); break;
            case 0x0B: out.setNumber(a - b); break;
            case 0x0C: out.setNumber(a * b); break;
            case 0x0D: out.setNumber(a / b); break;
            case 0x0F: out.setBool(a < b); break;
            default:
                if (b != 0)
                    out.setNumber(std::fmod(a, b));
                break;
            }
        }
        m_env->push(out);
        return Next::Continue;
    }
    case 0x47: {
        ASValue b = m_env->pop();
        ASValue a = m_env->pop();
        if (a.isString() || b.isString()) {
            String bBuffer;
            String aBuffer;
            const String& bText = b.convertToString(bBuffer);
            const String& aText = a.convertToString(aBuffer);
            return pushText(aText.c_str(), aText.length(), bText.c_str(), bText.length()) ? Next::Continue
                                                                                         : Next::Stop;
        }
        double bNumber = b.toNumber();
        ASValue out;
        out.setNumber(a.toNumber() + bNumber);
        m_env->push(out);
        return Next::Continue;
    }
    case 0x21: {
        ASValue b = m_env->pop();
        ASValue a = m_env->pop();
        const String& bText = b.toString();
        const String& aText = a.toString();
        return pushText(aText.c_str(), aText.length(), bText.c_str(), bText.length()) ? Next::Continue : Next::Stop;
    }
    case 0x0E: case 0x49: case 0x66: case 0x13: case 0x29: case 0x68: case 0x67: case 0x10: case 0x11:
        return compare(code);
    case 0x15: {
        ASValue n = m_env->pop();
        ASValue i = m_env->pop();
        ASValue s = m_env->pop();
        std::int64_t count = n.toInt();
        std::int64_t start = std::int64_t(i.toInt()) - 1;
        const String& text = s.toString();
        std::int64_t size = text.length();
        start = start < 0 ? 0 : (start > size ? size : start);
        if (count < 0)
            count = 0;
        if (count > size - start)
            count = size - start;
        return pushText(text.c_str() + start, std::int32_t(count), "", 0) ? Next::Continue : Next::Stop;
    }
    case 0x30: {
        std::int32_t m = m_env->pop().toInt();
        ASValue out;
        out.setNumber(double(randomUInt() % std::uint32_t(m >= 1 ? m : 1)));
        m_env->push(out);
        return Next::Continue;
    }
    default:
        return unary(code);
    }
}

// The comparisons and logic: two operands, a boolean result.
ActionInterpreter::Next ActionInterpreter::compare(std::uint8_t code)
{
    ASValue b = m_env->pop();
    ASValue a = m_env->pop();
    bool r = false;
    switch (code) {
    case 0x0E: case 0x49: case 0x66:
        r = a.equals(b);
        break;
    case 0x13:
        r = a.toString() == b.toString();
        break;
    case 0x29:
        r = std::strcmp(a.toString().c_str(), b.toString().c_str()) < 0;
        break;
    case 0x68:
        r = std::strcmp(a.toString().c_str(), b.toString().c_str()) > 0;
        break;
    case 0x48: case 0x67:
        if (a.isString()) {
            int order = std::strcmp(a.toString().c_str(), b.toString().c_str());
            r = code == 0x48 ? order < 0 : order > 0;
        } else {
            double bNumber = b.toNumber();
            double aNumber = a.toNumber();
            r = code == 0x48 ? aNumber < bNumber : aNumber > bNumber;
        }
        break;
    case 0x10:
        r = a.toBool() && b.toBool();
        break;
    default:
        r = a.toBool() || b.toBool();
        break;
    }
    ASValue out;
    out.setBool(r);
    m_env->push(out);
    return Next::Continue;
}

// One operand, one result.
ActionInterpreter::Next ActionInterpreter::unary(std::uint8_t code)
{
    switch (code) {
    case 0x50: case 0x51: case 0x12: case 0x14: case 0x32: case 0x33: case 0x18: case 0x4A: case 0x4B:
        break;
    default:
        // The codes without an action here step over their byte.
        return Next::Continue;
    }
    ASValue a = m_env->pop();
    ASValue out;
    switch (code) {
    case 0x50: out.setNumber(a.toNumber() + 1); break;
    case 0x51: out.setNumber(a.toNumber() - 1); break;
    case 0x12: out.setBool(!a.toBool()); break;
    case 0x14: {
        const String& text = a.toString();
        out.setNumber(String::utf8CharCount(text.c_str(), text.length()));
        break;
    }
    case 0x32: {
        String buffer;
        const String& text = a.convertToString(buffer);
        out.setNumber(std::uint8_t(text.c_str()[0]));
        break;
    }
    case 0x33: {
        char text[2] = {char(a.toInt() & 0xFF), 0};
        out.setString(text);
        break;
    }
    case 0x18: out.setNumber(actionInterpreterToInt32(std::floor(a.toNumber()))); break;
    case 0x4A: out.setNumber(a.toNumber()); break;
    default: {
        String buffer;
        const String& text = a.convertToString(buffer);
        out.setString(text.c_str());
        break;
    }
    }
    m_env->push(out);
    return Next::Continue;
}

void ActionInterpreter::gotoFrame2(const ASValue& frame, bool play)
{
    Character* target = m_env->getTarget();
    if (!target)
        return;
    int state = play ? Character::PLAY : Character::STOP;
    if (frame.isString()) {
        const char* text = frame.toCStr();
        double number;
        if (target->gotoLabeledFrame(text)) {
            target->setPlayState(state);
        } else if (readDecimal(text, &number)) {
            target->gotoFrame(actionInterpreterToInt32(number));
            target->setPlayState(state);
        }
    } else if (frame.isNumber() && !std::isnan(frame.toNumber())) {
        target->gotoFrame(frame.toInt());
        target->setPlayState(state);
    }
}

void ActionInterpreter::getUrl(const char* url, const ASValue& target)
{
    if (std::strncmp(url, "FSCommand:", 10) == 0) {
        String buffer;
        const String& args = target.convertToString(buffer);
        if (Player* player = m_env->getPlayer())
            player->notifyFSCommand(url + 10, args.c_str());
        return;
    }
    m_env->loadMovie(url, target);
}

void ActionInterpreter::startDrag()
{
    ASValue targetValue = m_env->pop();
    ASValue lockCenter = m_env->pop();
    ASValue constrain = m_env->pop();
    DragState state;
    state.character = asCharacter(m_env->findTarget(targetValue));
    if (!state.character)
        logError("error: startDrag of invalid target '%s'.\n", targetValue.toCStr());
    state.lockCenter = lockCenter.toBool();
    state.hasBounds = constrain.toBool();
    if (state.hasBounds) {
        ASValue bottom = m_env->pop();
        ASValue right = m_env->pop();
        ASValue top = m_env->pop();
        ASValue left = m_env->pop();
        state.xMin = float(left.toNumber());
        state.yMin = float(top.toNumber());
        state.xMax = float(right.toNumber());
        state.yMax = float(bottom.toNumber());
    }
    Character* target = m_env->getTarget();
    Character* root = target ? target->getMovieRoot() : nullptr;
    if (root && state.character)
        root->setDragState(state);
}

void ActionInterpreter::cloneSprite()
{
    ASValue depth = m_env->pop();
    ASValue name = m_env->pop();
    ASValue source = m_env->pop();
    Character* character = asCharacter(source.toObject());
    if (!character) {
        String buffer;
        ASValue found = m_env->getVariable(source.convertToString(buffer), m_withStack);
        character = asCharacter(found.toObject());
    }
    if (!character)
        return;
    SmartPtr<Character> hold(character);
    String buffer;
    character->cloneDisplayObject(name.convertToString(buffer), depth.toInt());
}

void ActionInterpreter::removeSprite()
{
    ASValue targetValue = m_env->pop();
    Character* character = asCharacter(m_env->findTarget(targetValue));
    if (!character)
        return;
    SmartPtr<Character> hold(character);
    Character* parent = character->getParent();
    if (parent && parent->is(CLASS_SPRITE_INSTANCE))
        parent->removeDisplayObjectAt(character);
}

void ActionInterpreter::trace()
{
    if (m_env->getStackSize() == 0)
        m_env->push(ASValue());
    // The result goes to a slot of its own: the stack may move while the
    // native runs.
    ASValue result;
    FunctionCall fn;
    fn.result = &result;
    fn.thisValue = &s_undefined;
    fn.env = m_env;
    fn.nargs = 1;
    fn.firstArgBottomIndex = m_env->getTopIndex();
    fn.name = "trace";
    ASGlobal::trace(fn);
    m_env->pop();
}

std::int32_t ActionInterpreter::argumentCount(const ASValue& count) const
{
    std::int32_t n = count.toInt();
    if (n < 0)
        return 0;
    return n < m_env->getStackSize() ? n : m_env->getStackSize();
}

void ActionInterpreter::finishCall(std::int32_t nargs, const ASValue& result)
{
    m_env->drop(nargs);
    // A call that a script limit or the spent budget ended has no result:
    // the run stops here, and the caller's stack keeps only what it held.
    if (!RunBudget::isSpent())
        m_env->push(result);
}

ActionInterpreter::Next ActionInterpreter::objects(std::uint8_t code)
{
    switch (code) {
    case 0x3C: {
        ASValue value = m_env->pop();
        ASValue name = m_env->pop();
        m_env->setLocal(name.toString(), value);
        break;
    }
    case 0x41:
        m_env->declareLocal(m_env->pop().toString());
        break;
    case 0x3A: {
        ASValue name = m_env->pop();
        ASValue object = m_env->pop();
        SmartPtr<ASObject> hold(object.toObject());
        bool deleted = hold && hold->getMember(-1, name.toString(), nullptr);
        if (deleted)
            hold->setMember(name.toString(), ASValue());
        ASValue r;
        r.setBool(deleted);
        m_env->push(r);
        break;
    }
    case 0x3B: {
        String name = m_env->pop().toString();
        bool deleted = false;
        if (!m_env->getVariable(name, m_withStack).isUndefined()) {
            std::int32_t local = m_env->findLocal(name, true);
            if (local >= 0) {
                m_env->localFrames()[local].value.setUndefined();
                deleted = true;
            } else if (m_env->getTargetMember(name, nullptr)) {
                deleted = m_env->setTargetMember(name, ASValue());
            }
        }
        ASValue r;
        r.setBool(deleted);
        m_env->push(r);
        break;
    }
    case 0x46: {
        String name = m_env->pop().toString();
        ASValue value = m_env->getVariable(name, m_withStack);
        return enumerate(value.toObject());
    }
    case 0x55: {
        ASValue value = m_env->pop();
        return enumerate(value.toObject());
    }
    case 0x4E:
        getMember();
        break;
    case 0x4F:
        setMember();
        break;
    case 0x22: {
        std::int32_t property = m_env->pop().toInt();
        ASValue targetValue = m_env->pop();
        ASValue out;
        if (Character* character = asCharacter(m_env->findTarget(targetValue))) {
            SmartPtr<Character> hold(character);
            getProperty(&out, character, property);
        }
        m_env->push(out);
        break;
    }
    case 0x23: {
        ASValue value = m_env->pop();
        std::int32_t property = m_env->pop().toInt();
        ASValue targetValue = m_env->pop();
        if (Character* character = asCharacter(m_env->findTarget(targetValue))) {
            SmartPtr<Character> hold(character);
            setProperty(character, property, value);
        }
        break;
    }
    case 0x3D:
        callFunction();
        break;
    case 0x52:
        callMethod();
        break;
    case 0x40:
        newObject();
        break;
    case 0x53:
        newMethod();
        break;
    case 0x42: {
        ASValue made;
        ASValue null = actionInterpreterObjectValue(nullptr);
        FunctionCall fn;
        fn.result = &made;
        fn.thisValue = &null;
        fn.env = m_env;
        fn.nargs = -1;
        fn.firstArgBottomIndex = -1;
        fn.name = "array";
        ASArray::ctor(fn);
        m_env->push(made);
        break;
    }
    case 0x43:
        initObject();
        break;
    case 0x44: {
        ASValue a = m_env->pop();
        ASValue out;
        out.setString(a.typeOf());
        m_env->push(out);
        break;
    }
    case 0x54: {
        ASValue f = m_env->pop();
        ASValue a = m_env->pop();
        ASValue r;
        r.setBool(a.instanceOf(f.toFunction()));
        m_env->push(r);
        break;
    }
    case 0x2B: {
        ASValue o = m_env->pop();
        ASValue f = m_env->pop();
        ASObject* object = o.toObject();
        m_env->push(object && object->instanceOf(f.toFunction()) ? o : actionInterpreterObjectValue(nullptr));
        break;
    }
    default:
        extends();
        break;
    }
    return Next::Continue;
}

void ActionInterpreter::with(const ASValue& object, std::int32_t end)
{
    // Deeper blocks run without a scope of their own, silently.
    if (m_withStack.size() < kWithDepth)
        m_withStack.push_back(WithStackEntry{SmartPtr<ASObject>(object.toObject()), end});
}

ActionInterpreter::Next ActionInterpreter::enumerate(ASObject* object)
{
    SmartPtr<ASObject> hold(object);
    m_env->push(actionInterpreterObjectValue(nullptr));
    if (!object)
        return Next::Continue;
    array<ASValue> keys;
    object->enumerateKeys(keys);
    if (keys.size() > kEnumeratedStackValues - m_env->getStackSize()) {
        RunBudget::abortOutOfMemory();
        return Next::Stop;
    }
    for (const ASValue& key : keys)
        m_env->push(key);
    return Next::Continue;
}

// An object's member by a permanent name (the usual case) is taken off the
// stack by its fields: the decoded records write a value's fields one by one,
// and moving the value out as a whole would wait for those writes. The name
// is permanent, so it outlives its stack entry; the object is held.
bool ActionInterpreter::takeObjectAndName(std::int32_t depth, SmartPtr<ASObject>& object, const String*& name,
    std::uint8_t& objectFlags, std::uint8_t& nameFlags)
{
    if (m_env->getStackSize() < depth + 2)
        return false;
    const ASValue& key = m_env->top(depth);
    const ASValue& holder = m_env->top(depth + 1);
    if (key.getType() != ASValue::PERMANENT_STRING || !holder.toObject())
        return false;
    name = &key.toString();
    nameFlags = key.getFlags();
    object = holder.toObject();
    objectFlags = holder.getFlags();
    return true;
}

void ActionInterpreter::getMember()
{
    SmartPtr<ASObject> held;
    const String* name = nullptr;
    std::uint8_t objectFlags = 0;
    std::uint8_t nameFlags = 0;
    if (takeObjectAndName(0, held, name, objectFlags, nameFlags)) {
        m_env->drop(2);
        ASValue v;
        if (!held->getMember(-1, *name, &v)) {
            // The values as they were popped, for __resolve.
            ASValue key;
            key.setString(*name);
            key.setFlags(nameFlags);
            ASValue object = actionInterpreterObjectValue(held.get());
            object.setFlags(objectFlags);
            resolveMember(held, object, key, &v);
        }
        m_env->push(v);
        return;
    }
    ASValue key = m_env->pop();
    ASValue object = m_env->pop();
    ASValue v;
    SmartPtr<ASObject> hold(object.toObject());
    if (!hold) {
        // Built-in members of primitives; their properties run on the
        // primitive.
        object.getMember(key.toString(), &v);
        m_env->push(v);
        return;
    }
    bool found;
    if (isNumberKey(key)) {
        found = hold->getMemberByKey(key, &v);
    } else {
        String buffer;
        found = hold->getMember(-1, key.convertToString(buffer), &v);
    }
    if (!found)
        resolveMember(hold, object, key, &v);
    m_env->push(v);
}

void ActionInterpreter::resolveMember(
    const SmartPtr<ASObject>& hold, const ASValue& object, const ASValue& key, ASValue* out)
{
    ASValue& v = *out;
    ASValue resolve;
    if (hold->getMember(-1, String("__resolve"), &resolve) && resolve.toObject()
        && resolve.toObject()->is(CLASS_FUNCTION)) {
        SmartPtr<ASFunction> function(static_cast<ASFunction*>(resolve.toObject()));
        CallDepth depth;
        if (depth.entered()) {
            // The key is the one argument, back on the stack for the call.
            m_env->push(key);
            FunctionCall fn;
            fn.result = &v;
            fn.thisPtr = hold.get();
            fn.thisValue = &object;
            fn.env = m_env;
            fn.nargs = 1;
            fn.firstArgBottomIndex = m_env->getTopIndex();
            fn.name = "__resolve";
            function->call(fn);
            m_env->pop();
        }
    }
}

void ActionInterpreter::setMember()
{
    SmartPtr<ASObject> held;
    const String* name = nullptr;
    std::uint8_t objectFlags = 0;
    std::uint8_t nameFlags = 0;
    // A plain value (a number, a boolean, a permanent string) by its fields
    // too; any other takes the general path.
    if (m_env->getStackSize() >= 3 && m_env->top(0).isPlain()
        && takeObjectAndName(1, held, name, objectFlags, nameFlags)) {
        ASValue value;
        value.copyPlain(m_env->top(0));
        m_env->drop(3);
        held->setMember(*name, value);
        return;
    }
    ASValue value = m_env->pop();
    ASValue key = m_env->pop();
    ASValue object = m_env->pop();
    SmartPtr<ASObject> hold(object.toObject());
    if (hold) {
        if (isNumberKey(key))
            hold->setMemberByKey(key, value);
        else
            hold->setMember(key.toString(), value);
    }
}

void ActionInterpreter::callFunction()
{
    ASValue f = m_env->pop();
    std::int32_t nargs = argumentCount(m_env->pop());
    ASValue receiver = actionInterpreterObjectValue(nullptr);
    ASValue function;
    static const String s_unnamed("?");
    // f holds the name's text for the whole call.
    const String& name = f.isString() ? f.toString() : s_unnamed;
    SmartPtr<ASObject> savedTarget;
    bool targetSaved = false;
    if (f.isString()) {
        std::int32_t withIndex = -1;
        function = m_env->getVariable(name, m_withStack, &withIndex);
        if (withIndex >= 0) {
            if (Character* character = asCharacter(m_withStack[withIndex].object.get())) {
                savedTarget = m_env->getTargetObject();
                targetSaved = savedTarget != nullptr;
                m_env->setTarget(character);
            }
        }
        ASValue ctor;
        if (ASObject* object = function.toObject(); object && object->getCtor(&ctor)) {
            SmartPtr<ASObject> hold(object);
            if (name.length() == 5 && std::memcmp(name.c_str(), "super", 5) == 0) {
                receiver = function;
                object->createProto(ctor);
            }
            function = ctor;
        }
        if (!function.isFunction())
            logError("error in call_function: '%s' is not a function\n", name.c_str());
    } else {
        function = f;
    }
    ASValue result = call_method(function, m_env, receiver, nargs, m_env->getTopIndex(), name.c_str());
    finishCall(nargs, result);
    if (targetSaved)
        m_env->setTarget(savedTarget.get());
}

void ActionInterpreter::callMethod()
{
    ASValue m = m_env->pop();
    ASValue o = m_env->pop();
    std::int32_t nargs = argumentCount(m_env->pop());
    // m holds the name's text for the whole call.
    const String& name = m.toString();
    std::int32_t first = m_env->getTopIndex();
    ASValue result;
    ASValue method;
    SmartPtr<ASObject> object(o.toObject());
    if (o.getMember(name, &method)) {
        result = call_method(method, m_env, o, nargs, first, name.c_str());
    } else if (!m.isUndefined() && name.length() > 0) {
        logError("error: can't find method %s\n", name.c_str());
    } else if (object) {
        // No method name: the object itself is called.
        ASValue ctor;
        if (object->is(CLASS_FUNCTION)) {
            result = call_method(o, m_env, o, nargs, first, name.c_str());
        } else if (object->getOwner()) {
            if (object->getCtor(&ctor)) {
                object->createProto(ctor);
                result = call_method(ctor, m_env, o, nargs, first, name.c_str());
            }
        } else {
            object->setOwner(nullptr);
            logError("error: call_method can't call constructor 0x%p.%s\n", static_cast<void*>(object.get()),
                name.c_str());
        }
    }
    finishCall(nargs, result);
}

void ActionInterpreter::newObject()
{
    ASValue c = m_env->pop();
    std::int32_t nargs = argumentCount(m_env->pop());
    String buffer;
    const String& className = c.convertToString(buffer);
    ASValue ctor = m_env->getVariable(className, m_withStack);
    ASObject* ctorObject = ctor.toObject();
    Player* player = m_env->getPlayer();
    ASValue made;
    if (ctorObject && ctorObject->is(CLASS_CPP_FUNCTION)) {
        SmartPtr<ASFunction> function(static_cast<ASFunction*>(ctorObject));
        CallDepth depth;
        if (depth.entered()) {
            ASValue null = actionInterpreterObjectValue(nullptr);
            FunctionCall fn;
            fn.result = &made;
            fn.thisValue = &null;
            fn.env = m_env;
            fn.nargs = nargs;
            fn.firstArgBottomIndex = m_env->getTopIndex();
            fn.name = "new";
            function->call(fn);
        }
    } else if (ctorObject && ctorObject->is(CLASS_SCRIPT_FUNCTION)) {
        SmartPtr<ASObject> object(new ASObject(player));
        object->createProto(ctor)->setOwner(object.get());
        call_method(ctor, m_env, actionInterpreterObjectValue(object.get()), nargs, m_env->getTopIndex(), className.c_str());
        object->setCtor(ctor);
        made.setObject(object.get());
    } else {
        logError("can't create object with unknown class '%s'\n", c.toString().c_str());
    }
    if (ASObject* object = made.toObject()) {
        if (player)
            object->setMark(player->getGeneration());
    }
    finishCall(nargs, made);
}

void ActionInterpreter::newMethod()
{
    ASValue m = m_env->pop();
    ASValue o = m_env->pop();
    std::int32_t nargs = argumentCount(m_env->pop());
    Player* player = m_env->getPlayer();
    std::int32_t first = m_env->getTopIndex();
    ASValue function = m;
    if (!function.isFunction()) {
        function.setUndefined();
        if (ASObject* object = o.toObject()) {
            SmartPtr<ASObject> hold(object);
            object->getMember(-1, m.toString(), &function);
        }
    }
    SmartPtr<ASObject> made;
    ASObject* ctorObject = function.toObject();
    if (ctorObject && ctorObject->is(CLASS_CPP_FUNCTION)) {
        ASValue result = call_method(function, m_env, actionInterpreterObjectValue(nullptr), nargs, first, "???");
        made = result.toObject();
    } else if (ctorObject && ctorObject->is(CLASS_SCRIPT_FUNCTION)) {
        made = new ASObject(player);
        made->createProto(function)->setOwner(made.get());
        call_method(function, m_env, actionInterpreterObjectValue(made.get()), nargs, first, "???");
    }
    if (made && player)
        made->setMark(player->getGeneration());
    finishCall(nargs, actionInterpreterObjectValue(made.get()));
}

void ActionInterpreter::initObject()
{
    std::int32_t count = m_env->pop().toInt();
    std::int32_t pairs = m_env->getStackSize() / 2;
    if (count > pairs)
        count = pairs;
    SmartPtr<ASObject> object(new ASObject(m_env->getPlayer()));
    // From the top pair down: of a repeated name, the deepest pair wins.
    for (std::int32_t i = 0; i < count; ++i) {
        ASValue value = m_env->pop();
        ASValue name = m_env->pop();
        object->setMember(name.toString(), value);
    }
    m_env->push(actionInterpreterObjectValue(object.get()));
}

void ActionInterpreter::extends()
{
    ASValue sup = m_env->pop();
    ASValue sub = m_env->pop();
    ASObject* superObject = sup.toObject();
    ASObject* subObject = sub.toObject();
    if (!superObject || !subObject)
        return;
    String prototypeName("prototype");
    ASValue prototype;
    superObject->getMember(-1, prototypeName, &prototype);
    SmartPtr<ASObject> made(new ASObject(m_env->getPlayer()));
    made->setProto(prototype.toObject());
    made->setCtor(sup);
    subObject->setMember(prototypeName, actionInterpreterObjectValue(made.get()));
}

// DefineFunction: name, u16 parameter count, the parameter names, u16 body
// size. DefineFunction2: name, u16 parameter count, u8 register count, u16
// flags, a register byte and a name per parameter, u16 body size. The body
// follows the record and must end inside the run.
ActionInterpreter::Next ActionInterpreter::defineFunction(std::int32_t pc, std::int32_t payload, std::int32_t end,
    bool second, std::int32_t& nextPc)
{
    std::int32_t at;
    const char* name = textAt(payload, end, at);
    if (!name || end - at < (second ? 5 : 2))
        return invalid(pc);
    std::int32_t params = readU16(bytes() + at);
    at += 2;
    std::uint8_t registerCount = 0;
    std::uint16_t flags = 0;
    if (second) {
        registerCount = bytes()[at];
        flags = readU16(bytes() + at + 1);
        at += 3;
    }
    struct Param
    {
        std::int32_t registerNumber;
        const char* name;
    };
    array<Param> list;
    for (std::int32_t i = 0; i < params; ++i) {
        std::int32_t registerNumber = 0;
        if (second) {
            if (at >= end)
                return invalid(pc);
            registerNumber = bytes()[at++];
        }
        const char* param = textAt(at, end, at);
        if (!param)
            return invalid(pc);
        list.push_back(Param{registerNumber, param});
    }
    if (end - at < 2)
        return invalid(pc);
    std::int32_t bodySize = readU16(bytes() + at);
    std::int32_t limit = m_stop < byteCount() ? m_stop : byteCount();
    if (bodySize > limit - end)
        return invalid(pc);
    nextPc = end + bodySize;

    String functionName(name);
    if (functionName.length() > 0) {
        // The same record run again keeps the function of its first run.
        ASValue existing;
        ASObject* object = m_env->getTargetMember(functionName, &existing) ? existing.toObject() : nullptr;
        if (object && object->is(CLASS_SCRIPT_FUNCTION)) {
            ASScriptFunction* function = static_cast<ASScriptFunction*>(object);
            if (function->getBuffer().sharesDataWith(m_buffer) && function->getStart() == end)
                return Next::Continue;
        }
    }
    SmartPtr<ASScriptFunction> function(new ASScriptFunction(m_env->getPlayer(), m_buffer, end, m_withStack));
    function->setTarget(m_env->getTarget());
    if (second)
        function->setFunction2(registerCount, flags);
    for (const Param& param : list)
        function->addArg(param.registerNumber, String(param.name));
    function->setLength(bodySize);
    if (functionName.length() == 0)
        m_env->push(actionInterpreterObjectValue(function.get()));
    else
        m_env->setTargetMember(functionName, actionInterpreterObjectValue(function.get()));
    return Next::Continue;
}

} // namespace vantle
