/*
 * Implements the script Array, whose elements sit in a dense vector beside the ordinary members of
 * a script object. Natives take a FunctionCall, check the receiver, and reach the elements through
 * setAt, pushBack and popInto or directly in m_values; setAt and pushBack enforce the length cap.
 * Both sorts copy the elements out, merge them under a SortOrder object and write them back. Text
 * conversion runs through appendTexts, which guards against arrays that contain themselves. Script
 * code can run in the middle of some operations, so those work on copies, hold a reference to the
 * array or read the size again.
 */
#include "vantle/script/ASArray.h"

#include "vantle/core/limits.h"
#include "vantle/script/RunBudget.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/call_method.h"

#include <climits>
#include <cstring>
#include <utility>

namespace vantle {

namespace {

// False, adding nothing, when the text would pass the string cap.
bool appendText(String& out, const String& text)
{
    int length = out.length();
    int extra = text.length();
    if (extra <= 0)
        return true;
    // Compared by subtraction because length + extra could pass INT_MAX and wrap. With a cap of
    // 100 and 90 bytes present, 10 more fit and 11 abort.
    if (extra > limits::kStringBytes - length) {
        RunBudget::abortOutOfMemory();
        return false;
    }
    // The bytes are charged before out grows, so a refused charge leaves out as it was.
    if (!RunBudget::chargeBytes(extra))
        return false;
    out.resize(length + extra);
    std::memcpy(out.buffer() + length, text.c_str(), std::size_t(extra));
    return true;
}

ASArray* receiver(const FunctionCall& fn)
{
    // A script can call an Array method on some other object, so the class id must be checked
    // before the cast. Callers treat null as nothing to do.
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_ARRAY))
        return nullptr;
    return static_cast<ASArray*>(fn.thisPtr);
}

Player* callPlayer(const FunctionCall& fn)
{
    // The environment's player wins over the receiver's; with neither, the result is null.
    if (fn.env)
        return fn.env->getPlayer();
    return fn.thisPtr ? fn.thisPtr->getPlayer() : nullptr;
}

// The order of sort and sortOn without a compare function.
bool optionBefore(const ASValue& a, const ASValue& b, int options)
{
    bool before;
    // The options are bits and combine: 18 is NUMERIC with DESCENDING, so 5 goes before 3. NUMERIC
    // is tested first, so CASEINSENSITIVE has no effect beside it.
    if (options & ASArray::NUMERIC) {
        before = a.toNumber() < b.toNumber();
    } else {
        const char* x = a.toString().c_str();
        const char* y = b.toString().c_str();
        int order = 0;
        if (options & ASArray::CASEINSENSITIVE)
            order = strcasecmp(x, y);
        // Texts equal but for case are settled by an exact comparison, so "A" and "a" still get a
        // fixed order, "A" first.
        if (order == 0)
            order = std::strcmp(x, y);
        before = order < 0;
    }
    return (options & ASArray::DESCENDING) ? !before : before;
}

// Decides whether x goes before y. A script compare function may answer
// anything, so the sort below never relies on its answers being consistent.
class SortOrder
{
public:
    virtual ~SortOrder() = default;
    virtual bool before(const ASValue& x, const ASValue& y) = 0;
};

class OptionOrder : public SortOrder
{
public:
    explicit OptionOrder(int options)
        : m_options(options)
    {
    }
    bool before(const ASValue& x, const ASValue& y) override { return optionBefore(x, y, m_options); }

private:
    int m_options;
};

// Orders elements by one named member, read afresh from both elements at every comparison.
class MemberOrder : public SortOrder
{
public:
    MemberOrder(const String& name, int options)
        : m_name(name)
        , m_options(options)
    {
    }
    bool before(const ASValue& x, const ASValue& y) override
    {
        return optionBefore(read(x), read(y), m_options);
    }

private:
    ASValue read(const ASValue& element) const
    {
        ASValue member;
        element.getMember(m_name, &member);
        return member;
    }

    // A reference, not a copy: the string given to the constructor must outlive this object, as
    // the local name in sortOn does.
    const String& m_name;
    int m_options;
};

