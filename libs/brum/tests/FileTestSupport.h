#pragma once

// Shared by the file tests: a temporary folder per test with HOME, TEMP and the
// location paths pointed into it, small file helpers, and writers of the
// program's scrambled content files.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "brum/FileScrambling.h"
#include "brum/CrcChecker.h"
#include "brum/FileLogger.h"
#include "brum/Fs.h"

namespace filetest {

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Stores plain with its first four bytes scrambled, as the content tools do.
inline void WriteScrambledHeaderFile(const std::filesystem::path& path, std::string plain)
{
    for (std::size_t i = 0; i < 4 && i < plain.size(); ++i)
        plain[i] = static_cast<char>(static_cast<std::uint8_t>(plain[i]) - brum::scrambling::kHeaderOffsets[i]);
    WriteAll(path, plain);
}

// A file index: the text of "stored logical crc" triples, the marker (or
// another six characters), scrambled with key.
inline void WriteScrambledIndex(const std::filesystem::path& path, const std::string& text, std::int32_t key,
                                const std::string& marker = brum::scrambling::kIndexMarker)
{
    std::string bytes = text + marker;
    brum::scrambling::IndexState state(key);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto plain = static_cast<std::uint8_t>(bytes[i]);
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>(plain + state.Value()));
        state.Advance(static_cast<std::uint32_t>(i), plain);
    }
    WriteAll(path, bytes);
}

// A fresh folder tree per test: data, home, temp and log folders, HOME and
// TEMP pointed at it, an empty checksum table.
class FolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/arkwarden-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        data = root / "data";
        home = root / "home";
        temp = root / "temp";
        log = root / "log";
        for (const auto& folder : {data, home, temp, log})
            std::filesystem::create_directories(folder);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("TEMP", temp.c_str(), 1);
        fileSystem.SetDataPath(data.c_str());
        fileSystem.SetHomePath(home.c_str());
        fileSystem.SetTempPath(temp.c_str());
        fileSystem.SetLocationPath(brum::ios::LOC_LOG, log.c_str());
        brum::CrcChecker::Clear();
    }

    void TearDown() override
    {
        brum::FileLogger::Get().Close();
        brum::CrcChecker::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Ends the child of a threadsafe death test with the status: the child
    // runs the test again from its SetUp, and its TearDown would never run,
    // so the folders it made go first.
    [[noreturn]] void ExitChild(int status)
    {
        TearDown();
        std::exit(status);
    }

    std::filesystem::path root, data, home, temp, log;
    brum::Fs fileSystem;
};

} // namespace filetest
