#include "vantle/script/AS3Function.h"

#include "vantle/core/BlockAllocator.h"
#include "vantle/core/limits.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/NestingPool.h"
#include "vantle/script/RunBudget.h"

namespace vantle {

namespace {
// The first room of a frame's operand and scope stacks.
constexpr std::int32_t kFirstStack = 16;

// The first room of a stack whose method declares a maximum depth of
// declared: one more than that, at most kFirstStack.
std::int32_t firstRoom(std::uint32_t declared)
{
    return declared + 1 < std::uint32_t(kFirstStack) ? std::int32_t(declared) + 1 : kFirstStack;
}
// Registers of the frames open now. A method's register count comes from the
// movie; nested calls of methods that each claim thousands stop here.
std::int32_t s_liveRegisters = 0;

class RegisterClaim
{
public:
    explicit RegisterClaim(std::int32_t count)
        : m_count(count <= limits::kFrameStack - s_liveRegisters ? count : 0)
    {
        if (m_count)
            s_liveRegisters += m_count;
        else
            RunBudget::abortOutOfMemory();
    }
    ~RegisterClaim() { s_liveRegisters -= m_count; }
    RegisterClaim(const RegisterClaim&) = delete;
    RegisterClaim& operator=(const RegisterClaim&) = delete;
    bool granted() const { return m_count != 0; }

private:
    std::int32_t m_count;
};

// The registers and the operand and scope stacks of a frame.
struct FrameBuffers : HeapAllocated
{
    array<ASValue> registers;
    array<ASValue> stack;
    array<SmartPtr<ASObject>> scopes;
};

// The buffers of the frames open now, one set per nesting level: a call
// takes the set of its level, which the last call that ran there left
// empty but allocated, instead of allocating three arrays (a recursive
// method's calls spent a fifth of their time in the allocator).
NestingPool<FrameBuffers> s_frames;

class FrameLease
{
public:
    FrameLease()
    {
        FrameBuffers*& slot = s_frames.Slot(s_frames.Enter());
        if (slot == nullptr)
            slot = new FrameBuffers;
        m_frame = slot;
    }
    // Empties the set as the end of the call emptied its own arrays before:
    // scopes, then the operand stack, then the registers.
    ~FrameLease()
    {
        m_frame->scopes.resize(0);
        m_frame->stack.resize(0);
        m_frame->registers.resize(0);
        s_frames.Leave();
    }
    FrameLease(const FrameLease&) = delete;
    FrameLease& operator=(const FrameLease&) = delete;
    FrameBuffers& buffers() { return *m_frame; }

private:
    FrameBuffers* m_frame;
};
} // namespace

AS3Function::AS3Function(abc_def* abc, std::int32_t index, Player* player)
    : ASFunction(player)
    , m_abc(abc)
    , m_index(index)
{
}

AS3Function::~AS3Function()
{
    m_native = nullptr;
}

bool AS3Function::is(int classId) const
{
    return classId == CLASS_AS3_FUNCTION || ASFunction::is(classId);
}

void AS3Function::call(const FunctionCall& fn)
{
    if (m_native) {
        // A bound host function runs instead of the code, seeing the call as
        // the caller made it.
        SmartPtr<ASCppFunction> native(m_native);
        native->call(fn);
        return;
    }
    if (m_code.size() == 0)
        return;
    // Held for the call: the method may drop the last other reference to
    // itself or to its block.
    SmartPtr<AS3Function> hold(this);
    SmartPtr<abc_def> block(m_abc.get());
    if (!block)
        return;
    RegisterClaim claim(std::int32_t(m_localCount) + 1);
    if (!claim.granted())
        return;
    RunBudget budget;
    FrameLease frame;
    array<ASValue>& registers = frame.buffers().registers;
    bindRegisters(fn, registers);
    // The declared maxima only size the first buffers: code from a movie may
    // claim far more than it uses, and the stacks grow when it needs more.
    // A set that a call at this level sized before keeps its buffers: only
    // a set still smaller than this method's first room is sized again (each
    // call of a small method reallocated both buffers when the test was
    // against the cap instead of the room wanted).
    array<ASValue>& stack = frame.buffers().stack;
    std::int32_t stackRoom = firstRoom(m_maxStack);
    if (stack.capacity() < stackRoom)
        stack.reserve(stackRoom);
    array<SmartPtr<ASObject>>& scopes = frame.buffers().scopes;
    std::int32_t scopeRoom = firstRoom(m_maxScopeDepth);
    if (scopes.capacity() < scopeRoom)
        scopes.reserve(scopeRoom);
    execute(registers, stack, scopes, fn.result, fn.env);
}

void AS3Function::bindRegisters(const FunctionCall& fn, array<ASValue>& registers) const
{
    std::int32_t count = std::int32_t(m_localCount) + 1;
    registers.resize(count);
    registers[0].setObject(fn.thisPtr);
    std::int32_t n = fn.nargs < 0 ? 0 : fn.nargs;
    std::int32_t params = m_paramCount;
    for (std::int32_t i = 0; i < params && i < n; ++i)
        if (i + 1 < count)
            registers[i + 1] = fn.arg(i);
    if (!(m_methodFlags & 0x08) || params <= n || !m_abc)
        return;
    std::int32_t first = m_defaults.size() - (params - n);
    for (std::int32_t p = n + 1; p <= params && p < count; ++p) {
        std::int32_t d = first + (p - n - 1);
        // Parameters before the first default stay undefined.
        if (d >= 0 && d < m_defaults.size())
            m_abc->getConstant(m_defaults[d].kind, m_defaults[d].index, &registers[p]);
    }
}

bool AS3Function::getMember(const String& name, ASValue* out)
{
    ASValue scratch;
    if (getBuiltinMember(BUILTIN_AS3_FUNCTION, name, out ? out : &scratch))
        return true;
    return ASFunction::getMember(name, out);
}

void AS3Function::placeBody(BlockAllocator& blocks)
{
    blocks.adopt(m_code);
    blocks.adopt(m_exceptions);
}

void AS3Function::setNative(ASCppFunction* native)
{
    m_native = native;
}

} // namespace vantle
