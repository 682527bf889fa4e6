/*
 * Drives a CCameraSceneNode alone and inside a scene, and checks its matrices, frustum,
 * registration, stored attributes and event handling. Setters mark the projection as dirty and its
 * getter rebuilds it, while the view matrix and the frustum are brought up to date by
 * updateViewAndFrustum or by registering the node, which therefore comes before reading them.
 * Matrices are indexed column by column, so element 14 is the translation in z. Tests with a scene
 * use a recording driver of fixed screen size, because attaching a camera takes the aspect ratio
 * from there.
 */
#include "SceneManagerFixtures.h"

#include "zanith/io/CAttributes.h"

#include "brum/CoreEvent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zanith;
using scene::CCameraSceneNode;
using scene::SViewFrustum;

namespace {

// The camera has id -1 and no parent. By default it stands at the origin and looks along +z, which
// makes its axes easy to check by hand.
boost::intrusive_ptr<CCameraSceneNode> makeCamera(const core::vector3df& position = core::vector3df(0, 0, 0),
                                                  const core::vector3df& target = core::vector3df(0, 0, 100),
                                                  bool infiniteFar = false)
{
    return new CCameraSceneNode(-1, position, target, infiniteFar);
}

// A driver whose screen has the given size.
boost::intrusive_ptr<videotest::RecordingDriver> makeDriver(std::int32_t width, std::int32_t height)
{
    boost::intrusive_ptr<videotest::RecordingDriver> driver(new videotest::RecordingDriver());
    video::SDriverLimits limits;
    video::IVideoDriver::resetLimits(limits);
    driver->initialize(new videotest::RecordingFramebuffer(driver.get(), width, height, "screen"), limits);
    return driver;
}

// Writes its name to the log when an event reaches it and answers with the scripted result. The
// log belongs to the test and is kept as a plain pointer, so it must outlive the animator.
class EventAnimator : public scene::ISceneNodeAnimator
{
public:
    EventAnimator(const char* name, bool enabled, bool consumes, test::EventLog* log)
        : m_name(name), m_enabled(enabled), m_consumes(consumes), m_log(log)
    {
    }
    void animateNode(scene::ISceneNode*, std::uint32_t) override {}
    boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override { return nullptr; }
    bool isEventReceiverEnabled() override { return m_enabled; }
    bool onEvent(const brum::CoreEvent&) override
    {
        m_log->push_back(m_name);
        return m_consumes;
    }

private:
    const char* m_name;
    bool m_enabled;
    bool m_consumes;
    test::EventLog* m_log;
};

} // namespace

TEST(CameraSceneNode, DefaultsAndPerspectiveProjection)
{
    boost::intrusive_ptr<CCameraSceneNode> camera = makeCamera();
    EXPECT_EQ(camera->getType(), scene::makeTypeCode('c', 'a', 'm', '_'));
    // In radians: 1.2566371 is 72 degrees, the full vertical angle.
    EXPECT_EQ(camera->getFOV(), 1.2566371f);
    EXPECT_EQ(camera->getAspectRatio(), 1.3333334f);
    EXPECT_EQ(camera->getNearValue(), 1.0f);
    EXPECT_EQ(camera->getFarValue(), 3000.0f);
    EXPECT_EQ(camera->getUpVector(), core::vector3df(0, 1, 0));
    EXPECT_EQ(camera->getMagnification(), 1.0f);
    EXPECT_EQ(camera->getAutomaticCulling(0), 0u);
    EXPECT_TRUE(camera->isInputReceiverEnabled());
    EXPECT_FALSE(camera->isOrthogonal());
    EXPECT_EQ(camera->getMatrixDirtyBits(), 2u);
    EXPECT_FALSE(camera->isFrustumValid());
    EXPECT_TRUE(camera->getViewMatrix().isIdentity());
    EXPECT_EQ(camera->clone(), nullptr);

    // Asking for the matrix rebuilds it and clears the mark, so the dirty bits drop from 2 to 0.
    const core::CMatrix4& p = camera->getProjectionMatrix();
    EXPECT_EQ(camera->getMatrixDirtyBits(), 0u);
    // Half the angle has a tangent of 0.72654, whose reciprocal is 1.37638; divided by the aspect
    // ratio that gives 1.03229 for x.
    EXPECT_NEAR(p[5], 1.3763819f, 1e-6f);
    EXPECT_NEAR(p[0], 1.0322864f, 1e-6f);
    // Depth terms for near 1 and far 3000: (3000 + 1) / (1 - 3000) = -1.00067 and 2 * 3000 * 1 /
    // (1 - 3000) = -2.00067.
    EXPECT_NEAR(p[10], -1.0006669f, 1e-6f);
    EXPECT_NEAR(p[14], -2.0006669f, 1e-6f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_EQ(p[15], 0.0f);
    for (unsigned i : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 12u, 13u})
        EXPECT_EQ(p[i], 0.0f) << i;
    // The reciprocals are taken in double precision.
    const double h = std::tan(static_cast<double>(1.2566371f) * 0.5);
    EXPECT_EQ(p[5], static_cast<float>(1.0 / h));
    // The division by the aspect ratio also happens in double, with one rounding to float at the
    // end. The comparison is exact, so an extra rounding on the way could make it fail.
    EXPECT_EQ(p[0], static_cast<float>((1.0 / h) / 1.3333334f));

    // Setters mark the projection; it is rebuilt when asked for.
    camera->setFOV(1.0f);
    EXPECT_EQ(camera->getMatrixDirtyBits(), 2u);
    EXPECT_EQ(camera->getProjectionMatrix()[5], static_cast<float>(1.0 / std::tan(0.5)));
}

