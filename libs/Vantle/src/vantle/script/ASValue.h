#pragma once

#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <cstring>

namespace vantle {

class ASFunction;
class ASObject;
class ASProperty;
class String;

// The tagged value of both script versions: stack entries, registers,
// members, slots, arguments and results. Copied by value; it owns or
// references what it holds. The flags byte holds a member's attributes and
// travels with assignment.
class ASValue
{
public:
    enum Type : std::int8_t {
        UNDEFINED = 0,
        BOOLEAN = 1,
        NUMBER = 2,
        // A permanent String, shared and never freed by the value.
        PERMANENT_STRING = 3,
        // A String the value owns.
        STRING = 4,
        // An object reference (counted); null is the script null.
        OBJECT = 5,
        // A getter/setter property and the object it runs on (null: unbound);
        // both counted.
        PROPERTY = 6,
        // A getter and a setter function, not counted: the class method table
        // that stores such values keeps the functions alive.
        GETTER_SETTER = 7,
    };
    // Member attributes.
    enum Flags : std::uint8_t {
        HIDDEN = 1, // skipped by enumeration
        DONT_DELETE = 2, // kept and copied; no deletion consults it
        READ_ONLY = 4, // writes keep the old value and still succeed
    };

    ASValue() { m_object = nullptr; }
    ASValue(int number) { setNumber(number); }
    ASValue(double number) { setNumber(number); }
    // An owned copy of the text (null gives the empty text).
    ASValue(const char* text);
    // The UTF-8 form of a zero-terminated 16-bit text, owned.
    ASValue(const std::uint16_t* text);
    ASValue(const ASValue& other)
        : m_type(other.m_type)
        , m_flags(other.m_flags)
    {
        if (isPlain()) {
            std::memcpy(&m_number, &other.m_number, sizeof m_number);
            return;
        }
        m_type = UNDEFINED;
        m_flags = 0;
        m_object = nullptr;
        *this = other;
    }
    // Takes the payload as it is (a bound property stays bound); other is
    // left undefined. Containers relocate values with it.
    ASValue(ASValue&& other) noexcept
        : m_type(other.m_type)
        , m_flags(other.m_flags)
    {
        m_property = other.m_property;
        other.m_type = UNDEFINED;
        other.m_property.target = nullptr;
        other.m_property.property = nullptr;
    }
    ~ASValue() { dropRefs(); }

    // Copies the flags with the value; an undefined source clears them. A
    // bound property is read: this value receives its getter's result.
    ASValue& operator=(const ASValue& other)
    {
        // Numbers are most of what scripts copy: no counts to take.
        if (other.isPlain() && !holdsCount()) {
            copyPlain(other);
            return *this;
        }
        if (other.m_type == NUMBER) {
            setNumber(other.m_number);
            m_flags = other.m_flags;
            return *this;
        }
        return assign(other);
    }

    // A boolean, a number or a permanent string: copying it copies its
    // bytes (nothing counted, no getter to run, the flags travel).
    bool isPlain() const { return std::uint8_t(m_type - BOOLEAN) <= std::uint8_t(PERMANENT_STRING - BOOLEAN); }
    // Whether the value holds a count it must release.
    bool holdsCount() const { return m_type >= STRING && m_type <= PROPERTY; }
    // The bytes of a plain value over storage that holds nothing counted:
    // what assignment does then, without its other cases.
    void copyPlain(const ASValue& other)
    {
        m_type = other.m_type;
        m_flags = other.m_flags;
        std::memcpy(&m_number, &other.m_number, sizeof m_number);
    }

    // Releases what the value holds; it is undefined afterwards and keeps
    // its flags.
    void dropRefs()
    {
        if (m_type >= STRING && m_type <= PROPERTY)
            releaseRefs();
        else
            m_type = UNDEFINED;
    }

    Type getType() const { return Type(m_type); }
    std::uint8_t getFlags() const { return m_flags; }
    void setFlags(std::uint8_t flags) { m_flags = flags; }
    bool isUndefined() const { return m_type == UNDEFINED; }
    bool isBool() const { return m_type == BOOLEAN; }
    bool isNumber() const { return m_type == NUMBER; }
    bool isString() const { return m_type == STRING || m_type == PERMANENT_STRING; }
    bool isObject() const { return m_type == OBJECT; }
    bool isProperty() const { return m_type == PROPERTY; }
    bool isGetterSetter() const { return m_type == GETTER_SETTER; }
    // An object value whose object is a function.
    bool isFunction() const;

