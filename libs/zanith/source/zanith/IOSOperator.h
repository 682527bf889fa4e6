#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>

namespace zanith {

// What the engine asks of the operating system.
class IOSOperator : public IReferenceCounted
{
public:
    // The platform description.
    virtual const wchar_t* getOperatingSystemVersion() const = 0;
    // Total and available memory in KiB; either place may be null. False when
    // the system does not answer.
    virtual bool getSystemMemory(std::uint32_t* total, std::uint32_t* available) const = 0;
    // Puts text on the system clipboard.
    virtual void copyTextToClipboard(const char* text) const = 0;
    // The clipboard's text, or null when there is none.
    virtual const char* getClipboardText() const = 0;
};

} // namespace zanith
