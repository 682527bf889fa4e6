/*
 * Creates a material's surface record on first request and lets reference counting free it.
 */
#include "standin/MaterialUserData.h"

#include "zanith/video/material/CMaterial.h"

void MaterialUserData::drop()
{
    // The count starts at 0, so one grab then one drop deletes the object.
    if (--m_references == 0)
        delete this;
}

SurfaceRecord* MaterialUserData::GetSurfaceRecord(zanith::video::CMaterial& material)
{
    zanith::IUserData* data = material.getUserData();
    if (!data) {
        auto* created = new MaterialUserData();
        material.setUserData(created);
        return &created->m_surface;
    }
    auto* ours = dynamic_cast<MaterialUserData*>(data);
    return ours ? &ours->m_surface : nullptr;
}
