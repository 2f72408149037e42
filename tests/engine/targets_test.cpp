// The engine's guest functions, called through their guest addresses: the console player's
// targets on the harness stage (the stand-in scene the probes know), and the UnityEngine
// module's functions.
#include <cmath>
#include <vector>

#include "engine_fixture.h"
#include "player/console_functions.h"
#include "player/managed/string.h"

namespace engine_test {
namespace {

// Calls guest functions by address or by name on a prepared stage and compares their results with
// the engine's own records. The stage is loaded for every test, after the base fixture has set up
// the engine. Most raw calls go through helpers that load the argument registers, run the target
// and restore the context, while results that do not fit a register are written to a guest buffer.
// Fixed-address targets answer a dead or unknown object with zero, whereas the module functions
// tested on one raise a null reference exception.
class TargetsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be checked here
    // before the engine is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eng().scenes().LoadSceneNow("HarnessStage", &script().ctx()));
  }

  // A missing name is recorded as a failure but does not end the test; the caller still gets the
  // null pointer.
  engine::GameObject* Named(const char* name) {
    engine::GameObject* go = eng().scene().FindByName(name);
    EXPECT_NE(go, nullptr) << name;
    return go;
  }
  // Gives null when the object has no camera, so tests can assert on the result.
  engine::Camera* CameraOf(const char* name) {
    return static_cast<engine::Camera*>(
        eng().scene().GetComponent(Named(name), engine::ManagedClass<engine::Camera>()));
  }
  // Copies a guest array of references to the host: the count is at +12 and the 4-byte elements
  // start at +16. A null array reads as an empty list.
  std::vector<uint32_t> Elements(uint32_t array) {
    std::vector<uint32_t> out;
    if (!array) return out;
    const uint32_t n = script().Read<uint32_t>(array + 12);
    for (uint32_t i = 0; i < n; ++i) out.push_back(script().Read<uint32_t>(array + 16 + 4 * i));
    return out;
  }
  // Reads n floats that lie one after another, as the targets write vectors and rectangles.
  std::vector<float> Floats(uint32_t buffer, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(script().Read<float>(buffer + 4 * i));
    return out;
  }
  // The harness's way of calling: a copy of the context, arguments in r3/r4/f1, result in r3/f1.
  PPCContext Raw(uint32_t target, uint32_t r3 = 0, uint32_t r4 = 0, double f1 = 0.0) {
    // The whole context is copied and put back afterwards, so one call's registers never leak into
    // the next. The caller reads r3 or f1 from the returned copy.
    PPCContext saved = script().ctx();
    script().ctx().r3.u64 = r3;
    script().ctx().r4.u64 = r4;
    script().ctx().f1.f64 = f1;
    EXPECT_TRUE(script().CallRaw(target)) << std::hex << target;
    PPCContext result = script().ctx();
    script().ctx() = saved;
    return result;
  }
  uint32_t R3(uint32_t target, uint32_t r3 = 0, uint32_t r4 = 0) {
    return static_cast<uint32_t>(Raw(target, r3, r4).r3.u64);
  }
  double F1(uint32_t target, uint32_t r3) { return Raw(target, r3).f1.f64; }
  // 32 bytes hold eight floats, enough for the four of a rectangle, the largest result read here.
  uint32_t Buffer() { return script().Alloc(32); }
};

TEST_F(TargetsTest, TheFirstSceneHasWhatTheProbesLookFor) {
  engine::Camera* main = CameraOf("Main Camera");
  ASSERT_NE(main, nullptr);
  engine::Transform* root = eng().scene().Root(main->game_object->transform);
  EXPECT_EQ(root->game_object->name, "SceneRoot");
  std::map<std::string, int> depth;
  // The walk calls itself, so it needs a named std::function. Depths are kept by name, and a
  // repeated name would keep only the depth seen last.
  std::function<void(engine::Transform*, int)> walk = [&](engine::Transform* t, int d) {
    depth[t->game_object->name] = d;
    for (engine::Transform* c : t->children) walk(c, d + 1);
  };
  walk(root, 0);
  // The score object must hang directly below the root; the other two may lie deeper.
  EXPECT_EQ(depth.at("ScoreObject"), 1);
  EXPECT_GE(depth.at("EditorOnly_ViewMesh"), 1);
  EXPECT_GE(depth.at("_UserInterface"), 1);
  for (const char* name : {"EditorOnly_ViewMesh", "_UserInterface", "ScoreObject"}) {
    // Each of these objects must also carry a renderer on itself, not on a child.
    EXPECT_NE(eng().scene().GetComponent(Named(name), engine::ManagedClass<engine::Renderer>()),
              nullptr)
        << name;
  }
  EXPECT_EQ(eng().render().Cameras().size(), 2u);
}

