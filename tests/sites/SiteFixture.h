/*
 * Tests built on this fixture describe sites, managers, organisms and scenes as JSON, and the
 * engine's scene loader turns the descriptions into live objects. SetUp registers the materials
 * DiveObjects names, and UseSites registers the site set that ManagerObject refers to as
 * "TestSites", so it belongs before StartInMenu. AddScene only stores a builder; the objects come
 * into being once the scene is loaded. Builders and random queues outlive a single engine, so they
 * are cleared between tests.
 */
#pragma once
// A running engine with a small dive site set and dive scenes built from scene descriptions,
// as the game's own scene files would give them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "sites/DiveSiteSet.h"

class SiteTest : public ::testing::Test {
 protected:
  using Json = platform::Json;

  void SetUp() override {
    platform::Random::ClearQueues();
    engine = std::make_unique<platform::Engine>();
    auto caustics = std::make_shared<platform::Material>("TestCaustics");
    caustics->SetFloat("_Brightness", 0.43f);
    platform::Assets::Register("TestCaustics", caustics);
    platform::Assets::Register("TestCoral", std::make_shared<platform::Material>("TestCoral"));
    platform::Assets::Register("TestBleached",
                               std::make_shared<platform::Material>("TestBleached"));
  }
  void TearDown() override {
    // The engine is destroyed here because the fixture's own members live on until after TearDown,
    // which would leave it standing while the global state below is cleared.
    engine.reset();
    platform::SceneManager::ClearBuilders();
    platform::Random::ClearQueues();
  }

  /// A site description: a plain site named `name`, with `extra` members on top.
  static Json Site(const std::string& name, Json extra = Json::object()) {
    Json site = {{"siteName", name}};
    // Members of `extra` win over the default: Site("A", {{"siteName", "B"}}) gives a site named
    // "B".
    for (auto& [key, value] : extra.items()) site[key] = value;
    return site;
  }

  /// Three regions, each with the two sites `site0` and `site1`.
  static void UseSites(const Json& site0, const Json& site1) {
    // Every region gets the same pair, so a site name turns up three times and only region and
    // site together pick out one entry.
    Json regions = Json::array();
    for (const char* name : {"EASTERN PACIFIC", "INDO-PACIFIC", "EASTERN ATLANTIC"})
      regions.push_back({{"regionName", name}, {"siteData", {site0, site1}}});
    platform::Assets::Register("TestSites",
                               DiveSiteSet::FromJson(Json{{"regionData", regions}}, "TestSites"));
  }

  static Json ManagerObject(Json settings = Json::object()) {
    Json component = {{"type", "DiveSiteManager"}, {"currentDiveSiteSet", "TestSites"}};
    for (auto& [key, value] : settings.items()) component[key] = value;
    return {{"name", "Dive Site Manager"}, {"components", {component}}};
  }

  static Json Organism(const std::string& name, const std::string& level,
                       Json extra = Json::object()) {
    Json component = {{"type", "TaggableOrganism"}, {"consumerLevel", level}};
    // `extra` lands on the component, not on the object around it, so a position or children given
    // here would not reach the object itself.
    for (auto& [key, value] : extra.items()) component[key] = value;
    return {{"name", name}, {"components", {component}}};
  }

  /// A dive scene: camera, water, caustics, a reef of two coral meshes, both seaweeds.
  static Json DiveObjects() {
    // Both corals start on "TestCoral". "TestBleached" is registered but named nowhere in this
    // scene, so a mesh wearing it has had its material swapped.
    return Json::array({
        {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
        {{"name", "Water"}, {"components", {{{"type", "UnderwaterEffect"}}}}},
        {{"name", "Caustics"},
         {"components",
          {{{"type", "Caustics"}}, {{"type", "Projector"}, {"material", "TestCaustics"}}}}},
        {{"name", "Environment"},
         {"children",
          {{{"name", "Reef"},
            {"children",
             {{{"name", "Brain Coral"},
               {"components", {{{"type", "MeshRenderer"}, {"material", "TestCoral"}}}}},
              {{"name", "Staghorn Coral"},
               {"components", {{{"type", "MeshRenderer"}, {"material", "TestCoral"}}}}}}}}}}},
        {{"name", "Abundant Seaweed"}, {"children", {{{"name", "Seaweed Patch"}}}}},
        {{"name", "Large Seaweed"}},
    });
  }

  static void AddScene(const std::string& name, Json objects) {
    auto doc = std::make_shared<Json>(Json{{"objects", std::move(objects)}});
    // The builder runs after this call has returned, so it keeps its own name and a share of the
    // document; copies of the builder share that one document.
    platform::SceneManager::RegisterBuilder(name, [doc, name](platform::Scene& scene) {
      platform::SceneLoader::Build(scene, *doc, name);
    });
  }

  /// Starts in a menu scene holding the manager and lets its first frames pass.
  void StartInMenu(Json managerSettings = Json::object()) {
    AddScene("Menu", Json::array({ManagerObject(std::move(managerSettings))}));
    platform::SceneManager::LoadScene("Menu");
    engine->RunFrames(3);
  }

  static platform::SceneObject& Object(const std::string& name) {
    platform::SceneObject* o = platform::SceneObject::FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }

  std::unique_ptr<platform::Engine> engine;
};
