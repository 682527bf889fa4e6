/*
 * Gives a test its own uniquely named folder on disk, with whole-file write and read helpers, and
 * makes predictable byte strings to fill files with. The folder lives as long as its object, so
 * files must be used before that goes out of scope.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <ftw.h>
#include <unistd.h>

namespace zanith {
namespace test {

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zanith_test_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            m_path = buffer.data();
    }
    ~TempFolder()
    {
        // Stays empty when mkdtemp failed, so nothing is walked. FTW_DEPTH visits contents before
        // their folder, which remove needs empty; FTW_PHYS removes links without following them.
        if (!m_path.empty())
            nftw(m_path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); },
                 16, FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return m_path + "/" + name; }

    void write(const std::string& name, const std::string& content) const
    {
        std::FILE* f = std::fopen(path(name).c_str(), "wb");
        if (f) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
    }

    std::string read(const std::string& name) const
    {
        std::string content;
        std::FILE* f = std::fopen(path(name).c_str(), "rb");
        if (!f)
            return "<missing>";
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            content.append(buffer, n);
        std::fclose(f);
        return content;
    }

private:
    std::string m_path;
};

inline std::string patternText(std::size_t length)
{
    std::string text(length, '\0');
    // The period of 251 keeps 256-byte blocks distinct: text[0] is 0, text[256] is 5.
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(i % 251);
    return text;
}

} // namespace test
} // namespace zanith
