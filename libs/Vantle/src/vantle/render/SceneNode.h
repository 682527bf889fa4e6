#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/weak_ptr.h"

#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/line3d.h"
#include "zanith/core/triangle3d.h"
#include "zanith/scene/IMeshSceneNode.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/ITriangleSelector.h"
#include "zanith/video/IRenderBuffer.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace vantle {

class Character;
class Player;

// The name of the node that shows movies on a mesh, a child of that mesh.
extern const char* const SCENE_NODE_NAME;

// What a host asks of the surface a movie is shown on.
struct SceneNodeParams
{
    // Texels of the render texture.
    std::int32_t textureWidth = 0;
    std::int32_t textureHeight = 0;
    // Non-zero: the render target gets a depth buffer.
    std::uint8_t depth = 0;
    // Non-zero: attaching to a node that exists empties its list first.
    std::uint8_t replace = 0;
};

// A movie shown on the surface of a mesh in the 3D scene. The node is a
// child of the mesh node (the target); it owns a render texture that takes
// the place of the first texture of the target's first material, draws the
// characters attached to it into that texture whenever the scene registers
// its nodes, and maps the screen pointer to a movie position through the hit
// point's texture position on the target's surface. The target is expected
// to be a quad of two triangles whose texture positions span 0 to 1.
//
// Attached characters are held weakly; while a character is attached, its
// transform record names the node, so the display pass skips it and its
// pointer queries ask the node. The node clears that entry of every living
// attached character when it goes. Main thread only.
class SceneNode : public zanith::scene::ISceneNode
{
public:
    // Where a pointer that is not over the surface lies.
    static constexpr float kNoPointer = -100000.0f;

    SceneNode(Player* player, zanith::scene::IMeshSceneNode* target, const SceneNodeParams& params);
    ~SceneNode() override;

    // The node under target, made when there is none, with character added
    // to its list (the list emptied first when params ask to replace);
    // records the node in the character's transform record. Null, with a log
    // line, when the target is no mesh node or the character has no player.
    static SceneNode* attach(Character* character, zanith::scene::ISceneNode* target, const SceneNodeParams& params);
    // The node of the character or of its nearest ancestor that has one.
    static SceneNode* nearest(Character* character);
    // Takes the character off its node's list and clears its entry; the
    // node leaves its target once no character is attached.
    static void detach(Character* character);

    // Draws the attached characters into the texture; false when none of
    // them is visible (the texture keeps its last image).
    bool onRegisterSceneNode(std::uint32_t part) override;
    void registerNode(zanith::scene::ICullingDataConsumer& consumer) override;
    // Empty: the node draws only into its texture.
    const zanith::core::aabbox3df& getBoundingBox(std::uint32_t part) const override { return m_box; }
    // A node of a player's movie is not copied with its target.
    Ptr clone() override { return nullptr; }

    // The pointer in movie coordinates on this surface (truncated), and in
    // the coordinates of character's parent.
    void getMouse(std::int32_t* x, std::int32_t* y);
    void getMouseInParent(Character* character, std::int32_t* x, std::int32_t* y);

    void addCharacter(Character* character);
    void removeCharacter(Character* character);
    // Clears the entry of each living attached character and empties the list.
    void clearCharacters();
    // Living attached characters.
    std::int32_t getCharacterCount() const;

    const boost::intrusive_ptr<zanith::video::ITexture>& getTexture() const { return m_texture; }
    zanith::scene::IMeshSceneNode* getTarget() const { return m_target.get(); }
    // The texture-parameter id replaced in the target's material; 0xFFFF
    // when the material had none.
    std::uint16_t getTextureParameter() const { return m_textureParameter; }

    // Where segment crosses the target's surface as texture positions; false
    // when it misses (or the surface has no extent).
    bool intersect(const zanith::core::line3df& segment, float* s, float* t) const;

private:
    void initSurface();
    // The first texture-coordinate pairs of the first `count` indexed
    // vertices of the target's first mesh buffer; the number read.
    std::int32_t readTexCoords(float (*uv)[2], std::int32_t count) const;
    void collectCharacters(Character* character);
    void updateMouse();
    zanith::video::IVideoDriver* driver() const;

    // The player's driver when the node was made: its texture manager
    // holds the render texture until the node goes.
    boost::intrusive_ptr<zanith::video::IVideoDriver> m_driver;
    boost::intrusive_ptr<zanith::scene::IMeshSceneNode> m_target;
    boost::intrusive_ptr<zanith::video::ITexture> m_texture;
    boost::intrusive_ptr<zanith::video::ITexture> m_savedTexture;
    boost::intrusive_ptr<zanith::video::IRenderTarget> m_renderTarget;
    boost::intrusive_ptr<zanith::video::IRenderBuffer> m_depthBuffer;
    std::uint16_t m_textureParameter = 0xFFFF;
    // The target's surface in its own coordinates, and the same triangles
    // for hit tests, placed where the target is when they are asked for.
    zanith::core::triangle3df m_triangles[2];
    boost::intrusive_ptr<zanith::scene::ITriangleSelector> m_hitSelector;
    std::int32_t m_triangleCount = 0;
    // Vertices (0 to 5, the triangles' corners in order) at texture
    // positions (0,1), (0,0), (1,1), (1,0).
    std::uint16_t m_corners[4] = {0, 0, 0, 0};
    zanith::core::CMatrix4 m_lastTargetTransformation;
    zanith::core::aabbox3df m_box;
    weak_ptr<Player> m_player;
    std::vector<weak_ptr<Character>> m_attached;
    // Held while they draw: a drawing may take another off the stage.
    std::vector<SmartPtr<Character>> m_drawList;
    float m_lastPointer[2] = {-1.0f, -1.0f};
    float m_pointer[2] = {kNoPointer, kNoPointer};
    bool m_pointerKnown = false;
};

} // namespace vantle
