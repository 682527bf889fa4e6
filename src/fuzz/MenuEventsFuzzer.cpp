// Arbitrary requests raised on the stage of a component movie whose script
// class has started, so that every handler of the event table listens: a
// sequence of events, each named from the table (or "PlaySound", or any
// bytes), with a "data" value built from the input (nothing, a boolean, a
// number among them NaN and huge ones, a text, an object whose members have
// any kind and name, an array), over the game settings that the options
// change. No crash, no undefined behaviour, and the work per input is
// bounded.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "online/UrlOpener.h"
#include "profile/SaveGameManager.h"
#include "settings/GameSettings.h"
#include "shell/ShellServices.h"
#include "support/ComponentTestMovie.h"
#include "support/FuzzInput.h"
#include "support/MenuTestMovie.h"
#include "support/ProgramFolder.h"
#include "vantle/script/ASArray.h"

namespace {

constexpr std::int32_t kMovie = 3;
constexpr int kMaxEvents = 64;
constexpr int kMaxMembers = 8;

using gametest::FuzzInput;

double Number(FuzzInput& in)
{
    static const double kNumbers[] = {0.0, -1.0, 1.0, 1e300, -1e300, 1e30, -1e30, 2147483648.0, -0.5};
    const std::uint8_t pick = in.Byte();
    if (pick < sizeof(kNumbers) / sizeof(kNumbers[0]))
        return kNumbers[pick];
    if (pick == 0xFF)
        return std::nan("");
    double number = 0.0;
    const std::string bytes = in.Bytes(sizeof(number));
    std::memcpy(&number, bytes.data(), bytes.size());
    return number;
}

std::string Name(FuzzInput& in)
{
    // Seeds name fields by their position here: add new names at the end.
    static const char* const kNames[] = {"eventName", "id",      "index",    "data",       "name",    "value",
                                         "optionID",  "doNotSave", "modeID", "mapId",      "options", "avatar",
                                         "sound",     "mapID",   "pass",     "rememberMe", "mediaID", "response",
                                         "isOnline",  "ID",      "gameModeID", "infos",    "supports", "loadoutID"};
    const std::uint8_t pick = in.Byte();
    if (pick < 128)
        return kNames[pick % (sizeof(kNames) / sizeof(kNames[0]))];
    return in.Bytes(in.Byte() % 24);
}

vantle::ASValue Value(FuzzInput& in, vantle::RenderFX& movie, int depth)
{
    vantle::ASValue value;
    switch (in.Byte() % 6) {
    case 0:
        break;
    case 1:
        value.setBool((in.Byte() & 1) != 0);
        break;
    case 2:
        value.setNumber(Number(in));
        break;
    case 3: {
        const std::uint8_t pick = in.Byte();
        // A table name now and then, so that registrations find entries.
        const std::string text = pick < 64 ? ASEvents::kTable[pick % ASEvents::kTableSize].name
                                           : in.Bytes(in.Byte() % 32);
        value.setString(vantle::String(text.c_str()));
        break;
    }
    case 4: {
        value = gametest::NewObject(movie, {});
        const int members = depth > 1 ? 0 : in.Byte() % (kMaxMembers + 1);
        for (int i = 0; i < members && value.toObject() != nullptr; ++i) {
            const std::string name = Name(in);
            value.toObject()->setMember(vantle::String(name.c_str()), Value(in, movie, depth + 1));
        }
        break;
    }
    default: {
        vantle::ASArray* array = vantle::ASArray::create(movie.getPlayer());
        value.setObject(array);
        const int items = depth > 1 ? 0 : in.Byte() % (kMaxMembers + 1);
        for (int i = 0; i < items; ++i)
            array->setAt(i, Value(in, movie, depth + 1));
        break;
    }
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static gametest::MenuTestFiles files{{{kMovie, gametest::BuildComponentMovie({{"menus", "Boot", {}, {}}})}}};
    static MenuManager menus{nullptr, true};
    // The settings the options change, saved into a folder of the run's own.
    static GameSettings* settings = [] {
        const std::string folder = gametest::MakeProgramFolder("arkwarden-fuzz-saves");
        if (folder.empty())
            std::abort();
        savemanager::SaveGameManager::s_saveFolder = folder;
        ShellServices::Install();
        return new GameSettings();
    }();
    (void)settings;
    // Pages the requests open reach no browser.
    static const bool noBrowser = [] {
        UrlOpener::SetLauncher([](const char*) { return true; });
        return true;
    }();
    (void)noBrowser;
    if (!files.Loaded())
        std::abort();
    // A fresh movie for each input: what one input's registrations did to
    // its stage does not reach the next.
    menus.UnloadMovie(kMovie);
    menus.LoadMovie(kMovie, false, true, true, true);
    MenuManager::Movie* entry = menus.GetMovie(kMovie);
    if (entry == nullptr || entry->Player() == nullptr || entry->Player()->getRoot() == nullptr)
        std::abort();
    vantle::RenderFX& movie = *entry->Player();
    if (movie.findClass("menus", "Boot").get() == nullptr)
        std::abort();

    FuzzInput in(data, size);
    for (int event = 0; event < kMaxEvents && !in.Empty(); ++event) {
        const std::uint8_t pick = in.Byte();
        std::string type;
        if (pick < 200)
            type = pick % (ASEvents::kTableSize + 1) == ASEvents::kTableSize
                       ? "PlaySound"
                       : ASEvents::kTable[pick % (ASEvents::kTableSize + 1)].name;
        else
            type = in.Bytes(in.Byte() % 40);
        gametest::Raise(movie, type.c_str(), Value(in, movie, 0));
    }
    return 0;
}
