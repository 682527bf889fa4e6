#pragma once

// Scripted streams and decoders for the engine's loading tests, and a driver
// that counts what the engine asks of it. Scripts are plain records that the
// test keeps alive for as long as the engine may use them.

#include "tymp_decoder_interface.h"
#include "tymp_driver_interface.h"
#include "tymp_engine_internal.h"
#include "tymp_minibus_system.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// A stream over bytes of the script that may claim a size larger than it can
// deliver (a file that cannot be read completely).
struct StreamScript {
    std::vector<std::uint8_t> bytes;
    std::int32_t claimedSize = -1; // -1: the size of bytes
    std::atomic<int> openCursors{0};
    // Runs whenever a cursor is made (from the thread that makes it).
    std::function<void()> onCursor;
};

class ScriptedStreamCursor : public tymp::StreamCursorInterface {
public:
    explicit ScriptedStreamCursor(StreamScript* script) : m_script(script) { ++script->openCursors; }
    ~ScriptedStreamCursor() override { --m_script->openCursors; }
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override
    {
        std::int64_t size = std::int64_t(m_script->bytes.size());
        std::int64_t target = origin == 0 ? offset : origin == 1 ? m_position + offset : size + offset;
        if (target < 0 || target > size)
            return -1;
        m_position = std::int32_t(target);
        return 0;
    }
    bool IsSeekable() override { return true; }
    std::int32_t Tell() override { return m_position; }
    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        std::int32_t n = std::min<std::int32_t>(count, std::int32_t(m_script->bytes.size()) - m_position);
        if (!buffer || n <= 0)
            return 0;
        std::memcpy(buffer, m_script->bytes.data() + m_position, std::size_t(n));
        m_position += n;
        return n;
    }
    bool EndOfStream() override { return m_position >= std::int32_t(m_script->bytes.size()); }

private:
    StreamScript* m_script;
    std::int32_t m_position = 0;
};

class ScriptedStream : public tymp::StreamInterface {
public:
    explicit ScriptedStream(StreamScript* script) : m_script(script)
    {
        m_size = script->claimedSize >= 0 ? script->claimedSize : std::int32_t(script->bytes.size());
    }
    tymp::StreamCursorInterface* CreateNewCursor() override
    {
        if (m_script->onCursor)
            m_script->onCursor();
        return tymp::TympNew<ScriptedStreamCursor>("test", m_script);
    }
    void DestroyCursor(tymp::StreamCursorInterface* cursor) override { tymp::TympDelete(cursor); }
    std::int32_t GetStreamType() override { return -1; }

private:
    StreamScript* m_script;
};

inline tymp::StreamInterface* ScriptedStreamFactory(void* params)
{
    return params ? tymp::TympNew<ScriptedStream>("test", static_cast<StreamScript*>(params)) : nullptr;
}

// A decoder whose cursors report the script's format and deliver a byte ramp
// (byte i is i % 251) up to deliverBytes in all, whatever the stream holds.
struct DecoderScript {
    TrackParams format;
    std::int64_t deliverBytes = -1; // -1: the whole sound
    bool cursorFails = false;
    std::int32_t type = 0; // what GetDecoderType answers: its table index
    std::int32_t rollbackBytes = 0; // what a music-state change may take back
    std::int64_t rolledBack = 0;
    std::atomic<int> openCursors{0};
};

class ScriptedDecoderCursor : public tymp::DecoderCursorInterface {
public:
    ScriptedDecoderCursor(tymp::DecoderInterface* decoder, tymp::StreamCursorInterface* stream, DecoderScript* script)
        : DecoderCursorInterface(decoder, stream), m_script(script)
    {
        m_trackParams = script->format;
        ++script->openCursors;
    }
    ~ScriptedDecoderCursor() override { --m_script->openCursors; }
    std::int32_t Decode(void* buffer, std::int32_t bytes) override
    {
        std::int64_t left = m_script->deliverBytes - m_delivered;
        std::int32_t n = std::int32_t(std::max<std::int64_t>(0, std::min<std::int64_t>(bytes, left)));
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::int32_t i = 0; i < n; ++i)
            out[i] = std::uint8_t((m_delivered + i) % 251);
        m_delivered += n;
        return n;
    }
    bool HasData() override { return m_delivered < m_script->deliverBytes; }
    std::int32_t GetRollbackBytes() override { return m_script->rollbackBytes; }
    void RollBack(std::int32_t bytes) override
    {
        m_script->rolledBack += bytes;
        m_delivered = std::max<std::int64_t>(0, m_delivered - bytes);
    }
    std::int32_t Seek(std::int32_t frame) override
    {
        m_delivered = 0;
        return frame == 0 ? 0 : -1;
    }

