// Scene files as a content author writes them: templates for repeated objects, bindings checked
// before the scene loads, and every mistake reported with the file it is in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// A fin with settings and a click binding; waving is the handler scenes may bind.
struct Fin : Component {
  std::string colour;
  float size = 0;
  ActionList onClick;
  int waves = 0;
  // Runs on the settings left after the template and the object have been merged. A size that
  // neither of them gives becomes 0, which is how the tests tell a lost setting from an inherited
  // one.
  void Configure(const Settings& s) override {
    colour = s.String("colour");
    size = s.Float("size", 0);
    s.ReadCalls("onClick", onClick);
  }
  void Wave() { ++waves; }
};
struct Gill : Component {};
// Makes the class known under the name that scenes write in "type". The handler line below does
// the same for a method that "method" may name; without it a binding to Wave would be refused.
REEFSCOPE_COMPONENT(Fin);
REEFSCOPE_COMPONENT(Gill);
REEFSCOPE_HANDLER(Fin, Wave);

// Gives each test its own content folder, engine and captured log. A test writes scene text, loads
// it by name and then looks at the objects that came out or at the error lines.
class SceneFileTest : public ::testing::Test {
 protected:
  // Loads scene `name` after a scene "Before", so that a refused load shows as "Before" staying.
  void LoadAfterAnother(const std::string& name, const std::string& text) {
    content.Scene("Before", R"({"objects": [{"name": "Boat"}]})");
    content.Scene(name, text);
    // "Before" must be in place first: a refused load leaves the active scene alone, so its name
    // tells the two outcomes apart.
    SceneManager::LoadScene("Before");
    SceneManager::LoadScene(name);
  }
  static std::string ActiveScene() { return SceneManager::GetActiveScene().name(); }
  static SceneObject& Object(const std::string& name) {
    SceneObject* o = SceneObject::Find(name);
    // Throws instead of returning null, so a missing object fails the test by name and not with a
    // crash.
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  // Whether one error line holds every fragment.
  bool ErrorWith(const std::vector<std::string>& fragments) const {
    for (const LogLine& line : log.Lines()) {
      if (line.level != LogLevel::Error) continue;
      bool all = true;
      // The fragments must all be in the same line, in any order. Finding them spread over several
      // errors doesn't count, since each error has to make sense by itself.
      for (const std::string& f : fragments) all = all && line.text.find(f) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  // Joins the captured lines of all levels, not just errors, to explain a failed expectation.
  std::string Errors() const {
    std::string all;
    for (const LogLine& line : log.Lines()) all += line.text + "\n";
    return all;
  }

  // Members are torn down in reverse, so the content folder outlasts the engine that loads from
  // it.
  platform::testing::TempContent content;
  Engine engine;
  LogCapture log;
};

// ---- templates ----

TEST_F(SceneFileTest, AnObjectTakesItsTemplateAndOverridesOrExtendsIt) {
  LoadAfterAnother("Reef", R"({
    "templates": {"Fish": {"scale": [2, 2, 2],
      "components": [{"type": "Fin", "colour": "blue", "size": 1, "onClick": [{"method": "Wave"}]},
                     {"type": "Gill"}],
      "children": [{"name": "Tail", "components": [{"type": "Fin", "colour": "grey"}]},
                   {"name": "Eye"}]}},
    "objects": [
      {"name": "Dory", "template": "Fish"},
      {"name": "Nemo", "template": "Fish", "position": [1, 0, 0],
       "components": [{"type": "Fin", "colour": "orange"}, {"type": "Fin", "colour": "white"}],
       "children": [{"name": "Eye", "active": false}, {"name": "Tail", "scale": [3, 3, 3]},
                    {"name": "Stripe"}]}]})");
  // Stops here if the scene was refused, as the lookups below would only fail for the same reason.
  ASSERT_EQ(ActiveScene(), "Reef") << Errors();
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Errors();

  SceneObject& dory = Object("Dory");
  // Dory adds nothing of its own, so this shows the template unchanged.
  EXPECT_EQ(dory.GetComponent<Fin>()->colour, "blue");
  EXPECT_EQ(dory.transform().localScale, (Vector3{2, 2, 2}));

  SceneObject& nemo = Object("Nemo");
  const std::vector<Fin*> fins = nemo.GetComponents<Fin>();
  // The object's fins are paired with the template's in order: the first changes the template's
  // only fin, and the second has no partner and is added.
  ASSERT_EQ(fins.size(), 2u);
  EXPECT_EQ(fins[0]->colour, "orange") << "the object's setting wins";
  // Had the object's component replaced the template's, size would be the default of 0.
  EXPECT_FLOAT_EQ(fins[0]->size, 1) << "the settings it leaves out come from the template";
  ASSERT_EQ(fins[0]->onClick.persistent().size(), 1u);
  EXPECT_EQ(fins[0]->onClick.persistent()[0].method, "Wave");
  EXPECT_EQ(fins[1]->colour, "white") << "a second fin is added";
  EXPECT_NE(nemo.GetComponent<Gill>(), nullptr);
  EXPECT_EQ(nemo.transform().localPosition, (Vector3{1, 0, 0}));
  // Position comes from the object and scale from the template: each transform setting is
  // inherited separately.
  EXPECT_EQ(nemo.transform().localScale, (Vector3{2, 2, 2}));

  // Children keep the template's order, matched by name; new ones come after.
  ASSERT_EQ(nemo.transform().childCount(), 3u);
  SceneObject& tail = nemo.transform().GetChild(0)->gameObject();
  // The object lists Eye before Tail, yet Tail stays first as in the template.
  EXPECT_EQ(tail.name(), "Tail");
  EXPECT_EQ(tail.GetComponent<Fin>()->colour, "grey");
  // The colour came from the template's Tail and this scale from the object's, so the two were
  // merged, not swapped.
  EXPECT_EQ(tail.transform().localScale, (Vector3{3, 3, 3}));
  EXPECT_EQ(nemo.transform().GetChild(1)->gameObject().name(), "Eye");
  EXPECT_FALSE(nemo.transform().GetChild(1)->gameObject().activeSelf());
  EXPECT_EQ(nemo.transform().GetChild(2)->gameObject().name(), "Stripe");

  // A copy is made from what the template gave.
  Fin* copied = SceneLoader::Instantiate(nemo, nullptr)->GetComponent<Fin>();
  EXPECT_EQ(copied->colour, "orange");
  // The colour was the object's and the size the template's; the copy must have both.
  EXPECT_FLOAT_EQ(copied->size, 1);
}

TEST_F(SceneFileTest, SharedTemplatesComeFromTheTemplatesFolderAndMayBuildOnEachOther) {
  content.Template("Fish", R"({"components": [{"type": "Fin", "colour": "blue", "size": 1}]})");
  // A shared template may itself name a template and add to it: "Gilled" is "Fish" with a Gill.
  content.Template("Gilled", R"({"template": "Fish", "components": [{"type": "Gill"}]})");
  LoadAfterAnother("Reef", R"({
    "templates": {"Fish": {"components": [{"type": "Fin", "colour": "red"}]}},
    "objects": [{"name": "Shark", "template": "Gilled", "components": [{"type": "Fin", "size": 3}]},
                {"name": "Snapper", "template": "Fish"}]})");
  ASSERT_EQ(ActiveScene(), "Reef") << Errors();
  // The shared "Gilled" builds on the shared "Fish"; the scene's own "Fish" serves its objects.
  EXPECT_EQ(Object("Shark").GetComponent<Fin>()->colour, "blue");
  // The object's own setting still wins over one inherited through two templates.
  EXPECT_FLOAT_EQ(Object("Shark").GetComponent<Fin>()->size, 3);
  EXPECT_NE(Object("Shark").GetComponent<Gill>(), nullptr);
  // For the scene's own objects, a template in the scene hides the shared one of the same name.
  EXPECT_EQ(Object("Snapper").GetComponent<Fin>()->colour, "red");
}

// One scene that must not load, with the pieces of text its error line must hold.
struct Refusal {
  const char* what;
  const char* objects;  // the scene's "objects" and "templates" members
  std::vector<std::string> fragments;
};

// GoogleTest finds this by the argument's type and prints the case's name with it, instead of the
// raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.what;
}

