#pragma once

#include "menus/InGameMessage.h"

// A notice of one line: a format text with one text argument, the text of
// another id (the empty text without one).
class InGameMessageStringGeneric : public InGameMessage
{
public:
    InGameMessageStringGeneric(std::int32_t formatStringId, std::int32_t argStringId, std::int32_t kind,
                               std::int32_t icon, std::int32_t music = -1);
    void GetText(char* buffer, std::int32_t line) const override;

    std::int32_t GetFormatStringId() const { return m_formatStringId; }
    std::int32_t GetArgStringId() const { return m_argStringId; }

private:
    std::int32_t m_argStringId;
    std::int32_t m_formatStringId;
};
