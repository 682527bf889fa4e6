// What the shell takes from the backend and the network: the asset bytes a
// fetcher keeps (handed back unchanged, or nothing), an alert text (no bar
// left, cut to its limit), the lottery's seconds left with frame times (the
// countdown never overflows and its pushes stay in step) and a screen size
// (no division by zero). The first byte chooses the reader (0 to 3 the
// asset, the alert, the lottery and the screen size).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brum/Thread.h"
#include "shell/AssetFetcher.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "support/CallLog.h"
#include "orrel/Orrel.h"
#include "orrel/Vardis.h"
#include "support/FakeOrrelBackend.h"
#include "support/ProgramBackend.h"
#include "support/CurrentOnlineProfile.h"
#include "profile/PlayerProfileOnline.h"

namespace {

std::int32_t Word(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4 && at + i < size; ++i)
        word |= std::uint32_t(data[at + i]) << (8 * i);
    return static_cast<std::int32_t>(word);
}

void FetchAsset(const std::uint8_t* data, std::size_t size)
{
    // The layer is started once, over a loopback locator, and stays up until
    // the program ends, when it and the backend are stopped.
    static orreltest::FakeOrrelBackend* backend = nullptr;
    static const bool started = [] {
        backend = orreltest::StartProgramBackend();
        orreltest::FakeOrrelAnswer config;
        config.body = "{\"vardis\":\"" + backend->Url("") + "\"}";
        backend->Script("/config/fuzz", config);
        backend->Script("/locate", 200, backend->Address());
        orrel::Vardis::SetLocatorEndpoint(backend->Url(""));
        return orrel::Orrel::GetInstance()->Init("fuzz", false, nullptr, nullptr) == 0;
    }();
    if (!started)
        std::abort();
    // The asset service answers the bytes (an error status when they start
    // with 0xEE).
    orreltest::FakeOrrelAnswer asset;
    asset.status = size > 0 && data[0] == 0xEE ? 500 : 200;
    asset.body.assign(reinterpret_cast<const char*>(data), size);
    backend->Script("/assets/fuzz/links_AKW", asset);
    AssetFetcher fetcher("links_AKW");
    while (!fetcher.IsFinished())
        brum::Thread::Sleep(1);
    if (fetcher.IsSucceeded()) {
        if (fetcher.GetSize() != static_cast<std::int32_t>(size) ||
            (size > 0 && std::memcmp(fetcher.GetData(), data, size) != 0))
            std::abort();
    } else if (fetcher.GetData() != nullptr || fetcher.GetSize() != -1) {
        std::abort();
    }
}

void StripAlert(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string stripped = Application::StripAlertText(text.c_str());
    if (stripped.size() > Application::kAlertTextLimit || stripped.find('|') != std::string::npos)
        std::abort();
}

void CountLottery(const std::uint8_t* data, std::size_t size)
{
    gametest::CurrentOnlineProfile online;
    PlayerProfileOnline& profile = online.profile;
    profile.lotteryRunning = true;
    profile.lotterySecondsLeft = Word(data, size, 0);
    FlashMenu menu(nullptr, nullptr);
    menu.m_lotteryTimerOn = true;
    // Frame times as the application clamps them: 1 to 100 ms.
    for (std::size_t i = 4; i < size && menu.m_lotteryTimerOn; ++i) {
        menu.Update(1 + data[i] % 100);
        if (menu.m_lotteryTimeLeft < -1)
            std::abort();
    }
    char text[32];
    FlashMenu::FormatLotteryTime(Word(data, size, 0), text, sizeof text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    CallLog::SetRecording(false);
    const std::uint8_t* rest = data + 1;
    const std::size_t left = size - 1;
    // A fetch goes through the online layer to the loopback backend and waits
    // for its ticks: it takes one first byte in sixteen, so that the other
    // readers still run often in a short session.
    const int reader = data[0] % 16;
    switch (reader < 4 ? reader : 1 + reader % 3) {
    case 0: FetchAsset(rest, left); break;
    case 1: StripAlert(rest, left); break;
    case 2: CountLottery(rest, left); break;
    default: FlashMenu::IsStandardRatio(Word(rest, left, 0), Word(rest, left, 4)); break;
    }
    return 0;
}
