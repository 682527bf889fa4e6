#pragma once

// The level kit's lit level: two rooms joined by a portal, each with its own
// settings record, a blend record, a camera, and on request a sun glow's
// model file (a "sunGlow_PIVOT" flare pivot holding a "sunGlow" mesh and a
// "lensFlare" node with a decal mesh). Part of the level kit (LevelKit.h).

#include <cstdint>
#include <memory>

#include "records/RoomDescriptor.h"
#include "render/FlareBillboardSceneNode.h"
#include "support/SceneObjectModels.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelKitRooms.h"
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
    ~LitLevel() { world.m_blendRoomSettings = nullptr; }
    LitLevel(const LitLevel&) = delete;
    LitLevel& operator=(const LitLevel&) = delete;

    static constexpr std::int32_t kSunGlowModel = 55;

    // Resource kSunGlowModel is the sun glow's model file. The glow is a
    // skinned mesh kind, so that only the world's own colour reaches it (the
    // flare colours plain meshes below it).
    void SunGlowModel()
    {
        m_factory.meshes["sunGlow"] = []() {
            MeshBufferSpec coloured;
            coloured.colour = Colour::OwnBuffer;
            return zanith::scene::ISceneNode::Ptr(
                (new KitMeshNode("sunGlow", zanith::collada::ESNT_DAE_SKINNED_MESH))->Add(KitMeshBuffer(nullptr, coloured)));
        };
        m_factory.meshes["decal"] = []() { return zanith::scene::ISceneNode::Ptr(new DecalMeshNode()); };
        ModelNode glow("sunGlow");
        glow.geometry = "sunGlow";
        ModelNode decal("decal");
        decal.geometry = "decal";
        ModelNode pivot("sunGlow_PIVOT", {glow, ModelNode("lensFlare", {decal})});
        pivot.billboard = true;
        m_resources = std::make_unique<LevelResources>();
        m_resources->SetNamed(kSunGlowModel, "sunglow_bsdb", ModelFile({pivot}));
        m_resources->Mount();
        m_models = std::make_unique<ModelFileScope>(*m_resources, &m_factory);
    }
    // The world's sun glow pivot held at the fade level: neither brightness
    // nor size moves.
    void HoldSunGlow(float fade)
    {
        FlareBillboardSceneNode* pivot = world.m_sunGlowPivot;
        if (!pivot)
            return;
        pivot->m_brightness = fade;
        pivot->m_brightnessRate = 0.0f;
        pivot->m_sizeRate = 0.0f;
    }

    std::unique_ptr<Structs::RoomDescriptor> settingsA = MakeRoomSettings(0, 7);
    std::unique_ptr<Structs::RoomDescriptor> settingsB = MakeRoomSettings(100, 9);
    Structs::RoomDescriptor blend;
    SceneRoom* roomA = nullptr;
    SceneRoom* roomB = nullptr;

private:
    TreeFactory m_factory;
    std::unique_ptr<LevelResources> m_resources;
    std::unique_ptr<ModelFileScope> m_models;
};

} // namespace gametest
