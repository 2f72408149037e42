// Cameras rendering in the frame and on their own: the per-object callback of every running
// behaviour on an object a camera sees (with that camera current), a camera rendered at once
// into its target, a render of a camera inside its own refused, the log of camera renders with
// the camera's state and the engine's settings; the world-to-camera matrix, culling inversion,
// layers by name, a shader's tag and declared properties, the sky component, a game object made
// with components and a 4-vector's component.
#include <string>

#include "engine_fixture.h"
#include "player/managed/array.h"
#include "player/managed/exception.h"
#include "script/value_types.h"
#include "unity_engine.h"

namespace engine_test {
namespace {

// Renders small scenes through the engine's frame step or a direct call, then checks the
// callbacks, the log of camera renders and the log of draws. MakeCamera and MakeSeen build the
// scene, and CallbackClass registers a behaviour class whose callback notes the current camera in
// currents_ before running the test's own body. That body may start further renders, so callbacks
// can nest. Later tests cover camera matrices and sizes, name look-ups, object creation and vector
// indexing through guest functions.
class CameraRenderingTest : public EngineTest {
 protected:
  engine::Rendering& render() { return eng().render(); }
  // A camera on its own object at the position.
  engine::Camera* MakeCamera(const std::string& name, engine::Vec3 at) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    go->transform->local_position = at;
    return render().AddCamera(go);
  }
  // An object in front of the cameras with a renderer and a behaviour of the class.
  engine::GameObject* MakeSeen(const std::string& name, managed::ClassHandle cls, int layer = 0) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    go->layer = layer;
    // Five units along +z, in view of cameras that stand near the origin and are not turned.
    go->transform->local_position = {0, 0, 5};
    // The renderer is added before the behaviour, after the transform, so they are components 1
    // and 2. Tests cast by those indices, so the order must stay.
    render().AddRenderer(go);
    eng().scene().AddScript(go, cls, &script().ctx());
    return go;
  }
  // A behaviour class whose per-object callback runs `body` (and records the current camera).
  managed::ClassHandle CallbackClass(const std::string& name, std::function<void()> body) {
    managed::ClassDesc desc;
    desc.name = name;
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = sizeof(RecorderLayout);
    // Gives the host lambda an address guest code can call. It copies body, because the parameter
    // is gone by the time the callback runs; it also holds the fixture, whose list it appends to.
    const uint32_t address = script().AddDouble([this, body](PPCContext&, uint8_t*) {
      const engine::Camera* current = render().CurrentCamera();
      // Zero stands for a callback that ran with no camera current.
      currents_.push_back(current ? current->wrapper : 0u);
      // Tests that need only the record pass nullptr, which makes an empty function; calling that
      // would throw.
      if (body) body();
    });
    // The engine reaches the callback by this message name, so the spelling must match exactly.
    desc.messages.push_back({"OnWillRenderObject", address});
    return managed::RegisterClass(desc);
  }

  // One entry for each callback run, in call order, so tests can compare both the count and the
  // sequence.
  std::vector<uint32_t> currents_;
};

TEST_F(CameraRenderingTest, EachCameraCallsTheCallbackOfEveryRunningBehaviourItSees) {
  engine::Camera* first = MakeCamera("First", {0, 0, 0});
  engine::Camera* second = MakeCamera("Second", {1, 0, 0});
  // The higher depth renders later, which fixes the order of the expected list.
  second->depth = 1;
  // Every layer bit except bit 3, so this camera skips the object on layer 3.
  second->culling_mask = ~(1u << 3);
  const managed::ClassHandle cls = CallbackClass("Tests.Seen", nullptr);
  MakeSeen("Everywhere", cls);
  MakeSeen("Layer3", cls, 3);
  engine::GameObject* hidden = MakeSeen("Hidden", cls);
  // With its renderer off the object is not seen, so its behaviour gets no callback although it is
  // running.
  static_cast<engine::Renderer*>(hidden->components[1])->enabled = false;
  engine::GameObject* off = MakeSeen("Off", cls);
  // The opposite case: the object is still drawn, but its behaviour is disabled.
  eng().scene().SetEnabled(static_cast<engine::Behaviour*>(off->components[2]), false,
                           &script().ctx());
  Step();
  // First: the two objects it sees; second: the one outside layer 3.
  EXPECT_EQ(currents_, (std::vector<uint32_t>{first->wrapper, first->wrapper, second->wrapper}));
  // The current camera lasts only as long as the render and must be cleared afterwards.
  EXPECT_EQ(render().CurrentCamera(), nullptr);
  ASSERT_EQ(render().camera_renders().size(), 2u);
  EXPECT_FALSE(render().camera_renders()[0].by_script);
}