TEST(CameraSceneNode, InfiniteFarAndOrthogonalProjections)
{
    boost::intrusive_ptr<CCameraSceneNode> camera = makeCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), true);
    camera->setNearValue(2.0f);
    // A copy, unlike the reference in the test above, so it still has the old values after the far
    // value changes.
    const core::CMatrix4 first = camera->getProjectionMatrix();
    // These are the finite formulas with far grown without limit: (far + near) / (near - far)
    // tends to -1, and 2 * far * near / (near - far) to -2 * near, here -4.
    EXPECT_EQ(first[10], -1.0f);
    EXPECT_EQ(first[11], -1.0f);
    EXPECT_EQ(first[14], -4.0f);
    camera->setFarValue(10.0f);
    EXPECT_EQ(camera->getProjectionMatrix(), first);

    // Orthogonal: the magnification starts at 1, so the volume is defined.
    core::CMatrix4 any;
    camera->setProjectionMatrix(any, true);
    // A matrix set by hand counts as current and stands until a setter marks it again, as
    // setAspectRatio does next.
    EXPECT_EQ(camera->getMatrixDirtyBits(), 0u);
    camera->setAspectRatio(2.0f);
    const core::CMatrix4& o = camera->getProjectionMatrix();
    // The magnification is half the height of the volume, and the aspect ratio widens it: 1 / (1 *
    // 2) = 0.5 for x and 1 / 1 = 1 for y.
    EXPECT_EQ(o[0], 0.5f);
    EXPECT_EQ(o[5], 1.0f);
    // Near 2 and far 10 give a scale of -0.25 and an offset of -1.5, which takes z = -2 to -1 and
    // z = -10 to 1. The far value counts here although the camera was made with an infinite one.
    EXPECT_EQ(o[10], 2.0f / (2.0f - 10.0f));
    EXPECT_EQ(o[14], 12.0f / (2.0f - 10.0f));
    EXPECT_EQ(o[15], 1.0f);
    EXPECT_EQ(o[11], 0.0f);
    camera->setMagnification(4.0f);
    EXPECT_EQ(camera->getProjectionMatrix()[5], 0.25f);
}

TEST(CameraSceneNode, ViewBasisTiltsAnUpVectorAlongTheViewDirection)
{
    // x is the expected side axis: the cross product of up with the backward axis, normalised. In
    // the second case (0.5, 1, 0) x (0, -1, 0) = (0, 0, -0.5), which becomes (0, 0, -1). Without
    // the tilt the product would be zero and have no direction.
    struct SCase
    {
        core::vector3df target;
        core::vector3df up;
        core::vector3df x;
    } cases[] = {
        {{0, 0, 10}, {0, 1, 0}, {-1, 0, 0}},
        {{0, 10, 0}, {0, 1, 0}, {0, 0, -1}},  // parallel: up becomes (0.5, 1, 0)
        {{0, 10, 0}, {0, -1, 0}, {0, 0, -1}}, // antiparallel: up becomes (0.5, -1, 0)
    };
    for (const SCase& c : cases) {
        boost::intrusive_ptr<CCameraSceneNode> camera = makeCamera(core::vector3df(0, 0, 0), c.target);
        camera->setUpVector(c.up);
        camera->updateViewAndFrustum();
        const core::CMatrix4& v = camera->getViewMatrix();
        // The side axis lies in the first row, which is elements 0, 4 and 8 in column order.
        EXPECT_NEAR(v[0], c.x.X, 1e-6f);
        EXPECT_NEAR(v[4], c.x.Y, 1e-6f);
        EXPECT_NEAR(v[8], c.x.Z, 1e-6f);
        EXPECT_EQ(v[15], 1.0f);
        EXPECT_TRUE(camera->isFrustumValid());
    }
}