TEST_F(TargetsTest, CameraAndObjectQueries) {
  const std::vector<uint32_t> cameras = Elements(R3(0x823DF7D8));
  ASSERT_EQ(cameras.size(), 2u);
  engine::Camera* main = CameraOf("Main Camera");
  engine::Camera* hud = CameraOf("HUD Camera");
  EXPECT_EQ(cameras[0], main->wrapper) << "by depth";
  EXPECT_EQ(cameras[1], hud->wrapper);

  // Gives the game object of a component, and a game object unchanged, so callers need not know
  // which of the two they hold.
  const uint32_t go = R3(0x823E3E28, main->wrapper);
  EXPECT_EQ(go, main->game_object->wrapper);
  EXPECT_EQ(R3(0x823E3E28, go), go) << "a game object is its own object";
  // The class found here is passed on as the type whose objects are listed.
  const uint32_t type = R3(0x82499F98, go);
  EXPECT_EQ(type, engine::ManagedClass<engine::GameObject>());
  const std::vector<uint32_t> all = Elements(R3(0x823E2D88, type));
  // The order has to match the scene's own list as well as the contents.
  EXPECT_EQ(all, eng().scene().ObjectsOfClass(type));
  EXPECT_GE(all.size(), 8u);
  EXPECT_EQ(script().ReadString(R3(0x823E3078, go)), "Main Camera");
  // A component answers with the name of its game object.
  EXPECT_EQ(script().ReadString(R3(0x823E3078, main->wrapper)), "Main Camera");

  // The transform is reached by two targets, one given the game object and one given a component;
  // both must agree.
  const uint32_t transform = R3(0x823E5850, go);
  EXPECT_EQ(transform, main->game_object->transform->wrapper);
  EXPECT_EQ(R3(0x823E32E8, main->wrapper), transform);
  const uint32_t root = R3(0x823E7108, transform);
  EXPECT_EQ(script().ReadString(R3(0x823E3078, root)), "SceneRoot");
  const uint32_t children = R3(0x823E7168, root);
  // The count covers direct children only, as it equals the size of the root's child list.
  EXPECT_EQ(children, eng().scene().Root(main->game_object->transform)->children.size());
  std::vector<std::string> names;
  // The child index goes in r4. The names must come out in the order of the scene's child list.
  for (uint32_t i = 0; i < children; ++i) names.push_back(script().ReadString(R3(0x823E3078, R3(0x823E7578, root, i))));
  EXPECT_EQ(names, (std::vector<std::string>{"Main Camera", "EditorOnly_ViewMesh", "_UserInterface",
                                             "ScoreObject", "Board"}));
  EXPECT_EQ(R3(0x823E7578, root, children), 0u) << "past the last child";

  const uint32_t score = Named("ScoreObject")->transform->wrapper;
  const uint32_t buffer = Buffer();
  // A vector does not fit in r3, so the target writes its three floats to the buffer passed in r4.
  Raw(0x823E6568, score, buffer);
  EXPECT_EQ(Floats(buffer, 3), (std::vector<float>{3, 2, 0}));
  EXPECT_EQ(R3(0x823E5E68, Named("_UserInterface")->wrapper), 5u);
  // The search starts from a transform and finds the renderer on the same game object.
  const uint32_t renderer = R3(0x823E3768, score);
  EXPECT_EQ(renderer,
            eng()
                .scene()
                .GetComponent(Named("ScoreObject"), engine::ManagedClass<engine::Renderer>())
                ->wrapper);
  EXPECT_EQ(R3(0x823E3768, root), 0u) << "the root has no renderer";
}

