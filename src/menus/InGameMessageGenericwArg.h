#pragma once

#include "menus/InGameMessage.h"

// A message whose every line is one format text filled with an integer.
class InGameMessageGenericwArg : public InGameMessage
{
public:
    InGameMessageGenericwArg(std::int32_t formatStringId, std::int32_t value, std::int32_t kind, std::int32_t icon);
    void GetText(char* buffer, std::int32_t line) const override;

private:
    std::int32_t m_formatStringId;
    std::int32_t m_value;
};