class RefusedScene : public SceneFileTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedScene, StaysUnloadedAndTheErrorNamesFileObjectAndName) {
  // The cases hold only the members, without outer braces, so that they can give "templates" as
  // well as "objects".
  LoadAfterAnother("Reef", std::string("{") + GetParam().objects + "}");
  EXPECT_EQ(ActiveScene(), "Before") << "the scene refuses to load";
  std::vector<std::string> fragments = GetParam().fragments;
  // Put in with the case's fragments, so that the file's path must be in the very line that
  // describes the mistake.
  fragments.insert(fragments.begin(), SceneLoader::PathOf("Reef") + ": ");
  EXPECT_TRUE(ErrorWith(fragments)) << Errors();
  // A second line reports the failed load as a whole, apart from the one that says what is wrong.
  EXPECT_TRUE(ErrorWith(
      {"Scene 'Reef' couldn't be loaded: " + SceneLoader::PathOf("Reef") + " has mistakes"}))
      << Errors();
}

// These mistakes refuse the whole scene. A binding is found however deep it sits in a setting, and
// its method name must match in case: 'Wave' passes where 'wave' fails. A mistake inherited from a
// template is reported under the object that uses it. The first member becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedScene,
    ::testing::Values(
        Refusal{"misspelt_binding",
                R"("objects": [{"name": "Reef", "children": [{"name": "Nemo", "components": [
                     {"type": "Fin", "onClick": [{"method": "Wav"}]}]}]}])",
                {"object 'Reef/Nemo'", "Fin binds the method 'Wav', which no component has"}},
        Refusal{"misspelt_binding_deep_in_a_setting",
                R"("objects": [{"name": "Buoy", "components": [{"type": "Fin", "triggers": [
                     {"event": "PointerClick", "calls": [{"method": "Wave"}, {"method": "wave"}]}
                   ]}]}])",
                {"object 'Buoy'", "'wave'"}},
        Refusal{"misspelt_binding_in_a_template",
                R"("templates": {"Fish": {"components": [
                     {"type": "Fin", "onClick": [{"method": "Swim"}]}]}},
                   "objects": [{"name": "Dory", "template": "Fish"}])",
                {"object 'Dory'", "'Swim'"}},
        Refusal{"missing_template",
                R"("objects": [{"name": "Organisms", "children": [
                     {"name": "Clam", "template": "TaggableOrganizm"}]}])",
                {"object 'Organisms/Clam'", "no template 'TaggableOrganizm'"}},
        Refusal{"template_made_from_itself",
                R"("templates": {"A": {"template": "B"}, "B": {"template": "A"}},
                   "objects": [{"name": "Loop", "template": "A"}])",
                {"object 'Loop", "template 'A' is made from itself (A -> B -> A)"}},
        Refusal{"template_not_a_name",
                R"("objects": [{"name": "Odd", "template": 3}])",
                {"object 'Odd'", "\"template\" should be the name of a template"}},
        Refusal{"templates_not_an_object",
                R"("templates": [], "objects": [])",
                {"\"templates\" should be an object"}},
        Refusal{"template_outside_the_folder",
                R"("objects": [{"name": "Thief", "template": "../scenes/Before"}])",
                {"object 'Thief'", "no template '../scenes/Before'"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SceneFileTest, ARefusedSceneLoadedInTheBackgroundFails) {
  content.Scene("Reef", R"({"objects": [{"name": "Nemo", "components": [
    {"type": "Fin", "onClick": [{"method": "Wav"}]}]}]})");
  auto op = SceneManager::LoadSceneAsync("Reef");
  // The file is checked within the call itself, so the failure shows before any frame has run. The
  // operation is also done, so that a caller waiting for isDone isn't left waiting.
  EXPECT_TRUE(op->failed());
  EXPECT_TRUE(op->isDone());
  // Further frames must not bring the refused scene in after all.
  engine.RunFrames(4, 0.1f);
  EXPECT_EQ(SceneManager::GetSceneByName("Reef"), nullptr);
}

