/*
 * Holds the current region and site indices and rewrites the loaded scene to match them. Start and
 * the two static change functions lead to StartSiteApplication, which starts a routine that waits
 * for the start-up countdown, looks up the current site and passes it to ApplySite. That changes
 * scene elements found earlier by FindSceneElements, and searches afresh for organisms and
 * seaweed. The found elements belong to one scene while the manager outlives it, so they are held
 * as references that are tested before use and searched for again by ChangeToSite.
 */
#include "sites/DiveSiteManager.h"

#include <string>

#include "dive/FoodPyramid.h"
#include "dive/TaggableOrganism.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "sites/NumberText.h"

using platform::Color;
using platform::Log;
using platform::SceneObject;

REEFSCOPE_COMPONENT(DiveSiteManager);

platform::Ref<DiveSiteManager> DiveSiteManager::instance;
// Clears the live manager on an engine reset, so that the next Awake can claim the place.
const bool DiveSiteManager::resetHookAdded =
    platform::Engine::AddResetHook([] { instance.reset(); });

namespace {

// Type names as the messages give them.
constexpr const char* kManagerType = "DiveSiteManager";
constexpr const char* kSetType = "DiveSiteSet";
constexpr const char* kEffectType = "UnderwaterEffect";
constexpr const char* kCausticsType = "Caustics";
constexpr const char* kSceneNodeType = "Transform";

std::string UnableToFind(const char* type) {
  return std::string(kManagerType) + " was unable to find a " + type +
         " Component to adjust the settings on! Features of the dive site might not be able to "
         "be fully customized.";
}

// Multiplies channel by channel, alpha included; a factor with alpha 1 darkens a colour and leaves
// its alpha alone.
Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

int DiveSiteManager::BrightnessId() {
  // Looked up on the first call and then kept, so the shader system is not needed during static
  // initialization.
  static const int id = platform::Shader::PropertyToID("_Brightness");
  return id;
}

// ---- Creation and settings ----

void DiveSiteManager::Configure(const platform::Settings& s) {
  currentDiveSiteSet = platform::Assets::FromSetting<const DiveSiteSet>(s, "currentDiveSiteSet");
  // Stored as given, without clamping; CurrentDiveSiteData treats an index outside the set as no
  // site. The site index has no setting and starts at 1.
  regionIndex = s.Int("regionIndex", regionIndex);
  randomizeOnAwake = s.Bool("randomizeOnAwake", randomizeOnAwake);
}

void DiveSiteManager::ValidateDiveSiteIndex() {
  if (!currentDiveSiteSet || currentDiveSiteSet->RegionCount() == 0) {
    regionIndex = -1;
    return;
  }
  // With 3 regions, 5 becomes 2 and -1 becomes 0, so validating a non-empty set always leaves a
  // region chosen.
  regionIndex = platform::Mathf::Clamp(regionIndex, 0, currentDiveSiteSet->RegionCount() - 1);
}

void DiveSiteManager::Awake() {
  if (DiveSiteManager* live = instance.get(); live && live != this) {
    // The menu's manager already holds the student's region; this scene's copy must not.
    SceneObject::DestroyImmediate(gameObject());
    // This manager's object has just been destroyed, so nothing below may run on it.
    return;
  }
  instance = this;
  SceneObject::DontDestroyOnLoad(gameObject());
  if (currentDiveSiteSet && randomizeOnAwake && currentDiveSiteSet->RegionCount() > 0)
    regionIndex = platform::Random::Range(0, currentDiveSiteSet->RegionCount());
}

void DiveSiteManager::Start() {
  // ChangeToSite may already have done the search. Repeating it would copy the caustics material
  // again and record already changed values as the originals.
  if (!water) FindSceneElements();
  StartCoroutine(CountDownFrames());
  // A scene without an underwater effect (the menu) gets no site at start.
  if (water) StartSiteApplication();
}

platform::Routine DiveSiteManager::CountDownFrames() {
  // The scene's other objects settle during the first frames; later scenes do not wait.
  for (int i = 0; i < FramesToWaitFromStart; ++i) {
    co_await platform::WaitForEndOfFrame{};
    // Counts down at the end of a frame, while ApplySiteWhenReady polls the value between frames;
    // the test keeps it from going below zero.
    if (framesToWait > 0) --framesToWait;
  }
}

// ---- Finding the dive scene's elements ----

void DiveSiteManager::FindSceneElements() {
  water = platform::FindObjectOfType<platform::UnderwaterEffect>();
  if (auto* effect = water.get()) {
    originalMuddinessColor = effect->muddinessColor;
    originalMuddinessIntensity = effect->muddinessIntensity;
    originalTransparencyUnderwater = effect->transparencyUnderwater;
  } else {
    Log::Warning(UnableToFind(kEffectType));
  }

  caustics = platform::FindObjectOfType<platform::Caustics>();
  // The projector is looked for on the same object as the caustics. Caustics without one end in
  // the same warning as no caustics at all.
  causticsProjector = caustics ? caustics->GetComponent<platform::Projector>() : nullptr;
  if (auto* projector = causticsProjector.get()) {
    // A private copy, so the site's brightness never reaches the shared caustics material.
    auto copy = projector->material ? std::make_shared<platform::Material>(*projector->material)
                                    : std::make_shared<platform::Material>();
    copy->name += " (Instance)";
    projector->material = copy;
    originalCausticsBrightness = copy->GetFloat(BrightnessId());
  } else {
    Log::Warning(UnableToFind(kCausticsType));
  }

  FindCoral();
}

// Goes down two levels by name, from a scene root to its direct child, and takes the first match
// at each. Objects already marked for destruction are passed over, since they can still be listed
// beside their replacements.
void DiveSiteManager::FindCoral() {
  SceneObject* environment = nullptr;
  for (SceneObject* root : platform::SceneManager::GetActiveScene().GetRootGameObjects())
    if (root->name() == CoralTopRootName && !root->destroyPending()) {
      environment = root;
      break;
    }
  SceneObject* reef = nullptr;
  if (environment)
    for (const auto& child : environment->children())
      if (child->name() == CoralParentName && !child->destroyPending()) {
        reef = child.get();
        break;
      }
  // Cleared before the reef is tested, so that a scene without a reef does not keep the previous
  // scene's renderers.
  coralRenderers.clear();
  if (!reef) {
    Log::Warning(std::string(kManagerType) + " was unable to find the coral " + kSceneNodeType +
                 " parent! The bleaching effect will not be able to take place.");
    return;
  }
  for (platform::MeshRenderer* renderer : reef->GetComponentsInChildren<platform::MeshRenderer>())
    coralRenderers.emplace_back(renderer);
  if (!coralRenderers.empty())
    originalSharedCoralMaterial = coralRenderers.front()->sharedMaterial();
}

// ---- Changing the site ----

const DiveSiteData* DiveSiteManager::CurrentDiveSiteData() {
  const DiveSiteManager* m = instance.get();
  // The region is checked before the site because the number of sites depends on the region. With
  // the initial site index of 1, a region that has a single site yields no current site.
  if (!m || !m->currentDiveSiteSet || m->regionIndex < 0) return nullptr;
  const DiveSiteSet& set = *m->currentDiveSiteSet;
  if (m->regionIndex >= set.RegionCount()) return nullptr;
  const DiveRegionData& region = set.GetRegionData(m->regionIndex);
  if (m->siteIndex < 0 || m->siteIndex >= region.SiteCount()) return nullptr;
  return &region.GetSiteData(m->siteIndex);
}

void DiveSiteManager::ChangeToRegionAndSite(int newRegionIndex, int newSiteIndex) {
  DiveSiteManager* m = instance.get();
  if (!m) return;
  if (!m->currentDiveSiteSet)
    throw InvalidOperationError(std::string("There is no ") + kSetType +
                                " currently set. Unable to set the new region and site.");
  const DiveSiteSet& set = *m->currentDiveSiteSet;
  const int regions = set.RegionCount();
  if (newRegionIndex < 0 || newRegionIndex >= regions)
    throw std::out_of_range("Invalid regionIndex of " + std::to_string(newRegionIndex) +
                            ". The current " + kSetType + " has " + std::to_string(regions) +
                            " regions, so the index should be within the range [0, " +
                            std::to_string(regions - 1) + "].");
  // The region index has to pass its check first, as it is used here to fetch the region.
  const int sites = set.GetRegionData(newRegionIndex).SiteCount();
  if (newSiteIndex < 0 || newSiteIndex >= sites)
    throw std::out_of_range("Invalid siteIndex of " + std::to_string(newSiteIndex) +
                            ". The region at regionIndex = " + std::to_string(newRegionIndex) +
                            " has " + std::to_string(sites) +
                            " sites, so the siteIndex should be within the range [0, " +
                            std::to_string(sites - 1) + "].");
  // Both indices are written after the last check, so a throw above leaves the old region and site
  // in force together.
  m->regionIndex = newRegionIndex;
  m->siteIndex = newSiteIndex;
  m->StartSiteApplication();
}

void DiveSiteManager::ChangeToSite(int newSiteIndex) {
  DiveSiteManager* m = instance.get();
  if (!m) return;
  // The manager came from another scene: its effect, caustics and reef went with that scene.
  if (!m->water) m->FindSceneElements();
  // With the region still at -1 this throws std::out_of_range for the region, whatever site was
  // asked for.
  ChangeToRegionAndSite(m->regionIndex, newSiteIndex);
}

// The applying_ test matters when a change is requested from within ApplySite: the pending routine
// is then the one running, and stopping it would cut off the work in progress.
void DiveSiteManager::StartSiteApplication() {
  // An application still waiting for its frames would apply the same current site once more,
  // thinning the organisms twice; the new one replaces it.
  if (!applying_) StopCoroutine(pendingApplication_);
  pendingApplication_ = StartCoroutine(ApplySiteWhenReady());
}

platform::Routine DiveSiteManager::ApplySiteWhenReady() {
  while (framesToWait > 0) co_await platform::NextFrame{};
  // Looked up after the wait, not when the change was requested, so the indices in force at this
  // moment decide what is applied.
  const DiveSiteData* site = CurrentDiveSiteData();
  if (!site) co_return;
  applying_ = true;
  ApplySite(*site);
  applying_ = false;
}

// ---- Applying a site ----

void DiveSiteManager::ApplySite(const DiveSiteData& site) {
  // Water, coral and populations each depend on a flag of the site; with the flag off, that part
  // of the scene is left as it stands. Seaweed has no such flag and is set each time.
  if (site.ChangeWaterQualities()) ApplyWaterQualities(site);
  if (site.IsCoralBleached()) {
    // Without a bleached material the coral keeps its look rather than losing it.
    if (const auto& bleached = site.SharedBleachedCoralMaterial())
      for (const auto& coral : coralRenderers)
        if (auto* renderer = coral.get()) renderer->SetSharedMaterial(bleached);
  }
  if (site.ChangeOrganismPopulations()) ApplyPopulations(site);
  ApplySeaweed(site);
}

void DiveSiteManager::ApplyWaterQualities(const DiveSiteData& site) {
  const Color waterColor = site.WaterColor();
  if (auto* effect = water.get()) {
    effect->muddinessColor = waterColor;
    // A strength of 0.5 gives intensity 0.25 and transparency 1 - 0.45 = 0.55. At strength 1 the
    // transparency would be 0.1 and is held at 0.2; at strength 0 it is held at 0.95, so the water
    // is never perfectly clear.
    effect->muddinessIntensity = site.ColorStrength() * 0.5f;
    effect->transparencyUnderwater =
        platform::Mathf::Clamp(1 - 0.9f * site.ColorStrength(), 0.2f, 0.95f);
  }
  // The background is a fifth of the water colour and the fog 0.7 of that: a channel of 0.5 gives
  // 0.1 and then 0.07. Both are set even when the scene has no underwater effect.
  const Color background = Multiply(waterColor, {0.2f, 0.2f, 0.2f, 1});
  if (auto* camera = platform::Camera::main()) camera->backgroundColor = background;
  platform::RenderSettings::fogColor = Multiply(background, {0.7f, 0.7f, 0.7f, 1});
  // Writes to the private copy made in FindSceneElements, so that search must come first.
  if (auto* projector = causticsProjector.get())
    if (projector->material) projector->material->SetFloat(BrightnessId(), site.CausticsStrength());
}

// Works in two passes over one list of organisms: random thinning by trophic level, then removal
// of whole kinds by flag. Organisms are hidden, not destroyed.
void DiveSiteManager::ApplyPopulations(const DiveSiteData& site) {
  const std::vector<TaggableOrganism*> organisms = platform::FindObjectsOfType<TaggableOrganism>();
  // Hiding an organism may run other code that destroys some of them. The handles are taken up
  // front so that a pointer in the list can be checked before it is followed.
  std::vector<platform::Handle> handles;
  for (TaggableOrganism* o : organisms) handles.push_back(o->handle());

  // One position per level, base first: 0, 0.3125, 0.625, 0.9375 for the four levels.
  const float n = static_cast<float>(FoodPyramid::ConsumerLevels.size());
  float position = 0;
  for (FoodPyramid::ConsumerLevel level : FoodPyramid::ConsumerLevels) {
    std::vector<TaggableOrganism*> ofLevel;
    for (size_t i = 0; i < organisms.size(); ++i)
      if (platform::Object::IsAlive(handles[i]) && organisms[i]->ConsumerLevel() == level)
        ofLevel.push_back(organisms[i]);
    // The curve gives the share that stays, so the share to remove is one minus it. A value above
    // 1 removes none, and one below 0 removes the whole level.
    const float surviving = site.PopulationsVsTrophicalLevelsCurve().Evaluate(position);
    const float fraction = platform::Mathf::Clamp01(1 - surviving);
    // The cast rounds down in favour of the organisms: with 10 present and 0.25 surviving, 7.5
    // becomes 7 removed and 3 stay. A lone organism goes only when the fraction is a full 1.
    const int toRemove = static_cast<int>(fraction * static_cast<float>(ofLevel.size()));
    Log::Info("Evaluated " + GeneralNumberText(surviving * 100) +
              "% for trophic level: " + std::string(FoodPyramid::Name(level)) + " which has " +
              std::to_string(ofLevel.size()) + " currently.\n" + std::to_string(toRemove) +
              " of those will be removed.");
    for (int k = 0; k < toRemove && !ofLevel.empty(); ++k) {
      const int last = static_cast<int>(ofLevel.size()) - 1;
      // The clamp keeps the pick a valid index whatever the random call returns at its upper end.
      const int pick = platform::Mathf::Clamp(
          platform::Random::Range(0, static_cast<int>(ofLevel.size())), 0, last);
      ofLevel[static_cast<size_t>(pick)]->gameObject().SetActive(false);
      // Taking the pick out of the list means no organism is drawn twice, so exactly toRemove of
      // them are hidden.
      ofLevel.erase(ofLevel.begin() + pick);
    }
    // For four levels the step is 0.25 + 0.0625 = 0.3125. The last level is therefore read at
    // 0.9375, not at the curve's end.
    position += 1 / n + 1 / (n * n);
  }

  const OrganismFlags removed = site.RemoveOrganisms();
  for (size_t i = 0; i < organisms.size(); ++i) {
    if (!platform::Object::IsAlive(handles[i])) continue;
    TaggableOrganism* o = organisms[i];
    // Sharing a single flag is enough to be removed, whatever the level's surviving share.
    // Organisms hidden by the thinning above are skipped.
    if (o->gameObject().activeInHierarchy() && SharesAnyFlag(o->OrganismFlags(), removed))
      o->gameObject().SetActive(false);
  }
}

void DiveSiteManager::ApplySeaweed(const DiveSiteData& site) {
  // Only shown objects are found: the abundant seaweed's parent stays shown and only its child
  // is switched; the large seaweed, once hidden, is found again only after someone shows it.
  if (SceneObject* extra = SceneObject::Find(ExtraSeaweedParentName)) {
    // Taking the front of an empty child list would be undefined, so the missing child is reported
    // instead.
    if (extra->children().empty())
      Log::Warning(std::string(kManagerType) + ": \"" + ExtraSeaweedParentName +
                   "\" has no child to show or hide as the abundant seaweed.");
    else
      extra->children().front()->SetActive(site.HasExtraSeaweed());
  }
  if (SceneObject* large = SceneObject::Find(LargeSeaweedParentName))
    large->SetActive(site.HasLargeSeaweed());
}