TEST_F(CameraRenderingTest, ACameraRenderedByScriptDrawsAtOnceAndARenderInsideItselfIsRefused) {
  engine::Camera* viewer = MakeCamera("Viewer", {0, 0, 0});
  engine::Camera* extra = MakeCamera("Extra", {0, 0, 0});
  // Disabled, so the frame does not render it by itself; any render of it comes from a direct
  // request.
  extra->enabled = false;
  engine::RenderTexture* target = render().CreateRenderTexture(16, 16, 16);
  extra->target_texture = target->wrapper;
  // Counts how deeply the callback is nested. It goes up on entry and down on exit, so it is back
  // at 0 between renders.
  int depth = 0;
  const managed::ClassHandle cls = CallbackClass("Tests.Nester", [&] {
    // Inside the viewer's render the extra camera renders (once); inside that, it asks for
    // itself again, and for the viewer, which is rendering too: both refused.
    if (++depth == 1) {
      render().RenderCamera(extra);
    } else if (depth == 2) {
      render().RenderCamera(extra);
      render().RenderCamera(viewer);
    }
    --depth;
  });
  MakeSeen("Seen", cls);
  Step();
  // Both refusals come from the inner callback: one for the extra camera and one for the viewer,
  // each still being rendered.
  EXPECT_EQ(render().refused_renders(), 2u);
  const auto& renders = render().camera_renders();
  ASSERT_EQ(renders.size(), 2u);
  // The nested render comes first in the log although the viewer's render began earlier, so the
  // index does not tell which started first; the depth tells the nesting.
  EXPECT_EQ(renders[0].camera, extra->wrapper);
  EXPECT_TRUE(renders[0].by_script);
  EXPECT_EQ(renders[0].depth, 1u);
  EXPECT_EQ(renders[0].target, target->wrapper);
  EXPECT_EQ(renders[1].camera, viewer->wrapper);
  EXPECT_EQ(renders[1].depth, 0u);
  size_t into_target = 0;
  for (const engine::DrawRecord& d : render().draw_log().draws) {
    if (d.target.texture == target->wrapper) ++into_target;
  }
  // One object was seen, and the extra camera rendered once, so one draw goes to its target. A
  // refused render must leave no draws behind.
  EXPECT_EQ(into_target, 1u);
  // Rendering into the texture is enough to have it created; the test never asks for that itself.
  EXPECT_TRUE(target->created);
  // The mark must be off again after the render, or later requests for this camera would be
  // refused as nested.
  EXPECT_FALSE(extra->rendering_now);
  EXPECT_FALSE(viewer->rendering_now);

  // Outside any render: drawn at once, logged at depth 0.
  render().BeginFrame(99);
  script().Call(Function("UnityEngine.Camera::Render"), extra->wrapper);
  // The callback runs here too and, at nesting 1, asks for the extra camera inside its own render.
  // That is refused, so there is still one record.
  ASSERT_EQ(render().camera_renders().size(), 1u);
  EXPECT_EQ(render().camera_renders()[0].depth, 0u);
}

TEST_F(CameraRenderingTest, EachRenderIsLoggedWithTheCamerasStateAndTheEnginesSettings) {
  engine::Camera* camera = MakeCamera("Logged", {1, 2, 3});
  camera->clear_flags = 2;
  // Bits 0 and 5. Bit 0 has to be included because the object made below is on layer 0 and must be
  // seen.
  camera->culling_mask = 0x21;
  // The keywords are set in reverse order on purpose: the log is expected to list them sorted,
  // A_KEY before B_KEY.
  render().SetGlobalKeyword("B_KEY", true);
  render().SetGlobalKeyword("A_KEY", true);
  script().Call(Function("UnityEngine.GL::SetRevertBackfacing(bool)"), true);
  script().Call(Function("UnityEngine.QualitySettings::set_pixelLightCount"), 0);
  engine::Mat4 projection;
  // One distinctive element is enough to recognise this matrix in the log.
  projection.m[0][0] = 3;
  script().Call(Function("UnityEngine.Camera::set_projectionMatrix"), camera->wrapper,
                unity::ToGuest(projection));
  // An object must be in view, since the check on inverted culling needs at least one draw.
  MakeSeen("Seen", CallbackClass("Tests.Plain", nullptr));
  Step();
  ASSERT_EQ(render().camera_renders().size(), 1u);
  const engine::CameraRender& r = render().camera_renders()[0];
  EXPECT_EQ(r.clear_flags, 2);
  EXPECT_EQ(r.culling_mask, 0x21u);
  EXPECT_EQ(r.position.z, 3.0f);
  EXPECT_TRUE(r.inverted_culling);
  EXPECT_EQ(r.pixel_light_count, 0);
  EXPECT_EQ(r.keywords, (std::vector<std::string>{"A_KEY", "B_KEY"}));
  EXPECT_EQ(r.projection.m[0][0], 3.0f);
  bool inverted_draw = false;
  // The setting has to reach the draws as well as the camera's own record.
  for (const engine::DrawRecord& d : render().draw_log().draws) inverted_draw |= d.inverted_culling;
  EXPECT_TRUE(inverted_draw);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.QualitySettings::get_pixelLightCount")), 0);
}

