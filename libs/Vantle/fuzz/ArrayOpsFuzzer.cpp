// Script arrays under operations chosen by the input: each byte picks an
// operation on one of two arrays, the following bytes its values (from a small
// pool), indices (small, negative, at or past the length cap) and sort
// options. Sorts may take a compare function whose answers come from the
// input and which pushes, pops or sorts the array being sorted. Each input
// ends with a collection.
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/limits.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/call_method.h"
#include "vantle/vantle.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace vantle;

namespace {

struct Input
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;

    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

Input s_input;
ASEnvironment* s_env = nullptr;
ASArray* s_sorted = nullptr;

ASValue call(ASArray* a, const char* name, const std::vector<ASValue>& args)
{
    ASValue method;
    if (!a->getMember(String(name), &method))
        std::abort();
    for (std::size_t i = args.size(); i-- > 0;)
        s_env->push(args[i]);
    ASValue self;
    self.setObject(a);
    ASValue result = call_method(method, s_env, self, std::int32_t(args.size()), s_env->getTopIndex(), name);
    s_env->drop(std::int32_t(args.size()));
    return result;
}

// Answers -1, 0, 1 or 2 as the input says, and now and then changes the
// array under sort.
void compareFromInput(const FunctionCall& fn)
{
    std::uint8_t b = s_input.next();
    if (fn.result)
        fn.result->setNumber(double(int(b & 3) - 1));
    if (!s_sorted || s_input.empty())
        return;
    switch (b >> 5) {
    case 1:
        s_sorted->pushBack(ASValue(int(b)));
        break;
    case 2: {
        ASValue dropped;
        s_sorted->popInto(&dropped);
        break;
    }
    case 3: {
        ASValue compare;
        compare.setObject(fn.thisPtr);
        call(s_sorted, "sort", {compare});
        break;
    }
    default:
        break;
    }
}

ASValue poolValue(std::uint8_t b, ASArray* self, ASArray* other, ASObject* plain)
{
    ASValue v;
    switch (b % 12) {
    case 0: return v;
    case 1: v.setNumber(0); return v;
    case 2: v.setNumber(-1.5); return v;
    case 3: v.setNumber(NAN); return v;
    case 4: v.setNumber(1e9); return v;
    case 5: return ASValue("");
    case 6: return ASValue("b");
    case 7: return ASValue("A");
    case 8: return ASValue("10");
    case 9: v.setObject(plain); return v;
    case 10: v.setObject(self); return v;
    default: v.setObject(other); return v;
    }
}

std::int32_t index(std::uint8_t b)
{
    switch (b >> 6) {
    case 0: return b & 63;
    case 1: return -1 - (b & 63);
    case 2: return limits::kArrayLength + (b & 1);
    default: return INT_MAX - (b & 63);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool started = [] {
        vantle::init(nullptr);
        return true;
    }();
    (void)started;

    s_input = Input{data, size, 0};
    SmartPtr<Player> player(new Player());
    ASEnvironment env(player);
    s_env = &env;
    SmartPtr<ASArray> arrays[2] = {new ASArray(player), new ASArray(player)};
    SmartPtr<ASObject> plain(new ASObject(player));
    plain->setMember(String("n"), ASValue(3));
    ASValue compare;
    compare.setObject(new ASCppFunction(player, compareFromInput));
    ASValue constructor;
    constructor.setObject(ASArray::createConstructor(player));

    while (!s_input.empty()) {
        std::uint8_t op = s_input.next();
        ASArray* a = arrays[op & 1];
        ASArray* other = arrays[(op & 1) ^ 1];
        auto value = [&]() { return poolValue(s_input.next(), a, other, plain); };
        switch ((op >> 1) % 17) {
        case 0: call(a, "push", {value(), value()}); break;
        case 1: call(a, "pop", {}); break;
        case 2: a->setAt(index(s_input.next()), value()); break;
        case 3: a->setMemberByKey(ASValue(index(s_input.next())), value()); break;
        case 4: call(a, "splice", {ASValue(index(s_input.next())), ASValue(int(s_input.next() % 8)), value()}); break;
        case 5: call(a, "slice", {ASValue(index(s_input.next())), ASValue(index(s_input.next()))}); break;
        case 6: call(a, "sort", {ASValue(int(s_input.next() & 31))}); break;
        case 7:
            s_sorted = a;
            call(a, "sort", {compare, ASValue(int(s_input.next() & 31))});
            s_sorted = nullptr;
            break;
        case 8: call(a, "sortOn", {ASValue("n"), ASValue(int(s_input.next() & 31))}); break;
        case 9: call(a, "unshift", {value()}); break;
        case 10: call(a, "concat", {value(), value()}); break;
        case 11: call(a, "join", {value()}); break;
        case 12: call(a, "shift", {}); break;
        case 13: call(a, "reverse", {}); a->toString(); break;
        case 14: {
            // new Array(n) and new Array(a, b): sizes at or past the cap are
            // refused before anything is made.
            std::uint8_t b = s_input.next();
            std::int32_t n = (b >> 6) == 2 || (b >> 6) == 3 ? limits::kArrayLength + 1 : index(b);
            ASValue made = call_method(constructor, &env, ASValue(), 0, env.getTopIndex(), "Array");
            env.push(ASValue(n));
            made = call_method(constructor, &env, ASValue(), 1, env.getTopIndex(), "Array");
            env.drop(1);
            env.push(value());
            env.push(value());
            made = call_method(constructor, &env, ASValue(), 2, env.getTopIndex(), "Array");
            env.drop(2);
            break;
        }
        case 15: {
            // The InitArray form: a count, then the elements; the count may
            // claim more than the stack holds.
            std::int32_t size = env.getStackSize();
            env.push(value());
            env.push(value());
            env.push(ASValue(int(s_input.next() % 5)));
            FunctionCall init;
            init.thisPtr = a;
            init.env = &env;
            init.nargs = -1;
            init.firstArgBottomIndex = -1;
            ASArray::init(init);
            env.drop(env.getStackSize() - size);
            break;
        }
        default: {
            array<ASValue> keys;
            a->enumerateKeys(keys);
            break;
        }
        }
        if (a->size() < 0 || a->size() > limits::kArrayLength)
            std::abort();
    }
    // The arrays may hold each other: a collection that reaches the first
    // frees what only the second holds.
    player->startCollect();
    arrays[0]->thisAlive();
    player->collectAll();
    s_env = nullptr;
    return 0;
}