TEST(CameraSceneNode, ViewProjectionInverseAndFrustum)
{
    boost::intrusive_ptr<CCameraSceneNode> camera = makeCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    camera->updateViewAndFrustum();
    EXPECT_EQ(camera->getViewProjectionMatrix(), camera->getProjectionMatrix() * camera->getViewMatrix());
    EXPECT_TRUE((camera->getViewProjectionMatrix() * camera->getInverseViewProjectionMatrix())
                    .equals(core::CMatrix4(), 1e-4f));

    const SViewFrustum& frustum = camera->getViewFrustum();
    for (const core::plane3df& plane : frustum.planes)
        EXPECT_NEAR(plane.Normal.getLength(), 1.0f, 1e-6f);
    // Order far, near, left, right, bottom, top; normals point outwards.
    EXPECT_NEAR(frustum.planes[SViewFrustum::VF_FAR_PLANE].Normal.Z, 1.0f, 1e-6f);
    EXPECT_NEAR(frustum.planes[SViewFrustum::VF_NEAR_PLANE].Normal.Z, -1.0f, 1e-6f);
    EXPECT_GT(frustum.planes[SViewFrustum::VF_LEFT_PLANE].Normal.X, 0.0f); // looking along +z, x points left
    EXPECT_LT(frustum.planes[SViewFrustum::VF_RIGHT_PLANE].Normal.X, 0.0f);
    EXPECT_LT(frustum.planes[SViewFrustum::VF_BOTTOM_PLANE].Normal.Y, 0.0f);
    EXPECT_GT(frustum.planes[SViewFrustum::VF_TOP_PLANE].Normal.Y, 0.0f);
    // With outward normals a point inside has no positive distance to a plane. The two points
    // after it lie outside: z = 0.5 is before the near value 1, and 3001 is behind the far value
    // 3000.
    const core::vector3df inside(0, 0, 50);
    for (const core::plane3df& plane : frustum.planes)
        EXPECT_LE(plane.getDistanceTo(inside), 0.0f);
    EXPECT_GT(frustum.planes[SViewFrustum::VF_NEAR_PLANE].getDistanceTo(core::vector3df(0, 0, 0.5f)), 0.0f);
    EXPECT_GT(frustum.planes[SViewFrustum::VF_FAR_PLANE].getDistanceTo(core::vector3df(0, 0, 3001)), 0.0f);

    // The box holds the camera and the four far corners.
    const float halfHeight = 3000.0f * std::tan(1.2566371f * 0.5f);
    // With a tangent of 0.72654 the far plane reaches about 2180 up and 2906 sideways from its
    // centre.
    const float halfWidth = halfHeight * 1.3333334f;
    // 0 and not the near value 1, because the box starts at the camera itself.
    EXPECT_NEAR(frustum.boundingBox.MinEdge.Z, 0.0f, 1e-3f);
    EXPECT_NEAR(frustum.boundingBox.MaxEdge.Z, 3000.0f, 0.5f);
    EXPECT_NEAR(frustum.boundingBox.MaxEdge.Y, halfHeight, 0.5f);
    EXPECT_NEAR(frustum.boundingBox.MinEdge.Y, -halfHeight, 0.5f);
    EXPECT_NEAR(frustum.boundingBox.MaxEdge.X, halfWidth, 0.5f);
    EXPECT_NEAR(frustum.boundingBox.MinEdge.X, -halfWidth, 0.5f);
    EXPECT_EQ(frustum.cameraPosition, core::vector3df(0, 0, 0));
    EXPECT_EQ(camera->getBoundingBox(3), frustum.boundingBox);

    // A singular view-projection leaves the inverse equal to it.
    camera->setProjectionMatrix(core::CMatrix4(core::CMatrix4::EM4CONST_ZERO), false);
    // The matrix set by hand is current, so the update keeps the zeros. Their product with the
    // view is zero too and has no inverse.
    camera->updateViewAndFrustum();
    EXPECT_EQ(camera->getInverseViewProjectionMatrix(), camera->getViewProjectionMatrix());
}

