#include "vantle/script/ASScriptFunction.h"

#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/player/Root.h"

namespace vantle {

namespace {

// The register file of one running call of the second kind: register r is
// the element at base - r, register 0 the last element appended.
struct RegisterFile
{
    ASEnvironment* env;
    std::int32_t base;
    std::int32_t count;

    // Registers above the function's count are outside its file.
    bool store(std::int32_t r, const ASValue& value) const
    {
        if (r < 0 || r > count)
            return false;
        env->localRegisters()[base - r] = value;
        return true;
    }
};

ASValue asScriptFunctionObjectValue(ASObject* object)
{
    ASValue value;
    value.setObject(object);
    return value;
}

// The names every call binds, made once: a copy takes the hash the first
// one cached instead of hashing the text again.
enum BoundName { THIS_NAME, SUPER_NAME, ARGUMENTS_NAME, PARENT_NAME };

const String& boundName(BoundName which)
{
    static const String s_names[] = {String("this"), String("super"), String("arguments"), String("_parent")};
    return s_names[which];
}

} // namespace

ASScriptFunction::ASScriptFunction(Player* player, const ActionBuffer& buffer, std::int32_t start,
    const array<WithStackEntry>& withStack)
    : ASFunction(player)
    , m_buffer(buffer)
    , m_withStack(withStack)
    , m_start(start)
{
    setPrototype(new ASObject(player));
    setOwner(this);
}

ASScriptFunction::~ASScriptFunction() = default;

bool ASScriptFunction::is(int classId) const
{
    return classId == CLASS_SCRIPT_FUNCTION || ASFunction::is(classId);
}

bool ASScriptFunction::getMember(const String& name, ASValue* out)
{
    if (getBuiltinMember(BUILTIN_SCRIPT_FUNCTION, name, out))
        return true;
    return ASObject::getMember(name, out);
}

void ASScriptFunction::clearRefs(std::int32_t generation)
{
    ASFunction::clearRefs(generation);
    for (WithStackEntry& entry : m_withStack) {
        if (entry.object && entry.object->getMark() < generation)
            entry.object = nullptr;
    }
}

void ASScriptFunction::thisAlive()
{
    std::int32_t before = getMark();
    ASFunction::thisAlive();
    if (getMark() == before)
        return;
    for (WithStackEntry& entry : m_withStack)
        markReached(entry.object.get());
}

void ASScriptFunction::call(const FunctionCall& fn)
{
    // The caller counts this call's level of the call depth (call_method,
    // the event dispatcher, getters and setters), once per call. The body
    // may drop the last other reference to this function, and the
    // defining object is held for the call (a dead one reads as none).
    SmartPtr<ASObject> hold(this);
    SmartPtr<ASObject> target(m_target.get());
    if (!target)
        m_target = nullptr;

    ASEnvironment* env = fn.env;
    if (fn.thisPtr) {
        if (ASEnvironment* own = fn.thisPtr->getEnvironment())
            env = own;
    }
    if (!env)
        return;

    SmartPtr<ASObject> thisObject;
    if (!fn.thisPtr) {
        thisObject = env->getTarget();
    } else {
        ASObject* owner = fn.thisPtr->getOwner();
        thisObject = owner ? owner : fn.thisPtr;
        if (!owner)
            fn.thisPtr->setOwner(nullptr);
    }

    if (target && target->is(CLASS_CHARACTER)) {
        if (ASEnvironment* own = target->getEnvironment())
            env = own;
    }

    std::int32_t frames = env->localFrames().size();
    env->addFrameBarrier();
    if (m_isFunction2) {
        env->localRegisters().resize(env->localRegisters().size() + m_localRegisterCount + 1);
        bindSecondKind(fn, env, thisObject.get());
    } else {
        bindFirstKind(fn, env, thisObject.get());
    }

    std::int32_t stackSize = env->getStackSize();
    m_buffer.execute(env, m_start, m_length, fn.result, m_withStack, m_isFunction2);
    env->setStackSize(stackSize);
    env->localFrames().resize(frames);
    if (m_isFunction2) {
        std::int32_t registers = env->localRegisters().size() - (m_localRegisterCount + 1);
        env->localRegisters().resize(registers > 0 ? registers : 0);
    }
}

void ASScriptFunction::bindFirstKind(const FunctionCall& fn, ASEnvironment* env, ASObject* thisObject)
{
    for (std::int32_t i = 0; i < m_args.size() && i < fn.nargs; ++i)
        env->addLocal(m_args[i].name, fn.arg(i));
    env->setLocal(boundName(THIS_NAME), asScriptFunctionObjectValue(thisObject));
    if (fn.thisPtr)
        env->addLocal(boundName(SUPER_NAME), asScriptFunctionObjectValue(fn.thisPtr->getProto()));
}

void ASScriptFunction::bindSecondKind(const FunctionCall& fn, ASEnvironment* env, ASObject* thisObject)
{
    RegisterFile registers{env, env->localRegisters().size() - 1, m_localRegisterCount};
    for (std::int32_t i = 0; i < m_args.size() && i < fn.nargs; ++i) {
        const ArgSpec& spec = m_args[i];
        if (spec.registerNumber == 0)
            env->addLocal(spec.name, fn.arg(i));
        else if (!registers.store(spec.registerNumber, fn.arg(i)))
            logError("error: parameter register %d of '%s' lies outside the function's %d registers\n",
                int(spec.registerNumber), spec.name.c_str(), int(m_localRegisterCount));
    }

    // Preloads take the registers from 1 in the order of the flags; one that
    // falls outside the file is skipped.
    std::int32_t next = 1;
    ASValue thisValue = asScriptFunctionObjectValue(thisObject);
    if (m_function2Flags & PRELOAD_THIS)
        registers.store(next++, thisValue);
    if (!(m_function2Flags & SUPPRESS_THIS))
        env->addLocal(boundName(THIS_NAME), thisValue);

    bool preloadArguments = (m_function2Flags & PRELOAD_ARGUMENTS) != 0;
    bool suppressArguments = (m_function2Flags & SUPPRESS_ARGUMENTS) != 0;
    if (preloadArguments || !suppressArguments) {
        SmartPtr<ASArray> arguments(ASArray::create(env->getPlayer()));
        for (std::int32_t i = 0; i < fn.nargs; ++i) {
            if (!arguments->setAt(i, fn.arg(i)))
                break;
        }
        ASValue argumentsValue = asScriptFunctionObjectValue(arguments.get());
        if (preloadArguments)
            registers.store(next++, argumentsValue);
        if (!suppressArguments)
            env->addLocal(boundName(ARGUMENTS_NAME), argumentsValue);
    }

    if (m_function2Flags & PRELOAD_SUPER) {
        if (fn.thisPtr)
            registers.store(next, asScriptFunctionObjectValue(preloadedSuper(fn)));
        ++next;
    }
    if (!(m_function2Flags & SUPPRESS_SUPER) && fn.thisPtr)
        env->addLocal(boundName(SUPER_NAME), asScriptFunctionObjectValue(fn.thisPtr->getProto()));

    if (m_function2Flags & PRELOAD_ROOT) {
        Player* player = env->getPlayer();
        Root* root = player ? player->getRoot() : nullptr;
        registers.store(next++, asScriptFunctionObjectValue(root ? root->getRootMovie() : nullptr));
    }
    if (m_function2Flags & PRELOAD_PARENT) {
        array<WithStackEntry> noWith;
        registers.store(next++, env->getVariable(boundName(PARENT_NAME), noWith));
    }
    if (m_function2Flags & PRELOAD_GLOBAL)
        registers.store(next++, asScriptFunctionObjectValue(getGlobal()));
}

ASObject* ASScriptFunction::preloadedSuper(const FunctionCall& fn)
{
    ASObject* object = fn.thisPtr->getProto();
    if (m_superDepth >= 0) {
        for (std::int32_t i = 0; i < m_superDepth && object; ++i)
            object = object->getProto();
        return object;
    }
    // The first call walks up while the prototype holds this very function
    // under the call's name, and keeps the depth for every later call.
    m_superDepth = 0;
    String name(fn.name ? fn.name : "");
    ASObject* reached = object;
    ASValue member;
    while (object && m_superDepth < limits::kChainLinks && object->getOwnMember(name, &member)
        && member.toObject() == this) {
        object = object->getProto();
        ++m_superDepth;
        if (object)
            reached = object;
    }
    return reached;
}

} // namespace vantle
