// The scene model: deferred destroy and the truth test, Instantiate, transforms, scenes and
// resources, the drawn frame and the pads.
#include <cmath>

#include "engine_fixture.h"
#include "rex/input/input.h"

namespace engine_test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrame) {
  const auto cls = RecorderClass("T.X", {"Update", "OnDisable", "OnDestroy"});
  engine::GameObject* parent = eng().CreateGameObject("parent");
  engine::GameObject* child = eng().CreateGameObject("child");
  eng().SetParent(child->transform, parent->transform);
  const uint32_t parent_w = parent->wrapper, child_w = child->wrapper;
  const uint32_t behaviour_w = eng().AddScript(child, cls)->wrapper;
  const uint32_t transform_w = child->transform->wrapper;
  const uint32_t truth = Function("UnityEngine.Object::op_Implicit");

  eng().Destroy(parent_w);
  for (uint32_t w : {parent_w, child_w, behaviour_w, transform_w}) {
    EXPECT_TRUE(eng().IsAlive(w)) << "alive until the frame ends";
  }
  Step();
  EXPECT_EQ(Calls(), (Strings{"T.X.Update", "T.X.OnDisable", "T.X.OnDestroy"}));
  for (uint32_t w : {parent_w, child_w, behaviour_w, transform_w}) {
    EXPECT_FALSE(eng().IsAlive(w));
    EXPECT_FALSE(script().Call<bool>(truth, w)) << "the truth test fails for a destroyed object";
    EXPECT_NE(managed::ClassOf(w), 0u) << "the wrapper stays in guest memory";
  }
  EXPECT_FALSE(script().Call<bool>(truth, 0u));
  engine::GameObject* live = eng().CreateGameObject("live");
  EXPECT_TRUE(script().Call<bool>(truth, live->wrapper));
  EXPECT_TRUE(eng().RootObjects().size() == 1 && eng().RootObjects()[0] == live);
  Step();
  EXPECT_EQ(CountOf("T.X.Update"), 1u) << "a destroyed behaviour gets no more messages";
}

TEST_F(EngineTest, DestroyingOneComponentKeepsItsObject) {
  const auto cls = RecorderClass("T.Y", {"OnDestroy"});
  engine::GameObject* go = eng().CreateGameObject("y");
  engine::ScriptBehaviour* b = eng().AddScript(go, cls);
  const uint32_t bw = b->wrapper;
  eng().Destroy(go->transform->wrapper);  // refused: a transform goes with its object
  eng().Destroy(bw);
  Step();
  EXPECT_FALSE(eng().IsAlive(bw));
  EXPECT_TRUE(eng().IsAlive(go->wrapper));
  EXPECT_TRUE(eng().IsAlive(go->transform->wrapper));
  EXPECT_EQ(eng().GetComponent(go, cls), nullptr);
  EXPECT_EQ(Calls(), (Strings{"T.Y.OnDestroy"}));
}

