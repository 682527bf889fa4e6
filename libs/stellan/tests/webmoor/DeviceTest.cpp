#include <gtest/gtest.h>

#include <cstring>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <vector>

#include "webmoor/Device.h"
#include "webmoor/Webmoor.h"
#include "webmoor/internal/webmoor_ifaddrs.h"

using namespace webmoor;

TEST(UserAgent, ComposedFromTheDeviceFields)
{
    const Webmoor::CreationSettings defaults;
    EXPECT_EQ("AndroidApp/0.0 Webmoor/2.0 linux/0.0 (linux)",
              BuildUserAgent(defaults.appName, defaults.appVersion, defaults.osName, defaults.osVersion,
                             defaults.deviceName));
    EXPECT_EQ(" Webmoor/2.0 linux/0.0 (linux)", BuildUserAgent("", "9.9", "linux", "0.0", "linux"));
    EXPECT_EQ("Game/1.2 Webmoor/2.0 /0.0 ()", BuildUserAgent("Game", "1.2", "", "0.0", ""));
}

namespace {

// A synthetic interface list: each entry owns its address storage.
struct FakeInterface
{
    ifaddrs entry{};
    sockaddr_storage address{};
    std::string name;
};

std::vector<FakeInterface>* g_fakes = nullptr;
bool g_fail = false;

int FakeGet(ifaddrs** list)
{
    if (g_fail)
        return -1;
    *list = nullptr;
    for (auto it = g_fakes->rbegin(); it != g_fakes->rend(); ++it) {
        it->entry.ifa_next = *list;
        *list = &it->entry;
    }
    return 0;
}

void FakeFree(ifaddrs*) {}

void AddPacket(std::vector<FakeInterface>& fakes, const char* name, unsigned short type,
               std::vector<unsigned char> bytes)
{
    fakes.emplace_back();
    FakeInterface& fake = fakes.back();
    fake.name = name ? name : "";
    auto* link = reinterpret_cast<sockaddr_ll*>(&fake.address);
    link->sll_family = AF_PACKET;
    link->sll_hatype = type;
    link->sll_halen = static_cast<unsigned char>(bytes.size());
    if (!bytes.empty())
        std::memcpy(link->sll_addr, bytes.data(), bytes.size() < 8 ? bytes.size() : 8);
}

void AddOther(std::vector<FakeInterface>& fakes, const char* name, int family)
{
    fakes.emplace_back();
    fakes.back().name = name;
    fakes.back().address.ss_family = static_cast<sa_family_t>(family);
}

class Adapters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_fakes.reserve(16); // the entries point into each other
        AddOther(m_fakes, "lo", AF_INET);
        AddPacket(m_fakes, "lo", ARPHRD_LOOPBACK, {0, 0, 0, 0, 0, 0});
        AddOther(m_fakes, "eth0", AF_INET);
        AddOther(m_fakes, "eth0", AF_INET6);
        AddPacket(m_fakes, "eth0", ARPHRD_ETHER, {0x00, 0x1a, 0x2B, 0x3c, 0x4D, 0xff});
        AddPacket(m_fakes, "tun0", ARPHRD_NONE, {});
        AddPacket(m_fakes, "short0", ARPHRD_ETHER, {1, 2, 3, 4});
        AddPacket(m_fakes, nullptr, ARPHRD_ETHER, {1, 2, 3, 4, 5, 6});
        for (FakeInterface& fake : m_fakes) {
            fake.entry.ifa_name = fake.name.empty() ? nullptr : &fake.name[0];
            fake.entry.ifa_addr = reinterpret_cast<sockaddr*>(&fake.address);
        }
        m_fakes.emplace_back(); // an entry without an address
        g_fakes = &m_fakes;
        g_fail = false;
        SetInterfaceListForTesting(&FakeGet, &FakeFree);
    }
    void TearDown() override { SetInterfaceListForTesting(nullptr, nullptr); }

    std::vector<FakeInterface> m_fakes;
};

} // namespace

TEST_F(Adapters, OnlyEthernetHardwareAddressesAreListed)
{
    std::vector<AdapterEntry> adapters;
    ASSERT_TRUE(EnumerateAdapters(adapters));
    ASSERT_EQ(2u, adapters.size());
    EXPECT_EQ("eth0", adapters[0].name);
    EXPECT_EQ("00:1A:2B:3C:4D:FF", adapters[0].address);
    EXPECT_EQ("Adapter 1", adapters[1].name); // the count collected so far
    EXPECT_EQ("01:02:03:04:05:06", adapters[1].address);

    std::string address = "untouched";
    EXPECT_TRUE(GetMacAddress("ETH0", address));
    EXPECT_EQ("00:1A:2B:3C:4D:FF", address);
    EXPECT_TRUE(GetMacAddress(std::size_t(1), address));
    EXPECT_EQ("01:02:03:04:05:06", address);
    address = "untouched";
    EXPECT_FALSE(GetMacAddress(std::size_t(2), address));
    EXPECT_FALSE(GetMacAddress("lo", address));
    EXPECT_EQ("untouched", address);

    g_fail = true;
    adapters.clear();
    EXPECT_FALSE(EnumerateAdapters(adapters));
    EXPECT_FALSE(GetMacAddress("eth0", address));
    EXPECT_EQ("untouched", address);
}

TEST(AdaptersOnThisMachine, EnumerationSucceeds)
{
    std::vector<AdapterEntry> adapters;
    EXPECT_TRUE(EnumerateAdapters(adapters));
    for (const AdapterEntry& adapter : adapters)
        EXPECT_EQ(17u, adapter.address.size());
}
