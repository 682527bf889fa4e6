#pragma once

#include "support/CapturingHost.h"
#include "support/NativeCall.h"

#include "vantle/core/String.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <map>
#include <string>
#include <vector>

namespace vantle_test {

// What a recording native saw of one call.
struct RecordedCall
{
    vantle::ASObject* thisPtr = nullptr;
    vantle::ASValue thisValue;
    vantle::ASEnvironment* env = nullptr;
    int nargs = 0;
    std::vector<vantle::ASValue> args;
    std::string name;
    // Whether the arguments sat in the environment's inline stack.
    bool inlineStack = false;
    // The receiver's reference count during the call.
    int thisRefCount = 0;
};

// A native function that records every call and answers a chosen result.
class NativeRecorder
{
public:
    NativeRecorder();
    ~NativeRecorder();
    NativeRecorder(const NativeRecorder&) = delete;
    NativeRecorder& operator=(const NativeRecorder&) = delete;

    static void record(const vantle::FunctionCall& fn);

    std::vector<RecordedCall> calls;
    vantle::ASValue result;
};

// A script object that answers the standard members given to it (by number)
// and records the names its hook saw.
class TestObject : public vantle::ASObject
{
public:
    explicit TestObject(vantle::Player* player)
        : vantle::ASObject(player)
    {
    }
    bool getStandardMember(int member, vantle::ASValue* out) override;
    bool setStandardMember(int member, const vantle::ASValue& value) override;
    void onMemberAssigned(const vantle::String& name, const vantle::ASValue& value) override;
    // The answered members may hold objects too.
    void clearRefs(std::int32_t generation) override;

    std::map<int, vantle::ASValue> standard;
    std::vector<std::string> assigned;
    // When set, the hook stores this value under the assigned name itself.
    bool storeInHook = false;
};

// A started player with a capturing log, and a first-slice player.
class ScriptSession : public PlayerSession
{
public:
    ScriptSession();
    ~ScriptSession();

    // Errors logged so far, texts only.
    std::vector<std::string> errors() const;

    vantle::SmartPtr<vantle::Player> player;
};

// Values of each kind, for tests that hand members to objects.
vantle::ASValue numberValue(double number);
vantle::ASValue boolValue(bool value);
vantle::ASValue objectValue(vantle::ASObject* object);
// A permanent string stays shared; any other is copied.
vantle::ASValue stringValue(const vantle::String& text);
// A value converted to text the way scripts convert it.
std::string text(const vantle::ASValue& value);

// A function value that holds a new native function of player (may be null).
vantle::ASValue nativeValue(vantle::Player* player, vantle::NativeFunction func);

// Calls a native with the receiver and arguments pushed on env, as a script
// call does; the native's result.
vantle::ASValue callNative(vantle::ASEnvironment& env, vantle::NativeFunction func, vantle::ASObject* self,
    const std::vector<vantle::ASValue>& args);

} // namespace vantle_test
