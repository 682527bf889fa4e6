// Reads arbitrary bytes as the checkpoint file "CheckPoint.bin": first the
// record alone (a record read whole writes back as the bytes it came from),
// then through the World's header and full reads into a player whose
// inventory holds rifles, a launcher and a self-refilling weapon. No read may
// leave the input, and no record may give the player more slots than it has.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "support/LevelKitCheckPoint.h"
#include "records/CheckPointRecord.h"

namespace {

gametest::CheckPointLevel& Level()
{
    static gametest::CheckPointLevel level;
    static const bool armed = [] {
        // Nothing reads the stand-ins' call log or the log lines here.
        CallLog::SetRecording(false);
        AKLogger::s_akLogLevel = 4;
        level.AddRifles(3);
        gametest::WeaponFields launcher;
        launcher.weaponClass = 6;
        launcher.ammoType = 4;
        level.AddWeapon(launcher, 2);
        gametest::WeaponFields refilling;
        refilling.refillMode = 2;
        refilling.refillInterval = 900;
        level.AddWeapon(refilling, 1);
        return true;
    }();
    (void)armed;
    return level;
}

void CheckRoundTrip(const std::vector<std::uint8_t>& bytes)
{
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    CheckPointRecord record;
    if (!record.ReadStart(in) || !record.ReadRest(in))
        return;
    const std::vector<std::uint8_t> written = record.ToBytes();
    if (written.size() > bytes.size())
        std::abort();
    // The play time goes through a float, which need not keep a NaN's bits.
    const std::size_t time = 121 + CheckPointRecord::kSlotBytes * record.slots.size();
    if (std::memcmp(written.data(), bytes.data(), time) != 0 ||
        std::memcmp(written.data() + time + 4, bytes.data() + time + 4, written.size() - time - 4) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    const std::vector<std::uint8_t> bytes(data, data + size);
    CheckRoundTrip(bytes);

    gametest::CheckPointLevel& level = Level();
    gametest::CheckPointLevel::WriteFile(bytes);
    level.world.LoadCheckPointFile(true);
    level.world.LoadCheckPointFile(false);
    if (level.player->m_slotCount > static_cast<std::int32_t>(level.player->m_slots.size()))
        std::abort();
    return 0;
}
