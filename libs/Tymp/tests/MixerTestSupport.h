/*
 * Gives mixer tests a recording driver and helpers that create callback sources, queue 16-bit
 * samples on them and set global parameters. MakeSource remembers each source it creates, and
 * TearDown destroys those before the bus manager instance. Queue first moves the samples into
 * m_pcm and then passes the source a pointer into that storage.
 */
#pragma once

#include "tymp_driver_callback_source.h"
#include "tymp_driver_recording.h"
#include "tymp_minibus_system.h"
#include "tymp_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

// A recording driver with its sources; the bus system is torn down after each test.
class MixerFixture : public ::testing::Test {
public:
    using Source = tymp::DriverCallbackSourceInterface;

protected:
    void SetUp() override { ASSERT_TRUE(m_driver.Init(0)); }
    void TearDown() override
    {
        for (Source* s : m_sources)
            m_driver.DestroyDriverSource(s);
        tymp::MiniBusManager::DestroyInstance();
    }

    Source* MakeSource(int channels, int rate, int bits = 16, int buffers = 3)
    {
        auto* s = static_cast<Source*>(m_driver.CreateDriverSource());
        if (!s)
            return nullptr;
        TrackParams track{channels, rate, bits, 0};
        tymp::DriverSourceParam param;
        param.bufferCount = buffers;
        s->Init(&track, &param);
        m_sources.push_back(s);
        return s;
    }

    // Keeps PCM alive for as long as the test: the sources read it in place.
    std::vector<std::int16_t>& Pcm(std::vector<std::int16_t> samples)
    {
        m_pcm.push_back(std::move(samples));
        return m_pcm.back();
    }

    void Queue(Source* s, std::vector<std::int16_t> samples)
    {
        std::vector<std::int16_t>& data = Pcm(std::move(samples));
        s->QueueBuffer(data.data(), static_cast<int>(data.size() * 2));
    }

    static std::vector<std::int16_t> Constant(std::size_t samples, std::int16_t value)
    {
        return std::vector<std::int16_t>(samples, value);
    }

    void SetIntParameter(int index, std::int32_t value)
    {
        // Copies the bits of the integer, not its value: 1 arrives as the bit pattern 0x00000001,
        // not as 1.0f.
        float word;
        std::memcpy(&word, &value, sizeof(word));
        m_driver.SetGlobalParameter(index, &word);
    }

    tymp::DriverRecording m_driver;
    std::vector<Source*> m_sources;
    // A deque keeps references to its elements valid on push_back, so a reference returned by Pcm
    // survives later calls.
    std::deque<std::vector<std::int16_t>> m_pcm;
};
