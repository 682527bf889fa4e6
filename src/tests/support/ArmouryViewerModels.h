#pragma once

// What the armory viewer's tests build its scene from: cameras as the scene
// database's factory makes them ("daeC"), held by a model file's node, and the
// object records of the viewer's weapons, attachments and grenades (a model
// resource id, and for attachments the node they sit on).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "contentkit/ObjectRecordWriter.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/CCameraSceneNode.h"

namespace gametest {

class ModelCamera : public zanith::scene::CCameraSceneNode
{
public:
    ModelCamera(const zanith::core::vector3df& position, float fov)
        : CCameraSceneNode(-1, position, {0, 0, 1}, false)
    {
        setFOV(fov);
    }
    std::uint32_t getType() const override { return zanith::collada::ESNT_DAE_CAMERA_FREE; }
};

// A node of a model file holding a camera that the factory makes: named
// "<name>_cam", at the position with the field of view.
inline ModelNode CameraNode(TreeFactory& factory, const std::string& name, const zanith::core::vector3df& position,
                            float fov)
{
    ModelNode node(name);
    node.camera = name + "_cam";
    factory.cameras[node.camera] = [camera = node.camera, position, fov]() {
        boost::intrusive_ptr<ModelCamera> made(new ModelCamera(position, fov));
        made->setName(camera);
        return TreeFactory::NodePtr(made);
    };
    return node;
}

inline contentkit::Bytes ViewerRecord(std::int32_t type, std::int32_t metatype, std::int32_t model,
                                      const std::string& seat, const contentkit::Bytes& fields)
{
    contentkit::BasicFields basic;
    basic.type = type;
    basic.metatype = metatype;
    basic.name = "Item" + std::to_string(metatype);
    basic.modelResourceId = model;
    basic.seatNodeName = seat;
    return contentkit::RecordWriter().Raw(contentkit::BuildBasicRecord(basic)).Raw(fields).Get();
}

// A weapon of the multiplayer id, weapon class (type) and clip.
inline contentkit::Bytes ViewerWeaponRecord(std::int32_t metatype, std::int32_t id, std::int32_t weaponClass,
                                            std::int32_t model, std::vector<std::int32_t> allowed,
                                            std::vector<std::int32_t> defaults, std::int32_t clip = 0)
{
    contentkit::WeaponRecordFields fields;
    fields.words = {{63, clip}, {86, weaponClass}, {87, id}};
    fields.permittedAttachments = std::move(allowed);
    fields.defaultAttachments = std::move(defaults);
    return ViewerRecord(11, metatype, model, "", contentkit::BuildWeaponFields(fields));
}

// An attachment of a zone (its category) sitting on the seat node, with a
// model of its own or none (-1).
inline contentkit::Bytes ViewerAttachmentRecord(std::int32_t metatype, std::int32_t zone, const std::string& seat,
                                                std::int32_t ownModel)
{
    contentkit::WeaponAttachmentFields fields;
    fields.words = {{9, zone}, {52, ownModel}};
    return ViewerRecord(21, metatype, -1, seat, contentkit::BuildWeaponAttachmentFields(fields));
}

inline contentkit::Bytes ViewerGrenadeRecord(std::int32_t metatype, std::int32_t id, std::int32_t model)
{
    return ViewerRecord(13, metatype, model, "", contentkit::BuildGrenadeFields({0, 3000, id}));
}

} // namespace gametest
