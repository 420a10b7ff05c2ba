// Rendering data: shared materials and private copies, material properties, the renderers and
// effects read from scene files, and the scene-wide settings that start fresh.
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Caustics.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UnderwaterEffect.h"
#include "support/TempContent.h"

namespace platform {
namespace {

// The engine member is built before a test body starts and destroyed after it ends, so the scene
// objects a test creates live inside an engine of its own.
class RenderingTest : public ::testing::Test {
 protected:
  // Goes through SetSharedMaterial, so two calls with the same pointer give two renderers drawing
  // with one Material object. The pointer is taken by value and moved on, which leaves the
  // caller's own copy usable for later comparisons.
  MeshRenderer& Coral(const std::string& name, std::shared_ptr<Material> m) {
    auto& r = SceneObject::Create(name).AddComponent<MeshRenderer>();
    r.SetSharedMaterial(std::move(m));
    return r;
  }
  Engine engine;
};

TEST_F(RenderingTest, APrivateCopyLeavesTheSharedMaterialAndOtherRenderersAlone) {
  auto shared = std::make_shared<Material>("Coral");
  shared->SetFloat("_Brightness", 0.43f);
  MeshRenderer& a = Coral("A", shared);
  MeshRenderer& b = Coral("B", shared);

  // The first material() call is what makes the copy. It has to come before the edits below, which
  // would otherwise land on the object that B also draws with.
  auto own = a.material();
  own->SetFloat("_Brightness", 1);
  own->color = Color::black();
  // These compare pointers, not contents: own must be a different object from shared, and asking
  // again must return that same object.
  EXPECT_NE(own, shared);
  EXPECT_EQ(a.material(), own);        // made once, then kept
  EXPECT_EQ(a.sharedMaterial(), own);  // the renderer now draws with its copy
  EXPECT_EQ(own->name, "Coral (Instance)");
  EXPECT_FLOAT_EQ(shared->GetFloat("_Brightness"), 0.43f);
  EXPECT_EQ(shared->color, Color::white());
  EXPECT_EQ(b.sharedMaterial(), shared);

  // Changing the shared material reaches every renderer still sharing it.
  shared->SetFloat("_Brightness", 0.2f);
  // The 0.2 reaches B, which still points at the shared object, while A keeps the 1 written to its
  // copy.
  EXPECT_FLOAT_EQ(b.sharedMaterial()->GetFloat("_Brightness"), 0.2f);
  EXPECT_FLOAT_EQ(a.sharedMaterial()->GetFloat("_Brightness"), 1);

  // Handing it a shared material again drops the copy; the next `material()` copies anew.
  a.SetSharedMaterial(shared);
  EXPECT_EQ(a.sharedMaterial(), shared);
  // The variable own still keeps the first copy alive, so the new copy cannot reuse its address
  // and the pointer comparison means something.
  EXPECT_NE(a.material(), own);
}

TEST_F(RenderingTest, ARendererWithoutMaterialGetsAPlainOne) {
  auto& r = SceneObject::Create("Reticle").AddComponent<MeshRenderer>();
  // Has to be read before material() is called, because that call gives the renderer a material
  // and keeps it as the shared one.
  EXPECT_EQ(r.sharedMaterial(), nullptr);
  ASSERT_NE(r.material(), nullptr);
  EXPECT_EQ(r.sharedMaterial(), r.material());
}

TEST_F(RenderingTest, ColorIsTheColorPropertyAndMissingPropertiesReadAsZero) {
  Material m("Fader");
  // An id is stable for a name and differs between names, so setting by id and reading by name
  // reach the same property.
  const int colorId = Shader::PropertyToID("_Color");
  EXPECT_EQ(Shader::PropertyToID("_Color"), colorId);
  EXPECT_NE(Shader::PropertyToID("_Brightness"), colorId);
  EXPECT_TRUE(m.HasProperty("_Color"));
  // Both directions are checked: a write through the property shows in the field, and the alpha of
  // 1 written to the field next turns (0, 0, 0, 0.5) into opaque black for GetColor.
  m.SetColor(colorId, {0, 0, 0, 0.5f});
  EXPECT_EQ(m.color, (Color{0, 0, 0, 0.5f}));
  m.color.a = 1;
  EXPECT_EQ(m.GetColor("_Color"), Color::black());
  // Must run before the SetFloat below, which adds the property. Reading a missing one gives 0, or
  // a clear color.
  EXPECT_FALSE(m.HasProperty("_Brightness"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Brightness"), 0);
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::clear());
  m.SetFloat("_Brightness", 0.7f);
  // The copy has its own property values: 0.1 written to it leaves 0.7 in the source.
  Material copy(m);
  copy.SetFloat("_Brightness", 0.1f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Brightness"), 0.7f);
}

TEST(SceneWideSettings, StartFreshWithEachEngine) {
  {
    // The inner scope destroys this engine before the next is built. Each value set here differs
    // from the one expected later, so a setting that carried over would fail its check.
    Engine engine;
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.07f, 0.084f, 0.098f, 1};
    RenderSettings::reflectionIntensity = 0.3f;
    QualitySettings::antiAliasing = 4;
  }
  Engine engine;
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogColor, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(RenderSettings::reflectionIntensity, 1);
  EXPECT_EQ(QualitySettings::antiAliasing, 0);
}

// The data files are written before the scene is loaded, because loading looks up materials by
// name. Two faults are planted: no data exists for "Basalt", and one entry in the trail's
// positions is a text.
TEST(RenderingScene, RenderersAndEffectsReadTheirSettings) {
  testing::TempContent content;
  content.Data("Reef", R"({"kind": "Material", "color": [0.4, 0.5, 0.6]})");
  content.Data("Caustics", R"({"kind": "Material", "floats": {"_Brightness": 0.43}})");
  content.Scene("Dive", R"({"objects": [
    {"name": "Environment", "children": [
      {"name": "Reef", "components": [{"type": "MeshRenderer", "material": "Reef"}]},
      {"name": "Rock", "components": [{"type": "MeshRenderer", "material": "Basalt"}]}]},
    {"name": "Water", "components": [{"type": "UnderwaterEffect",
       "muddinessColor": [0.5, 0.6, 0.7, 1], "muddinessIntensity": 0.5,
       "transparencyUnderwater": 0.2}]},
    {"name": "Sun", "components": [
       {"type": "Projector", "material": "Caustics"},
       {"type": "Caustics", "framesPerSecond": 4, "frameCount": 8},
       {"type": "Light", "lightType": "Directional", "intensity": 0.8}]},
    {"name": "Trail", "components": [{"type": "LineRenderer", "startWidth": 0.2,
       "positions": [[0, 0.1, 0], [1, 0.1, 2], "bad"]}]}]})");
  Engine engine;
  // The capture starts before the load, since the messages checked further down are logged during
  // it.
  LogCapture log;
  SceneManager::LoadScene("Dive");

