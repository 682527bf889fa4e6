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
#include "support/ProgramFolder.h"

#include <cstdlib>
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

    // The cases only read the made content and the read sources, so both are
    // made once for the suite (making them is most of each case's time); each
    // case mounts its own copy of the archives.
    static void SetUpTestSuite()
    {
        namespace fs = std::filesystem;
        s_made = new Made();
        s_made->root = gametest::MakeProgramFolder("arkwarden-made");
        if (s_made->root.empty()) {
            s_made->error = "no folder for the made content";
            return;
        }
        std::vector<std::string> errors;
        if (!s_made->sources.Read(kSources, errors)) {
            s_made->error = errors.empty() ? "the sources are refused" : errors.front();
            return;
        }
        const fs::path made = fs::path(s_made->root) / "made";
        if (!MakeContent(kSources, made.string(), (made / "share").string(), errors)) {
            s_made->error = errors.empty() ? "the content is not made" : errors.front();
            return;
        }
        s_made->whole = true;
    }
    static void TearDownTestSuite()
    {
        if (s_made != nullptr)
            gametest::RemoveProgramFolder(s_made->root);
        delete s_made;
        s_made = nullptr;
    }

    void SetUp() override
    {
        namespace fs = std::filesystem;
        ASSERT_NE(s_made, nullptr);
        ASSERT_TRUE(s_made->whole) << s_made->error;
        for (const auto& entry : fs::directory_iterator(fs::path(s_made->root) / "made")) {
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

private:
    struct Made
    {
        std::string root;
        ContentSources sources;
        bool whole = false;
        std::string error;
    };
    static inline Made* s_made = nullptr;

protected:
    // The sources as the tool read them.
    const ContentSources& m_sources = s_made->sources;
};

} // namespace gametest
