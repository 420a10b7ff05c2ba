/*
 * Builds mixers from asset data and serves their groups and decibel parameters. FromJson checks
 * the fields and hands them to Make, which fills the group list and two copies of the parameters:
 * the current values, which SetFloat changes and GetFloat reads, and the starting ones, which
 * ClearFloat copies back. Neither map gains a name after Make, so only parameters named there can
 * be set.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/core/AssetFields.h"
#include "platform/core/Assets.h"

namespace platform {

// The loader is registered as a side effect of initialising this constant; nothing reads the flag
// itself.
[[maybe_unused]] static const bool kLoader =
    Assets::AddLoader<AudioMixer>("AudioMixer", &AudioMixer::FromJson);

std::shared_ptr<AudioMixer> AudioMixer::Make(std::string name,
                                             const std::vector<std::string>& groups,
                                             const std::map<std::string, float>& parameters) {
  auto mixer = std::make_shared<AudioMixer>();
  mixer->name = std::move(name);
  // Skips a name that is already there, so an asset listing "SFX", "Master", "SFX" ends up with
  // just Master and SFX.
  auto add = [&](const std::string& g) {
    for (const auto& existing : mixer->groups_)
      if (existing->name == g) return;
    // Each group has its own heap allocation, so its address stays valid for FindGroup's pointers
    // when the vector grows. The back pointer is raw because an owning one would form a cycle and
    // keep the mixer from ever being freed.
    mixer->groups_.push_back(std::make_unique<AudioMixerGroup>(AudioMixerGroup{g, mixer.get()}));
  };
  add("Master");
  for (const auto& g : groups) add(g);
  mixer->values_ = parameters;
  mixer->defaults_ = parameters;
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const Json& json, const std::string&) {
  std::vector<std::string> groups;
  if (const Json* g = asset::Member(json, "groups")) {
    if (!g->is_array()) throw AssetError("\"groups\" should be a list of group names");
    for (const auto& e : *g) {
      if (!e.is_string() || e.get<std::string>().empty())
        throw AssetError("\"groups\" should hold group names");
      groups.push_back(e.get<std::string>());
    }
  }
  std::map<std::string, float> parameters;
  if (const Json* p = asset::Member(json, "parameters")) {
    if (!p->is_object()) throw AssetError("\"parameters\" should map names to decibels");
    for (const auto& [key, value] : p->items()) {
      if (!value.is_number())
        throw AssetError("parameter '" + key + "' should be a number of decibels");
      parameters[key] = value.get<float>();
    }
  }
  return Make(asset::Text(json, "name"), groups, parameters);
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
  auto it = values_.find(parameter);
  if (it == values_.end()) return false;
  it->second = decibels;
  return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float* value) const {
  auto it = values_.find(parameter);
  if (it == values_.end()) return false;
  if (value) *value = it->second;
  return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
  auto it = defaults_.find(parameter);
  if (it == defaults_.end()) return false;
  values_[parameter] = it->second;
  return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& groupName) {
  for (const auto& g : groups_)
    // Shares the mixer's ownership: whoever holds the group keeps the mixer alive. A mixer
    // not held by a shared pointer hands out plain, non-owning groups.
    if (g->name == groupName)
      return std::shared_ptr<AudioMixerGroup>(weak_from_this().lock(), g.get());
  return nullptr;
}

std::vector<std::string> AudioMixer::GroupNames() const {
  std::vector<std::string> out;
  for (const auto& g : groups_) out.push_back(g->name);
  return out;
}

}  // namespace platform
