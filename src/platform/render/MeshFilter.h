#pragma once
// Which mesh an object shows; the flip-book animations swap it frame by frame.
//
// Settings: "mesh" (a mesh name, "").

#include <string>

#include "platform/core/Component.h"

namespace platform {

/// @brief Holds the name of the mesh its object's renderer draws.
class MeshFilter : public Component {
 public:
  std::string mesh;

  void Configure(const Settings& s) override;
};

}  // namespace platform
