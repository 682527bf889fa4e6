/*
 * Keeps the latest failure reason for each file, so a save that fails again for the same reason
 * prints nothing more.
 */
#include "settings/SaveFailure.h"

#include "resources/StringTable.h"

#include <cstdio>

void SaveFailure::Failed(const std::string& file, const std::string& why)
{
    std::string& known = m_failed[file];
    if (known == why)
        return;
    known = why;
    std::fprintf(stderr, "Not saved: %s: %s; it is tried again at the next save point\n", file.c_str(), why.c_str());
    std::fflush(stderr);
}

// Erasing the entry also means the same failure after a good save is printed again.
void SaveFailure::Written(const std::string& file) { m_failed.erase(file); }

std::string SaveFailure::Pending() const
{
    std::string text;
    for (const auto& [file, why] : m_failed)
        text += (text.empty() ? "" : "; ") + file + ": " + why;
    return text;
}

std::string SaveFailure::Notice() const
{
    const std::string pending = Pending();
    StringTable* strings = StringTable::GetInstance();
    const char* format = strings != nullptr ? strings->GetString(kNoticeText) : nullptr;
    // Without a string table or its text, the player gets the bare pending list.
    if (pending.empty() || format == nullptr)
        return pending;
    return StringTable::FormatLocalised(kNoticeText, format, {pending.c_str()});
}
