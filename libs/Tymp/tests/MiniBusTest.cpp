/*
 * Checks how buses mix, route and fade, using a plug-in that negates samples and a generator that
 * adds a constant, so each path leaves its own mark on the output. Route queues a volume change,
 * the driver's Update applies it and advances fades, and Render or FillBuffer produces the samples
 * to compare. Plug-ins and generators are locals of the tests, so those still attached are taken
 * off their bus before a test ends.
 */
#include "MixerTestSupport.h"

#include "tymp_custom_dsp.h"

#include <limits>

namespace {
// Negates its input and counts what it is asked.
class NegatingDSP : public tymp::CustomDSP {
public:
    void Process(int* in, int* out, int frames) override
    {
        ++processed;
        // Frames are interleaved stereo, so a pass holds two ints per frame.
        for (int k = 0; k < frames * 2; ++k)
            out[k] = -in[k];
    }
    bool Configure(float sampleRate, int channels, int format) override
    {
        // A refusal returns before the base class sees the format; otherwise the base stores the
        // rate that GetSampleRate reports.
        return refuse ? false : tymp::CustomDSP::Configure(sampleRate, channels, format);
    }
    void OnDetach() override { ++detached; }
    bool KeepAlive(bool) override { return keepAlive; }

    int processed = 0;
    int detached = 0;
    bool keepAlive = true;
    bool refuse = false;
};

// Adds one constant to every sample and counts its calls.
class ConstantGenerator : public tymp::MinibusDataGeneratorInterface {
public:
    explicit ConstantGenerator(int value) : m_value(value) {}
    void GenerateData(int* mix, int frames, int) override
    {
        ++calls;
        for (int k = 0; k < frames * 2; ++k)
            mix[k] += m_value;
    }
    int calls = 0;

private:
    int m_value;
};

// Bus names match in any letter case, as the calls with "AUX1" and "aUx1" show. The ASSERT leaves
// only this helper, so a rejected name skips the change but lets the calling test run on.
void Route(tymp::DriverRecording& driver, const char* bus, int kind, float dry, float wet, float fade)
{
    tymp::BusRoutingChange change;
    ASSERT_TRUE(change.SetNames(bus, "master"));
    change.kind = kind;
    change.dryVolume = dry;
    change.wetVolume = wet;
    change.fadeTime = fade;
    driver.ApplyBusRoutingChange(0, &change);
}
}

using MiniBusFixture = MixerFixture;

TEST_F(MiniBusFixture, AuxBusRunsItsPluginOnlyWhenRoutedWet)
{
    Source* s = MakeSource(2, 32000, 16, 4);
    s->SetBus(0, "Aux1");
    // Four buffers of 32 frames feed exactly the four passes of 32 frames below, so no pass runs
    // short and fades.
    for (int b = 0; b < 4; ++b)
        Queue(s, Constant(2 * 32, 1000));
    s->Play();
    NegatingDSP dsp;
    tymp::MiniBusManager* manager = tymp::MiniBusManager::GetInstance();
    ASSERT_TRUE(manager->SetBusDSP("aux1", &dsp));
    EXPECT_EQ(dsp.GetSampleRate(), 32000.0f);
    EXPECT_EQ(manager->GetAuxBus(1)->GetVolume(0), 1.0f);
    EXPECT_EQ(manager->GetAuxBus(1)->GetVolume(1), 0.0f);

    // At start: full dry, no wet part, even though the plug-in runs.
    m_driver.Render(32);
    for (std::int16_t v : m_driver.Capture())
        ASSERT_EQ(v, 1000);

    Route(m_driver, "AUX1", 2, 0.0f, 1.0f, 0.0f);
    m_driver.ClearCapture();
    m_driver.Render(32);
    EXPECT_EQ(m_driver.Capture()[0], 1000) << "takes effect at the next Update";
    m_driver.Update(0.0f);
    m_driver.ClearCapture();
    m_driver.Render(32);
    for (std::int16_t v : m_driver.Capture())
        ASSERT_EQ(v, -1000);

    // A plug-in that has no more work is not run: no wet part, the dry part flows.
    Route(m_driver, "aUx1", 0, 1.0f, 0.0f, 0.0f);
    m_driver.Update(0.0f);
    dsp.keepAlive = false;
    int before = dsp.processed;
    m_driver.ClearCapture();
    m_driver.Render(32);
    EXPECT_EQ(dsp.processed, before);
    for (std::int16_t v : m_driver.Capture())
        ASSERT_EQ(v, 1000);

    // Unknown bus names and kinds change nothing.
    Route(m_driver, "AUX3", 2, 0.0f, 0.0f, 0.0f);
    Route(m_driver, "AUX1", 7, 0.0f, 0.0f, 0.0f);
    m_driver.Update(0.0f);
    // 16384 is 1.0 in Q14, the dry gain set by the last valid change; the two ignored ones asked
    // for 0.
    EXPECT_EQ(manager->GetAuxBus(1)->GetDryGain(), 16384);
    // The plug-in is a local, so the bus must let go of it before it is destroyed.
    ASSERT_TRUE(manager->SetBusDSP("AUX1", nullptr));
}