TEST_F(CameraRenderingTest, TheWorldToCameraMatrixLooksAlongMinusZUntilOneIsSet) {
  engine::Camera* camera = MakeCamera("Eye", {1, 2, 3});
  camera->game_object->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  // Asks the guest getter anew on each call, so the later check sees what the camera returns after
  // it has moved.
  const auto get = [&] {
    return unity::FromGuest(script().Call<unity::Matrix4x4>(
        Function("UnityEngine.Camera::get_worldToCameraMatrix"), camera->wrapper));
  };
  const engine::Mat4 view = get();
  // The camera's own position must map to the origin of its view space.
  const engine::Vec3 eye = view.MultiplyPoint3x4({1, 2, 3});
  EXPECT_NEAR(eye.x, 0, 1e-5f);
  EXPECT_NEAR(eye.z, 0, 1e-5f);
  // The camera is at x = 1 and looks along +x, so x = 3 is 2 ahead of it. View space looks along
  // minus z, which makes that z = -2.
  const engine::Vec3 ahead = view.MultiplyPoint3x4({3, 2, 3});  // +x is the eye's forward
  EXPECT_NEAR(ahead.z, -2, 1e-5f);
  EXPECT_NEAR(ahead.x, 0, 1e-5f);
  engine::Mat4 set;
  set.m[1][3] = 7;
  script().Call(Function("UnityEngine.Camera::set_worldToCameraMatrix"), camera->wrapper,
                unity::ToGuest(set));
  // Moving the camera would change a matrix computed from the transform; the one that was set must
  // stay as it is.
  camera->game_object->transform->local_position = {9, 9, 9};
  EXPECT_EQ(get().m[1][3], 7.0f) << "kept until set again";
}

TEST_F(CameraRenderingTest, ACamerasCurrentPixelSizeAndAspect) {
  engine::Camera* camera = MakeCamera("Sized", {0, 0, 0});
  camera->viewport = {0, 0, 0.5f, 1};
  // No render is in progress, so there is no current camera and the answer is null.
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Camera::get_current")), 0u);
  // Half of a 320 pixel wide frame gives 160, while the height stays at the full 180.
  EXPECT_FLOAT_EQ(script().Call<float>(Function("UnityEngine.Camera::get_pixelWidth"),
                                       camera->wrapper), 160.0f);
  EXPECT_FLOAT_EQ(script().Call<float>(Function("UnityEngine.Camera::get_pixelHeight"),
                                       camera->wrapper), 180.0f);
  // Unless one is set, the aspect follows the camera's own pixel rectangle and not the whole
  // frame.
  EXPECT_FLOAT_EQ(render().Aspect(camera), 160.0f / 180.0f);
  // A value set explicitly takes the place of the one worked out from the rectangle.
  script().Call(Function("UnityEngine.Camera::set_aspect"), camera->wrapper, 2.5f);
  EXPECT_FLOAT_EQ(render().Aspect(camera), 2.5f);
  script().Call(Function("UnityEngine.Camera::set_clearFlags"), camera->wrapper, 3);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Camera::get_clearFlags"),
                                   camera->wrapper), 3);
}