TEST_F(TargetsTest, RendererAndCameraProperties) {
  const uint32_t renderer = R3(0x823E3768, Named("ScoreObject")->transform->wrapper);
  EXPECT_EQ(R3(0x823C32A8, renderer), 1u);
  // The flag goes in r4. The change is checked through the getter and in the engine's record, so
  // both must share one state.
  Raw(0x823C3320, renderer, 0);
  EXPECT_EQ(R3(0x823C32A8, renderer), 0u);
  EXPECT_FALSE(eng().scene().FindAs<engine::Renderer>(renderer)->enabled);
  Raw(0x823C3320, renderer, 1);
  EXPECT_EQ(R3(0x823C32A8, renderer), 1u);

  engine::Camera* hud = CameraOf("HUD Camera");
  const double aspect = F1(0x823DFFE8, hud->wrapper);
  // The HUD camera covers the full 320 pixel width but only a fifth of the 180 rows: 320 / 36 is
  // about 8.89.
  EXPECT_NEAR(aspect, 320.0 / 36.0, 1e-4);
  // The full 320 x 180 screen gives about 1.78, just under this limit, so the limit tells the
  // strip from a full view.
  EXPECT_GT(aspect, 1.8);
  EXPECT_EQ(R3(0x823DFE10, hud->wrapper), 1u);
  EXPECT_EQ(R3(0x823DFAF8, hud->wrapper), 1u << 5);
  EXPECT_EQ(F1(0x823E00D0, hud->wrapper), 1000.0);
  // The new value is a float and therefore goes in f1; the 0 for r4 only fills the place before
  // it.
  Raw(0x823DFB70, hud->wrapper, 0, 20.0);
  EXPECT_EQ(F1(0x823E00D0, hud->wrapper), 20.0);
  EXPECT_EQ(hud->far_clip, 20.0f);
  const uint32_t buffer = Buffer();
  Raw(0x823E02D8, hud->wrapper, buffer);
  // This rectangle is in fractions of the screen, the next one in pixels: 0.8 of 180 rows is 144
  // and 0.2 is 36.
  EXPECT_EQ(Floats(buffer, 4), (std::vector<float>{0, 0.8f, 1, 0.2f}));
  Raw(0x823E0400, hud->wrapper, buffer);
  // The products are computed in float, as exact comparison needs the same rounding as the
  // engine's result.
  EXPECT_EQ(Floats(buffer, 4), (std::vector<float>{0, 0.8f * 180, 320, 0.2f * 180}));

  // Loading the stage does not count as a frame; only the two Steps do.
  EXPECT_EQ(R3(0x823E7900), 0u);
  Step();
  Step();
  EXPECT_EQ(R3(0x823E7900), 2u);
}

TEST_F(TargetsTest, TargetsGiveNothingForWhatIsNoLiveObject) {
  engine::GameObject* gone = eng().scene().CreateGameObject("gone");
  // Copied before the object dies, because the record must not be read after Step.
  const uint32_t gone_w = gone->wrapper;
  eng().scene().Destroy(gone_w);
  Step();
  const uint32_t camera_go = Named("Main Camera")->wrapper;  // no camera, no renderer
  // The four values are null, the wrapper of a destroyed object and two addresses that belong to
  // no object.
  for (uint32_t bad : {0u, gone_w, 0x20000000u, 0x7FFFFFF0u}) {
    for (uint32_t target : {0x823E3E28u, 0x82499F98u, 0x823E3078u, 0x823E5850u, 0x823E32E8u,
                            0x823E7108u, 0x823E7168u, 0x823E7578u, 0x823E5E68u, 0x823E3768u,
                            0x823C32A8u, 0x823DFE10u, 0x823DFAF8u}) {
      // The same zero serves as null reference, false, count and mask, so a caller cannot tell a
      // bad object from an empty answer.
      EXPECT_EQ(R3(target, bad), 0u) << std::hex << target << " of " << bad;
    }
    EXPECT_EQ(F1(0x823DFFE8, bad), 0.0);
    Raw(0x823C3320, bad, 0);  // nothing to switch off
    Raw(0x892005C0, bad, 0);  // nothing to hide: a warning, no exception
  }
  // One warning for each of the four bad values, null included.
  EXPECT_EQ(script().logs().matching("which is no live game object").size(), 4u);
  EXPECT_TRUE(Named("ScoreObject")->active_self);
  // An object that is alive but of the wrong kind is treated like a dead one.
  EXPECT_EQ(R3(0x823DFE10, camera_go), 0u) << "a game object is no camera";
  // Without a type there is no array at all, not an empty one.
  EXPECT_EQ(R3(0x823E2D88, 0), 0u);
}

