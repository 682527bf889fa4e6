#pragma once

#include <cstdint>

// Stand-in for the application's string table until the shell's string
// table exists: only the current language index, which tests set.
// Languages: 0 English, 1 French, 2 German, 3 Italian, 4 Spanish,
// 5 Japanese, 6 Korean, 7 Chinese, 8 Brazilian Portuguese, 9 Russian;
// 10 means none chosen.
class StringTable
{
public:
    // The application's table while one exists, else a table of its own.
    static StringTable* GetInstance();
    StringTable();
    ~StringTable();
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    std::int32_t GetLanguage() const { return m_language; }
    void SetLanguage(std::int32_t language) { m_language = language; }

private:
    static StringTable* s_current;
    std::int32_t m_language = 0;
};