TEST_F(CameraRenderingTest, LayersByNameTagsPropertiesAndTheSky) {
  const uint32_t to_layer = Function("UnityEngine.LayerMask::NameToLayer(string)");
  // The first entry spells out the pair type, which the braced entries after it take on. Unknown
  // and empty names both give -1, which cannot be mistaken for layer 0.
  for (const auto& [name, layer] :
       {std::pair{"Default", 0}, {"Water", 4}, {"Ignore Raycast", 2}, {"Nowhere", -1}, {"", -1}}) {
    EXPECT_EQ(script().Call<int32_t>(to_layer, script().NewString(name)), layer) << name;
  }
  render().SetLayerName(9, "Boats");
  EXPECT_EQ(script().Call<int32_t>(to_layer, script().NewString("Boats")), 9);

  engine::Material* water = render().CreateMaterial("Water");
  water->shader = "Water/Reflective";
  const uint32_t tag = Function("UnityEngine.Material::GetTag(string,bool)");
  const auto tag_of = [&](const char* name) {
    return script().ReadString(
        script().Call<uint32_t>(tag, water->wrapper, script().NewString(name), false));
  };
  // The tag's value follows from the shader's name: "Water/Reflective" answers "Reflective". A tag
  // the shader does not have reads as an empty string, as does this same tag once the shader is
  // "Diffuse".
  EXPECT_EQ(tag_of("WaterMode"), "Reflective");
  EXPECT_EQ(tag_of("Other"), "");
  water->shader = "Diffuse";
  EXPECT_EQ(tag_of("WaterMode"), "");
  const uint32_t has = Function("UnityEngine.Material::HasProperty(string)");
  // The shader is "Diffuse" at this point, which does not declare the reflection texture.
  EXPECT_FALSE(script().Call<bool>(has, water->wrapper, script().NewString("_ReflectionTex")));
  water->shader = "Water/Refractive";
  EXPECT_TRUE(script().Call<bool>(has, water->wrapper, script().NewString("_RefractionTex")));
  water->shader = "Diffuse";
  // The entry holds a null texture under a shader that does not declare it; having the name in the
  // material is enough for HasProperty.
  water->textures["_Held"] = 0;
  EXPECT_TRUE(script().Call<bool>(has, water->wrapper, script().NewString("_Held")));

  // A game object made with a camera and a sky, in that order; the sky's material.
  const uint32_t types = managed::NewArray(managed::FindClass("System.UInt32"), 2);
  script().Write<uint32_t>(managed::ArrayElementAddress(types, 0),
                           managed::FindClass("UnityEngine.Camera"));
  script().Write<uint32_t>(managed::ArrayElementAddress(types, 1),
                           managed::FindClass("UnityEngine.Skybox"));
  const uint32_t made = script().Call<uint32_t>(
      Function("UnityEngine.GameObject::Create(string,Type[])"), script().NewString("Rig"), types);
  engine::GameObject* go = eng().scene().FindGameObject(made);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name, "Rig");
  // The transform comes first, then one component for each listed type in the order of the list.
  ASSERT_EQ(go->components.size(), 3u);
  EXPECT_NE(dynamic_cast<engine::Camera*>(go->components[1]), nullptr);
  auto* sky = dynamic_cast<engine::Skybox*>(go->components[2]);
  ASSERT_NE(sky, nullptr);
  script().Call(Function("UnityEngine.Skybox::set_material"), sky->wrapper, water->wrapper);
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Skybox::get_material"), sky->wrapper),
            water->wrapper);
  // A null sky must raise a managed exception.
  EXPECT_THROW(script().Call(Function("UnityEngine.Skybox::get_material"), 0u),
               managed::ManagedException);
  // No list of types: an object with its transform only.
  const uint32_t bare = script().Call<uint32_t>(
      Function("UnityEngine.GameObject::Create(string,Type[])"), script().NewString("Bare"), 0u);
  ASSERT_NE(eng().scene().FindGameObject(bare), nullptr);
  // A null list is accepted and adds nothing to the transform.
  EXPECT_EQ(eng().scene().FindGameObject(bare)->components.size(), 1u);
}

TEST_F(CameraRenderingTest, AFourVectorsComponentByIndex) {
  // Room for four floats of 4 bytes each; the indexer is called with the address of the vector.
  const uint32_t at = script().Alloc(16);
  script::abi::WriteValue(at, unity::Vector4{1, 2, 3, 4});
  const uint32_t item = Function("UnityEngine.Vector4::get_Item(int)");
  // Components 1, 2, 3, 4 sit at indices 0 to 3, so each value is its index plus one.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(script().Call<float>(item, at, i), i + 1.0f);
  // The indices just outside 0 to 3 on either side must raise an exception, not read the
  // neighbouring memory.
  EXPECT_THROW(script().Call<float>(item, at, -1), managed::ManagedException);
  EXPECT_THROW(script().Call<float>(item, at, 4), managed::ManagedException);
}

}  // namespace
}  // namespace engine_test
