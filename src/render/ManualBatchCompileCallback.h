#pragma once

#include "zanith/scene/IBatchCompiler.h"

class CustomSceneManager;
class ManualBatchSceneNode;

// What the room batch's compile tells the batch node: every new segment
// with the node and mesh-buffer position it came from. Lives on the stack of
// the level scene's batching step.
class ManualBatchCompileCallback : public zanith::scene::ISegmentCompileCallback,
                                   public zanith::scene::IStartOfBatchCallback,
                                   public zanith::scene::IEndOfBatchCallback
{
public:
    ManualBatchCompileCallback(CustomSceneManager* scene, ManualBatchSceneNode* node) : m_scene(scene), m_node(node) {}

    // Records the segment's key (low word: the source node's unique id, 0
    // without user data; high word: the 1-based mesh-buffer position), lists
    // it in the groups of the source and every ancestor, keeps the material
    // of a mesh node's source buffer, and answers 0.
    void onSegmentCompiled(zanith::scene::SSegmentCompileInfo& info) override;
    void onStartOfBatch(boost::intrusive_ptr<zanith::video::CMaterial>&) override {}
    void onEndOfBatch(zanith::scene::CMeshBuffer*, zanith::video::CMaterial*) override {}

    CustomSceneManager* GetScene() const { return m_scene; }

private:
    // Kept for the batching step; the operations do not use it.
    CustomSceneManager* m_scene;
    ManualBatchSceneNode* m_node;
};