private:
    DecoderScript* m_script;
    std::int64_t m_delivered = 0;
};

class ScriptedDecoder : public tymp::DecoderInterface {
public:
    explicit ScriptedDecoder(DecoderScript* script) : m_script(script) {}
    tymp::DecoderCursorInterface* CreateNewCursor(tymp::StreamCursorInterface* stream) override
    {
        if (m_script->cursorFails)
            return nullptr;
        return tymp::TympNew<ScriptedDecoderCursor>("test", this, stream, m_script);
    }
    void DestroyCursor(tymp::DecoderCursorInterface* cursor) override { tymp::TympDelete(cursor); }
    std::int32_t GetDecoderType() override { return m_script->type; }
    void* GetDecoderParams() override { return m_script; }

private:
    DecoderScript* m_script;
};

inline tymp::DecoderInterface* ScriptedDecoderFactory(void* params)
{
    auto* script = static_cast<DecoderScript*>(params);
    if (script && script->deliverBytes < 0) {
        std::int64_t size = std::int64_t(script->format.channels) * script->format.sampleFrames *
                            (script->format.bitsPerSample / 8);
        script->deliverBytes = size > 0 ? size : 0;
    }
    return script ? tymp::TympNew<ScriptedDecoder>("test", script) : nullptr;
}

// An engine with the tables laid out as the facade's start-up does for the
// first entries (stream 0 memory buffer, 1 C file; decoder 0 raw, 1 MS WAV),
// plus the scripted stream as type 2 and the scripted decoder as type 2.
struct ScriptedEngine {
    static constexpr std::int32_t kScripted = 2;

    ScriptedEngine()
    {
        engine.RegisterStreamFactory(tymp::StreamMemoryBufferFactory);
        engine.RegisterStreamFactory(tymp::StreamCFileFactory);
        engine.RegisterStreamFactory(ScriptedStreamFactory);
        engine.RegisterDecoderFactory(tymp::DecoderRawFactory);
        engine.RegisterDecoderFactory(tymp::DecoderMSWavFactory);
        engine.RegisterDecoderFactory(ScriptedDecoderFactory);
    }

    // The data source behind a handle, or null.
    tymp::DataObj* Find(const tymp::DataHandle& handle)
    {
        engine.m_dataLock.ReadLock();
        tymp::DataObj* data = engine.FindDataSource(handle);
        engine.m_dataLock.ReadUnlock();
        return data;
    }

    std::int32_t CountDataSources()
    {
        tymp::DataHandle all[64];
        return engine.GetAllDataSources(all, 64);
    }

    tymp::TympEngineInternal engine;
};

// Counts the driver calls the engine core makes; freed by the engine.
class CountingDriver : public tymp::DriverInterface {
public:
    struct Counts {
        std::atomic<int> suspends{0};
        std::atomic<int> resumes{0};
        std::atomic<int> destroyed{0};
    };

    explicit CountingDriver(Counts* counts) : m_counts(counts) {}
    ~CountingDriver() override { ++m_counts->destroyed; }
    bool Init(int) override { return true; }
    void Shutdown() override {}
    void Suspend() override { ++m_counts->suspends; }
    void Resume() override { ++m_counts->resumes; }
    void SetGlobalParameter(int, const float*) override {}
    void PrintDebug() override {}
    tymp::DriverSourceInterface* CreateDriverSource() override { return nullptr; }
    void DestroyDriverSource(tymp::DriverSourceInterface*) override {}

private:
    Counts* m_counts;
};

