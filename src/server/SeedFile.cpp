/*
 * Turns the JSON text of a seed into NewClass records, all of them or none. ReadSeedFile loads the
 * file and passes its text to ParseSeed, which runs ReadClass on each entry; that in turn reads
 * the texts, the access flags and the members. Reading stops at the first problem, and each level
 * puts its own place in front of the message on the way out. Nothing is stored here: the caller
 * gets the list.
 */
#include "server/SeedFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace server {
namespace {

using nlohmann::json;

// An optional key that is absent counts as success and leaves `out` as it was. A key that is
// present must hold a string, so null is refused even for an optional one.
bool ReadText(const json& object, const char* key, bool required, std::string* out,
              std::string* error) {
  if (!object.contains(key)) {
    if (required) *error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  if (!object[key].is_string()) {
    *error = std::string("\"") + key + "\" must be a text";
    return false;
  }
  *out = object[key].get<std::string>();
  return true;
}

// `error` must be empty on entry, because an empty one is taken to mean that the entry was not an
// object. With two members read, a bad third gives: students 3: "first_name" is missing.
bool ReadMembers(const json& object, const char* key, std::vector<NewMember>* out,
                 std::string* error) {
  if (!object.contains(key)) return true;
  if (!object[key].is_array()) {
    *error = std::string("\"") + key + "\" must be a list";
    return false;
  }
  for (const json& entry : object[key]) {
    NewMember member;
    if (!entry.is_object() || !ReadText(entry, "first_name", true, &member.firstName, error) ||
        !ReadText(entry, "last_name", false, &member.lastName, error)) {
      *error = std::string(key) + " " + std::to_string(out->size() + 1) + ": " +
               (error->empty() ? "must be an object" : *error);
      return false;
    }
    out->push_back(std::move(member));
  }
  return true;
}

// Activities that are not named keep the value `open` already had.
bool ReadAccess(const json& object, std::array<bool, 4>* open, std::string* error) {
  if (!object.contains("access")) return true;
  const json& access = object["access"];
  if (!access.is_object()) {
    *error = "\"access\" must be an object of activity codes";
    return false;
  }
  for (const auto& [code, value] : access.items()) {
    // The activity's number is its index in the array of four flags.
    std::optional<Activity> activity = ActivityFromCode(code);
    if (!activity || !value.is_boolean()) {
      *error = "\"access\" takes vrhunt, vrdive, vrboat and vrsites set to true or false";
      return false;
    }
    (*open)[static_cast<size_t>(*activity)] = value.get<bool>();
  }
  return true;
}

// The && chain stops at the first failure, so `error` describes one problem. Required means
// present and a string; an empty text passes.
bool ReadClass(const json& object, NewClass* out, std::string* error) {
  if (!object.is_object()) {
    *error = "must be an object";
    return false;
  }
  return ReadText(object, "code", true, &out->code, error) &&
         ReadText(object, "title", true, &out->title, error) &&
         ReadText(object, "course_id", false, &out->courseId, error) &&
         ReadText(object, "region", false, &out->region, error) &&
         ReadAccess(object, &out->open, error) &&
         ReadMembers(object, "teachers", &out->teachers, error) &&
         ReadMembers(object, "students", &out->students, error);
}

}  // namespace

std::optional<std::vector<NewClass>> ParseSeed(std::string_view text, std::string* error) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
  json seed = json::parse(text, nullptr, false);
  if (seed.is_discarded()) {
    *error = "not JSON";
    return std::nullopt;
  }
  if (!seed.is_object() || !seed.contains("classes") || !seed["classes"].is_array()) {
    *error = "expected {\"classes\": [...]}";
    return std::nullopt;
  }
  std::vector<NewClass> classes;
  for (const json& entry : seed["classes"]) {
    NewClass newClass;
    // Fresh for each class, as ReadMembers relies on starting with an empty message.
    std::string problem;
    if (!ReadClass(entry, &newClass, &problem)) {
      *error = "class " + std::to_string(classes.size() + 1) + ": " + problem;
      return std::nullopt;
    }
    classes.push_back(std::move(newClass));
  }
  return classes;
}

std::optional<std::vector<NewClass>> ReadSeedFile(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read the seed file \"" + path + "\"";
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::optional<std::vector<NewClass>> classes = ParseSeed(text.str(), error);
  // Completes the chain, for example: seed file "a.json": class 2: "title" is missing.
  if (!classes) *error = "seed file \"" + path + "\": " + *error;
  return classes;
}

}  // namespace server
