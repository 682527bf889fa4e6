/*
 * Turns the input into animation targets, binds them to a small scene and traps when a binding
 * breaks a rule. Each group of four bytes becomes one STargetSpec, and the specs fill the
 * TargetRecordSet that a BindingAnimator is built on. The animator is attached to the root before
 * its targets cookie is read, and the cookie's entries are then checked by index against the
 * specs. One animation step follows before the animator is detached.
 */
#include "AnimationBindingFixtures.h"
#include "SceneTestNodes.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::test;

namespace {

// Picked by a group's first byte modulo the ten entries, so byte 13 gives index 3, dup. Two scene
// nodes share the name dup, and a and A differ only in case.
const char* const Names[] = {"a", "A", "b", "dup", "emit", "EMIT", "light", collada::ZanithMotionNodeUID, "", "none"};

class NamedEmitter : public collada::CParticleSystemEmitterSceneNode
{
public:
    // Only the pointer is kept, so uid must outlive the emitter, as a string literal does.
    explicit NamedEmitter(const char* uid)
        : CParticleSystemEmitterSceneNode(collada::CColladaDatabase(boost::intrusive_ptr<collada::CResFile>()),
                                          res::SRecord(), res::SRecord(), nullptr),
          m_uid(uid)
    {
        setParticleSystem(collada::ps::CParticleSystemManager::getInstance().createParticleSystem());
    }
    const char* getUID() const override { return m_uid; }

private:
    const char* m_uid;
};

boost::intrusive_ptr<TestNode> node(const char* uid)
{
    boost::intrusive_ptr<TestNode> n(new TestNode(uid));
    n->uid = uid;
    return n;
}

} // namespace

// Target records as animation data carries them (a name, a channel type and
// a sub-index byte), four input bytes per track, bound over a small scene
// database root; the binding must leave every target null or inside the
// scene, and playing the bound tracks must stay within them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<STargetSpec> specs;
    for (std::size_t i = 0; i + 4 <= size && specs.size() < 256; i += 4) {
        STargetSpec spec;
        spec.name = Names[data[i] % (sizeof Names / sizeof Names[0])];
        spec.type = data[i + 1];
        spec.sub = data[i + 2];
        // Keeps the size within 1 to 16: byte 15 gives 16 and byte 16 wraps to 1.
        spec.size = static_cast<std::uint8_t>(1 + data[i + 3] % 16);
        specs.push_back(spec);
    }
    TargetRecordSet records(specs);

    boost::intrusive_ptr<collada::CRootSceneNode> root(
        new collada::CRootSceneNode(collada::CColladaDatabase(boost::intrusive_ptr<collada::CResFile>())));
    boost::intrusive_ptr<TestNode> a = node("a"), b = node("dup"), c = node("dup");
    root->addChild(a);
    a->addChild(b);
    root->addChild(c);
    boost::intrusive_ptr<NamedEmitter> emitter(new NamedEmitter("emit"));
    root->addEmitter(emitter);
    root->addNamedNode("b", node("b"));

    boost::intrusive_ptr<BindingAnimator> animator(new BindingAnimator(records.set));
    root->addAnimator(animator);
    const boost::intrusive_ptr<collada::CAnimationTreeCookie>& cookie = animator->getTargets();
    // Both arrays need one slot per spec, even for a track that finds no target, so that index t
    // means the same track in each.
    if (!cookie || cookie->Targets.size() != specs.size() || cookie->ApplicatorInfos.size() != specs.size())
        __builtin_trap();
    for (std::size_t t = 0; t < specs.size(); ++t) {
        const std::uint32_t type = specs[t].type;
        if (cookie->ApplicatorInfos[t])
            __builtin_trap(); // this scene has no material
        // These channel types must stay unbound even when the name matches a node: type 7 with the
        // name a still needs a null target.
        if (cookie->Targets[t] && (type == 0 || (type >= 6 && type <= 8) || type == 18 || type == 32 || type > 76))
            __builtin_trap();
    }
    animator->animateNode(root.get(), 16);
    root->removeAnimator(animator);
    emitter->getParticleSystem()->m_Animator.reset();
    return 0;
}