// Orders elements by calling a script function with two arguments on the environment's stack. That
// stack must be left at its earlier depth after each comparison, or a long sort would keep growing
// it.
class FunctionOrder : public SortOrder
{
public:
    FunctionOrder(const ASValue& function, ASEnvironment* env)
        : m_function(function)
        , m_env(env)
    {
    }
    bool before(const ASValue& x, const ASValue& y) override
    {
        // Argument 0 is the top of the stack: y, with x below it.
        m_env->push(x);
        m_env->push(y);
        // Measured after both pushes, so size - 2 is the depth before them. From a depth of 5 this
        // is 7, and the stack is cut back to 5. If the function left fewer than 7 values, the
        // stack is not touched.
        std::int32_t size = m_env->getStackSize();
        ASValue answer = call_method(m_function, m_env, m_function, 2, m_env->getTopIndex(), "???");
        // The function may have left the stack changed; drop only what is ours.
        if (m_env->getStackSize() >= size)
            m_env->setStackSize(size - 2);
        // The script function gets y as its first argument and x as its second, so an answer of 1
        // means that its first argument belongs after its second. Other answers, such as 0, -1 or
        // 2, count as not before.
        return answer.toInt() == 1;
    }

private:
    ASValue m_function;
    ASEnvironment* m_env;
};

// A merge sort over a private copy: every access stays in bounds whatever
// the order answers, and each pair is compared at most once per merge step.
void sortValues(array<ASValue>& values, SortOrder& order)
{
    // Runs of width 1, 2, 4 and so on are merged from one buffer into the other, and the buffers
    // swap roles after each pass. For 3, 1, 2 the first pass gives 1, 3 and 2, the second 1, 2, 3.
    std::int32_t count = values.size();
    if (count < 2)
        return;
    array<ASValue> scratch;
    scratch.resize(count);
    array<ASValue>* from = &values;
    array<ASValue>* to = &scratch;
    for (std::int32_t width = 1; width < count; width *= 2) {
        for (std::int32_t left = 0; left < count; left += 2 * width) {
            // Both bounds stop at count, so the last run may be short or have no partner. With
            // count 5, width 2 and left 4, middle and right are both 5 and the one element is
            // carried over alone.
            std::int32_t middle = left + width < count ? left + width : count;
            std::int32_t right = middle + width < count ? middle + width : count;
            std::int32_t i = left;
            std::int32_t j = middle;
            for (std::int32_t k = left; k < right; ++k) {
                // The right element is asked about first, so whenever the order answers false the
                // left one is taken and keeps its place ahead.
                if (i < middle && (j >= right || !order.before((*from)[j], (*from)[i])))
                    (*to)[k] = std::move((*from)[i++]);
                else
                    (*to)[k] = std::move((*from)[j++]);
            }
        }
        std::swap(from, to);
    }
    // After an odd number of passes the sorted values lie in scratch and must be moved back. Two
    // elements take one pass and need this; three take two passes and don't.
    if (from != &values) {
        for (std::int32_t k = 0; k < count; ++k)
            values[k] = std::move(scratch[k]);
    }
}

// Sorts the array's elements as a private copy and stores the result back,
// so that a compare function changing the array cannot disturb the sort.
void sortArray(ASArray* self, SortOrder& order)
{
    array<ASValue> copy;
    for (std::int32_t i = 0; i < self->size(); ++i) {
        ASValue value;
        self->getAt(i, &value);
        copy.push_back(value);
    }
    sortValues(copy, order);
    // Whatever a compare function added to or removed from the array meanwhile is dropped here:
    // the array ends with exactly the elements it had when the sort began.
    self->clear();
    for (const ASValue& value : copy)
        self->pushBack(value);
}

// Takes a 64-bit position so that callers can add a length or a count without wrapping. For length
// 4, -2 gives 0, 3 stays 3 and 9 gives 4.
std::int32_t clampTo(std::int64_t position, std::int32_t length)
{
    if (position < 0)
        return 0;
    return position > length ? length : std::int32_t(position);
}

} // namespace