TEST_F(EngineTest, InstantiateCopiesTheTreeAndRemapsReferencesInsideIt) {
  const auto cls = RecorderClass("T.Copy", {"Awake"});
  engine::GameObject* root = eng().CreateGameObject("Enemy");
  engine::GameObject* child = eng().CreateGameObject("Gun");
  engine::GameObject* outside = eng().CreateGameObject("Outside");
  eng().SetParent(child->transform, root->transform);
  root->transform->local_position = {1, 2, 3};
  child->transform->local_position = {0, 1, 0};
  root->tag = "Enemy";
  root->layer = 8;
  auto* rb = eng().AddScript(root, cls);
  auto* cb = eng().AddScript(child, cls);
  auto rl = script().Ref<RecorderLayout>(rb->wrapper);
  rl->target = child->wrapper;                 // inside the tree: remapped
  rl->other = outside->transform->wrapper;     // outside: kept
  rl->count = child->wrapper;                  // an integer that happens to look like one: kept
  script().Ref<RecorderLayout>(cb->wrapper)->target = root->wrapper;
  engine::Renderer* renderer = eng().AddRenderer(child);
  Clear();

  const uint32_t copy_w = eng().Instantiate(rb->wrapper);  // through a component: its copy
  auto* copy_b = eng().FindAs<engine::ScriptBehaviour>(copy_w);
  ASSERT_NE(copy_b, nullptr);
  engine::GameObject* copy = copy_b->game_object;
  EXPECT_EQ(copy->name, "Enemy(Clone)");
  EXPECT_EQ(copy->tag, "Enemy");
  EXPECT_EQ(copy->layer, 8);
  EXPECT_EQ(copy->transform->parent, nullptr);
  EXPECT_EQ(eng().WorldPosition(copy->transform), (engine::Vec3{1, 2, 3}));
  ASSERT_EQ(copy->transform->children.size(), 1u);
  engine::GameObject* copy_child = copy->transform->children[0]->game_object;
  EXPECT_EQ(copy_child->name, "Gun");
  EXPECT_EQ(eng().WorldPosition(copy_child->transform), (engine::Vec3{1, 3, 3}));

  auto cl = script().Ref<RecorderLayout>(copy_w);
  EXPECT_EQ(cl->target, copy_child->wrapper);
  EXPECT_EQ(cl->other, outside->transform->wrapper);
  EXPECT_EQ(cl->count, child->wrapper);
  EXPECT_NE(cl->header.instanceId, rl->header.instanceId);
  auto* copy_cb = eng().FindAs<engine::ScriptBehaviour>(
      eng().GetComponent(copy_child, cls)->wrapper);
  EXPECT_EQ(script().Ref<RecorderLayout>(copy_cb->wrapper)->target, copy->wrapper);
  auto* copy_r = static_cast<engine::Renderer*>(
      eng().GetComponent(copy_child, eng().class_of(engine::ObjectKind::kRenderer)));
  ASSERT_NE(copy_r, nullptr);
  EXPECT_NE(copy_r, renderer);
  EXPECT_EQ(copy_r->materials, renderer->materials) << "materials are shared";
  EXPECT_EQ(Calls(), (Strings{"T.Copy.Awake", "T.Copy.Awake"}));
  // The original is untouched.
  EXPECT_EQ(rl->target, child->wrapper);
  EXPECT_EQ(eng().Instantiate(0), 0u);
}