TEST_F(SceneFileTest, ABuilderGivenARefusedDescriptionBuildsNothing) {
  auto doc = ParseJson(R"({"objects": [{"name": "Nemo", "components": [
    {"type": "Fin", "onClick": [{"method": "Wav"}]}]}]})");
  ASSERT_TRUE(doc);
  Scene& scene = SceneManager::GetActiveScene();
  // Build works on a parsed description without a file; the last argument is the name its errors
  // start with.
  EXPECT_FALSE(SceneLoader::Build(scene, *doc, "Reef.json"));
  // The whole description is checked before the first object is made, so a refusal leaves the
  // scene empty and not half built.
  EXPECT_TRUE(scene.GetRootGameObjects().empty());
  EXPECT_TRUE(ErrorWith({"Reef.json: object 'Nemo'", "'Wav'"})) << Errors();
}

TEST_F(SceneFileTest, BindingsAreNotJudgedWhereTheProgramLacksAComponentType) {
  // The missing type may be the one with the handler; the type itself is reported.
  LoadAfterAnother("Reef", R"({"objects": [{"name": "Nemo", "components": [
    {"type": "Seahorse"}, {"type": "Fin", "onClick": [{"method": "Gallop"}]}]}]})");
  // An unknown type doesn't refuse the scene; 'Nemo' just goes without that component.
  EXPECT_EQ(ActiveScene(), "Reef");
  EXPECT_TRUE(ErrorWith(
      {SceneLoader::PathOf("Reef") + ": object 'Nemo'", "unknown component type 'Seahorse'"}))
      << Errors();
  // The one error is about 'Seahorse'. 'Gallop' isn't reported, although no known component has
  // it.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << Errors();
}

