/*
 * Implements the parts of the tagged value that touch counts, strings and script conversions,
 * while the inline fast paths in the header handle plain values. Setters drop the old payload,
 * then write type and payload together, so the type tag always tells which union field may be
 * read. Where the new content could depend on the old, it is referenced or copied before the drop.
 * Conversions and comparison first run the getter of a property value into a temporary and then
 * work on that result.
 */
#include "vantle/script/ASValue.h"

#include "vantle/core/String.h"
#include "vantle/core/number.h"
#include "vantle/core/unit_heap/heap.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASProperty.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASBoolean.h"
#include "vantle/script/ASNumber.h"
#include "vantle/script/ASString.h"

#include <climits>
#include <cmath>
#include <new>

namespace vantle {

namespace {

// The String is built by placement new in memory from the unit heap, so it has to be given back
// through freeOwnedString and not through delete.
String* newOwnedString(const String& text)
{
    return new (heapAlloc(sizeof(String))) String(text);
}

void freeOwnedString(String* text)
{
    // Destructor and memory are handled separately here, mirroring newOwnedString; the size passed
    // back is the one that was allocated.
    text->~String();
    heapFree(text, sizeof(String));
}

} // namespace

ASValue::ASValue(const char* text)
{
    // The member initialisers have already made the type UNDEFINED, so setString finds no earlier
    // payload to release.
    setString(text);
}

ASValue::ASValue(const std::uint16_t* text)
{
    String s;
    s.encodeUtf8(text);
    setString(s);
}

void ASValue::releaseRefs()
{
    // The payload is cleared before anything is released: a destructor run
    // by the release may look at this value again.
    std::int8_t type = m_type;
    m_type = UNDEFINED;
    switch (type) {
    case STRING: {
        String* s = m_string;
        m_string = nullptr;
        freeOwnedString(s);
        break;
    }
    case OBJECT: {
        ASObject* o = m_object;
        m_object = nullptr;
        if (o)
            o->dropRef();
        break;
    }
    case PROPERTY: {
        // Both pointers are taken out before either count is dropped, because dropping the first
        // may run code that reaches this value.
        ASProperty* p = m_property.property;
        ASObject* t = m_property.target;
        m_property.property = nullptr;
        m_property.target = nullptr;
        if (p)
            p->dropRef();
        if (t)
            t->dropRef();
        break;
    }
    default:
        break;
    }
}

ASValue& ASValue::assign(const ASValue& other)
{
    if (this == &other)
        return *this;
    // Read before anything is released: other may live inside the object this value holds and be
    // gone once that object is dropped.
    std::uint8_t flags = other.m_flags;
    switch (other.m_type) {
    case UNDEFINED:
        dropRefs();
        flags = 0;
        break;
    case BOOLEAN:
        setBool(other.m_bool);
        break;
    case NUMBER:
        setNumber(other.m_number);
        break;
    case OBJECT:
        setObject(other.m_object);
        break;
    case PERMANENT_STRING:
    case STRING:
        setString(other.toString());
        break;
    case PROPERTY:
        // An unbound property is copied as a property, with its count taken. A bound one is read
        // into a temporary first, so the getter never writes into a value that is still being
        // replaced.
        if (!other.m_property.target) {
            setProperty(other.m_property.property, nullptr);
        } else {
            ASValue result;
            other.callGetter(&result);
            *this = result;
        }
        break;
    case GETTER_SETTER:
        setPair(other.m_pair.getter, other.m_pair.setter);
        break;
    default:
        dropRefs();
        break;
    }
    // The setters leave the flags byte alone, so the source's flags are put in place last. For a
    // bound property they are the flags of the property value and not those of the getter's
    // result.
    m_flags = flags;
    return *this;
}

bool ASValue::isFunction() const
{
    return m_type == OBJECT && m_object && m_object->is(CLASS_FUNCTION);
}

void ASValue::setObject(ASObject* object)
{
    // Setting the object already held changes no count. A null object is stored as OBJECT too,
    // which is how script null stays distinct from undefined.
    if (m_type == OBJECT && m_object == object)
        return;
    // Taken first: the old content may be what keeps object alive.
    if (object)
        object->addRef();
    dropRefs();
    m_type = OBJECT;
    m_object = object;
}

void ASValue::setCppFunction(NativeFunction func)
{
    setObject(new ASCppFunction(nullptr, func));
}

void ASValue::setOwnedString(String* text)
{
    // The old content goes first and the pointer is then adopted without a copy, so text must come
    // from newOwnedString and must not be the String already held.
    dropRefs();
    m_type = STRING;
    m_string = text;
}

void ASValue::setString(const char* text)
{
    if (m_type == STRING) {
        *m_string = text ? text : "";
        m_string->getHashI();
        return;
    }
    setOwnedString(newOwnedString(String(text)));
}

void ASValue::setString(const String& text)
{
    // Assigning a value's own String to itself must stop here, before anything is dropped.
    if (m_type == STRING && m_string == &text)
        return;
    // Only the address is kept, so the String must outlive this value, which permanent ones do.
    if (text.isPermanent()) {
        dropRefs();
        m_type = PERMANENT_STRING;
        m_permanentString = &text;
        return;
    }
    // Copied before the old content goes: text may live inside it.
    setOwnedString(newOwnedString(text));
}

void ASValue::setProperty(ASProperty* property, ASObject* target)
{
    // Both counts are taken before the drop, since this value may hold the last reference to the
    // same property or target.
    if (property)
        property->addRef();
    if (target)
        target->addRef();
    dropRefs();
    m_type = PROPERTY;
    m_property.property = property;
    m_property.target = target;
}

void ASValue::setPropertyTarget(ASObject* target)
{
    if (m_type != PROPERTY || m_property.target == target)
        return;
    if (target)
        target->addRef();
    // The old target is released last, when the value already points at the new one, so a
    // destructor run by the release sees a consistent value.
    ASObject* old = m_property.target;
    m_property.target = target;
    if (old)
        old->dropRef();
}

void ASValue::setPair(ASFunction* getter, ASFunction* setter)
{
    dropRefs();
    m_type = GETTER_SETTER;
    m_pair.getter = getter;
    m_pair.setter = setter;
}

void ASValue::setGetter(ASFunction* getter)
{
    // getSetter runs while the old type is still in place, as arguments are evaluated before the
    // call. For a value that was not a pair it gives null, leaving the other half empty.
    setPair(getter, getSetter());
}

void ASValue::setSetter(ASFunction* setter)
{
    setPair(getGetter(), setter);
}

ASFunction* ASValue::toFunction() const
{
    return isFunction() ? static_cast<ASFunction*>(m_object) : nullptr;
}

bool ASValue::convertToBool() const
{
    switch (m_type) {
    case BOOLEAN:
        return m_bool;
    case NUMBER:
        return !(m_number == 0.0);
    case PERMANENT_STRING:
    case STRING:
        // Only the length counts, so the texts "0" and "false" are both true.
        return toString().length() > 0;
    case OBJECT:
        return m_object && m_object->toBool();
    case PROPERTY: {
        ASValue result;
        callGetter(&result);
        return result.toBool();
    }
    default:
        return false;
    }
}

namespace {

// A whole text read as a number: leading blanks allowed, nothing after it.
double parseWholeNumber(const String& text)
{
    double value = 0;
    // The whole text has to parse: "12" gives 12, while "12px" gives NaN and not 12.
    return parseNumberStrict(text.c_str(), &value) ? value : getNaN();
}

} // namespace

double ASValue::convertToNumber() const
{
    switch (m_type) {
    case BOOLEAN:
        return m_bool ? 1.0 : 0.0;
    case NUMBER:
        return m_number;
    case PERMANENT_STRING:
    case STRING:
        return parseWholeNumber(toString());
    case OBJECT:
        return m_object ? m_object->toNumber() : getNaN();
    case PROPERTY: {
        ASValue result;
        callGetter(&result);
        return result.toNumber();
    }
    case GETTER_SETTER:
        return 0.0;
    default:
        return getNaN();
    }
}

std::int32_t ASValue::toInt() const
{
    double d = toNumber();
    // NaN is handled first because it fails both range tests below and would reach the cast, where
    // converting it is undefined behaviour.
    if (std::isnan(d))
        return 0;
    // Out-of-range numbers stop at the limits and do not wrap: 3000000000 gives 2147483647, and
    // -2.7 passes both tests and becomes -2.
    if (d >= double(INT32_MAX))
        return INT32_MAX;
    if (d <= double(INT32_MIN))
        return INT32_MIN;
    return std::int32_t(d);
}

const String& ASValue::convertToString(String& buffer) const
{
    switch (m_type) {
    case UNDEFINED:
        buffer = "undefined";
        break;
    case BOOLEAN:
        buffer = m_bool ? "true" : "false";
        break;
    case NUMBER:
        if (std::isnan(m_number)) {
            buffer = "NaN";
        } else if (std::isinf(m_number)) {
            // The script texts, not the C library's "inf".
            buffer = m_number > 0 ? "Infinity" : "-Infinity";
        } else {
            char text[50];
            if (formatNumberC(text, sizeof text, m_number) < 0)
                text[0] = '\0';
            buffer = text;
        }
        break;
    case PERMANENT_STRING:
    case STRING:
        return toString();
    case OBJECT:
        if (!m_object) {
            buffer = "null";
        } else if (const char* text = m_object->toString()) {
            buffer = text;
        }
        break;
    case PROPERTY: {
        ASValue result;
        callGetter(&result);
        String text;
        // The text is copied into buffer because convertToString may answer a String owned by
        // result, which is destroyed at the end of this block.
        buffer = result.convertToString(text);
        break;
    }
    default:
        buffer = "";
        break;
    }
    return buffer;
}

const String& ASValue::toString() const
{
    // One shared String that lives for the whole run, so a reference can be returned for values
    // holding no text. A reference to an owned String is good only until the value changes.
    static const String s_dummy;
    if (m_type == STRING)
        return *m_string;
    if (m_type == PERMANENT_STRING)
        return *m_permanentString;
    return s_dummy;
}

const char* ASValue::toCStr() const
{
    return isString() ? toString().c_str() : "";
}

const char* ASValue::typeOf() const
{
    switch (m_type) {
    case BOOLEAN:
        return "boolean";
    case NUMBER:
        return "number";
    case PERMANENT_STRING:
    case STRING:
        return "string";
    case OBJECT:
        return m_object ? m_object->typeOf() : "null";
    case PROPERTY: {
        ASValue result;
        callGetter(&result);
        return result.typeOf();
    }
    default:
        return "undefined";
    }
}

bool ASValue::equals(const ASValue& other) const
{
    if (m_type == PROPERTY) {
        ASValue result;
        callGetter(&result);
        return result.equals(other);
    }
    if (other.m_type == PROPERTY || m_type == GETTER_SETTER || other.m_type == GETTER_SETTER)
        return false;
    switch (m_type) {
    case UNDEFINED:
        // Undefined and null are equal to each other; the OBJECT case below gives the same answer
        // with the sides swapped.
        return other.m_type == UNDEFINED || (other.m_type == OBJECT && !other.m_object);
    case BOOLEAN:
        if (other.m_type == BOOLEAN)
            return m_bool == other.m_bool;
        // The number is turned into a boolean here, so true against 2 compares true with true.
        // With the number on the left, the boolean becomes 1 and 2 == 1 fails.
        if (other.m_type == NUMBER)
            return m_bool == other.toBool();
        if (other.isString())
            return toNumber() == other.toNumber();
        return false;
    case NUMBER:
        if (other.m_type == BOOLEAN || other.m_type == NUMBER || other.isString())
            return m_number == other.toNumber();
        return false;
    case PERMANENT_STRING:
    case STRING:
        // Two strings compare as text, so "1" and "1.0" differ, although each equals the number 1
        // through the numeric branch below.
        if (other.isString())
            return toString() == other.toString();
        if (other.m_type == BOOLEAN || other.m_type == NUMBER)
            return toNumber() == other.toNumber();
        return false;
    case OBJECT:
        if (other.m_type == UNDEFINED)
            return !m_object;
        // Objects are equal only when they are the same object; their contents are not compared.
        return other.m_type == OBJECT && m_object == other.m_object;
    default:
        return false;
    }
}

bool ASValue::instanceOf(const ASObject* ctor) const
{
    if (m_type == OBJECT)
        return m_object && m_object->instanceOf(ctor);
    // The range relies on the enum order: BOOLEAN, NUMBER and the two string types are 1 to 4.
    if (m_type < BOOLEAN || m_type > STRING || !ctor || !ctor->is(CLASS_CPP_FUNCTION))
        return false;
    // Primitives have no prototype chain to walk, so the constructor is recognised by the address
    // of its native function, with ctor and init both accepted.
    NativeFunction f = static_cast<const ASCppFunction*>(ctor)->getFunc();
    if (f == ASObject::ctor || f == ASObject::init)
        return true;
    switch (m_type) {
    case BOOLEAN:
        return f == ASBoolean::ctor || f == ASBoolean::init;
    case NUMBER:
        return f == ASNumber::ctor || f == ASNumber::init;
    default:
        return f == ASString::ctor || f == ASString::init;
    }
}

bool ASValue::getMember(const String& name, ASValue* out) const
{
    if (m_type == OBJECT && m_object)
        return m_object->getMember(m_object->findSlot(name), name, out);
    // Primitives are looked up by name alone, so -1 is passed as the id. A null object also comes
    // this way and gives false.
    return getMember(-1, name, out);
}

bool ASValue::getMember(int nameId, const String& name, ASValue* out) const
{
    int table;
    switch (m_type) {
    case BOOLEAN:
        table = BUILTIN_BOOLEAN;
        break;
    case NUMBER:
        table = BUILTIN_NUMBER;
        break;
    case PERMANENT_STRING:
    case STRING:
        table = BUILTIN_STRING;
        break;
    case OBJECT:
        return m_object && m_object->getMember(nameId, name, out);
    default:
        return false;
    }
    ASValue found;
    if (!getBuiltinMember(table, String(name), &found))
        return false;
    // A built-in property of a primitive (the length of a string) runs on the
    // primitive itself: no this object, no environment, no arguments.
    if (found.isProperty()) {
        if (ASProperty* property = found.getPropertyObject())
            property->getWithThisValue(*this, out);
        return true;
    }
    if (out)
        *out = found;
    return true;
}

bool ASValue::setMember(const String& name, const ASValue& value) const
{
    if (m_type != OBJECT || !m_object)
        return false;
    return m_object->setMember(m_object->findSlot(name), name, value);
}

void ASValue::callGetter(ASValue* out) const
{
    // When there is no getter to run, out is left as it was, so the conversions above go on with
    // an undefined result.
    if (m_type == PROPERTY && m_property.property)
        m_property.property->get(m_property.target, out);
}

void ASValue::callSetter(const ASValue& value) const
{
    if (m_type == PROPERTY && m_property.property)
        m_property.property->set(m_property.target, value);
}

void ASValue::callPairGetter(ASObject* self, ASValue* out) const
{
    // A pair stores no target of its own, unlike a property, so the caller has to supply the
    // object.
    if (m_type == GETTER_SETTER)
        ASProperty::callGetter(m_pair.getter, self, out);
}

void ASValue::callPairSetter(ASObject* self, const ASValue& value) const
{
    if (m_type == GETTER_SETTER)
        ASProperty::callSetter(m_pair.setter, self, value);
}

} // namespace vantle
