#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/display/ASDisplayObjectContainer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace collada {
class CAnimationSet;
class CSceneNodeAnimatorBlender;
class CSceneNodeAnimatorSet;
} // namespace collada
namespace scene {
class CCameraSceneNode;
class CLightSceneNode;
class CSceneManager;
class ISceneNode;
class ITimelineController;
} // namespace scene
} // namespace zanith

namespace vantle {

class ASArray;
class String;

// A 3D model of the engine in the display list. Each model owns a private
// scene (scene manager, camera, root node) into which a script loads a scene
// database, optionally with animation files; the scene advances with the
// movie and is drawn after the model's 2D children, through a perspective
// camera fitted to the stage and under the model's display transform. Models
// can hang under one another (a child's nodes are drawn by its parent), carry
// lights, switch the technique of their materials and play animations that
// animators cross-fade through one blender on the root node.
class ASModel3D : public ASDisplayObjectContainer
{
public:
    // One independent animation channel: two animator sets over the model's
    // animation set, cross-faded from the current one to the incoming one in
    // blender slots 2 x index and 2 x index + 1.
    class Animator : public RefCounted
    {
    public:
        Animator(ASModel3D* model, std::int32_t index);
        ~Animator() override;

        // setA while currentSlot is the lower slot, else setB.
        zanith::collada::CSceneNodeAnimatorSet* currentSet() const;
        zanith::collada::CSceneNodeAnimatorSet* incomingSet() const;

        weak_ptr<ASModel3D> model;
        std::int32_t index;
        boost::intrusive_ptr<zanith::collada::CSceneNodeAnimatorSet> setA;
        boost::intrusive_ptr<zanith::collada::CSceneNodeAnimatorSet> setB;
        std::int32_t currentSlot;
        std::int32_t incomingSlot;
        bool transitioning = false;
        float elapsed = 0.0f;
        float transitionTime = 0.001f;
        float weight = 1.0f;
    };

    // A script value decides how many animators and lights a model gets:
    // both are capped.
    static constexpr std::int32_t kMaxAnimators = 32;
    static constexpr std::int32_t kMaxLights = 32;
    // The far plane of the model's camera.
    static constexpr float kFarPlane = 200000.0f;

    explicit ASModel3D(Player* player);
    ~ASModel3D() override;

    bool is(int classId) const override;
    // "scale" and "animatorCount", in any case, are taken here and stored
    // nowhere; other names go to the container.
    bool putMember(const String& name, const ASValue& value) override;
    void advance(float deltaTime) override;
    void display() override;

    // Unloads, builds a fresh scene, then the database's scene with the
    // animation files of list (null: none) in a new animation set.
    virtual void loadModel(const String& path, ASArray* list);
    // Detaches from the parent model and releases the lights, animators and
    // the whole scene; child models stay listed.
    virtual void unloadModel();

    // A fresh culler, scene manager, empty root node and camera.
    void createScene();
    // Appends an animator with its two sets in the next two blender slots;
    // nothing without a blender or at the animator cap.
    void addAnimator();
    // child hangs under parent's root node; refused with a log line when
    // child is parent or one of its ancestor models, or when the chain would
    // grow past the display-depth cap.
    static void attachChild(ASModel3D* parent, ASModel3D* child);
    // Nothing unless child is parent's child model.
    static void detachChild(ASModel3D* parent, ASModel3D* child);
    // Places child's root node by its own 3D matrix, then its child models.
    static void updateChildTransforms(ASModel3D* child, std::int32_t depth = 0);
    // Called by a timeline controller of one of the animator's sets when a
    // clip's end is passed: raises "timeline_end" on the model.
    static void onTimelineEnd(zanith::scene::ITimelineController* controller, void* animator);

    // A live parent model, clearing a dead one.
    ASModel3D* getParentModel();
    const array<weak_ptr<ASModel3D>>& getChildModels() const { return m_childModels; }
    float getScale() const { return m_scale; }
    zanith::scene::ISceneNode* getRootNode() const;
    zanith::scene::CSceneManager* getSceneManager() const;
    zanith::scene::CCameraSceneNode* getCamera() const;
    zanith::collada::CAnimationSet* getAnimationSet() const;
    zanith::collada::CSceneNodeAnimatorBlender* getBlender() const;
    std::int32_t getAnimatorCount() const { return m_animators.size(); }
    Animator* getAnimator(std::int32_t index) const;
    std::int32_t getLightCount() const { return m_lights.size(); }
    zanith::scene::CLightSceneNode* getLight(std::int32_t index) const;

    // The call's receiver when it is a 3D model, else null.
    static ASModel3D* receiverOf(const FunctionCall& fn);

    // The class's construction hooks; the constructor function only takes
    // the receiver.
    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);

    // The script methods; each does nothing on a receiver that is not a 3D
    // model, or when an argument it needs is missing.
    static void load(const FunctionCall& fn);
    static void unload(const FunctionCall& fn);
    static void addChildNode(const FunctionCall& fn);
    static void removeChildNode(const FunctionCall& fn);
    static void setCurrentAnimation(const FunctionCall& fn);
    static void setClip(const FunctionCall& fn);
    static void setTransitionTime(const FunctionCall& fn);
    static void setLoop(const FunctionCall& fn);
    static void setWeight(const FunctionCall& fn);
    static void getCurrentAnimation(const FunctionCall& fn);
    static void setTechnique(const FunctionCall& fn);
    static void addLight(const FunctionCall& fn);
    static void setLightPosition(const FunctionCall& fn);
    static void setLightDiffuse(const FunctionCall& fn);

protected:
    // The animators go (lights and child links stay).
    void dropAnimators();
    // Runs each animator's cross-fade by dt seconds of movie time.
    void stepCrossFades(float dt);
    // The unload steps shared by the destructor, which must not dispatch.
    void unloadModelNow();
    // Puts the root nodes of the child models back into their own scenes.
    void rehomeChildNodes();
    // Puts this model's root node back into its own scene.
    void takeBackRootNode();

private:
    weak_ptr<ASModel3D> m_parentModel;
    array<weak_ptr<ASModel3D>> m_childModels;
    float m_scale = 1.0f;
    boost::intrusive_ptr<zanith::scene::ISceneNode> m_rootNode;
    boost::intrusive_ptr<zanith::collada::CAnimationSet> m_animationSet;
    array<SmartPtr<Animator>> m_animators;
    boost::intrusive_ptr<zanith::collada::CSceneNodeAnimatorBlender> m_blender;
    boost::intrusive_ptr<zanith::scene::CSceneManager> m_sceneManager;
    boost::intrusive_ptr<zanith::scene::CCameraSceneNode> m_camera;
    array<boost::intrusive_ptr<zanith::scene::CLightSceneNode>> m_lights;
};

} // namespace vantle
