/*
 * Keeps one boat site index, and the set it points into, behind a single live instance that the
 * static functions reach. Awake draws any random index from what Configure stored, so Configure
 * has to run first. Later changes go through SetBoatSiteIndex, which clamps; CurrentBoatSiteData
 * checks the range again, because Configure stores its index unclamped.
 */
#include "sites/BoatSiteManager.h"

#include "platform/base/Clock.h"
#include "platform/base/Math.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(BoatSiteManager);

platform::Ref<BoatSiteManager> BoatSiteManager::instance;
// Runs during static initialization and clears the live manager on an engine reset, so that the
// next Awake can claim the place.
const bool BoatSiteManager::resetHookAdded =
    platform::Engine::AddResetHook([] { instance.reset(); });

void BoatSiteManager::Configure(const platform::Settings& s) {
  currentBoatSiteSet = platform::Assets::FromSetting<const BoatSiteSet>(s, "currentBoatSiteSet");
  boatSiteIndex = s.Int("boatSiteIndex", boatSiteIndex);
  randomizeOnAwake = s.Bool("randomizeOnAwake", randomizeOnAwake);
}

void BoatSiteManager::Awake() {
  if (BoatSiteManager* live = instance.get(); live && live != this) {
    // The menu's manager already holds the student's region; this scene's copy must not.
    platform::SceneObject::DestroyImmediate(gameObject());
    // The object owning this manager has just been destroyed, so no member may be touched from
    // here on.
    return;
  }
  instance = this;
  platform::SceneObject::DontDestroyOnLoad(gameObject());
  if (currentBoatSiteSet && randomizeOnAwake && currentBoatSiteSet->SiteCount() > 0)
    boatSiteIndex = platform::Random::Range(0, currentBoatSiteSet->SiteCount());
}

std::shared_ptr<const BoatSiteSet> BoatSiteManager::CurrentBoatSiteSet() {
  const BoatSiteManager* m = instance.get();
  // Hands out a share of the set, so a caller can keep it beyond the manager's life.
  return m ? m->currentBoatSiteSet : nullptr;
}

const BoatSiteData* BoatSiteManager::CurrentBoatSiteData() {
  const BoatSiteManager* m = instance.get();
  if (!m || !m->currentBoatSiteSet || m->boatSiteIndex < 0 ||
      m->boatSiteIndex >= m->currentBoatSiteSet->SiteCount())
    return nullptr;
  return &m->currentBoatSiteSet->GetData(m->boatSiteIndex);
}

void BoatSiteManager::ChangeBoatSiteIndex(int index) {
  if (BoatSiteManager* m = instance.get()) m->SetBoatSiteIndex(index);
}

void BoatSiteManager::SetBoatSiteIndex(int index) {
  boatSiteIndex = index;
  ValidateBoatSiteIndex();
}

// Unlike the dive sites, a boat site outside the set is no error: the nearest site is taken.
void BoatSiteManager::ValidateBoatSiteIndex() {
  if (!currentBoatSiteSet || currentBoatSiteSet->SiteCount() == 0) {
    // An empty set would give Clamp an upper bound of -1, below its lower bound of 0.
    boatSiteIndex = -1;
    return;
  }
  // With 5 sites, 7 becomes 4 and -3 becomes 0; passing -1 therefore selects the first site, not
  // none.
  boatSiteIndex = platform::Mathf::Clamp(boatSiteIndex, 0, currentBoatSiteSet->SiteCount() - 1);
}