  auto* reef = SceneObject::Find("Reef")->GetComponent<MeshRenderer>();
  // Pointer equality: the renderer holds the same object that Assets::Load returns for that name,
  // not a second one.
  EXPECT_EQ(reef->sharedMaterial(), Assets::Load<Material>("Reef"));
  // A material that cannot be found leaves the renderer without one, and the rest of the scene
  // still loads.
  EXPECT_EQ(SceneObject::Find("Rock")->GetComponent<MeshRenderer>()->sharedMaterial(), nullptr);
  EXPECT_TRUE(
      log.Contains("object 'Environment/Rock', setting 'material': no Material named "
                   "'Basalt'"));
  EXPECT_TRUE(log.Contains(Assets::PathOf("Basalt") + ": no such file"));

  auto* water = SceneObject::Find("Water")->GetComponent<UnderwaterEffect>();
  EXPECT_EQ(water->muddinessColor, (Color{0.5f, 0.6f, 0.7f, 1}));
  EXPECT_FLOAT_EQ(water->muddinessIntensity, 0.5f);
  EXPECT_FLOAT_EQ(water->transparencyUnderwater, 0.2f);

  auto* caustics = SceneObject::Find("Sun")->GetComponent<Caustics>();
  // An ASSERT, because the next line goes through this pointer.
  ASSERT_NE(caustics->projector(), nullptr);
  EXPECT_FLOAT_EQ(caustics->projector()->material->GetFloat("_Brightness"), 0.43f);
  // 2 frames of 0.25 s make 0.5 s, and 0.5 x 4 gives picture 2. That is below the frame count of
  // 8, so wrapping plays no part.
  engine.RunFrames(2, 0.25f);  // half a second at 4 pictures a second
  EXPECT_EQ(caustics->currentFrame(), 2);
  // With time stopped, four more frames of 0.25 s, which would otherwise be worth 4 pictures, must
  // leave the picture where it was.
  Time::SetTimeScale(0);
  engine.RunFrames(4, 0.25f);
  EXPECT_EQ(caustics->currentFrame(), 2);

  auto* sun = SceneObject::Find("Sun")->GetComponent<Light>();
  EXPECT_EQ(sun->type, LightType::Directional);
  EXPECT_FLOAT_EQ(sun->intensity, 0.8f);

  auto* trail = SceneObject::Find("Trail")->GetComponent<LineRenderer>();
  // Only the entry that is not a position is dropped; the two good ones keep their order.
  EXPECT_EQ(trail->positionCount(), 2);
  EXPECT_EQ(trail->GetPosition(1), (Vector3{1, 0.1f, 2}));
  // An index past the end reads as zero.
  EXPECT_EQ(trail->GetPosition(5), Vector3::zero());
  EXPECT_TRUE(log.Contains("setting 'positions': holds something that is not [x, y, z]"));
}

}  // namespace
}  // namespace platform
