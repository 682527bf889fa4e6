/*
 * Checks how long managed cores live and how the real managers start up. A manager owns its cores
 * and handles count references to them; UpdateAll deletes a core without references and updates
 * the others, while Clear terminates them all and keeps the referenced ones until the manager is
 * destroyed. The tests watch this through a CoreLog per core, which stays readable after the core
 * is gone, and through the process-wide count of live cores. The last test runs the user, room,
 * lobby and controller managers through one shared table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "kolvane/ControllerManager.h"
#include "kolvane/LobbyManager.h"
#include "kolvane/ManagedFixtures.h"
#include "kolvane/RoomManager.h"
#include "kolvane/UserManager.h"
#include "webmoor/Webmoor.h"

using namespace kolvane;
using namespace kolvanetest;

namespace {

// Gives each test an initialised manager and fails it if a core is still alive once that manager
// is gone.
class ManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The live count is shared by the whole process, so it is compared with its value at the
        // start and not with zero.
        m_liveBefore = TestManagedCore::s_live;
        ASSERT_EQ(kSuccess, m_manager->Initialize());
    }
    void TearDown() override
    {
        // The manager must go before the count is compared, because a core that was still
        // referenced at Clear is freed only by the manager's destruction.
        m_manager.reset();
        EXPECT_EQ(m_liveBefore, TestManagedCore::s_live) << "cores left alive";
    }

    // A log that outlives the manager, which may free a core only when it goes.
    CoreLog& NewLog() { return m_logs.emplace_back(); }

    // Cores hold a reference to their log, and a deque leaves existing elements in place when one
    // is added at the end, which a vector does not promise. Being declared before the manager, the
    // logs are also destroyed after it.
    std::deque<CoreLog> m_logs;
    std::unique_ptr<TestManager> m_manager = std::make_unique<TestManager>();
    int m_liveBefore = 0;
};

} // namespace

TEST_F(ManagerFixture, AddRefusals)
{
    CoreLog& log = NewLog();
    // This core is on the stack, so the manager must not keep it: an update would try to delete it
    // as unreferenced.
    TestManagedCore core(log);

    m_manager->useTable = true; // and no table
    EXPECT_EQ(kErrorNotAvailable, m_manager->AddUnderLock(&core, TestManager::s_typeId));
    // The null core and type id 0 are both invalid as well, yet the answer is still
    // kErrorNotAvailable, so the missing table is checked before the arguments.
    EXPECT_EQ(kErrorNotAvailable, m_manager->AddUnderLock(nullptr, 0));
    m_manager->useTable = false;
    EXPECT_EQ(kErrorInvalidArgument, m_manager->AddUnderLock(nullptr, TestManager::s_typeId));
    EXPECT_EQ(kErrorInvalidArgument, m_manager->AddUnderLock(&core, 0));

    // A table with every slot in use refuses the registration.
    HandleManager full;
    std::uint32_t id = 0;
    int filler = 0;
    // The slots can all hold the same pointer and type; the loop only has to use them up, and the
    // ids are not needed.
    for (std::uint32_t slot = 0; slot < HandleManager::kMaxSlots; ++slot)
        ASSERT_TRUE(full.Register(1, 1, &filler, id));
    m_manager->useTable = true;
    m_manager->table = &full;
    EXPECT_EQ(kErrorInvalidArgument, m_manager->AddUnderLock(&core, TestManager::s_typeId));
    // A refused registration leaves the handle id at 0, so the core does not look registered.
    EXPECT_EQ(0u, core.GetHandleId());

    // Nothing refused was kept: an update touches no core.
    m_manager->useTable = false;
    EXPECT_EQ(kSuccess, m_manager->UpdateAll());
    EXPECT_EQ(0, log.updates);
    EXPECT_EQ(0, log.terminates);
}

TEST_F(ManagerFixture, UpdateAllDeletesUnreferencedCoresAndUpdatesReferencedOnes)
{
    CoreLog& unheldLog = NewLog();
    CoreLog& heldLog = NewLog();
    TestManagedCore* unheld = m_manager->Create(unheldLog);
    ASSERT_NE(nullptr, unheld);
    // The id is copied now because the core is freed by the first update, and it is needed
    // afterwards to show that it no longer resolves.
    const std::uint32_t unheldId = unheld->GetHandleId();
    // The low seven bits of a handle id hold the type id: an id of 387 belongs to type 3, as 387 &
    // 127 is 3.
    EXPECT_EQ(TestManager::s_typeId, unheldId & 127);
    TestManagedCore* held = m_manager->Create(heldLog);
    ASSERT_NE(nullptr, held);
    TestHandle handle(held->GetHandleId());

    EXPECT_EQ(kSuccess, m_manager->UpdateAll());
    EXPECT_TRUE(unheldLog.destroyed);
    // An unreferenced core is terminated and deleted in place of its update, so a core that nobody
    // holds by the first UpdateAll never runs.
    EXPECT_EQ(0, unheldLog.updates);
    EXPECT_EQ(1, unheldLog.terminates);
    EXPECT_FALSE(TestHandle(unheldId).IsValid());

    m_manager->UpdateAll();
    // One update came from the first UpdateAll and one from the second. After the release the
    // third call deletes the core, so the number stays at 2.
    EXPECT_EQ(2, heldLog.updates);
    EXPECT_EQ(kSuccess, handle.Release());
    m_manager->UpdateAll();
    EXPECT_TRUE(heldLog.destroyed);
    EXPECT_EQ(2, heldLog.updates);
    EXPECT_EQ(1, heldLog.terminates);
}

// A core still referenced when its manager is cleared can no longer be reached
// by its handle, so the manager keeps it and frees it when it is destroyed.
TEST_F(ManagerFixture, ClearTerminatesEveryCoreAndKeepsReferencedOnesUntilDestruction)
{
    CoreLog& unheldLog = NewLog();
    CoreLog& heldLog = NewLog();
    ASSERT_NE(nullptr, m_manager->Create(unheldLog));
    TestManagedCore* held = m_manager->Create(heldLog);
    ASSERT_NE(nullptr, held);
    TestHandle handle(held->GetHandleId());
    held->SetLastError(kErrorOperationFailed);

    EXPECT_EQ(kSuccess, m_manager->Clear());
    EXPECT_FALSE(m_manager->IsInitialized());
    EXPECT_TRUE(unheldLog.destroyed);
    EXPECT_EQ(1, unheldLog.terminates);
    EXPECT_FALSE(heldLog.destroyed);
    EXPECT_EQ(1, heldLog.terminates);
    // Of the two cores only the held one is still alive, already terminated and out of reach of
    // its handle.
    EXPECT_EQ(m_liveBefore + 1, TestManagedCore::s_live);

    // A cleared manager does nothing in its update.
    EXPECT_EQ(kSuccess, m_manager->UpdateAll());
    EXPECT_EQ(0, heldLog.updates);

    // The stale handle answers like an empty one and writes nothing.
    TestHandle empty;
    for (const TestHandle* h : {&handle, &empty}) {
        SCOPED_TRACE(h == &empty ? "empty" : "stale");
        // An unlikely starting value, so that any write by a refused call shows up.
        std::int32_t count = -7;
        EXPECT_EQ(kErrorInvalidHandle, h->GetLastError());
        EXPECT_EQ(kErrorInvalidHandle, h->GetCount(count));
        EXPECT_EQ(-7, count);
        EXPECT_FALSE(h->HasError());
        EXPECT_FALSE(h->IsValid());
        EXPECT_EQ(0u, h->Copy().GetId());
    }
    // Release reports the stale id as invalid but still sets the handle back to 0, so the handle
    // ends up truly empty.
    EXPECT_EQ(kErrorInvalidHandle, handle.Release());
    EXPECT_EQ(0u, handle.GetId());

    // Initialised again, the manager takes and updates new cores.
    ASSERT_EQ(kSuccess, m_manager->Initialize());
    CoreLog& laterLog = NewLog();
    ASSERT_NE(nullptr, m_manager->Create(laterLog));
    EXPECT_EQ(kSuccess, m_manager->UpdateAll());
    EXPECT_TRUE(laterLog.destroyed);
    // The core kept from before Clear is still the one extra; initialising again and updating
    // neither frees nor revives it. TearDown destroys the manager and with it this core.
    EXPECT_EQ(m_liveBefore + 1, TestManagedCore::s_live);
}

TEST_F(ManagerFixture, HandlesCountReferences)
{
    CoreLog& log = NewLog();
    TestManagedCore* core = m_manager->Create(log);
    ASSERT_NE(nullptr, core);
    {
        TestHandle handle(core->GetHandleId());
        TestHandle copy(handle);
        EXPECT_EQ(2, core->Count());
        TestHandle& self = copy;
        // Assigning a handle to itself must leave the count at 2; a lost or added reference would
        // free the core too early or keep it for good.
        copy = self;
        EXPECT_EQ(2, core->Count());
        TestHandle other;
        other = handle;
        EXPECT_EQ(3, core->Count());
        std::int32_t count = 0;
        EXPECT_EQ(kSuccess, other.GetCount(count));
        EXPECT_EQ(3, count);

        // The error belongs to the core, so it is visible through whichever handle refers to it.
        core->SetLastError(kErrorInvalidState);
        EXPECT_EQ(kErrorInvalidState, other.GetLastError());
        EXPECT_TRUE(other.HasError());

        EXPECT_EQ(kSuccess, other.Release());
        EXPECT_EQ(0u, other.GetId());
        EXPECT_EQ(2, core->Count());
        // The first release took the count from 3 to 2 and emptied the handle, so a second one
        // fails and cannot take away a reference held by another handle.
        EXPECT_EQ(kErrorInvalidHandle, other.Release());
    }
    EXPECT_EQ(0, core->Count());
    m_manager->UpdateAll();
    EXPECT_TRUE(log.destroyed);
}

// The manager's mutex is held across the updates: a core that calls back into
// its own manager would deadlock. Debug builds refuse the call instead.
TEST_F(ManagerFixture, CoreCallingBackIntoItsManagerIsRefused)
{
#ifdef NDEBUG
    // Skipping leaves the test here. Without the debug check the nested calls below would block
    // for ever.
    GTEST_SKIP() << "the check is made in debug builds";
#endif
    CoreLog& log = NewLog();
    CoreLog& innerLog = NewLog();
    TestManagedCore* core = m_manager->Create(log);
    ASSERT_NE(nullptr, core);
    TestHandle handle(core->GetHandleId());
    // The results start as success, so the checks also fail if the callback never runs.
    Result update = kSuccess, clear = kSuccess, create = kSuccess;
    bool initialized = false;
    core->onUpdate = [&] {
        update = m_manager->UpdateAll();
        clear = m_manager->Clear();
        // Create is refused at the lock, before a core is made, so it returns null and reports the
        // reason through its second argument.
        EXPECT_EQ(nullptr, m_manager->Create(innerLog, &create));
        initialized = m_manager->IsInitialized();
    };
    EXPECT_EQ(kSuccess, m_manager->UpdateAll());
    EXPECT_EQ(1, log.updates);
    EXPECT_EQ(kErrorInvalidState, update);
    EXPECT_EQ(kErrorInvalidState, clear);
    EXPECT_EQ(kErrorInvalidState, create);
    EXPECT_TRUE(initialized);
    // Without this the next update would run the nested calls again.
    core->onUpdate = nullptr;
    // The lock was given back: the manager still works.
    EXPECT_EQ(kSuccess, m_manager->UpdateAll());
    EXPECT_EQ(2, log.updates);
}

namespace {

// One manager kind as the shared test sees it. The type id is held by pointer because its value is
// read only after Initialize, and secondInitialize is there because the controller manager refuses
// with a different error from the rest.
struct KindCase
{
    const char* name;
    std::function<std::unique_ptr<ManagerBase>()> make;
    std::function<Result(ManagerBase&, webmoor::Webmoor*)> initialize;
    bool keepsLibrary;
    std::uint32_t* typeId;
    Result secondInitialize;
};

// Both lambdas are made for the same M, and the downcast relies on that: initialize may only be
// given a manager that came from the same row's make.
template <typename M>
KindCase Kind(const char* name, bool keepsLibrary, std::uint32_t* typeId, Result second)
{
    return KindCase{name,
                    [] { return std::make_unique<M>(); },
                    [](ManagerBase& m, webmoor::Webmoor* library) { return static_cast<M&>(m).Initialize(library); },
                    keepsLibrary,
                    typeId,
                    second};
}

} // namespace

TEST(ClientManagers, InitializeOnceTakeTheirTypeIdOnceAndRefuseCredentials)
{
    const KindCase kinds[] = {
        Kind<UserManager>("user", false, &UserManager::s_userManagedTokenId, kErrorAlreadyExists),
        Kind<RoomManager>("room", false, &RoomManager::s_roomManagedTokenId, kErrorAlreadyExists),
        Kind<LobbyManager>("lobby", true, &LobbyManager::s_lobbyManagedTokenId, kErrorAlreadyExists),
        Kind<ControllerManager>("controller", true, &ControllerManager::s_controllerManagedTokenId,
                                kErrorInvalidState),
    };
    // The managers only keep the library's address.
    webmoor::Webmoor firstLibrary, secondLibrary;

    std::vector<std::uint32_t> typeIds;
    for (const KindCase& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto manager = kind.make();
        EXPECT_FALSE(manager->IsInitialized());
        EXPECT_FALSE(manager->UsesCredential());
        EXPECT_EQ(kErrorInvalidState, manager->SetCredential("Guest:someone"));

        ASSERT_EQ(kSuccess, kind.initialize(*manager, &firstLibrary));
        const std::uint32_t typeId = *kind.typeId;
        EXPECT_NE(0u, typeId);
        typeIds.push_back(typeId);
        // The second attempt passes another library on purpose. It must fail and leave the first
        // one in place, which the GetLibrary check below confirms for the kinds that keep one.
        EXPECT_EQ(kind.secondInitialize, kind.initialize(*manager, &secondLibrary));
        EXPECT_TRUE(manager->IsInitialized());
        EXPECT_EQ(kErrorInvalidState, manager->SetCredential("Guest:someone"));
        EXPECT_TRUE(manager->IsInitialized());
        EXPECT_EQ(kind.keepsLibrary ? &firstLibrary : nullptr, manager->GetLibrary());

        EXPECT_EQ(kSuccess, manager->Clear());
        EXPECT_FALSE(manager->IsInitialized());
        EXPECT_EQ(nullptr, manager->GetLibrary());

        // Another manager of the kind, or the same one again, keeps the type id.
        auto another = kind.make();
        EXPECT_EQ(kSuccess, kind.initialize(*another, &secondLibrary));
        EXPECT_EQ(kSuccess, kind.initialize(*manager, &firstLibrary));
        EXPECT_EQ(typeId, *kind.typeId);
    }
    // Sorting puts equal ids side by side, where adjacent_find would stop at them: 3, 5, 5, 7
    // stops at the first 5. Reaching the end means that no two kinds share a type id.
    std::sort(typeIds.begin(), typeIds.end());
    EXPECT_EQ(typeIds.end(), std::adjacent_find(typeIds.begin(), typeIds.end()));
}
