#pragma once

// The game's content made by the content tool from the repository's sources
// into the data folder of a test's game files, each archive mounted in the
// game's file system and the resource index loaded.

#include <gtest/gtest.h>

#include "makecontent/ContentSources.h"
#include "makecontent/MakeContent.h"
#include "resources/FileManager.h"
#include "resources/ResStream.h"
#include "support/ResourceFixtures.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

class MadeContent : public ::testing::Test
{
protected:
    static constexpr const char* kSources = ARKWARDEN_ASSETS_DIR "/game";

    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::vector<std::string> errors;
        ASSERT_TRUE(m_sources.Read(kSources, errors)) << errors.front();
        const fs::path made = fs::path(m_files.Root()) / "made";
        ASSERT_TRUE(MakeContent(kSources, made.string(), (made / "share").string(), errors)) << errors.front();
        for (const auto& entry : fs::directory_iterator(made)) {
            if (!entry.is_regular_file())
                continue;
            m_files.Write(entry.path().filename().string(), ReadFile(entry.path().string()));
            ASSERT_TRUE(m_files.FileSystem().addZipArchive(entry.path().filename().c_str(), 0));
        }
        FileManager::Create();
        ASSERT_NE(FileManager::s_mgr, nullptr);
    }
    void TearDown() override { FileManager::Destroy(); }

    static Bytes ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        return Bytes(text.begin(), text.end());
    }
    // A made resource's bytes, read as the game reads it (empty when it is
    // not in the index).
    static Bytes Resource(const char* name)
    {
        const std::int32_t id = FileManager::s_mgr->FindFile(name);
        Bytes bytes;
        if (id < 0)
            return bytes;
        ResStream stream(id);
        std::uint8_t block[4096];
        for (std::int32_t n; (n = stream.Read(block, sizeof block)) > 0;)
            bytes.insert(bytes.end(), block, block + n);
        return bytes;
    }

    GameFiles m_files;
    ContentSources m_sources;
};

} // namespace gametest
