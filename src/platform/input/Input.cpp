#include "platform/input/Input.h"

#include "platform/core/EngineSystem.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct Control {
  bool held = false;
  bool down = false;
  bool up = false;
  bool target = false;  // the held state once every queued change has been applied
  bool edged = false;   // went down or up this frame; further changes wait a frame
};

enum class Kind : unsigned char { Mouse, Key, Named };

struct Change {
  Kind kind;
  int index;
  bool held;
};

constexpr int kKeys = static_cast<int>(KeyCode::KeyCount);

struct State {
  Control mouse[Input::kMouseButtons];
  Control keys[kKeys];
  std::vector<std::pair<std::string, Control>> named;
  std::vector<Change> queue;
  std::vector<Change> edged;  // the controls given an edge last frame: all there is to clear
  Vector2 pointerPosition;
};

State& S() {
  static State s;
  return s;
}

Control& ControlOf(Kind kind, int index) {
  State& s = S();
  switch (kind) {
    case Kind::Mouse:
      return s.mouse[index];
    case Kind::Key:
      return s.keys[index];
    case Kind::Named:
      break;
  }
  return s.named[index].second;
}

const Control* Named(std::string_view name) noexcept {
  for (const auto& [n, c] : S().named)
    if (n == name) return &c;
  return nullptr;
}

int NamedIndex(std::string_view name) {
  auto& named = S().named;
  for (size_t i = 0; i < named.size(); ++i)
    if (named[i].first == name) return static_cast<int>(i);
  named.emplace_back(std::string(name), Control{});
  return static_cast<int>(named.size() - 1);
}

const Control* Mouse(int button) noexcept {
  return button >= 0 && button < Input::kMouseButtons ? &S().mouse[button] : nullptr;
}

const Control* Key(KeyCode key) noexcept {
  const int k = static_cast<int>(key);
  return k > 0 && k < kKeys ? &S().keys[k] : nullptr;
}

void Queue(Kind kind, int index, bool held) {
  Control& c = ControlOf(kind, index);
  if (c.target == held) return;
  c.target = held;
  S().queue.push_back({kind, index, held});
}

void ClearEdges(Control& c) noexcept {
  c.down = c.up = c.edged = false;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) noexcept {
  const Control* c = Mouse(button);
  return c && c->down;
}
bool Input::GetMouseButton(int button) noexcept {
  const Control* c = Mouse(button);
  return c && c->held;
}
bool Input::GetMouseButtonUp(int button) noexcept {
  const Control* c = Mouse(button);
  return c && c->up;
}

bool Input::GetButtonDown(std::string_view name) noexcept {
  // Most frames nothing went down or up: no name need be looked for.
  if (S().edged.empty()) return false;
  const Control* c = Named(name);
  return c && c->down;
}
bool Input::GetButton(std::string_view name) noexcept {
  const Control* c = Named(name);
  return c && c->held;
}
bool Input::GetButtonUp(std::string_view name) noexcept {
  if (S().edged.empty()) return false;
  const Control* c = Named(name);
  return c && c->up;
}

bool Input::GetKeyDown(KeyCode key) noexcept {
  const Control* c = Key(key);
  return c && c->down;
}
bool Input::GetKey(KeyCode key) noexcept {
  const Control* c = Key(key);
  return c && c->held;
}
bool Input::GetKeyUp(KeyCode key) noexcept {
  const Control* c = Key(key);
  return c && c->up;
}

Vector2 Input::mousePosition() noexcept {
  return S().pointerPosition;
}

void Input::SetMouseButton(int button, bool held) {
  if (Mouse(button)) Queue(Kind::Mouse, button, held);
}

void Input::SetButton(std::string_view name, bool held) {
  Queue(Kind::Named, NamedIndex(name), held);
}

void Input::SetKey(KeyCode key, bool held) {
  if (Key(key)) Queue(Kind::Key, static_cast<int>(key), held);
}

void Input::SetMousePosition(Vector2 screen) noexcept {
  S().pointerPosition = screen;
}

void Input::BeginFrame() noexcept {
  State& s = S();
  for (const Change& e : s.edged) ClearEdges(ControlOf(e.kind, e.index));
  s.edged.clear();
  // One edge per control per frame: a release queued behind a press waits for the next frame,
  // and so does everything queued behind it for that control, so the order is kept.
  size_t kept = 0;
  for (const Change& change : s.queue) {
    Control& c = ControlOf(change.kind, change.index);
    if (c.edged) {
      s.queue[kept++] = change;
      continue;
    }
    if (c.held == change.held) continue;
    c.held = change.held;
    (change.held ? c.down : c.up) = true;
    c.edged = true;
    s.edged.push_back(change);
  }
  s.queue.resize(kept);
}

void Input::Reset() {
  State& s = S();
  for (Control& c : s.mouse) c = Control{};
  for (Control& c : s.keys) c = Control{};
  s.named.clear();
  s.queue.clear();
  s.edged.clear();
  s.pointerPosition = {};
}

// Turns the held state the driver set into this frame's edges, before anything reads them.
class InputSystem : public EngineSystem {
 public:
  void OnEngineStart() override { Input::Reset(); }
  void BeginFrame() override { Input::BeginFrame(); }
  static InputSystem& Instance() {
    static InputSystem system;
    return system;
  }
};
REEFSCOPE_ENGINE_SYSTEM(InputSystem::Instance(), EngineSystem::kInputOrder);

}  // namespace platform