TEST(CameraSceneNode, RegistersOnlyAsActiveCameraAndLoadsTransforms)
{
    boost::intrusive_ptr<videotest::RecordingDriver> driver = makeDriver(640, 480);
    boost::intrusive_ptr<scene::CSceneManager> scene(new scene::CSceneManager(driver.get(), nullptr, nullptr));
    boost::intrusive_ptr<CCameraSceneNode> camera = makeCamera(core::vector3df(1, 2, 3));
    boost::intrusive_ptr<CCameraSceneNode> other = makeCamera();
    scene->getRootSceneNode()->addChild(camera);
    scene->getRootSceneNode()->addChild(other);
    camera->updateAbsolutePosition();
    scene->setActiveCamera(camera);

    // An inactive camera still updates its frustum and reports success, but is not put in the
    // camera list.
    EXPECT_TRUE(other->onRegisterSceneNode(0));
    EXPECT_TRUE(other->isFrustumValid());
    EXPECT_TRUE(scene->getNodeList(scene::ERP_CAMERA).empty());

    scene->updateActiveCamera();
    ASSERT_EQ(scene->getNodeList(scene::ERP_CAMERA).size(), 1u);
    EXPECT_EQ(scene->getNodeList(scene::ERP_CAMERA)[0].node, camera.get());
    EXPECT_EQ(scene->getCameraPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(camera->getViewFrustum().cameraPosition, core::vector3df(1, 2, 3));

    // Drops what earlier calls recorded, so the two transforms counted below come from render
    // alone.
    driver->transforms.clear();
    camera->render(0);
    ASSERT_EQ(driver->transforms.size(), 2u);
    EXPECT_EQ(driver->transforms[0].state, video::ETS_PROJECTION);
    EXPECT_EQ(driver->transforms[1].state, video::ETS_VIEW);
    EXPECT_EQ(driver->getTransform(video::ETS_PROJECTION), camera->getProjectionMatrix());
    EXPECT_EQ(driver->getTransform(video::ETS_VIEW), camera->getViewMatrix());

    // Removing the active camera leaves the scene without one.
    camera->remove();
    EXPECT_EQ(scene->getActiveCamera(), nullptr);
    EXPECT_EQ(camera->getParent(), nullptr);
    // The pointer in this test is the last one, so the root node and the scene have both given up
    // their references.
    EXPECT_EQ(camera->getReferenceCount(), 1);
}

TEST(CameraSceneNode, AspectRatioComesFromTheRenderTarget)
{
    struct SCase
    {
        std::int32_t width;
        std::int32_t height;
        bool withDriver;
        float aspect;
    } cases[] = {
        {800, 400, true, 2.0f},
        {640, 480, true, 1.3333334f},
        {640, 0, true, 1.3333334f}, // no division by a zero height
        {0, 0, false, 1.3333334f},
    };
    for (const SCase& c : cases) {
        boost::intrusive_ptr<videotest::RecordingDriver> driver;
        if (c.withDriver)
            driver = makeDriver(c.width, c.height);
        boost::intrusive_ptr<scene::CSceneManager> scene(new scene::CSceneManager(driver.get(), nullptr, nullptr));
        boost::intrusive_ptr<CCameraSceneNode> camera = makeCamera();
        // 9 is a value no case expects, and asking for the projection clears the dirty mark. What
        // is read after addChild therefore comes from attaching the camera: 800 / 400 = 2, or the
        // default ratio where there is no height or no driver.
        camera->setAspectRatio(9.0f);
        camera->getProjectionMatrix();
        scene->getRootSceneNode()->addChild(camera);
        EXPECT_EQ(camera->getAspectRatio(), c.aspect) << c.width << "x" << c.height;
        EXPECT_EQ(camera->getMatrixDirtyBits(), 2u);

        // Loading ignores the stored "Aspect".
        boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
        camera->setFOV(0.75f);
        camera->setTarget(core::vector3df(1, 2, 3));
        camera->serializeAttributes(attributes.get(), nullptr);
        // 5 matches no case, so it would show if loading took it over. The new camera is attached
        // before loading and has to keep the ratio it got there.
        attributes->setFloat("Aspect", 5.0f);
        boost::intrusive_ptr<CCameraSceneNode> loaded = makeCamera();
        scene->getRootSceneNode()->addChild(loaded);
        loaded->deserializeAttributes(attributes.get(), nullptr);
        EXPECT_EQ(loaded->getAspectRatio(), c.aspect);
        EXPECT_EQ(loaded->getFOV(), 0.75f);
        EXPECT_EQ(loaded->getTarget(), core::vector3df(1, 2, 3));
        EXPECT_EQ(loaded->getFarValue(), 3000.0f);
    }
}

TEST(CameraSceneNode, EventsReachEnabledAnimatorsUntilOneConsumes)
{
    test::EventLog log;
    boost::intrusive_ptr<CCameraSceneNode> camera = makeCamera();
    // This one would consume the event, so the missing name in the log proves that it was skipped.
    camera->addAnimator(new EventAnimator("disabled", false, true, &log));
    camera->addAnimator(new EventAnimator("passes", true, false, &log));
    camera->addAnimator(new EventAnimator("takes", true, true, &log));
    camera->addAnimator(new EventAnimator("after", true, true, &log));
    brum::CoreEvent event{};

    EXPECT_TRUE(camera->OnEvent(event));
    // The second animator returns false and lets the event go on; the third returns true, which
    // ends the round before the fourth and becomes the camera's own answer.
    EXPECT_EQ(log, (test::EventLog{"passes", "takes"}));
    log.clear();
    camera->setInputReceiverEnabled(false);
    // With the input receiver off the event is declined before an animator is asked.
    EXPECT_FALSE(camera->onEvent(event));
    EXPECT_TRUE(log.empty());
}
