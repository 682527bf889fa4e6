#include "contentkit/ObjectRecordWriter.h"

namespace contentkit {

Bytes BuildBasicRecord(const BasicFields& f)
{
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
    auto run = [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            out.Word(c.words[i]);
    };
    out.Words(c.hitChances).Words(c.hitChanceDistances);
    run(3, 4);
    out.Words(c.initialAmmo);
    run(6, 6);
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

} // namespace contentkit
