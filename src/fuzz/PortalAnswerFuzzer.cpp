// The game portal's answer to one request of each type: the first byte
// chooses the type, the second how the transfer went (bit 0 a whole
// transfer, bit 1 status 200 rather than 500), the rest is the answer text.
// The answer is judged and the type's success or failure step applied to an
// online profile, a reload finishing at once. Gift messages come only from
// '|' fields of an accepted answer, and the server clock is valid only from
// a number the answer holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/ProfileOperations.h"
#include "profile/PlayerProfileOnline.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "support/LogFilterScope.h"
#include "support/PortalOperationsFixtures.h"
#include "support/ScriptedProfileStorage.h"
#include "webmoor/Webmoor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 1 << 12)
        return 0;
    // Nothing logged: the readers log every refusal.
    static const gametest::LogFilterScope quiet(false);
    const std::int32_t type = data[0] % 11;
    const bool transferred = (data[1] & 1) != 0;
    const std::int32_t status = (data[1] & 2) != 0 ? 200 : 500;
    const std::string answer(reinterpret_cast<const char*>(data) + 2, size - 2);

    gametest::TestPortalOwner owner;
    owner.m_gamePortalUrl = "127.0.0.1:9/linux/7/public/scripts";
    gametest::FakeOnlineProfile online;
    PlayerProfileOnline& profile = online.profile;
    gametest::OpenProfileOperations operations(webmoor::Webmoor(), &owner);
    operations.SetState(ProfileOperations::kReady);
    if (!operations.Queue(&profile, type, 3, false))
        std::abort();
    operations.SetState(ProfileOperations::kInFlight);
    operations.HandleAnswer(transferred, status, answer);
    if (operations.GetState() == ProfileOperations::kWaitingForProfile) {
        profile.SetState(PlayerProfileOnline::PS_LOADED);
        operations.Update();
        if (operations.GetState() != ProfileOperations::kReady)
            std::abort();
    }

    const ProfileOperations::AnswerCode code = ProfileOperations::ReadAnswerCode(answer);
    const bool accepted = transferred && status == 200 && code.numeric && (code.code == 0 || code.code == 21);
    std::size_t bars = 0;
    for (const char c : answer)
        bars += c == '|';
    std::size_t messages = 0;
    for (; profile.HasMessages(); ++messages)
        profile.PopMessage();
    if (messages != 0 && !(type == ProfileOperations::kGiveAllCCGift && accepted))
        std::abort();
    if (type == ProfileOperations::kGiveAllCCGift && accepted && messages != bars)
        std::abort();
    if (profile.IsServerTimeValid()) {
        double seconds = -1.0;
        if (type != ProfileOperations::kGetServerTime || !accepted ||
            !ProfileOperations::ReadServerTime(answer, seconds) || seconds != profile.GetServerTime())
            std::abort();
    }
    // A refusal without a token to renew ends in the error state; anything
    // else leaves the operations ready.
    if (operations.GetState() != ProfileOperations::kReady && operations.GetState() != ProfileOperations::kError)
        std::abort();
    CallLog::Clear();
    return 0;
}
