#include "platform/audio/AudioClip.h"

#include "platform/core/AssetFields.h"
#include "platform/core/Assets.h"

namespace platform {

// Clips are named by their own file or listed by length in the clip catalogue.
[[maybe_unused]] static const bool kLoader =
    Assets::AddLoader<AudioClip>("AudioClip", &AudioClip::FromJson) &&
    (Assets::AddCatalogue<AudioClip>("audio", "clips"), true);

std::shared_ptr<AudioClip> AudioClip::FromJson(const Json& json, const std::string&) {
  if (!json.is_number() && !json.is_object())
    throw AssetError("a clip is its length in seconds or {\"length\": seconds}");
  auto clip = std::make_shared<AudioClip>();
  clip->length = json.is_number() ? json.get<float>() : asset::Number(json, "length", -1);
  if (clip->length < 0) throw AssetError("a clip needs a \"length\" of 0 seconds or more");
  clip->name = asset::Text(json, "name");
  return clip;
}

}  // namespace platform