TEST_F(TargetsTest, MaterialColourSetterSetsTheMaterialProperty) {
  engine::Renderer* r = static_cast<engine::Renderer*>(
      eng().scene().GetComponent(Named("Board"), engine::ManagedClass<engine::Renderer>()));
  engine::Material* m = r->materials.front();
  const uint32_t name = managed::NewStringUtf8("_Color").address;
  // Sixteen bytes hold the four floats in the order red, green, blue, alpha.
  const uint32_t colour = script().Alloc(16);
  const float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (int i = 0; i < 4; ++i) script().Write<float>(colour + 4 * i, rgba[i]);
  // The call needs a third argument in r5, which Raw does not set, so the context is saved and
  // restored by hand.
  PPCContext saved = script().ctx();
  script().ctx().r3.u64 = m->wrapper;
  script().ctx().r4.u64 = name;
  script().ctx().r5.u64 = colour;
  ASSERT_TRUE(script().CallRaw(0x823C1D88));
  script().ctx() = saved;
  EXPECT_EQ(m->colors.at("_Color"), (engine::Color{0.25f, 0.5f, 0.75f, 1.0f}));
  // The colour is read back through the player's lookup too, which must agree with the engine's
  // record. Index 2 is blue.
  auto found = player::FindMaterialColor(m->wrapper, "_Color");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ((*found)[2], 0.75f);
  // A property the material lacks gives no value, which callers can tell from black.
  EXPECT_FALSE(player::FindMaterialColor(m->wrapper, "_Tint").has_value());
}

// --- The UnityEngine module ---

TEST_F(TargetsTest, FixedModuleAddressesSetActiveAndReadTransforms) {
  engine::GameObject* score = Named("ScoreObject");
  // Three different factors, so that swapped axes would show.
  score->transform->local_scale = {1, 2, 3};
  script().Call(0x892005C0, score->wrapper, false);
  EXPECT_FALSE(score->active_self);
  script().Call(0x892005C0, score->wrapper, true);
  EXPECT_TRUE(score->active_self);

  // The position and scale come back through the buffer in r3, the transform in r4.
  const uint32_t buffer = Buffer();
  PPCContext saved = script().ctx();
  script().ctx().r3.u64 = buffer;
  script().ctx().r4.u64 = score->transform->wrapper;
  ASSERT_TRUE(script().CallRaw(0x89200DD0));
  EXPECT_EQ(Floats(buffer, 3), (std::vector<float>{3, 2, 0}));
  // The registers are loaded again because the previous call is free to change them.
  script().ctx().r3.u64 = buffer;
  script().ctx().r4.u64 = score->transform->wrapper;
  ASSERT_TRUE(script().CallRaw(0x89201680));
  EXPECT_EQ(Floats(buffer, 3), (std::vector<float>{1, 2, 3}));
  script().ctx() = saved;
}

TEST_F(TargetsTest, ModuleOperationsWorkOnTheScene) {
  engine::GameObject* board = Named("Board");
  const uint32_t renderer_cls = engine::ManagedClass<engine::Renderer>();
  const uint32_t renderer = script().Call<uint32_t>(
      Function("UnityEngine.GameObject::GetComponent(Type)"), board->wrapper, renderer_cls);
  ASSERT_NE(renderer, 0u);
  script().Call(Function("UnityEngine.Renderer::set_enabled"), renderer, false);
  EXPECT_FALSE(script().Call<bool>(Function("UnityEngine.Renderer::get_enabled"), renderer));

  // Start is recorded as well, so the list below also proves that adding a component runs Awake at
  // once but not Start.
  const auto cls = RecorderClass("T.Added", {"Awake", "Start"});
  const uint32_t added = script().Call<uint32_t>(
      Function("UnityEngine.GameObject::AddComponent(Type)"), board->wrapper, cls);
  EXPECT_EQ(managed::ClassOf(added), cls);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"T.Added.Awake"}));

  // The component was added to the board and therefore reports the board's name.
  const uint32_t name = script().Call<uint32_t>(Function("UnityEngine.Object::get_name"), added);
  EXPECT_EQ(script().ReadString(name), "Board");
  const uint32_t copy = script().Call<uint32_t>(Function("UnityEngine.Object::Instantiate"), board->wrapper);
  EXPECT_EQ(script().ReadString(script().Call<uint32_t>(Function("UnityEngine.Object::get_name"), copy)),
            "Board(Clone)");
  script().Call(Function("UnityEngine.Object::Destroy"), copy);
  // A destroyed object still counts as alive until the frame ends, so this is true before Step and
  // false after it.
  EXPECT_TRUE(script().Call<bool>(Function("UnityEngine.Object::op_Implicit"), copy));
  Step();
  EXPECT_FALSE(script().Call<bool>(Function("UnityEngine.Object::op_Implicit"), copy));
  EXPECT_TRUE(script().Call<bool>(Function("UnityEngine.Object::op_Equality"), copy, 0u))
      << "a destroyed object equals null";

  // Step ran once in this test and loading the stage adds nothing, so one frame has passed with
  // the default length of 0.02.
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Time::get_frameCount")), 1);
  EXPECT_FLOAT_EQ(script().Call<float>(Function("UnityEngine.Time::get_deltaTime")), 0.02f);
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Camera::get_main")),
            CameraOf("Main Camera")->wrapper);

  const uint32_t text = managed::NewStringUtf8("hello from a script").address;
  script().Call(Function("UnityEngine.Debug::Log"), text);
  EXPECT_EQ(script().logs().matching("hello from a script").size(), 1u);

  script().Call(Function("UnityEngine.Random::set_seed"), 42);
  const int32_t a = script().Call<int32_t>(Function("UnityEngine.Random::Range(int,int)"), 0, 100);
  // The same seed has to repeat the same first number; the number itself does not matter.
  script().Call(Function("UnityEngine.Random::set_seed"), 42);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Random::Range(int,int)"), 0, 100), a);
}

