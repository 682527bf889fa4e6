#pragma once

#include "zanith/IOSOperator.h"

#include <string>

namespace zanith {

class COSOperator : public IOSOperator
{
public:
    // The description is widened byte by byte.
    explicit COSOperator(const char* description);

    const wchar_t* getOperatingSystemVersion() const override { return m_description.c_str(); }
    bool getSystemMemory(std::uint32_t* total, std::uint32_t* available) const override;
    // The game has no system clipboard on this platform: copies go nowhere and
    // nothing can be pasted.
    void copyTextToClipboard(const char*) const override {}
    const char* getClipboardText() const override { return nullptr; }

private:
    std::wstring m_description;
};

} // namespace zanith