ASArray::ASArray(Player* player)
    : ASObject(player)
{
    // Each array gets a constructor function object of its own, made here.
    ASValue constructor;
    constructor.setObject(new ASCppFunction(player, ASArray::ctor));
    setCtor(constructor);
}

ASArray::~ASArray() = default;

ASArray* ASArray::newOp(Player* player)
{
    return new ASArray(player);
}

ASArray* ASArray::create(Player* player)
{
    return new ASArray(player);
}

namespace {

// The sort options, hidden members of both the version-2 constructor and
// the version-3 class.
void addSortOptions(ASObject* target)
{
    static const struct
    {
        const char* name;
        int value;
    } kOptions[] = {
        {"CASEINSENSITIVE", ASArray::CASEINSENSITIVE},
        {"DESCENDING", ASArray::DESCENDING},
        {"UNIQUESORT", ASArray::UNIQUESORT},
        {"RETURNINDEXEDARRAY", ASArray::RETURNINDEXEDARRAY},
        {"NUMERIC", ASArray::NUMERIC},
    };
    for (const auto& option : kOptions)
        target->builtinMember(String(option.name), ASValue(option.value));
}

ASObject* newArrayInstance(Player* player)
{
    return ASArray::newOp(player);
}

} // namespace

ASCppFunction* ASArray::createConstructor(Player* player)
{
    ASCppFunction* constructor = new ASCppFunction(player, ASArray::ctor);
    addSortOptions(constructor);
    return constructor;
}

ASClass* ASArray::createClass(Player* player)
{
    ASValue constructor;
    // The class is given init, not ctor: init fills an array that is already the receiver, while
    // ctor makes a new one first.
    constructor.setCppFunction(ASArray::init);
    ASClass* cls = new ASClass(player, String("Array"), newArrayInstance, constructor, false);
    addSortOptions(cls);
    return cls;
}

bool ASArray::is(int classId) const
{
    // Answers for both ids itself, without asking the base class. receiver and concat rely on this
    // before they cast to ASArray.
    return classId == CLASS_ARRAY || classId == CLASS_OBJECT;
}

const char* ASArray::toString()
{
    // Made aside: the elements' texts may come from this array again.
    String text;
    appendTexts(text, String(","));
    m_text = text;
    return m_text.c_str();
}

void ASArray::appendTexts(String& out, const String& separator) const
{
    // An array of 1, itself and 2 reads "1,,2": the inner visit returns here with no text, while
    // the separators around it are still written.
    if (m_converting)
        return;
    CallDepth depth;
    if (!depth.entered())
        return;
    // Set only once the depth check has passed. From here on the loop must be left by break, not
    // return, or the flag would stay set and the array would read as empty text from then on.
    m_converting = true;
    String buffer;
    for (std::int32_t i = 0; i < m_values.size(); ++i) {
        if (i > 0 && !appendText(out, separator))
            break;
        if (!appendText(out, m_values[i].convertToString(buffer)))
            break;
    }
    m_converting = false;
}

bool ASArray::getStandardMember(int member, ASValue* out)
{
    // Length is the one member answered here; a null out only asks whether the member exists.
    if (member != M_LENGTH)
        return false;
    if (out)
        out->setNumber(m_values.size());
    return true;
}

bool ASArray::parseIndexName(const String& name, std::int32_t* index)
{
    // Held in 64 bits and pinned at INT_MAX, so a long run of digits cannot overflow. "2147483648"
    // comes out as not fitting, while "007" gives 7. A sign or any other character fails at once
    // and leaves index unwritten.
    std::int64_t value = 0;
    bool fits = true;
    for (const char* c = name.c_str(); *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + (*c - '0');
        if (value > INT_MAX) {
            fits = false;
            value = INT_MAX;
        }
    }
    *index = std::int32_t(value);
    return fits;
}

bool ASArray::getMember(const String& name, ASValue* out)
{
    if (getBuiltinMember(BUILTIN_ARRAY, name, out))
        return true;
    if (ASObject::getMember(name, out))
        return true;
    std::int32_t index;
    if (!parseIndexName(name, &index))
        return false;
    return getAt(index, out);
}