// A driver whose sources log the engine's calls and act as a simple voice:
// Play, Pause and Stop set states 1, 2 and 3, Reset goes back to 0 and empties
// the queue, a playing voice whose queue is empty reports 3 (ran dry), and
// Consume plays the oldest queued buffer.
class LoggingSource : public tymp::DriverSourceInterface {
public:
    bool Init(const TrackParams* track, const tymp::DriverSourceParam* param) override
    {
        inits++;
        if (track)
            format = *track;
        capacity = param ? param->bufferCount : 3;
        return true;
    }
    void Play() override { Log("Play"), state = 1; }
    void Stop() override { Log("Stop"), state = 3; }
    void Pause() override { Log("Pause"), state = 2; }
    void Reset() override
    {
        Log("Reset");
        state = 0;
        queue.clear();
    }
    int GetState() override { return failed ? -1 : (state == 1 && queue.empty()) ? 3 : state; }
    int GetBytePosition() override { return bytePosition; }
    void SetBytePosition(int bytes) override
    {
        Log("SetBytePosition " + std::to_string(bytes));
        bytePosition = bytes;
    }
    bool NeedsData() override { return std::int32_t(queue.size()) < capacity; }
    void QueueBuffer(void* data, int bytes) override
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        queue.emplace_back(p, p + bytes);
        queuedBuffers++;
    }
    void SetGain(float g) override { gain = g; }
    void SetPitch(float p) override { pitch = p; }
    float GetGain() override { return gain; }
    float GetPitch() override { return pitch; }
    void Set3DParameter(int index, const float* value) override
    {
        std::string entry = "3D " + std::to_string(index);
        if (index == 0) {
            std::int32_t mode = 0;
            std::memcpy(&mode, value, sizeof(mode));
            entry += " " + std::to_string(mode);
        } else if (index >= 7) {
            for (int i = 0; i < 3; ++i)
                entry += " " + std::to_string(int(value[i]));
        }
        Log(entry);
    }
    void SetBus(int send, const char* bus) override { Log("Bus " + std::to_string(send) + " " + (bus ? bus : "-")); }
    void PrintDebug() override {}
    int GetBufferCount() override { return capacity; }
    int QueryFlag() override { return 1; }
    // Takes back whole buffers, newest first, until at least bytes are gone.
    void DropQueuedData(int bytes, int* buffers, int* dropped) override
    {
        int count = 0, total = 0;
        while (total < bytes && !queue.empty()) {
            total += int(queue.back().size());
            queue.pop_back();
            ++count;
        }
        *buffers = count;
        *dropped = total;
        Log("Drop " + std::to_string(total));
    }
    void ClearBuffers() override { queue.clear(); }

    // Plays the oldest queued buffer; empty when nothing was queued.
    std::vector<std::uint8_t> Consume()
    {
        if (queue.empty())
            return {};
        std::vector<std::uint8_t> front = queue.front();
        queue.pop_front();
        return front;
    }
    std::string TakeLog()
    {
        std::string all;
        for (const std::string& line : log)
            all += (all.empty() ? "" : "|") + line;
        log.clear();
        return all;
    }

    TrackParams format;
    std::int32_t capacity = 3;
    int state = 0;
    bool failed = false;
    int inits = 0;
    int queuedBuffers = 0;
    int bytePosition = 0;
    float gain = 1.0f;
    float pitch = 1.0f;
    std::deque<std::vector<std::uint8_t>> queue;
    std::vector<std::string> log;

private:
    void Log(const std::string& line) { log.push_back(line); }
};

class LoggingDriver : public tymp::DriverInterface {
public:
    bool Init(int) override { return true; }
    void Shutdown() override {}
    void Suspend() override {}
    void Resume() override { resumes++; }
    void SetGlobalParameter(int index, const float* value) override
    {
        parameters.push_back(index);
        firstValues.push_back(value ? value[0] : 0.0f);
    }
    void ApplyBusRoutingChange(int, const tymp::BusRoutingChange* change) override
    {
        routing.push_back(std::string(change->busName ? change->busName : "-") + " " + std::to_string(change->kind) +
                          " " + std::to_string(change->dryVolume) + " " + std::to_string(change->wetVolume));
    }
    void PrintDebug() override {}
    tymp::DriverSourceInterface* CreateDriverSource() override
    {
        auto* source = new LoggingSource();
        sources.push_back(source);
        return source;
    }
    void DestroyDriverSource(tymp::DriverSourceInterface* source) override
    {
        destroyed++;
        sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
        delete static_cast<LoggingSource*>(source);
    }
    ~LoggingDriver() override
    {
        for (LoggingSource* s : sources)
            delete s;
    }

    std::vector<LoggingSource*> sources;
    std::vector<int> parameters; // indices sent, in order
    std::vector<float> firstValues;
    std::vector<std::string> routing;
    int destroyed = 0;
    int resumes = 0;
};
