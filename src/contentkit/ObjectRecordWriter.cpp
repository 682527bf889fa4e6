/*
 * Serialises field structs into the byte layouts of object records, one builder for each kind. The
 * basic record comes first for an object, and the kind's own fields are built separately for the
 * caller to append. The sequence of writes is the format itself: nothing tags a field, so moving,
 * adding or dropping one write shifts everything a reader takes after it. Where a struct has a
 * numbered word array or map, the index is the field's place in that sequence, and lists and
 * strings fill the numbers between.
 */
#include "contentkit/ObjectRecordWriter.h"

namespace contentkit {

Bytes BuildBasicRecord(const BasicFields& f)
{
    // The numbers in names such as value12 and value31 are places in this sequence, counted from
    // type as 1, with color, position, rotation and scale as one field each.
    RecordWriter out;
    out.Word(f.type).Word(f.metatype).String(f.name).String(f.automatonName).String(f.seatNodeName);
    out.Words(f.automatonIds).Word(f.scriptValue).String(f.automatonProfileName).Word(f.damageKind);
    out.Word(f.color[0]).Word(f.color[1]).Word(f.color[2]);
    out.Word(f.damage).Word(f.value12).Word(f.value13).Word(f.noShadow).Word(static_cast<std::int32_t>(f.flags));
    out.Words(f.lodDistances).Word(f.targetListLoops).Word(f.modelResourceId).Word(f.value19).String(f.nodeName);
    for (std::int32_t v : f.values21To24)
        out.Word(v);
    out.Word(f.physicsResourceId);
    for (const std::int32_t* v : {f.position, f.rotation, f.scale})
        out.Word(v[0]).Word(v[1]).Word(v[2]);
    out.Words(f.slaveAutomatonIds).String(f.initialTargetName).Word(f.value31).Word(f.value32);
    return out.Get();
}

Bytes BuildCharacterFields(const CharacterFields& c)
{
    RecordWriter out;
    // Writes the word fields from first to last, both included. The numbers skipped between calls
    // belong to the named members, such as 5 for initialAmmo and 38 for objectName, so a value put
    // in words[5] or words[38] is not written.
    auto run = [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            out.Word(c.words[i]);
    };
    out.Words(c.hitChances).Words(c.hitChanceDistances);
    run(3, 4);
    out.Words(c.initialAmmo);
    run(6, 6);
    // The outer count goes first, since each inner list is written on its own; with no attachments
    // it is just a 0.
    out.Word(static_cast<std::int32_t>(c.weaponAttachments.size()));
    for (const auto& list : c.weaponAttachments)
        out.Words(list);
    run(8, 12);
    out.Words(c.list13);
    run(14, 35);
    out.Words(c.initialGrenades);
    run(37, 37);
    out.String(c.objectName);
    run(39, 39);
    out.Words(c.healthPerDifficulty);
    run(41, 49);
    out.String(c.referenceNodeName);
    run(51, 51);
    out.Words(c.maxAmmo);
    run(53, 55);
    out.Words(c.maxGrenades);
    run(57, 65);
    out.Words(c.outlineColor);
    run(67, 75);
    out.String(c.preferredTargetName).Words(c.weaponMetatypes);
    return out.Get();
}

Bytes BuildTriggerZoneFields(const TriggerZoneFields& z)
{
    RecordWriter out;
    out.Words(z.list1).Words(z.hudItems).Word(static_cast<std::int32_t>(z.firstPrefixes.size()));
    for (const std::string& p : z.firstPrefixes)
        out.String(p);
    // The three lists before this are fields 1 to 3, so values[0] to values[3] are not written.
    for (int i = 4; i <= 11; ++i)
        out.Word(z.values[i]);
    out.Word(static_cast<std::int32_t>(z.secondPrefixes.size()));
    for (const std::string& p : z.secondPrefixes)
        out.String(p);
    return out.Get();
}

Bytes BuildAmbientSoundFields(const AmbientSoundFields& s)
{
    RecordWriter out;
    out.Word(s.attenuationDistance).Word(s.innerRadius).Word(s.outerRadius).Word(s.priority);
    out.Word(s.repeatDelayMin).Word(s.repeatDelayMax).Word(s.soundId);
    return out.Get();
}

Bytes BuildSpawnPointFields(const SpawnPointFields& s)
{
    RecordWriter out;
    for (int i = 1; i <= 3; ++i)
        out.Word(s.words[i]);
    // Lists and strings take numbers 4, 6, 18, 20 and 23; words set at those indices, or at 0, are
    // ignored.
    out.Words(s.list4).Word(s.words[5]).String(s.linkedObjectName);
    for (int i = 7; i <= 17; ++i)
        out.Word(s.words[i]);
    out.String(s.automatonProfileOverride).Word(s.words[19]).Words(s.list20).Word(s.words[21]).Word(s.words[22]);
    out.String(s.name23).Word(s.words[24]);
    return out.Get();
}

Bytes BuildSpawnPointMPFields(const SpawnPointMPFields& s)
{
    RecordWriter out;
    // The mask is written bit for bit: serving modes 0 and 2 makes it 5.
    out.Word(0).Word(static_cast<std::int32_t>(s.modeMask)).Word(s.team);
    return out.Get();
}

Bytes BuildWeaponFields(const WeaponRecordFields& fields)
{
    RecordWriter out;
    // Walks all the field numbers so that each gets exactly one write, set or not. Map entries at
    // the numbers of the strings and arrays, or outside 1 to 89, have no effect.
    for (std::int32_t field = 1; field <= 89; ++field) {
        switch (field) {
        case 12: out.String(fields.attachTargetName); break;
        case 26: out.Words(fields.defaultAttachments); break;
        case 40: out.Words(fields.hitZoneFactors); break;
        case 57: out.Words(fields.spreadTable); break;
        case 71: out.Words(fields.permittedAttachments); break;
        case 89: out.String(fields.nameSuffix); break;
        default: {
            auto word = fields.words.find(field);
            // The default applies only when the map has no entry: field 10 left out writes -1, but
            // field 10 set to 0 writes 0.
            const bool minusOne = field == 10 || field == 11 || field == 80;
            out.Word(word != fields.words.end() ? word->second : (minusOne ? -1 : 0));
        }
        }
    }
    return out.Get();
}

Bytes BuildPickableObjectFields(const PickableObjectFields& p)
{
    RecordWriter out;
    // The zone's bytes go in unchanged as the front part, so a change to the trigger zone's layout
    // also changes this record.
    out.Raw(BuildTriggerZoneFields(p.zone)).Words(p.kinds).Words(p.amounts).Word(p.radius);
    return out.Get();
}

Bytes BuildFPArmsFields(const FPArmsFields& fields)
{
    RecordWriter out;
    for (std::int32_t word : fields.words)
        out.Word(word);
    return out.Get();
}

Bytes BuildWeaponAttachmentFields(const WeaponAttachmentFields& fields)
{
    // Rows whose unset value is a "leave alone" sentinel rather than 0.
    static const std::map<std::int32_t, std::int32_t> sentinels = {
        {8, 8}, {9, -1}, {10, -1}, {24, 3}, {26, -1}, {28, -1}, {35, -1},
        {40, -1}, {55, 4}, {58, -1}, {62, -1}};
    RecordWriter out;
    // The two array rows are written and skipped before the lookup, so map entries at 32 and 41
    // are ignored.
    for (std::int32_t row = 1; row <= 62; ++row) {
        if (row == 32) {
            out.Words(fields.hitZoneFactors);
            continue;
        }
        if (row == 41) {
            out.Words(fields.spreadTable);
            continue;
        }
        auto word = fields.words.find(row);
        auto sentinel = sentinels.find(row);
        // An entry in the map wins, even a 0; then comes the row's sentinel, then 0. Left unset,
        // row 8 writes 8, row 24 writes 3 and row 1 writes 0.
        out.Word(word != fields.words.end() ? word->second : sentinel != sentinels.end() ? sentinel->second : 0);
    }
    return out.Get();
}

Bytes BuildWeaponRackFields(const WeaponRackFields& fields)
{
    RecordWriter out;
    // The three lists run in parallel: the entries at one index describe the same slot, so callers
    // should give them equal lengths.
    out.Word(fields.spawnedMetatype).Words(fields.slotRounds).Words(fields.slotIcons).Words(fields.slotWeaponIds);
    return out.Get();
}

Bytes BuildGrenadeFields(const GrenadeFields& fields)
{
    RecordWriter out;
    out.Word(fields.settleOnCharacterHit).Word(fields.fuseTime).Word(fields.multiplayerGrenadeId);
    return out.Get();
}

Bytes BuildArmoryRecord(const std::vector<std::int32_t>& grenadeMetatypes,
                        const std::vector<std::int32_t>& weaponMetatypes)
{
    RecordWriter out;
    out.Words(grenadeMetatypes).Words(weaponMetatypes);
    return out.Get();
}

} // namespace contentkit
