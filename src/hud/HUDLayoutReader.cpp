/*
 * Turns a layout resource into a control tree by recursion: a record is read and checked, the
 * factory makes its control, then its children follow. The reader's bad state is the one error
 * signal; it stops the loops at every level, and each level deletes what it built. Load alone logs
 * the reason.
 */
#include "hud/HUDLayoutReader.h"

#include "hud/HUDControl.h"
#include "hud/HUDControlBase.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"

namespace {

// The common part of a record holds at least 56 words (every list and
// string empty); a child needs that and its own child count.
constexpr std::int32_t kMinControlBytes = 57 * 4;

} // namespace

Structs::HUDControlBase* HUDLayoutReader::ReadRecord(RecordReader& in)
{
    // Peeked, not consumed, because the record reads its own type tag again as part of its fields.
    const std::int32_t type = in.PeekInt();
    if (in.IsBad())
        return nullptr;
    Structs::HUDControlBase* record = Structs::HUDControlBase::Create(type);
    if (!record) {
        in.MarkBad("a type tag outside 1 to 11");
        return nullptr;
    }
    if (!record->Read(in)) {
        delete record;
        return nullptr;
    }
    // The link kinds set the number of links. The four other lists must be at least that long,
    // since they are matched by index; longer ones are accepted.
    const std::int32_t links = record->linkKinds.count;
    if (links > HUDControl::kMaxLinks)
        in.MarkBad("more than 8 links");
    else if (record->HasLinkNames() && links > 0 &&
             (record->linkFirstNameCount < links || record->linkSecondNameCount < links ||
              record->linkDistances.count < links || record->linkSpeeds.count < links))
        in.MarkBad("link lists shorter than the link kinds");
    // The record passed its own read but failed the link checks, and nobody else owns it yet.
    if (in.IsBad()) {
        delete record;
        return nullptr;
    }
    return record;
}

HUDControl* HUDLayoutReader::ReadTree(RecordReader& in, HUDEngine* engine, Factory factory, HUDControl* parent,
                                      std::int32_t depth)
{
    Structs::HUDControlBase* record = ReadRecord(in);
    if (!record)
        return nullptr;
    // The factory has taken the record, even when it returns null, so it must not be deleted
    // below.
    HUDControl* control = factory(record, engine, parent);
    if (!control) {
        in.MarkBad("a record kind that makes no control");
        return nullptr;
    }
    // The limits are checked before any child is built. The root is at depth 1, so a record at
    // depth 32 may only be a leaf. Ten children need at least 10 * 228 = 2280 bytes left.
    const std::int32_t children = in.ReadInt();
    if (children > HUDControl::kMaxChildren)
        in.MarkBad("more than 64 children");
    else if (children > 0 && depth >= kMaxDepth)
        in.MarkBad("nesting deeper than 32");
    else if (children > 0)
        in.CheckCount(children, kMinControlBytes);
    // A child that fails marks the reader bad, which ends this loop too.
    for (std::int32_t i = 0; i < children && !in.IsBad(); ++i) {
        HUDControl* child = ReadTree(in, engine, factory, control, depth + 1);
        if (child)
            control->AddChild(child);
    }
    if (in.IsBad()) {
        // Children already added go with their parent.
        delete control;
        return nullptr;
    }
    return control;
}

HUDControl* HUDLayoutReader::Load(std::int32_t resourceId, HUDEngine* engine, Factory factory)
{
    ResStream stream(resourceId);
    if (!stream.IsOpen()) {
        AKLogger::Log(AKLP_HUD, 3, "ERROR: HUD layout %d refused: the resource is missing\n", resourceId);
        return nullptr;
    }
    RecordReader in(&stream);
    HUDControl* root = ReadTree(in, engine, factory);
    if (!root)
        AKLogger::Log(AKLP_HUD, 3, "ERROR: HUD layout %d refused: %s\n", resourceId, in.GetError());
    return root;
}
