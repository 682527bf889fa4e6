// Reads arbitrary bytes as one descriptor record of the weapon family: the
// first byte chooses the weapon, attachment, grenade or armory record, the
// rest is the record, read through the bounded reader and destroyed. No read
// may leave the input, and a list either holds its elements or none.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "records/Armory.h"
#include "records/Grenade.h"
#include "records/RecordReader.h"
#include "records/Weapon.h"
#include "records/WeaponAttachment.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void CheckList(const Structs::WordArray& list)
{
    Check(list.data == nullptr || list.count > 0);
    for (std::int32_t i = 0; list.data != nullptr && i < list.count; ++i)
        static_cast<void>(list.data[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    switch (data[0] % 4) {
    case 0: {
        Structs::Weapon weapon;
        Check(weapon.Read(in) == !in.IsBad());
        CheckList(weapon.defaultAttachments);
        CheckList(weapon.permittedAttachments);
        CheckList(weapon.spreadTable);
        break;
    }
    case 1: {
        Structs::WeaponAttachment attachment;
        Check(attachment.Read(in) == !in.IsBad());
        CheckList(attachment.spreadTableAdd);
        break;
    }
    case 2: {
        Structs::Grenade grenade;
        Check(grenade.Read(in) == !in.IsBad());
        break;
    }
    default: {
        Structs::Armory armory;
        Check(armory.Read(in) == !in.IsBad());
        CheckList(armory.grenadeMetatypes);
        CheckList(armory.weaponMetatypes);
        break;
    }
    }
    Check(in.Remaining() >= 0);
    return 0;
}
