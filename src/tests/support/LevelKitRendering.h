#pragma once

// The level kit's lit level: two rooms joined by a portal, each with its own
// settings record, a blend record, a camera, and models made from resources
// filled in as the sun glow's file would (a "sunGlow" node, a
// "sunGlow_PIVOT..." flare pivot, a "lensFlare" node and a decal mesh).
// Part of the level kit (LevelKit.h).

#include <cstdint>
#include <memory>

#include "records/RoomDescriptor.h"
#include "render/FlareBillboardSceneNode.h"
#include "level/SceneObject.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelKitRooms.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace gametest {

// A mesh node of the decal type ("daem").
class DecalMeshNode : public zanith::scene::CEmptySceneNode
{
public:
    DecalMeshNode() : CEmptySceneNode(-1) {}
    std::uint32_t getType() const override { return zanith::scene::makeTypeCode('d', 'a', 'e', 'm'); }
};

// A settings record whose field n (1 to 30) is base + n, and the given
// texture in field 5.
inline std::unique_ptr<Structs::RoomDescriptor> MakeRoomSettings(std::int32_t base, std::int32_t texture)
{
    auto settings = std::make_unique<Structs::RoomDescriptor>();
    for (std::int32_t n = 1; n <= Structs::RoomDescriptor::kFieldCount; ++n)
        settings->fields[n - 1] = base + n;
    settings->fields[4] = texture;
    return settings;
}

// Room A spans x from 0 to 1000, room B from 1000 to 2000; the doorway is
// the plane x = 1000 (z from -100 to 100). The camera starts in A at x 500.
struct LitLevel : RoomsWorld
{
    LitLevel()
    {
        roomA = rooms.AddRoom({0, -500, -500}, {1000, 500, 500});
        roomB = rooms.AddRoom({1000, -500, -500}, {2000, 500, 500});
        rooms.Connect(roomA, roomB, aabbox3df(1000, -100, -100, 1000, 100, 100));
        roomA->SetUserProperties(settingsA.get());
        roomB->SetUserProperties(settingsB.get());
        world.m_blendRoomSettings = &blend;
        rooms.SetCamera({500, 0, 0}, roomA);
    }
    ~LitLevel()
    {
        SceneObject::s_onCreate = nullptr;
        world.m_blendRoomSettings = nullptr;
    }
    LitLevel(const LitLevel&) = delete;
    LitLevel& operator=(const LitLevel&) = delete;

    // Models made from now on carry the sun glow's nodes; the pivot's
    // brightness is held at fade.
    void SunGlowModels(float fade)
    {
        SceneObject::s_onCreate = [fade](SceneObject& model) {
            const zanith::collada::CColladaDatabase database{boost::intrusive_ptr<zanith::collada::CResFile>()};
            auto* pivot = new FlareBillboardSceneNode(database, zanith::res::SRecord(), true);
            pivot->setName("sunGlow_PIVOT_01");
            // Held at the fade level: neither brightness nor size moves.
            pivot->m_brightness = fade;
            pivot->m_brightnessRate = 0.0f;
            pivot->m_sizeRate = 0.0f;
            // The glow is a skinned mesh kind, so that only the world's own
            // colour reaches it (the flare colours plain meshes below it).
            MeshBufferSpec coloured;
            coloured.colour = Colour::OwnBuffer;
            zanith::scene::ISceneNode::Ptr glow(
                (new KitMeshNode("sunGlow", zanith::collada::ESNT_DAE_SKINNED_MESH))->Add(KitMeshBuffer(nullptr, coloured)));
            zanith::scene::ISceneNode::Ptr flare(new zanith::scene::CEmptySceneNode(-1));
            flare->setName("lensFlare");
            model.m_rootNode->addChild(zanith::scene::ISceneNode::Ptr(pivot));
            pivot->addChild(glow);
            pivot->addChild(flare);
            flare->addChild(zanith::scene::ISceneNode::Ptr(new DecalMeshNode()));
        };
    }

    std::unique_ptr<Structs::RoomDescriptor> settingsA = MakeRoomSettings(0, 7);
    std::unique_ptr<Structs::RoomDescriptor> settingsB = MakeRoomSettings(100, 9);
    Structs::RoomDescriptor blend;
    SceneRoom* roomA = nullptr;
    SceneRoom* roomB = nullptr;
};

} // namespace gametest
