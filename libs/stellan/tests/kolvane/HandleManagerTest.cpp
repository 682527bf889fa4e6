#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kolvane/HandleManager.h"
#include "kolvane/ManagedFixtures.h"
#include "webmoor/HandleManager.h"

using kolvane::HandleManager;
using namespace kolvanetest;

namespace {

// A web-library core for the same id.
class WebCore : public webmoor::Managed
{
public:
    bool IsDeletable() override { return m_referenceCount == 0; }
    std::int32_t Count() const { return m_referenceCount; }
};

class WebHandle : public webmoor::HandleBase<WebCore>
{
public:
    using HandleBase::HandleBase;
};

template <typename Table>
std::uint32_t RegisterIn(webmoor::Managed* object)
{
    std::uint32_t id = 0;
    EXPECT_TRUE(Table::GetInstance()->Register(9, 77, object, id));
    return id;
}

} // namespace

TEST(ClientHandleTable, EqualIdsResolveOnlyInTheirOwnTable)
{
    CoreLog log;
    TestManagedCore clientCore(log);
    WebCore webCore;
    webmoor::Managed* clientObject = &clientCore;

    // Same type and counter in both tables; fillers bring the two to one slot.
    std::vector<std::uint32_t> clientFillers, webFillers;
    std::uint32_t clientId = RegisterIn<HandleManager>(clientObject);
    std::uint32_t webId = RegisterIn<webmoor::HandleManager>(&webCore);
    while (HandleManager::SlotOf(clientId) != HandleManager::SlotOf(webId)) {
        if (HandleManager::SlotOf(clientId) < HandleManager::SlotOf(webId)) {
            clientFillers.push_back(clientId);
            clientId = RegisterIn<HandleManager>(clientObject);
        } else {
            webFillers.push_back(webId);
            webId = RegisterIn<webmoor::HandleManager>(&webCore);
        }
    }
    ASSERT_EQ(clientId, webId);
    for (std::uint32_t id : clientFillers)
        HandleManager::GetInstance()->Unregister(id);
    for (std::uint32_t id : webFillers)
        webmoor::HandleManager::GetInstance()->Unregister(id);

    {
        TestHandle clientHandle(clientId);
        WebHandle webHandle(webId);
        EXPECT_EQ(1, clientCore.Count());
        EXPECT_EQ(1, webCore.Count());
        EXPECT_EQ(kolvane::kSuccess, clientHandle.GetLastError());
    }
    EXPECT_EQ(0, clientCore.Count());
    EXPECT_EQ(0, webCore.Count());

    // Dropped from the client table, the id still names the web core there.
    ASSERT_TRUE(HandleManager::GetInstance()->Unregister(clientId));
    EXPECT_FALSE(TestHandle(clientId).IsValid());
    WebHandle webHandle(webId);
    EXPECT_TRUE(webHandle.IsValid());
    EXPECT_EQ(1, webCore.Count());
    webHandle.Release();
    ASSERT_TRUE(webmoor::HandleManager::GetInstance()->Unregister(webId));
}

// Run in a child process: the type ids it uses up are process-wide.
TEST(ClientHandleTable, TypeIdsRunOutAfter128)
{
    EXPECT_EXIT(
        {
            std::uint32_t typeId = 0;
            std::uint32_t last = 0;
            kolvane::Result result = kolvane::kSuccess;
            while ((result = HandleManager::RegisterTypeId(typeId)) == kolvane::kSuccess)
                last = typeId;
            const bool refused = result == 0x80000010u && last == 128 && typeId == 128;
            // The web library's type ids are counted apart.
            std::uint32_t webTypeId = 0;
            const bool webLeft = webmoor::HandleManager::NewTypeId(webTypeId);
            // A manager whose kind has no type id yet stays uninitialised.
            TestManager::s_typeId = 0;
            TestManager manager;
            const bool managerRefused = manager.Initialize() == 0x80000010u && !manager.IsInitialized();
            std::exit(refused && webLeft && managerRefused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