TEST_F(TargetsTest, RendererMaterialIsCopiedOnFirstUseAndSharedOtherwise) {
  engine::GameObject* board = Named("Board");
  auto* r = static_cast<engine::Renderer*>(
      eng().scene().GetComponent(board, engine::ManagedClass<engine::Renderer>()));
  const uint32_t shared = r->materials.front()->wrapper;
  const uint32_t texture = eng().render().CreateRenderTexture(4, 4, 0)->wrapper;
  // The texture and pass count are set on the shared material before the copy is made, so the
  // checks below can see them carried over.
  r->materials.front()->textures["_MainTex"] = texture;
  r->materials.front()->pass_count = 2;
  const uint32_t get_shared = Function("UnityEngine.Renderer::get_sharedMaterial");
  const uint32_t get_own = Function("UnityEngine.Renderer::get_material");
  EXPECT_EQ(script().Call<uint32_t>(get_shared, r->wrapper), shared);
  const uint32_t own = script().Call<uint32_t>(get_own, r->wrapper);
  EXPECT_NE(own, shared);
  EXPECT_EQ(script().Call<uint32_t>(get_own, r->wrapper), own) << "copied once";
  // Colours, textures and pass count must all match, or the board would look different after a
  // script merely asked for its material.
  EXPECT_EQ(eng().scene().FindAs<engine::Material>(own)->colors,
            eng().scene().FindAs<engine::Material>(shared)->colors);
  EXPECT_EQ(eng().scene().FindAs<engine::Material>(own)->textures.at("_MainTex"), texture);
  EXPECT_EQ(eng().scene().FindAs<engine::Material>(own)->pass_count, 2);

  // A destroyed material leaves the renderer without one; drawing goes on.
  eng().scene().Destroy(own);
  Step();
  // The entry stays in the list and turns null. The list does not shrink, so code that draws must
  // expect a null material.
  EXPECT_EQ(r->materials.front(), nullptr);
  EXPECT_EQ(script().Call<uint32_t>(get_shared, r->wrapper), 0u);
  Step();
}