    // The single-kind setters keep the flags byte.
    void setUndefined() { dropRefs(); }
    void setBool(bool value)
    {
        dropRefs();
        m_type = BOOLEAN;
        m_bool = value;
    }
    void setNumber(double value)
    {
        dropRefs();
        m_type = NUMBER;
        m_number = value;
    }
    void setInt(int value) { setNumber(value); }
    // The number of a value that holds one, its flags kept.
    void resetNumber(double value) { m_number = value; }
    void setObject(ASObject* object);
    // A new native function object, made without a player.
    void setCppFunction(NativeFunction func);
    // An owned String already held is rewritten in place.
    void setString(const char* text);
    // A permanent String is shared; any other is copied into an owned one.
    void setString(const String& text);
    // A property (counted) bound to target, or unbound for null.
    void setProperty(ASProperty* property, ASObject* target);
    // Make the value a getter/setter pair, keeping the other half when it
    // already is one.
    void setGetter(ASFunction* getter);
    void setSetter(ASFunction* setter);

    // The object of an object value (null for other kinds).
    ASObject* toObject() const { return m_type == OBJECT ? m_object : nullptr; }
    // The function of an object value that holds one, else null.
    ASFunction* toFunction() const;
    ASProperty* getPropertyObject() const { return m_type == PROPERTY ? m_property.property : nullptr; }
    ASObject* getPropertyTarget() const { return m_type == PROPERTY ? m_property.target : nullptr; }
    // Rebinds a property value (the reference moves to the new target).
    void setPropertyTarget(ASObject* target);
    ASFunction* getGetter() const { return m_type == GETTER_SETTER ? m_pair.getter : nullptr; }
    ASFunction* getSetter() const { return m_type == GETTER_SETTER ? m_pair.setter : nullptr; }

    bool toBool() const
    {
        if (m_type == BOOLEAN)
            return m_bool;
        if (m_type == NUMBER)
            return !(m_number == 0.0);
        return convertToBool();
    }
    double toNumber() const { return m_type == NUMBER ? m_number : convertToNumber(); }
    // NaN gives 0; truncated toward zero and held to the 32-bit range.
    std::int32_t toInt() const;
    // A string value answers its own String and leaves buffer alone; any
    // other kind writes its text into buffer and answers buffer.
    const String& convertToString(String& buffer) const;
    // The String of a string value, else a shared empty String.
    const String& toString() const;
    // The characters of a string value, else "".
    const char* toCStr() const;
    const char* typeOf() const;

    // Loose equality. Not symmetric: true == 2 holds, 2 == true does not.
    bool equals(const ASValue& other) const;
    bool notEquals(const ASValue& other) const { return !equals(other); }
    // Objects ask their object; primitives are instances only of their
    // native constructors and of Object's.
    bool instanceOf(const ASObject* ctor) const;

    // Member access on any value: primitives read their kind's built-in
    // table, objects their members. Out is untouched when nothing is found.
    bool getMember(const String& name, ASValue* out) const;
    bool getMember(int nameId, const String& name, ASValue* out) const;
    // Writes through an object value; false for every other kind.
    bool setMember(const String& name, const ASValue& value) const;

    // Run the getter or setter of a property value on its target.
    void callGetter(ASValue* out) const;
    void callSetter(const ASValue& value) const;
    // Run the getter or setter of a pair with self as this.
    void callPairGetter(ASObject* self, ASValue* out) const;
    void callPairSetter(ASObject* self, const ASValue& value) const;

private:
    // The general cases of the conversions and of assignment, out of line.
    bool convertToBool() const;
    double convertToNumber() const;
    ASValue& assign(const ASValue& other);
    // Releases a counted payload (a string, an object, a property).
    void releaseRefs();
    void setOwnedString(String* text);
    void setPair(ASFunction* getter, ASFunction* setter);

    std::int8_t m_type = UNDEFINED;
    std::uint8_t m_flags = 0;
    union {
        bool m_bool;
        double m_number;
        const String* m_permanentString;
        String* m_string;
        ASObject* m_object;
        struct
        {
            ASObject* target;
            ASProperty* property;
        } m_property;
        struct
        {
            ASFunction* getter;
            ASFunction* setter;
        } m_pair;
    };
};

} // namespace vantle
