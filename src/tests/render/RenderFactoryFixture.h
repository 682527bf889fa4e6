#pragma once

// What the tests of the game's engine factories share: models served as
// numbered resources (the level kit's model scope), a game application whose
// active profile and transport each test sets, and a fresh scene-database
// factory of the game's as the one databases open with.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/SceneObject.h"
#include "multiplayer/CWlanIPhone.h"
#include "render/CustomColladaFactory.h"
#include "render/FactorySceneFiles.h"
#include "support/ApplicationFixture.h"
#include "support/LogFilterScope.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"

namespace rendertest {

// A transport that says this device is the match's server.
class HostTransport : public CWlanIPhone
{
public:
    HostTransport() : CWlanIPhone(false) { m_isServer = true; }
    bool update() override { return true; }
};

class RenderFactoryTest : public ::testing::Test
{
protected:
    RenderFactoryTest()
    {
        // The application in use reads the resource index through the models' files.
        app.device->UseFileSystem(&models.resources.FileSystem());
        app.m_device = app.device;
        CustomColladaFactory::factory = &factory;
    }
    ~RenderFactoryTest() override { CustomColladaFactory::factory = &models.factory; }

    // Serves the file as a numbered resource of that name; every Add comes before Mount.
    void Add(std::int32_t id, const std::string& name, const gametest::Bytes& file) { models.Add(id, name, file); }
    void Mount() { models.Mount(); }
    // The database of a resource, opened with the test's factory.
    zanith::collada::CColladaDatabase Open(std::int32_t id)
    {
        return zanith::collada::CColladaDatabase(SceneObject::LoadModel(id), &factory);
    }
    // The profile flags the factory reads.
    void SetFlag(int flag, bool on) { app.m_activeProfile.SetFlag(flag, on); }
    void SetHost(bool host)
    {
        delete app.m_transport;
        app.m_transport = host ? new HostTransport() : nullptr;
    }

    gametest::StandinScope standins;
    gametest::LogFilterScope filters;
    gametest::ModelScope models;
    // Made after the model scope's own application, so that it is the one in use.
    gametest::TestApplication app;
    CustomColladaFactory factory;
};

} // namespace rendertest
