// Writes a weapon, an attachment, a grenade and an armory record with the
// content kit's writers, each behind the byte that chooses its reader, as the
// starting corpus of the descriptor-record fuzz target.

#include <string>

#include "contentkit/ObjectRecordWriter.h"
#include "support/SeedFile.h"

namespace {

contentkit::Bytes WithBasic(std::int32_t type, const contentkit::Bytes& fields)
{
    contentkit::BasicFields basic;
    basic.type = type;
    basic.metatype = 3;
    basic.name = "Seed";
    basic.lodDistances = {98304};
    return contentkit::RecordWriter().Raw(contentkit::BuildBasicRecord(basic)).Raw(fields).Get();
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    using namespace contentkit;
    WeaponRecordFields weapon;
    weapon.words = {{9, 6}, {53, 1}, {63, 30}, {86, 2}, {87, 4}};
    weapon.nameSuffix = "rifles";
    weapon.defaultAttachments = {5};
    weapon.hitZoneFactors = {98304, -65536};
    weapon.spreadTable = {1, 2, 3};
    weapon.permittedAttachments = {5, 6};
    WeaponAttachmentFields attachment;
    attachment.words = {{9, 2}, {52, 40}};
    attachment.hitZoneFactors = {65536};
    auto write = [&folder](const char* name, const Bytes& bytes, int reader) {
        return gametest::WriteSeedFile(folder, name, bytes.data(), bytes.size(), reader);
    };
    bool ok = write("weapon", WithBasic(11, BuildWeaponFields(weapon)), 0);
    ok &= write("attachment", WithBasic(21, BuildWeaponAttachmentFields(attachment)), 1);
    ok &= write("grenade", WithBasic(13, BuildGrenadeFields({1, 2500, 3})), 2);
    ok &= write("armory", BuildArmoryRecord({8, 9}, {0, 1, 2}), 3);
    return ok ? 0 : 1;
}
