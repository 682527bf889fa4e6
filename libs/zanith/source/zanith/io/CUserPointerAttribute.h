#pragma once

#include "zanith/io/IAttribute.h"

#include <cstddef>

namespace zanith {
namespace io {

// An untyped pointer, never owned and never dereferenced. Its text is "0x"
// and the whole address in lowercase hexadecimal without leading zeros.
class CUserPointerAttribute : public IAttribute
{
public:
    CUserPointerAttribute(const char* name, void* value, bool readOnly) : IAttribute(name, readOnly), m_pointer(value) {}

    // The low 32 bits of the address.
    int getInt() const override;
    bool getBool() const override { return m_pointer != nullptr; }
    void* getUserPointer() const override { return m_pointer; }
    std::string getString() const override;
    void setUserPointer(void* pointer) override { m_pointer = pointer; }
    // Text that is not "0x" followed by hexadecimal digits that fit an address
    // leaves the pointer as it was.
    void setString(const char* text) override;

    // The text of getString into target, cut to fit capacity bytes with its terminator.
    virtual void copyString(char* target, std::size_t capacity) const;

    E_ATTRIBUTE_KIND getType() const override { return EAK_USER_POINTER; }
    const wchar_t* getTypeString() const override { return L"userPointer"; }

private:
    void* m_pointer;
};

} // namespace io
} // namespace zanith