// The material list gives the renderer's own materials: each shared one is copied on first use,
// once, so that a change reaches neither the shared material nor another renderer's.
TEST_F(TargetsTest, RendererMaterialListIsTheRenderersOwnCopies) {
  engine::GameObject* board = Named("Board");
  auto* r = static_cast<engine::Renderer*>(
      eng().scene().GetComponent(board, engine::ManagedClass<engine::Renderer>()));
  engine::Material* second = eng().render().CreateMaterial("second");
  r->materials.push_back(second);
  // The pointers are copied out because the first request replaces the entries in the renderer's
  // list with its own materials.
  const std::vector<engine::Material*> shared = r->materials;
  engine::GameObject* other = eng().scene().CreateGameObject("Other");
  // This second renderer uses the same first material and shows whether copying touches anyone
  // else.
  auto* o = eng().render().AddRenderer(other, shared.front());
  const uint32_t get_list = Function("UnityEngine.Renderer::get_materials");
  const uint32_t get_own = Function("UnityEngine.Renderer::get_material");
  auto list = [&] {
    const uint32_t a = script().Call<uint32_t>(get_list, r->wrapper);
    std::vector<uint32_t> out;  // the array's count at +12, its elements from +16
    for (uint32_t i = 0; i < script().Read<uint32_t>(a + 12); ++i) {
      out.push_back(script().Read<uint32_t>(a + 16 + 4 * i));
    }
    return out;
  };
  const std::vector<uint32_t> own = list();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], shared[0]->wrapper);
  EXPECT_NE(own[1], shared[1]->wrapper);
  EXPECT_EQ(list(), own) << "copied once";
  // The single getter gives the first entry of the list, so the two functions must share their
  // copies instead of each making one.
  EXPECT_EQ(script().Call<uint32_t>(get_own, r->wrapper), own[0]);
  EXPECT_EQ(o->materials.front(), shared.front());  // the other renderer keeps the shared one
  // A change to the copy must not show in the shared material, which is the reason for copying.
  eng().scene().FindAs<engine::Material>(own[1])->colors["_Color"] = {0, 0.25f, 0, 1};
  EXPECT_NE(shared[1]->colors["_Color"].g, 0.25f);
  // A material set as the renderer's own stays itself; one set as shared is copied on use.
  const uint32_t set_own = Function("UnityEngine.Renderer::set_material");
  const uint32_t set_shared = Function("UnityEngine.Renderer::set_sharedMaterial");
  const uint32_t get_shared = Function("UnityEngine.Renderer::get_sharedMaterial");
  engine::Material* given = eng().render().CreateMaterial("given");
  // Setting the renderer's own material marks it as already owned, so the next request returns it
  // without a copy.
  script().Call(set_own, o->wrapper, given->wrapper);
  EXPECT_EQ(script().Call<uint32_t>(get_own, o->wrapper), given->wrapper);
  // The same material set as shared loses that mark, so ownership depends on how it was set and
  // not on the material.
  script().Call(set_shared, o->wrapper, given->wrapper);
  // The shared getter is asked first, since get_material then puts the copy in the list entry that
  // both read.
  EXPECT_EQ(script().Call<uint32_t>(get_shared, o->wrapper), given->wrapper);
  EXPECT_NE(script().Call<uint32_t>(get_own, o->wrapper), given->wrapper);
  // A renderer without materials has none to give.
  o->materials.clear();
  // With an empty list there is no first entry to read, and both getters give null without
  // raising.
  EXPECT_EQ(script().Call<uint32_t>(get_shared, o->wrapper), 0u);
  EXPECT_EQ(script().Call<uint32_t>(get_own, o->wrapper), 0u);
}

TEST_F(TargetsTest, ScriptsReachInvokeAndSendMessageThroughTheModule) {
  const auto cls = RecorderClass("T.Mod", {"Ping"});
  engine::ScriptBehaviour* b = eng().scene().AddScript(Named("Board"), cls);
  script().Call(Function("UnityEngine.MonoBehaviour::Invoke"), b->wrapper,
                managed::NewStringUtf8("Ping").address, 0.03f);
  EXPECT_TRUE(script().Call<bool>(Function("UnityEngine.MonoBehaviour::IsInvoking(string)"),
                                  b->wrapper, managed::NewStringUtf8("Ping").address));
  // With frames of 0.02 the delay of 0.03 has not passed after the first Step (0.02) but has after
  // the second (0.04).
  Step();
  EXPECT_EQ(CountOf("T.Mod.Ping"), 0u);
  Step();
  EXPECT_EQ(CountOf("T.Mod.Ping"), 1u);
  script().Call(Function("UnityEngine.GameObject::SendMessage(string)"), Named("Board")->wrapper,
                managed::NewStringUtf8("Ping").address);
  // The message is delivered inside the call, so the count rises without another frame.
  EXPECT_EQ(CountOf("T.Mod.Ping"), 2u);
}

TEST_F(TargetsTest, ModuleOperationsOnADeadObjectRaiseNullReference) {
  engine::GameObject* go = eng().scene().CreateGameObject("doomed");
  // The address outlives the object and is what a script would still hold after the destruction.
  const uint32_t w = go->wrapper;
  eng().scene().Destroy(w);
  Step();
  for (const char* name : {"UnityEngine.GameObject::get_transform", "UnityEngine.Object::get_name",
                           "UnityEngine.GameObject::get_layer"}) {
    // The exception is caught by hand because its kind is checked as well as its type. If the call
    // returns normally, the line after it records the failure.
    try {
      script().Call<uint32_t>(Function(name), w);
      ADD_FAILURE() << name << " raised nothing";
    } catch (const managed::ManagedException& e) {
      EXPECT_EQ(e.kind(), managed::ExceptionKind::kNullReference) << name;
    }
  }
}

}  // namespace
}  // namespace engine_test