bool ASArray::putMember(const String& name, const ASValue& value)
{
    // A name of digits too large for an index, such as "2147483648", becomes an ordinary member.
    // One that fits goes to setAt, which aborts the script when it is past the length cap.
    std::int32_t index;
    if (!parseIndexName(name, &index))
        return ASObject::putMember(name, value);
    setAt(index, value);
    return true;
}

bool ASArray::getMemberByKey(const ASValue& key, ASValue* out)
{
    // The key is converted straight to an integer, so neither built-in methods nor named members
    // are looked up on this path.
    return getAt(key.toInt(), out);
}

bool ASArray::setMemberByKey(const ASValue& key, const ASValue& value)
{
    return setAt(key.toInt(), value);
}

void ASArray::enumerateKeys(array<ASValue>& keys)
{
    // Named members come first, then the indexes as numbers in rising order.
    ASObject::enumerateKeys(keys);
    for (std::int32_t i = 0; i < m_values.size(); ++i)
        keys.push_back(ASValue(i));
}

void ASArray::clearRefs(std::int32_t generation)
{
    // Dropping references below may release the last one to this array, so it holds itself until
    // the loop is done.
    SmartPtr<ASObject> hold(this);
    ASObject::clearRefs(generation);
    for (std::int32_t i = 0; i < m_values.size(); ++i) {
        ASObject* object = m_values[i].toObject();
        // An object not marked in this generation is replaced by undefined instead of being
        // removed, so the length and the other indexes stay as they are.
        if (object && object->getMark() < generation)
            m_values[i].setUndefined();
    }
}

void ASArray::thisAlive()
{
    Player* player = getPlayer();
    // An array already marked for the current generation is not walked again, which ends the
    // marking when arrays refer to each other in a circle.
    if (player && getMark() >= player->getGeneration())
        return;
    ASObject::thisAlive();
    if (!player)
        return;
    std::int32_t generation = player->getGeneration();
    for (std::int32_t i = 0; i < m_values.size(); ++i) {
        ASObject* object = m_values[i].toObject();
        if (object && object->getMark() < generation)
            markReached(object);
    }
}

bool ASArray::getAt(std::int32_t index, ASValue* out) const
{
    if (index < 0 || index >= m_values.size())
        return false;
    if (out)
        *out = m_values[index];
    return true;
}

bool ASArray::setAt(std::int32_t index, const ASValue& value)
{
    if (index < 0)
        return false;
    if (index >= limits::kArrayLength) {
        RunBudget::abortOutOfMemory();
        return false;
    }
    if (index < m_values.size()) {
        m_values[index] = value;
        return true;
    }
    // Held apart: value may be one of the elements that the growth moves.
    ASValue copy(value);
    // Cannot overflow, since index is below the cap here. Storing at index 5 of a 2-element array
    // makes the size 6 and leaves 2 to 4 undefined.
    std::int32_t size = index + 1;
    m_values.resize(size);
    // The resize can fall short, so the size is checked before the element is written.
    if (m_values.size() != size)
        return false;
    m_values[index] = std::move(copy);
    return true;
}

bool ASArray::pushBack(const ASValue& value)
{
    if (m_values.size() >= limits::kArrayLength) {
        RunBudget::abortOutOfMemory();
        return false;
    }
    m_values.push_back(value);
    return true;
}

void ASArray::popInto(ASValue* out)
{
    // On an empty array this stays a fresh value, and that is what out receives.
    ASValue last;
    if (m_values.size() > 0) {
        last = std::move(m_values.back());
        m_values.resize(m_values.size() - 1);
    }
    if (out)
        *out = std::move(last);
}

void ASArray::ctor(const FunctionCall& fn)
{
    SmartPtr<ASArray> made(new ASArray(callPlayer(fn)));
    FunctionCall call(fn);
    // init works on the receiver, so it gets a copy of the call with the new array put in its
    // place; the arguments and the environment stay those of the caller.
    call.thisPtr = made.get();
    init(call);
    if (fn.result)
        fn.result->setObject(made.get());
}