TEST_F(MiniBusFixture, FadesAdvanceWithUpdatesAndRestartFromTheValueReached)
{
    tymp::MiniAuxBus* bus = tymp::MiniBusManager::GetInstance()->GetAuxBus(2);
    Route(m_driver, "aux2", 0, 0.0f, 0.0f, 0.0f);
    m_driver.Update(0.1f);
    EXPECT_EQ(bus->GetDryGain(), 0);
    Route(m_driver, "AUX2", 0, 1.0f, 0.0f, 2.0f);
    // Ten updates of 0.1 s cover half of the 2 s fade: 0.5 x 16384 = 8192.
    for (int i = 0; i < 10; ++i)
        m_driver.Update(0.1f);
    EXPECT_EQ(bus->GetDryGain(), 8192);
    Route(m_driver, "AUX2", 0, 0.0f, 0.0f, 1.0f);
    m_driver.Update(0.5f);
    EXPECT_NEAR(bus->GetDryGain(), 4096, 1) << "halfway from 0.5 down to 0";
    // These updates add 2 s to a fade with 0.5 s left; the gain must stop at 0 and not run below
    // it.
    for (int i = 0; i < 4; ++i)
        m_driver.Update(0.5f);
    EXPECT_EQ(bus->GetDryGain(), 0);
}

TEST_F(MiniBusFixture, PluginAttachmentRules)
{
    tymp::MiniBusManager* manager = tymp::MiniBusManager::GetInstance();
    tymp::MiniAuxBus* aux1 = manager->GetAuxBus(1);
    NegatingDSP a;
    NegatingDSP b;
    ASSERT_TRUE(manager->SetBusDSP("AUX1", &a));
    EXPECT_FALSE(manager->SetBusDSP("AUX2", &a)) << "already on the other bus";
    EXPECT_FALSE(manager->SetBusDSP("master", &b));
    b.refuse = true;
    // The call reports success although Configure refused, so the return value alone does not show
    // which plug-in is attached; GetDSP does.
    EXPECT_TRUE(manager->SetBusDSP("AUX1", &b));
    EXPECT_EQ(aux1->GetDSP(), &a) << "a refused Configure keeps the old plug-in";
    EXPECT_EQ(a.detached, 0);
    b.refuse = false;
    ASSERT_TRUE(manager->SetBusDSP("AUX1", &b));
    EXPECT_EQ(a.detached, 1);
    EXPECT_TRUE(aux1->IsDSPActive());

    // A requested detach happens after the plug-in's next pass.
    ConstantGenerator input(5);
    manager->AttachDataGenerator(1, &input);
    // DetachDSP only files a request, whereas SetBusDSP with a new plug-in or nullptr calls
    // OnDetach before it returns.
    aux1->DetachDSP();
    EXPECT_EQ(aux1->GetDSP(), &b);
    m_driver.Render(8);
    EXPECT_EQ(b.processed, 1);
    EXPECT_EQ(b.detached, 1);
    EXPECT_EQ(aux1->GetDSP(), nullptr);
    EXPECT_FALSE(aux1->IsDSPActive());

    ASSERT_TRUE(manager->SetBusDSP("aux1", &a));
    ASSERT_TRUE(manager->SetBusDSP("AUX1", nullptr));
    // One detach came from being replaced by b, the second from the nullptr just passed.
    EXPECT_EQ(a.detached, 2);
    manager->DetachDataGenerator(&input);
}

TEST_F(MiniBusFixture, GeneratorsMoveBetweenBuses)
{
    tymp::MiniBusManager* manager = tymp::MiniBusManager::GetInstance();
    Route(m_driver, "AUX1", 0, 0.0f, 0.0f, 0.0f);
    m_driver.Update(0.0f);
    ConstantGenerator g(7);
    manager->AttachDataGenerator(1, &g);
    m_driver.Render(4);
    EXPECT_EQ(m_driver.Capture()[0], 0) << "AUX1 is muted";
    manager->AttachDataGenerator(5, &g);
    m_driver.ClearCapture();
    m_driver.Render(4);
    EXPECT_EQ(m_driver.Capture()[0], 7) << "index 5 means the master, once";
    // One call per pass: had the generator stayed on AUX1 as well, the second pass would have made
    // it three.
    EXPECT_EQ(g.calls, 2);
    manager->DetachDataGenerator(&g);
    m_driver.Render(4);
    EXPECT_EQ(g.calls, 2);
}

TEST_F(MiniBusFixture, BusSumsSaturateInsteadOfOverflowing)
{
    tymp::MiniBusManager* manager = tymp::MiniBusManager::GetInstance();
    tymp::MiniMasterBus* master = manager->GetMasterBus();
    // A bus sum beyond 131071 times a gain below 1.0 left 32 bits before the shift.
    Route(m_driver, "AUX1", 0, 0.5f, 0.0f, 0.0f);
    m_driver.Update(0.0f);
    ConstantGenerator big(1 << 30);
    manager->AttachDataGenerator(1, &big);
    int out[4] = {};
    // FillBuffer is called directly to see the 32-bit sums before they are cut to 16 bits. 2^30
    // times the Q14 gain 8192 is 2^43, which needs a 64-bit product; shifted right by 14 it gives
    // 2^29.
    master->FillBuffer(out, 2);
    EXPECT_EQ(out[0], 1 << 29);
    EXPECT_EQ(out[3], 1 << 29);

    ConstantGenerator near(std::numeric_limits<int>::max() - 10);
    // Index 0 is the master too. Its own input of nearly the int maximum plus 2^29 from AUX1
    // passes the limit, so the sum must stick there instead of wrapping negative.
    manager->AttachDataGenerator(0, &near);
    master->FillBuffer(out, 2);
    EXPECT_EQ(out[0], std::numeric_limits<int>::max());
    manager->DetachDataGenerator(&big);
    manager->DetachDataGenerator(&near);
}