// ---- mistakes that the rest of the scene survives, each naming the file ----

struct Mistake {
  const char* what;
  const char* objects;
  // Begins with the object's name, which follows the "object '" that the test looks for.
  const char* fragment;
};

void PrintTo(const Mistake& m, std::ostream* os) {
  *os << m.what;
}

class SceneMistake : public SceneFileTest, public ::testing::WithParamInterface<Mistake> {};

TEST_P(SceneMistake, IsLoggedNamingTheFileAndTheObject) {
  // The faulty object comes after a sound one in the list, and the closing brackets are added
  // here, so each case is a single object.
  LoadAfterAnother("Reef",
                   std::string(R"({"objects": [{"name": "Rock"}, )") + GetParam().objects + "]}");
  EXPECT_EQ(ActiveScene(), "Reef");
  EXPECT_NE(SceneObject::Find("Rock"), nullptr) << "the rest of the scene loads";
  EXPECT_TRUE(ErrorWith({SceneLoader::PathOf("Reef") + ": object '", GetParam().fragment}))
      << Errors();
}

// These mistakes cost only the part they are in. A target that leads nowhere belongs here, unlike
// a misspelt method, which refuses the scene. An object whose name isn't text is reported as
// 'GameObject', since it has no name of its own to show.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneMistake,
    ::testing::Values(
        Mistake{"unknown_type", R"({"name": "Nemo", "components": [{"type": "Fn"}]})",
                "Nemo': unknown component type 'Fn'"},
        Mistake{"type_not_text", R"({"name": "Nemo", "components": [{"type": 7}]})",
                "Nemo': a component needs a \"type\" text"},
        Mistake{"bad_setting", R"({"name": "Nemo", "components": [{"type": "Fin", "size": "L"}]})",
                "Nemo', setting 'size': should be a number"},
        Mistake{"bad_transform", R"({"name": "Nemo", "position": [1, 2]})",
                "Nemo', setting 'position': should be [x, y, z]"},
        Mistake{"path_to_nothing",
                R"({"name": "Nemo", "components": [
                     {"type": "Fin", "onClick": [{"target": "Nowhere", "method": "Wave"}]}]})",
                "Nemo', setting 'onClick': no object at 'Nowhere'"},
        Mistake{"name_not_text", R"({"name": ["Nemo"]})", "GameObject', setting 'name'"},
        Mistake{"children_not_a_list", R"({"name": "Nemo", "children": {"name": "Fin"}})",
                "Nemo': children must be a list"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SceneFileTest, AFileThatIsNoSceneNamesItselfAndWhere) {
  LoadAfterAnother("Reef", "{\"objects\": [\n  {\"name\": \"Nemo\",}\n]}");
  EXPECT_EQ(ActiveScene(), "Before");
  EXPECT_TRUE(ErrorWith({SceneLoader::PathOf("Reef") + ": not JSON: ", "line 2"})) << Errors();

  // Without this, the error lines of the first load would still be there for the next check to
  // search.
  log.Clear();
  // This is valid JSON, but it has no "objects", so the refusal is about its content and not its
  // syntax.
  LoadAfterAnother("Reef", R"({"things": []})");
  EXPECT_EQ(ActiveScene(), "Before");
  EXPECT_TRUE(ErrorWith({SceneLoader::PathOf("Reef") + ": not a scene"})) << Errors();
}

TEST_F(SceneFileTest, SceneNamesStayInTheScenesFolder) {
  // The file is a well-formed scene and really exists, so only the rule about names can keep it
  // from loading.
  content.Data("Secret", R"({"objects": [{"name": "Key"}]})");
  SceneManager::LoadScene("../data/Secret");
  EXPECT_EQ(SceneObject::Find("Key"), nullptr);
  // The message is that of a scene which doesn't exist, although the path leads to a file.
  EXPECT_TRUE(log.Contains("Scene '../data/Secret' couldn't be loaded: no scene of that name"));
}

}  // namespace