void ASArray::init(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    if (fn.nargs == -1) {
        // The element list of an InitArray action: the count, then the
        // elements, element 0 on top. Never popped below the empty stack.
        ASEnvironment* env = fn.env;
        if (fn.firstArgBottomIndex != -1 || !env || env->getStackSize() < 1)
            return;
        // With 3, a, b, c from the top down, 3 is popped as the count and a becomes element 0. A
        // count of zero or less adds nothing, and one larger than the stack stops when the stack
        // is empty.
        std::int32_t count = env->pop().toInt();
        for (std::int32_t i = 0; i < count && env->getStackSize() > 0; ++i) {
            if (!self->pushBack(env->pop()))
                return;
        }
        return;
    }
    const ASValue& first = fn.arg(0);
    // A single number is a length, not an element. NaN is the only number unequal to itself, so it
    // fails this test and is stored as an element below.
    if (fn.nargs == 1 && first.isNumber() && first.toNumber() == first.toNumber()) {
        double n = first.toNumber();
        // Checked as a double, before the conversion to an integer, so that a huge length is
        // refused by its real value.
        if (n >= 1.0 && n >= double(limits::kArrayLength) + 1.0) {
            RunBudget::abortOutOfMemory();
            return;
        }
        std::int32_t count = first.toInt();
        // Storing at the last index grows the whole array: a length of 5 stores at 4 and leaves
        // five undefined elements. Zero and negative lengths leave it empty.
        if (count >= 1)
            self->setAt(count - 1, ASValue());
        return;
    }
    for (std::int32_t i = 0; i < fn.nargs; ++i) {
        if (!self->pushBack(fn.arg(i)))
            return;
    }
}

void ASArray::toString(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (self && fn.result)
        fn.result->setString(self->toString());
}

void ASArray::push(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    for (std::int32_t i = 0; i < fn.nargs; ++i) {
        if (!self->pushBack(fn.arg(i)))
            break;
    }
    // The result is the new length, also when the cap stopped the loop before the last argument.
    if (fn.result)
        fn.result->setNumber(self->size());
}

void ASArray::pop(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    ASValue last;
    self->popInto(&last);
    if (fn.result)
        *fn.result = last;
}

void ASArray::concat(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    SmartPtr<ASArray> result(create(callPlayer(fn)));
    // The result starts as a copy of the elements and is the only array that grows, so passing the
    // receiver as its own argument is fine: 1, 2 joined with itself gives 1, 2, 1, 2.
    result->m_values = self->m_values;
    for (std::int32_t i = 0; i < fn.nargs; ++i) {
        ASObject* object = fn.arg(i).toObject();
        if (!object || !object->is(CLASS_ARRAY))
            continue;
        ASArray* other = static_cast<ASArray*>(object);
        for (std::int32_t k = 0; k < other->size(); ++k) {
            if (!result->pushBack(other->m_values[k]))
                break;
        }
    }
    if (fn.result)
        fn.result->setObject(result.get());
}

void ASArray::join(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    String buffer;
    String separator(",");
    if (fn.nargs > 0)
        separator = fn.arg(0).convertToString(buffer);
    // Built in a local string rather than in m_text, which holds the text last returned by
    // toString.
    String text;
    self->appendTexts(text, separator);
    if (fn.result)
        fn.result->setString(text);
}

void ASArray::reverse(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    // Half the count is enough, as each step swaps a pair from both ends. Of five elements, 0 and
    // 4, then 1 and 3 change places and the middle one stays.
    std::int32_t count = self->size();
    for (std::int32_t i = 0; i < count / 2; ++i)
        std::swap(self->m_values[i], self->m_values[count - 1 - i]);
}

void ASArray::sort(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    // A compare function may drop the script's last reference to the array, which is still needed
    // for storing the elements back and for the result.
    SmartPtr<ASArray> hold(self);
    const ASValue& first = fn.arg(0);
    if (fn.nargs > 0 && first.isFunction()) {
        ASEnvironment* env = fn.env;
        // The compare function takes its arguments from a stack, so a call that came without an
        // environment lends it this one for the length of the sort.
        ASEnvironment local(self->getPlayer());
        FunctionOrder order(first, env ? env : &local);
        sortArray(self, order);
    } else {
        // Without arguments the options are 0, which is rising order by text, so 10 goes before 9.
        OptionOrder order(fn.nargs > 0 ? first.toInt() : 0);
        sortArray(self, order);
    }
    if (fn.result)
        fn.result->setObject(self);
}