bool Near(engine::Vec3 a, engine::Vec3 b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

TEST_F(EngineTest, ReparentingKeepsWorldValues) {
  struct Case {
    const char* what;
    engine::Vec3 parent_position;
    engine::Quat parent_rotation;
    engine::Vec3 parent_scale;
    engine::Vec3 child_world;
    engine::Vec3 expected_local;
  };
  const engine::Quat quarter_y = engine::Quat::Euler(0, 90, 0);
  const Case cases[] = {
      {"moved parent", {10, 0, 0}, {}, {1, 1, 1}, {12, 1, 0}, {2, 1, 0}},
      {"scaled parent", {0, 0, 0}, {}, {2, 4, 1}, {4, 4, 3}, {2, 1, 3}},
      {"turned parent", {0, 0, 0}, quarter_y, {1, 1, 1}, {0, 0, -1}, {1, 0, 0}},
      {"all three", {1, 1, 1}, quarter_y, {2, 2, 2}, {1, 1, -1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    engine::GameObject* parent = eng().CreateGameObject("p");
    engine::GameObject* child = eng().CreateGameObject("c");
    parent->transform->local_position = c.parent_position;
    parent->transform->local_rotation = c.parent_rotation;
    parent->transform->local_scale = c.parent_scale;
    child->transform->local_position = c.child_world;
    child->transform->local_scale = {2, 2, 2};
    eng().SetParent(child->transform, parent->transform);
    EXPECT_TRUE(Near(eng().WorldPosition(child->transform), c.child_world)) << c.what;
    EXPECT_TRUE(Near(child->transform->local_position, c.expected_local)) << c.what;
    EXPECT_TRUE(Near(eng().WorldScale(child->transform), {2, 2, 2})) << c.what;
    // Back to the root: the world values again become the local ones.
    eng().SetParent(child->transform, nullptr);
    EXPECT_TRUE(Near(child->transform->local_position, c.child_world)) << c.what;
  }
  // Without keeping the world values, the local ones stay.
  engine::GameObject* p = eng().CreateGameObject("p");
  engine::GameObject* c = eng().CreateGameObject("c");
  p->transform->local_position = {5, 0, 0};
  c->transform->local_position = {1, 0, 0};
  eng().SetParent(c->transform, p->transform, false);
  EXPECT_EQ(c->transform->local_position, (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(eng().WorldPosition(c->transform), (engine::Vec3{6, 0, 0}));
  // A transform cannot go below its own child.
  eng().SetParent(p->transform, c->transform);
  EXPECT_EQ(p->transform->parent, nullptr);
  EXPECT_EQ(eng().Root(c->transform), p->transform);
}

TEST_F(EngineTest, ScenesLoadAtTheEndOfTheFrameAndKeepDontDestroyOnLoad) {
  int built = 0;
  eng().RegisterScene("One", [&built](engine::Engine& e) {
    ++built;
    e.CreateGameObject("from one");
  });
  ASSERT_TRUE(eng().LoadSceneNow("One"));
  engine::GameObject* kept = eng().CreateGameObject("kept");
  engine::GameObject* kept_child = eng().CreateGameObject("kept child");
  eng().SetParent(kept_child->transform, kept->transform);
  eng().DontDestroyOnLoad(kept_child->wrapper);  // keeps the whole root
  engine::GameObject* lost = eng().CreateGameObject("lost");
  const uint32_t lost_w = lost->wrapper;
  EXPECT_FALSE(eng().LoadScene("Nowhere"));
  EXPECT_TRUE(eng().LoadScene("One"));
  EXPECT_TRUE(eng().IsAlive(lost_w)) << "the load waits for the end of the frame";
  Step();
  EXPECT_EQ(built, 2);
  EXPECT_FALSE(eng().IsAlive(lost_w));
  EXPECT_TRUE(eng().IsAlive(kept->wrapper));
  EXPECT_TRUE(eng().IsAlive(kept_child->wrapper));
  EXPECT_NE(eng().FindByName("from one"), nullptr);
  EXPECT_EQ(eng().scene_name(), "One");
}

TEST_F(EngineTest, ResourcesAreFoundByName) {
  engine::GameObject* prefab = eng().CreateGameObject("Prefab");
  eng().RegisterResource("Enemies/Prefab", prefab->wrapper);
  EXPECT_EQ(eng().LoadResource("Enemies/Prefab"), prefab->wrapper);
  EXPECT_EQ(eng().LoadResource("Enemies/Other"), 0u);
  eng().Destroy(prefab->wrapper);
  Step();
  EXPECT_EQ(eng().LoadResource("Enemies/Prefab"), 0u) << "a destroyed resource is gone";
}

TEST_F(EngineTest, TheFrameShowsCamerasAndEnabledRenderers) {
  engine::GameObject* eye = eng().CreateGameObject("eye");
  eye->transform->local_position = {0, 0, -10};
  engine::Camera* camera = eng().AddCamera(eye);
  camera->orthographic = true;
  camera->orthographic_size = 5;
  camera->clear_color = {0, 0, 1, 1};
  camera->viewport = {0, 0, 0.5f, 1};  // the left half
  engine::GameObject* box = eng().CreateGameObject("box");
  box->transform->local_scale = {2, 2, 2};
  engine::Material* red = eng().CreateMaterial("red");
  red->colors["_Color"] = {1, 0, 0, 1};
  engine::Renderer* r = eng().AddRenderer(box, red);
  Step();
  const auto& fb = eng().framebuffer();
  using Px = std::array<uint8_t, 4>;
  EXPECT_EQ(fb.Pixel(80, 90), (Px{255, 0, 0, 255})) << "the box in the middle of the view";
  EXPECT_EQ(fb.Pixel(5, 5), (Px{0, 0, 255, 255})) << "clear colour";
  EXPECT_EQ(fb.Pixel(300, 90), (Px{0, 0, 0, 0})) << "no camera covers the right half";
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case hidden[] = {
      {"renderer off", [&] { r->enabled = false; }},
      {"object inactive", [&] { eng().SetActive(box, false); }},
      {"layer culled", [&] { box->layer = 3; camera->culling_mask = ~(1u << 3); }},
      {"behind the far plane", [&] { camera->far_clip = 5; }},
  };
  for (const Case& c : hidden) {
    r->enabled = true;
    eng().SetActive(box, true);
    box->layer = 0;
    camera->culling_mask = ~0u;
    camera->far_clip = 1000;
    c.change();
    Step();
    EXPECT_EQ(eng().framebuffer().Pixel(80, 90), (Px{0, 0, 255, 255})) << c.what;
  }
}

// A pad driver whose one device reports what the test sets.
class FakePad : public rex::input::InputDriver {
 public:
  explicit FakePad(rex::input::X_INPUT_STATE* state) : state_(state) {}
  uint32_t InitializeDriver() override { return 0; }
  void EnumerateDevices(std::vector<rex::input::DeviceInfo>& devices) override {
    rex::input::DeviceInfo d;
    d.id = 1;
    d.connected = true;
    d.is_gamepad = true;
    d.display_name = "fake";
    devices.push_back(d);
  }
  uint32_t GetDeviceState(uint64_t, rex::input::X_INPUT_STATE* out) override {
    *out = *state_;
    return rex::input::X_ERROR_SUCCESS;
  }
  uint32_t GetDeviceCapabilities(uint64_t, uint32_t, rex::input::X_INPUT_CAPABILITIES*) override {
    return 0;
  }
  uint32_t SetDeviceVibration(uint64_t, rex::input::X_INPUT_VIBRATION*) override { return 0; }
  uint32_t GetDeviceKeystroke(uint64_t, uint32_t, rex::input::X_INPUT_KEYSTROKE*) override {
    return rex::input::X_ERROR_EMPTY;
  }

 private:
  rex::input::X_INPUT_STATE* state_;
};

TEST_F(EngineTest, PadsAreFedFromTheInputSystem) {
  rex::input::X_INPUT_STATE state{};
  rex::input::InputSystem input(nullptr);
  input.AddDriver(std::make_unique<FakePad>(&state));
  input.SetActiveCallback([] { return true; });
  state.gamepad.buttons = 0x1002;
  state.gamepad.thumb_lx = 32767;
  state.gamepad.right_trigger = 255;
  eng().PollInput(&input);
  EXPECT_TRUE(eng().pad(0).connected);
  EXPECT_EQ(eng().pad(0).buttons, 0x1002);
  EXPECT_FALSE(eng().pad(1).connected) << "one device: one slot";

  const uint32_t buttons = Function("UnityEngine.Input::GetPadButtons(int)");
  const uint32_t axis = Function("UnityEngine.Input::GetPadAxis(int,int)");
  EXPECT_EQ(script().Call<int32_t>(buttons, 0), 0x1002);
  EXPECT_FLOAT_EQ(script().Call<float>(axis, 0, 0), 1.0f);
  EXPECT_FLOAT_EQ(script().Call<float>(axis, 0, 5), 1.0f);
  EXPECT_EQ(script().Call<int32_t>(buttons, 7), 0) << "no such slot";

  state.gamepad.buttons = 0;
  eng().PollInput(&input);
  EXPECT_EQ(script().Call<int32_t>(buttons, 0), 0) << "read again each frame";
  eng().PollInput(nullptr);
  EXPECT_FALSE(eng().pad(0).connected);
}

}  // namespace
}  // namespace engine_test
