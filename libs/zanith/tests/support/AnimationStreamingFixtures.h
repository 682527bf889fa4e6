#pragma once

// Scene databases with animation segments streamed from a file served by a
// counting file system, a streaming manager and a resource-file manager over
// them, and the engine log captured, for the block streaming tests.

#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"

#include "brum/Fs.h"
#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"
#include "zanith/collada/animation/CAnimationBlock.h"
#include "zanith/collada/animation/CAnimationSegmentData.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/CMemoryReadFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace streamingtest {

using namespace zanith;
using test::AnimationSegment;
using test::AnimationStream;
using test::Bytes;
using test::SceneDatabaseBuilder;

// What the counting file system shares with the files it opened.
struct SFileCounters
{
    std::atomic<int> opens{0};
    std::atomic<int> reads{0};
    // Files whose open fails, and a read that answers fewer bytes than asked.
    std::atomic<bool> failOpen{false};
    std::atomic<bool> shortRead{false};

    // While holding, every read waits until release(); waitForHeld(k) returns
    // once k reads wait (false after a few seconds).
    void hold()
    {
        std::lock_guard<std::mutex> guard(lock);
        holding = true;
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        holding = false;
        changed.notify_all();
    }
    bool waitForHeld(int count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(20), [&] { return held >= count; });
    }
    void gate()
    {
        std::unique_lock<std::mutex> guard(lock);
        if (!holding)
            return;
        ++held;
        changed.notify_all();
        changed.wait(guard, [&] { return !holding; });
        --held;
    }

    std::mutex lock;
    std::condition_variable changed;
    bool holding = false;
    int held = 0;
};

// A read file over bytes in memory that counts its reads.
class CountingReadFile : public io::IReadFile
{
public:
    CountingReadFile(const Bytes& bytes, const char* name, SFileCounters& counters)
        : m_file(new io::CMemoryReadFile(bytes.data(), static_cast<std::int32_t>(bytes.size()), name, false)),
          m_counters(counters)
    {
    }
    std::int32_t read(void* buffer, std::uint32_t size) override
    {
        ++m_counters.reads;
        m_counters.gate();
        if (m_counters.shortRead && size > 0)
            --size;
        return m_file->read(buffer, size);
    }
    bool readAsync(void* buffer, std::uint32_t size, io::ReadAsyncCallback callback, void* userData) override
    {
        return m_file->readAsync(buffer, size, callback, userData);
    }
    bool readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, io::ReadAsyncCallback callback,
                   void* userData) override
    {
        return m_file->readAsync(buffer, size, offset, callback, userData);
    }
    bool seek(std::int32_t position, bool relative) override { return m_file->seek(position, relative); }
    io::IReadFilePtr clone(bool keepPosition) override { return m_file->clone(keepPosition); }
    std::int32_t getSize() const override { return m_file->getSize(); }
    std::int32_t getPos() const override { return m_file->getPos(); }
    const char* getFileName() const override { return m_file->getFileName(); }
    void setFileName(const char* name) override { m_file->setFileName(name); }
    const char* getFullFileName() const override { return m_file->getFullFileName(); }

private:
    io::IReadFilePtr m_file;
    SFileCounters& m_counters;
};

// The framework's files, except the streaming files held in memory, whose
// opens and reads are counted.
class CountingFileSystem : public io::CBrumFileSystem
{
public:
    explicit CountingFileSystem(brum::Fs* fs) : CBrumFileSystem(fs) {}

    io::IReadFilePtr createAndOpenFile(const char* fileName) override
    {
        const auto found = streams.find(fileName ? fileName : "");
        if (found == streams.end())
            return CBrumFileSystem::createAndOpenFile(fileName);
        ++counters.opens;
        if (counters.failOpen)
            return nullptr;
        return new CountingReadFile(found->second, fileName, counters);
    }

    std::map<std::string, Bytes> streams;
    SFileCounters counters;
};

// Key data of a segment: a marker word, a self-relative reference (listed as
// the fix-up) from byte 4 to byte 8, then filler up to size bytes.
inline AnimationSegment segment(std::int32_t start, std::int32_t end, std::uint32_t marker,
                                std::uint32_t size = 16, bool resident = false)
{
    AnimationSegment s;
    s.start = start;
    s.end = end;
    s.resident = resident;
    s.keyData.assign(size < 12 ? 12 : size, 0);
    test::set32(s.keyData, 0, marker);
    test::set32(s.keyData, 4, 4);
    s.relocated = {4};
    return s;
}

// Files in a temporary data folder; the test's thread is the main thread.
// Loads run in place on the creating thread unless a test says otherwise.
struct AnimationStreamingFixture : ::testing::Test
{
    AnimationStreamingFixture()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        cpuTasks().m_RunInPlace = 1;
        collada::CAnimationBlock::CreateTaskThatWillStreamAnimationBlock = true;
    }
    ~AnimationStreamingFixture() override
    {
        cpuTasks().m_RunInPlace = 0;
        while (brum::TaskHandlerConsumeSingle::ExecuteOne(cpuTasks()))
            ;
        collada::CAnimationBlock::CreateTaskThatWillStreamAnimationBlock = true;
        collada::CAnimationStreamingManager::setCachingEnabled(true);
    }

    static brum::TaskManager& cpuTasks() { return brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance; }

    // Writes the database (its segments, clips and streaming file) and opens it.
    // edit, when given, changes the written records (the first segment record given).
    using Edit = std::function<void(SceneDatabaseBuilder&, SceneDatabaseBuilder::Record)>;
    collada::CColladaDatabase open(const std::string& name, const std::vector<AnimationSegment>& segments,
                                   const std::vector<std::pair<std::int32_t, std::int32_t>>& clips = {},
                                   const std::string& streamName = "anim.stream", const Edit& edit = nullptr)
    {
        SceneDatabaseBuilder b;
        const AnimationStream stream(segments);
        const SceneDatabaseBuilder::Record first = b.animationSegments(segments, stream, streamName, clips);
        if (edit)
            edit(b, first);
        folder.write(name, b.buildText());
        fileSystem->streams[streamName] = stream.file;
        return collada::CColladaDatabase(name.c_str());
    }

    // Marker word of a block's key data, or 0 without data.
    static std::uint32_t marker(const collada::CAnimationBlock* block)
    {
        const std::uint8_t* data = block ? block->getKeyData() : nullptr;
        if (!data)
            return 0;
        std::uint32_t value;
        std::memcpy(&value, data, 4);
        return value;
    }

    std::size_t linesAtLeast(std::int32_t level, const char* containing = "") const
    {
        std::size_t count = 0;
        for (const auto& line : log.lines)
            if (line.second >= level && line.first.find(containing) != std::string::npos)
                ++count;
        return count;
    }

    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<CountingFileSystem> fileSystem{new CountingFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> resFiles{new collada::CResFileManager(fileSystem.get())};
    collada::CAnimationStreamingManager manager;
    test::RecordingLogger log;
};

} // namespace streamingtest