void ASArray::sortOn(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    SmartPtr<ASArray> hold(self);
    // Must be declared before order, which keeps a reference to it.
    String name(fn.arg(0).toString());
    MemberOrder order(name, fn.nargs > 1 ? fn.arg(1).toInt() : 0);
    sortArray(self, order);
    if (fn.result)
        fn.result->setObject(self);
}

void ASArray::shift(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self || self->size() == 0)
        return;
    // Keeps the array alive while the read below may run script code.
    SmartPtr<ASArray> hold(self);
    ASValue first;
    self->getMember(String(""), &first);
    // The read may have run script code that emptied the array.
    std::int32_t count = self->size();
    // Each remaining element moves down one place and the last slot is cut off, so the cost grows
    // with the length.
    if (count > 0) {
        for (std::int32_t i = 0; i + 1 < count; ++i)
            self->m_values[i] = std::move(self->m_values[i + 1]);
        self->m_values.resize(count - 1);
    }
    if (fn.result)
        *fn.result = first;
}

void ASArray::unshift(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    // The old elements are set aside so that the arguments can go in first, in their own order: 1
    // and 2 put before 3 give 1, 2, 3. At the length cap it is the tail of the old elements that
    // is lost.
    array<ASValue> old(self->m_values);
    self->clear();
    for (std::int32_t i = 0; i < fn.nargs; ++i)
        self->pushBack(fn.arg(i));
    for (const ASValue& value : old) {
        if (!self->pushBack(value))
            break;
    }
    if (fn.result)
        fn.result->setNumber(self->size());
}

void ASArray::slice(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    std::int32_t length = self->size();
    std::int64_t start = fn.nargs > 0 ? fn.arg(0).toInt() : 0;
    std::int64_t end = fn.nargs > 1 ? fn.arg(1).toInt() : length;
    // Negative positions count from the end. For five elements, -3 and -1 become 2 and 4, which
    // selects elements 2 and 3. If start is not below end after clamping, the new array is empty.
    if (start < 0)
        start += length;
    if (end < 0)
        end += length;
    std::int32_t from = clampTo(start, length);
    std::int32_t to = clampTo(end, length);
    SmartPtr<ASArray> result(create(callPlayer(fn)));
    for (std::int32_t i = from; i < to; ++i)
        result->pushBack(self->m_values[i]);
    if (fn.result)
        fn.result->setObject(result.get());
}

void ASArray::splice(const FunctionCall& fn)
{
    ASArray* self = receiver(fn);
    if (!self)
        return;
    std::int32_t length = self->size();
    std::int64_t start = fn.nargs > 0 ? fn.arg(0).toInt() : 0;
    if (start < 0)
        start += length;
    // Without a count, everything from start to the end is removed. The sum with start below is
    // made in 64 bits, so a very large count is clamped instead of wrapping.
    std::int64_t deleteCount = fn.nargs > 1 ? fn.arg(1).toInt() : length - start;
    std::int32_t from = clampTo(start, length);
    std::int32_t to = deleteCount < 0 ? from : clampTo(start + deleteCount, length);
    ASValue inserted;
    if (fn.nargs > 2)
        inserted = fn.arg(2);

    // Each element is copied either to removed or to kept, and the array is replaced only after
    // the loop. For a, b, c, d with start 1, count 2 and x to insert, from is 1 and to is 3:
    // removed gets b, c and kept gets a, x, d.
    SmartPtr<ASArray> removed(create(callPlayer(fn)));
    array<ASValue> kept;
    for (std::int32_t i = 0; i < length; ++i) {
        if (i == from && !inserted.isUndefined())
            kept.push_back(inserted);
        if (i >= from && i < to)
            removed->pushBack(self->m_values[i]);
        else
            kept.push_back(self->m_values[i]);
    }
    self->m_values = kept;
    if (fn.result)
        fn.result->setObject(removed.get());
}

} // namespace vantle
