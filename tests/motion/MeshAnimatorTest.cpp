// Flip-book playback: the mesh child, frame timing, loops and their cycle offset, playing
// backwards, changing clips, and switching the player off and on.
#include "motion/MeshAnimator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

constexpr float kThirtieth = 1.0f / 30;  // 30 × this is exactly 1 in floats

// The frame number is part of each mesh name, so a test can read the playback position from the
// mesh shown. The frame rate keeps its default, at which one kThirtieth step moves on by one mesh
// at speed 1.
MeshAnimationClip Clip(int frames, float speed = 1, float cycleOffset = 0, bool useOffset = true,
                       const std::string& prefix = "Tube") {
  MeshAnimationClip clip;
  clip.playbackSpeed = speed;
  clip.cycleOffset = cycleOffset;
  clip.useCycleOffset = useOffset;
  for (int i = 0; i < frames; ++i) clip.meshFrames.push_back(prefix + std::to_string(i));
  return clip;
}

class MeshAnimatorTest : public ::testing::Test {
 protected:
  // A turbidity tube playing `clips` (clip `index` first), as its scene would set it up.
  MeshAnimator& Tube(std::vector<MeshAnimationClip> clips, int index = 0) {
    // The scene text refers to the controller and the material by name, so both are registered
    // before the scene that asks for them is loaded.
    auto controller = std::make_shared<MeshAnimatorController>();
    controller->clips = std::move(clips);
    Assets::Register("TubeClips", std::shared_ptr<MeshAnimatorController>(controller));
    Assets::Register("Glass", std::make_shared<Material>("Glass"));
    const std::string scene = R"({"objects": [{"name": "Turbidity Tube", "position": [1, 2, 3],
      "components": [{"type": "MeshAnimator", "meshAnimatorController": "TubeClips",
                      "material": "Glass", "clipIndex": )" +
                              std::to_string(index) + R"(, "meshScale": [2, 2, 2]}]}]})";
    // The builder captures the scene text by value because it stays registered after this function
    // has returned and its local string is gone.
    SceneManager::RegisterBuilder(
        "Boat", [scene](Scene& s) { SceneLoader::Build(s, Json::parse(scene), "Boat.json"); });
    SceneManager::LoadScene("Boat");
    // A tick of no length brings the scene up without moving playback on, so callers get the tube
    // while it still shows frame 0.
    engine.Tick(0);
    return *SceneObject::Find("Turbidity Tube")->GetComponent<MeshAnimator>();
  }
  // The meshes shown after each of `frames` frames of `dt`.
  std::vector<std::string> Shown(MeshAnimator& tube, int frames, float dt = kThirtieth) {
    // The mesh is read after each tick, so the one showing beforehand is not in the list: two
    // frames from Tube0 give Tube1 and Tube2.
    std::vector<std::string> shown;
    for (int i = 0; i < frames; ++i) {
      engine.Tick(dt);
      shown.push_back(tube.DisplayedMesh());
    }
    return shown;
  }
  static std::vector<std::string> Meshes(std::vector<int> frames) {
    std::vector<std::string> names;
    for (int f : frames) names.push_back("Tube" + std::to_string(f));
    return names;
  }

  Engine engine;
};

TEST_F(MeshAnimatorTest, MakesItsMeshChildAndPlaysFromTheFirstFrame) {
  MeshAnimator& tube = Tube({Clip(30)});
  SceneObject* mesh = tube.MeshObject();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name(), "Mesh");
  EXPECT_EQ(mesh->parent(), &tube.gameObject());
  EXPECT_EQ(mesh->transform().localPosition, Vector3::zero()) << "at the animator's own place";
  // The child sits at local zero, so its world position is the tube's own (1, 2, 3) from the
  // scene.
  EXPECT_EQ(mesh->transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(mesh->transform().localScale, (Vector3{2, 2, 2}));
  EXPECT_EQ(mesh->GetComponent<MeshRenderer>()->sharedMaterial()->name, "Glass");
  EXPECT_TRUE(tube.IsPlaying());
  EXPECT_EQ(tube.DisplayedMesh(), "Tube0");
}

// On passing an end, playback re-enters at the cycle offset, measured over the last frame index
// and not the frame count. Going backwards it enters at one minus the offset, and without the
// offset it enters at the plain start or end.
TEST_F(MeshAnimatorTest, LoopsResumeAtTheirCycleOffsetAndBackwardsPlayWraps) {
  struct Case {
    const char* name;
    MeshAnimationClip clip;
    int frames;
    std::vector<int> lastShown;
  };
  // With 30 meshes the last index is 29. An offset of 0.5 re-enters at 14.5, shown as 14 and then,
  // at 15.5, as 15. Backwards with 0.25 the first step falls below frame 0 and enters at 0.75 × 29
  // = 21.75, shown as 21 and then 20. At double speed, steps 13 and 14 show 26 and 28, and step 15
  // wraps to 0.
  const Case cases[] = {
      {"each mesh for a thirtieth, then from 14.5", Clip(30, 1, 0.5f), 31, {28, 29, 14, 15}},
      {"without the offset, from the start", Clip(30, 1, 0.5f, false), 30, {29, 0}},
      {"twice the speed skips every other mesh", Clip(30, 2, 0), 15, {26, 28, 0}},
      {"backwards with the offset: from (1 − offset) of the clip",
       Clip(30, -1, 0.25f),
       2,
       {21, 20}},
      {"backwards without it: from the last mesh", Clip(30, -1, 0.25f, false), 2, {29, 28}},
      {"one mesh backwards stays on it", Clip(1, -1, 0, false), 3, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tube registers a builder called "Boat" on each pass, so the one from the previous case is
    // dropped first.
    SceneManager::ClearBuilders();
    MeshAnimator& tube = Tube({c.clip});
    std::vector<std::string> shown = Shown(tube, c.frames);
    // Only the tail around the wrap is compared. In the first case 31 meshes are shown and the
    // first 27 are dropped. A case must run for at least as many frames as it lists meshes, or the
    // start of the erased range would lie past its end.
    shown.erase(shown.begin(), shown.end() - static_cast<long>(c.lastShown.size()));
    EXPECT_EQ(shown, Meshes(c.lastShown));
  }
}

TEST_F(MeshAnimatorTest, ChangingTheClipGoesOnWhereItWasUnlessSetDirectly) {
  MeshAnimator& tube = Tube({Clip(30), Clip(10, 1, 0, true, "Drain")});
  Shown(tube, 12);
  // The setter keeps the playback position. Twelve steps reached frame 12 and the next makes 13,
  // beyond the ten Drain meshes, so playback re-enters at the offset of 0. It does not carry the
  // remainder, which would show Drain3.
  tube.SetMeshAnimationClipIndex(1);
  engine.Tick(kThirtieth);
  EXPECT_EQ(tube.DisplayedMesh(), "Drain0") << "frame 13 is past the shorter clip: wrapped";
  Shown(tube, 4);
  EXPECT_EQ(tube.DisplayedMesh(), "Drain4");

  // Writing the field skips the setter, so the player notices the new index on the next tick and
  // starts the clip over. Had the position been kept, a later Tube mesh would show here.
  tube.clipIndex = 0;  // as a scene's animation sets it
  engine.Tick(kThirtieth);
  EXPECT_EQ(tube.DisplayedMesh(), "Tube0") << "restarted";

  // The setter clamps to the clips there are: with two clips, 7 becomes 1 and -2 becomes 0. The
  // index and the target clip follow at once, without a tick.
  tube.SetMeshAnimationClipIndex(7);
  EXPECT_EQ(tube.MeshAnimationClipIndex(), 1);
  tube.SetMeshAnimationClipIndex(-2);
  EXPECT_EQ(tube.MeshAnimationClipIndex(), 0);
  EXPECT_EQ(tube.TargetClip(), tube.meshAnimatorController->GetClip(0));
}

TEST_F(MeshAnimatorTest, SwitchingOffStopsAndHidesAndSwitchingOnRestarts) {
  MeshAnimator& tube = Tube({Clip(30)});
  Shown(tube, 5);
  MeshRenderer& renderer = *tube.MeshObject()->GetComponent<MeshRenderer>();
  // The effects come within the call, with no tick between: playback stops, the mesh goes back
  // from Tube5 to Tube0 and the renderer is turned off.
  tube.SetEnabled(false);
  EXPECT_FALSE(tube.IsPlaying());
  EXPECT_EQ(tube.DisplayedMesh(), "Tube0");
  EXPECT_FALSE(renderer.enabled());
  tube.showMeshWhenDisabled = true;
  tube.SetEnabled(true);
  EXPECT_TRUE(renderer.enabled());
  EXPECT_EQ(Shown(tube, 2), Meshes({1, 2})) << "from the first frame again";
  tube.SetEnabled(false);
  EXPECT_TRUE(renderer.enabled()) << "kept shown";

  // With this off, enabling the component does not start playback, so time passes and Tube0 stays
  // up.
  tube.playOnEnable = false;
  tube.SetEnabled(true);
  EXPECT_FALSE(tube.IsPlaying());
  EXPECT_EQ(Shown(tube, 2), Meshes({0, 0}));
}

TEST_F(MeshAnimatorTest, MaterialAndScaleMayChangeWhilePlaying) {
  MeshAnimator& tube = Tube({Clip(30)});
  // Both are plain fields with no call to announce the change. The next tick carries them over to
  // the mesh child.
  tube.material = std::make_shared<Material>("Muddy");
  tube.meshScale = {1, 3, 1};
  engine.Tick(kThirtieth);
  EXPECT_EQ(tube.MeshObject()->GetComponent<MeshRenderer>()->sharedMaterial()->name, "Muddy");
  EXPECT_EQ(tube.MeshObject()->transform().localScale, (Vector3{1, 3, 1}));
}

TEST(MeshAnimatorController, ReadsClipsAndNamesTheOneThatIsWrong) {
  // The first clip gives only its meshes and so shows the defaults for the rest. The second sets
  // its own timing and leaves its meshes out, which is accepted.
  const auto controller =
      MeshAnimatorController::FromJson(Json::parse(R"({"clips": [{"meshFrames": ["A", "B"]},
                                {"frameRate": 12, "playbackSpeed": -1, "cycleOffset": 0.5,
                                 "useCycleOffset": false}]})"),
                                       "test");
  ASSERT_EQ(controller->ClipCount(), 2);
  const MeshAnimationClip& first = *controller->GetClip(0);
  EXPECT_EQ(first.FrameRate(), 30.0f);
  EXPECT_EQ(first.PlaybackSpeed(), 1.0f);
  EXPECT_EQ(first.CycleOffset(), 0.0f);
  EXPECT_TRUE(first.UseCycleOffset());
  EXPECT_EQ(first.FrameCount(), 2);
  EXPECT_EQ(first.GetMeshFrame(1), "B");
  // Reading past the end is allowed: a frame index equal to the count gives an empty name, and a
  // clip index past the last gives null.
  EXPECT_EQ(first.GetMeshFrame(2), "");
  EXPECT_EQ(controller->GetClip(1)->FrameRate(), 12.0f);
  EXPECT_FALSE(controller->GetClip(1)->UseCycleOffset());
  EXPECT_EQ(controller->GetClip(2), nullptr);

  // The empty clip 0 is valid, so the message has to name clip 1, counting from zero. The failure
  // below is reached only if nothing is thrown.
  try {
    (void)MeshAnimatorController::FromJson(
        Json::parse(R"({"clips": [{}, {"meshFrames": ["A", 3]}]})"), "test");
    ADD_FAILURE() << "a frame that is not a mesh name is refused";
  } catch (const AssetError& e) {
    EXPECT_EQ(std::string(e.what()), "clip 1: \"meshFrames\" should hold mesh names");
  }
}

}  // namespace
