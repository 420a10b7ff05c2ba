#pragma once
// Readable names of C++ types, for messages that must say what kind of thing went wrong.

#include <string>
#include <typeinfo>

namespace platform {

/// @brief The type's name as written in the code ("platform::SceneObject"), not its mangled form.
[[nodiscard]] std::string TypeName(const std::type_info& type);

}  // namespace platform
