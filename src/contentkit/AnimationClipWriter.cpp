/*
 * Turns a clip description into the bytes of a scene database holding one keyed animation, with
 * one position track per node on common key times.
 */
#include "contentkit/AnimationClipWriter.h"

#include "bsdb/KeyedAnimationBuilder.h"

namespace contentkit {

Bytes BuildAnimationClip(const ClipSpec& spec)
{
    zanith::bsdb::SKeyedAnimationSpec keyed;
    keyed.times = spec.times;
    keyed.resident = true;
    keyed.sharedKeys = true;
    // Without key times no clip range is set, as front and back need an element.
    if (!spec.times.empty())
        keyed.clips = {{spec.times.front(), spec.times.back()}};
    for (const ClipTrack& track : spec.tracks) {
        zanith::bsdb::SKeyedTrackSpec position;
        position.target = track.node;
        position.kind = 1;
        position.elements = zanith::bsdb::keyedElements(1);
        // Positions are flattened key by key: two keys become six floats, x y z x y z.
        for (const std::array<float, 3>& at : track.positions)
            position.values.insert(position.values.end(), at.begin(), at.end());
        keyed.tracks.push_back(position);
    }
    zanith::bsdb::SceneDatabaseBuilder b;
    zanith::bsdb::writeKeyedAnimation(b, keyed, "");
    return b.build();
}

} // namespace contentkit
