/*
 * Registers the UI, physics and pointer component types under their scene names, and connects the
 * input, physics and pointer systems to an engine. Those systems are shared by the whole process,
 * so installing them first resets the static state they work on.
 */
#include "platform/BoxCollider.h"
#include "platform/BuiltinComponents.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/EventTrigger.h"
#include "platform/GraphicRaycaster.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/InputField.h"
#include "platform/InteractionSystems.h"
#include "platform/Physics.h"
#include "platform/PointerReticle.h"
#include "platform/PointerSystem.h"
#include "platform/RectTransform.h"
#include "platform/Rigidbody.h"
#include "platform/SphereCollider.h"
#include "platform/Text.h"
#include "platform/Toggle.h"

namespace platform {
namespace {

// Turns the held state the driver set into this frame's edges, before anything reads them.
class InputSystem : public EngineSystem {
 public:
  void BeginFrame() override { Input::BeginFrame(); }
};

// A function-local static, because the engine keeps only a plain pointer and the system must
// outlive its stay there.
InputSystem& TheInputSystem() {
  static InputSystem system;
  return system;
}

}  // namespace

// The strings are the names the scene loader knows the types by, so changing one breaks scenes
// that use it.
void RegisterInteractionComponents() {
  ComponentRegistry::Add<Canvas>("Canvas");
  ComponentRegistry::Add<GraphicRaycaster>("GraphicRaycaster");
  ComponentRegistry::Add<RectTransform>("RectTransform");
  ComponentRegistry::Add<CanvasGroup>("CanvasGroup");
  ComponentRegistry::Add<Text>("Text");
  ComponentRegistry::Add<Image>("Image");
  ComponentRegistry::Add<Button>("Button");
  ComponentRegistry::Add<InputField>("InputField");
  ComponentRegistry::Add<Toggle>("Toggle");
  ComponentRegistry::Add<SphereCollider>("SphereCollider");
  ComponentRegistry::Add<BoxCollider>("BoxCollider");
  ComponentRegistry::Add<Rigidbody>("Rigidbody");
  ComponentRegistry::Add<EventTrigger>("EventTrigger");
  ComponentRegistry::Add<PointerReticle>("PointerReticle");
}

void InstallInteractionSystems(Engine& engine) {
  // The resets come first: this state is static and would otherwise carry over from an earlier
  // engine in the same process.
  Input::Reset();
  Physics::Reset();
  PointerSystem::Reset();
  engine.AddSystem(&TheInputSystem());
  engine.AddSystem(&PhysicsSystem::Instance());
  engine.AddSystem(&PointerSystem::Instance());
}

}  // namespace platform
