/*
 * Gives script tests natives, objects and values whose use they can inspect. A NativeRecorder
 * registers itself in s_recorder, which lets the static record function serve as a plain native
 * function and still reach an object. There is one such slot, so only one recorder should be alive
 * at a time. The value helpers wrap plain data for use as members or arguments, and ScriptSession
 * supplies the player.
 */
#include "support/ScriptFixtures.h"

#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"

namespace vantle_test {

namespace {
NativeRecorder* s_recorder = nullptr;
}

NativeRecorder::NativeRecorder()
{
    s_recorder = this;
}

NativeRecorder::~NativeRecorder()
{
    s_recorder = nullptr;
}

void NativeRecorder::record(const vantle::FunctionCall& fn)
{
    // Without a live recorder the call is dropped and fn.result stays untouched.
    if (!s_recorder)
        return;
    RecordedCall call;
    // Read before thisValue is copied below, so that copy cannot change the count.
    call.thisRefCount = fn.thisPtr ? fn.thisPtr->getRefCount() : 0;
    call.thisPtr = fn.thisPtr;
    if (fn.thisValue)
        call.thisValue = *fn.thisValue;
    call.env = fn.env;
    call.nargs = fn.nargs;
    for (int i = 0; i < fn.nargs; ++i)
        call.args.push_back(fn.arg(i));
    // A std::string cannot be built from null; the marker also keeps a missing name apart from an
    // empty one.
    call.name = fn.name ? fn.name : "<null>";
    call.inlineStack = fn.env && fn.env->isStackInline();

    s_recorder->calls.push_back(call);
    if (fn.result)
        *fn.result = s_recorder->result;
}

bool TestObject::getStandardMember(int member, vantle::ASValue* out)
{
    auto it = standard.find(member);
    if (it == standard.end())
        return false;
    *out = it->second;
    return true;
}

// Replaces only members already in standard. An unlisted number returns false and is not added, so
// the test decides which numbers exist.
bool TestObject::setStandardMember(int member, const vantle::ASValue& value)
{
    auto it = standard.find(member);
    if (it == standard.end())
        return false;
    it->second = value;
    return true;
}

void TestObject::onMemberAssigned(const vantle::String& name, const vantle::ASValue& value)
{
    assigned.push_back(name.c_str());
    if (storeInHook) {
        // Cleared before putMember, so if that store reaches this hook again, the name is recorded
        // once more but nothing further is stored. The flag therefore works for one assignment.
        storeInHook = false;
        vantle::ASValue hooked;
        hooked.setString("from hook");
        putMember(name, hooked);
    }
    (void)value;
}

void TestObject::clearRefs(std::int32_t generation)
{
    vantle::ASObject::clearRefs(generation);
    for (auto& entry : standard) {
        vantle::ASObject* object = entry.second.toObject();
        // Objects marked below generation lose their reference, while the map entry stays. With
        // generation 5, mark 4 is dropped and mark 5 is kept.
        if (object && object->getMark() < generation)
            entry.second.dropRefs();
    }
}

ScriptSession::ScriptSession()
    : player(new vantle::Player())
{
}

ScriptSession::~ScriptSession()
{
    // Lets go of the player while the PlayerSession base is still whole, as the base is destroyed
    // after this body.
    player = nullptr;
}

std::vector<std::string> ScriptSession::errors() const
{
    std::vector<std::string> texts;
    for (const CapturingHost::Line& line : host.lines) {
        if (line.level == 1)
            texts.push_back(line.text);
    }
    return texts;
}

vantle::ASValue numberValue(double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    return value;
}

vantle::ASValue boolValue(bool b)
{
    vantle::ASValue value;
    value.setBool(b);
    return value;
}

std::string text(const vantle::ASValue& value)
{
    vantle::String buffer;
    // The characters are copied into the returned std::string before buffer goes out of scope.
    return value.convertToString(buffer).c_str();
}

vantle::ASValue objectValue(vantle::ASObject* object)
{
    vantle::ASValue value;
    value.setObject(object);
    return value;
}

vantle::ASValue stringValue(const vantle::String& text)
{
    vantle::ASValue value;
    value.setString(text);
    return value;
}

vantle::ASValue nativeValue(vantle::Player* player, vantle::NativeFunction func)
{
    vantle::ASValue value;
    value.setObject(new vantle::ASCppFunction(player, func));
    return value;
}

vantle::ASValue callNative(vantle::ASEnvironment& env, vantle::NativeFunction func, vantle::ASObject* self,
    const std::vector<vantle::ASValue>& args)
{
    vantle::ASValue thisValue;
    thisValue.setObject(self);
    return callNative(env, func, thisValue, args);
}

} // namespace vantle_test
