// Render textures (their surfaces, the pool of temporaries and its leak check), cameras drawing
// into them with a replacement shader, shaders by name, materials from a shader's source, and
// immediate drawing recorded in the draw log.
#include "engine_fixture.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

using engine::DrawRecord;
using engine::RenderTexture;
using engine::Vec3;

// Drives render textures from two sides: directly through the engine's Rendering, and through
// script functions looked up by their full names, which deal in wrapper addresses instead of C++
// pointers. Both sides meet on the same objects, so a test can make a change with a script call
// and check it on the engine's struct, using the scene's FindAs to turn a wrapper into its object.
// Step runs a frame, and the draws of that frame are then read from the draw log.
class RenderTexturesTest : public EngineTest {
 protected:
  engine::Rendering& render() { return eng().render(); }
  // Fixes the return type at uint32_t, which suits functions that return an object's wrapper, with
  // 0 for null. Functions that return a bool or an int go through script().Call with that type
  // instead.
  uint32_t Call(const char* name, auto... args) {
    return script().Call<uint32_t>(Function(name), args...);
  }
};

TEST_F(RenderTexturesTest, ATextureHasItsSizeAndItsPixelsOnceCreated) {
  RenderTexture* t = render().CreateRenderTexture(64, 32, 24);
  EXPECT_EQ(t->format, RenderTexture::kDefaultFormat);
  EXPECT_FALSE(t->created);
  EXPECT_TRUE(t->surface.pixels.empty());
  render().CreateSurface(*t);
  EXPECT_TRUE(t->created);
  // Four bytes a pixel: 64 x 32 x 4 = 8192. The depth of 24 adds nothing to this buffer.
  EXPECT_EQ(t->surface.pixels.size(), 64u * 32u * 4u);
  render().ReleaseSurface(*t);
  EXPECT_FALSE(t->created);
  EXPECT_TRUE(t->surface.pixels.empty());
  EXPECT_EQ(t->width, 64u) << "the texture stays";
}

TEST_F(RenderTexturesTest, ThePoolHandsOutFreeTexturesOfTheSameKindAgain) {
  RenderTexture* a = render().GetTemporary(80, 45, 0);
  RenderTexture* b = render().GetTemporary(80, 45, 0);
  EXPECT_NE(a, b) << "a taken texture is not handed out twice";
  EXPECT_TRUE(a->temporary && a->taken && a->created);
  EXPECT_TRUE(render().ReleaseTemporary(a));
  // At this point a is free and b is still taken, so the pool has to give back the very same
  // pointer.
  EXPECT_EQ(render().GetTemporary(80, 45, 0), a);
  EXPECT_NE(render().GetTemporary(80, 45, 16), a) << "another depth is another kind";
  EXPECT_TRUE(render().ReleaseTemporary(b));

  // Has the size and depth of the pool's textures, so the refusal below cannot come from a
  // mismatch of kind.
  RenderTexture* own = render().CreateRenderTexture(80, 45, 0);
  EXPECT_FALSE(render().ReleaseTemporary(b)) << "given back twice";
  EXPECT_FALSE(render().ReleaseTemporary(own)) << "not of the pool";
  EXPECT_FALSE(render().ReleaseTemporary(nullptr));
  // One line for each refused release: b again, own and null. The releases that succeeded must add
  // none.
  EXPECT_EQ(script().logs().matching("not a temporary render texture in use").size(), 3u);
}

TEST_F(RenderTexturesTest, ATemporaryKeptPastTheEndOfItsFrameIsALeak) {
  Step();
  render().ReleaseTemporary(render().GetTemporary(16, 16, 0));  // within the frame: no leak
  // A size of its own, so that the message about this texture cannot be confused with the 16x16
  // one that was released.
  RenderTexture* kept = render().GetTemporary(32, 8, 0);
  render().CheckTemporaries();
  EXPECT_EQ(render().leaked_temporaries(), 1u);
  EXPECT_EQ(script().logs().matching("Temporary render texture 32x8 was not released").size(), 1u);
  Step();
  EXPECT_EQ(render().leaked_temporaries(), 1u) << "each leak is told once";
  EXPECT_TRUE(kept->taken);
}

TEST_F(RenderTexturesTest, ACameraWithATextureDrawsIntoItWithItsReplacementShader) {
  render().set_presenting(true);  // the screen is drawn too: the texture's camera stays off it
  engine::GameObject* eye = eng().scene().CreateGameObject("eye");
  eye->transform->local_position = {0, 0, -5};
  engine::Camera* camera = render().AddCamera(eye);
  // Red tells the two surfaces apart: at pixel (2, 2), a corner away from the thing in the middle,
  // the red byte is 255 in the texture and 0 on the screen.
  camera->clear_color = {1, 0, 0, 1};
  engine::GameObject* thing = eng().scene().CreateGameObject("thing");
  engine::Renderer* renderer = render().AddRenderer(thing);

  const uint32_t texture = Call("UnityEngine.RenderTexture::Create(int,int,int,RenderTextureFormat)",
                                int32_t{128}, int32_t{72}, int32_t{0}, int32_t{7});
  // This pointer is last read before the texture is destroyed further down.
  auto* t = eng().scene().FindAs<RenderTexture>(texture);
  ASSERT_NE(t, nullptr);
  script().Call(Function("UnityEngine.Camera::set_targetTexture"), camera->wrapper, texture);
  EXPECT_EQ(Call("UnityEngine.Camera::get_targetTexture", camera->wrapper), texture);
  const uint32_t shader = Call("UnityEngine.Shader::Find(string)", script().NewString("Unlit"));
  ASSERT_NE(shader, 0u);
  // The same name gives the same wrapper again, so scripts can compare shaders by reference. An
  // unknown name gives null.
  EXPECT_EQ(Call("UnityEngine.Shader::Find(string)", script().NewString("Unlit")), shader);
  EXPECT_EQ(Call("UnityEngine.Shader::Find(string)", script().NewString("No Such Shader")), 0u);
  script().Call(Function("UnityEngine.Camera::SetReplacementShader(Shader,string)"),
                camera->wrapper, shader, script().NewString("RenderType"));

  Step();
  // One camera and one renderer make exactly one draw.
  ASSERT_EQ(render().draw_log().draws.size(), 1u);
  const DrawRecord& draw = render().draw_log().draws[0];
  EXPECT_EQ(draw.renderer, renderer->wrapper);
  EXPECT_EQ(draw.target.texture, texture);
  // The camera's full viewport is measured on its texture, 128 x 72, not on the window.
  EXPECT_EQ(draw.target.pixels, (engine::Rect{0, 0, 128, 72}));
  EXPECT_EQ(draw.material.shader, "Unlit");
  EXPECT_EQ(camera->replacement_tag, "RenderType");
  EXPECT_TRUE(t->created);
  EXPECT_EQ(t->surface.Pixel(2, 2)[0], 255) << "the clear colour is in the texture";
  EXPECT_EQ(render().framebuffer().Pixel(2, 2)[0], 0) << "and not on the screen";

  script().Call(Function("UnityEngine.Camera::ResetReplacementShader"), camera->wrapper);
  eng().scene().Destroy(texture);
  Step();  // destroyed at the end of this frame
  Step();
  // Nobody told the camera to let go: a destroyed target reads back as null, and drawing falls
  // back to target 0, the screen.
  EXPECT_EQ(Call("UnityEngine.Camera::get_targetTexture", camera->wrapper), 0u);
  ASSERT_EQ(render().draw_log().draws.size(), 1u);
  EXPECT_EQ(render().draw_log().draws[0].target.texture, 0u) << "back on the screen";
  EXPECT_EQ(render().draw_log().draws[0].material.shader, "Diffuse");
  // A game object's wrapper is no render texture, so the call raises an exception that script code
  // could catch.
  EXPECT_THROW(script().Call(Function("UnityEngine.Camera::set_targetTexture"), camera->wrapper,
                             eye->wrapper),
               managed::ManagedException);
}

TEST_F(RenderTexturesTest, AMaterialHoldsTexturesByName) {
  engine::Material* m = render().CreateMaterial("screen");
  const uint32_t texture = render().CreateRenderTexture(4, 4, 0)->wrapper;
  const uint32_t set = Function("UnityEngine.Material::SetTexture(string,Texture)");
  const uint32_t get = Function("UnityEngine.Material::GetTexture(string)");
  script().Call(set, m->wrapper, script().NewString("_MainTex"), texture);
  EXPECT_EQ(script().Call<uint32_t>(get, m->wrapper, script().NewString("_MainTex")), texture);
  EXPECT_EQ(script().Call<uint32_t>(get, m->wrapper, script().NewString("_Other")), 0u);
  // Setting null removes the entry instead of storing a 0 under the name, which is why the map is
  // empty afterwards.
  script().Call(set, m->wrapper, script().NewString("_MainTex"), 0u);
  EXPECT_TRUE(m->textures.empty());
  // The main texture is the property "_MainTex".
  script().Call(Function("UnityEngine.Material::set_mainTexture"), m->wrapper, texture);
  EXPECT_EQ(script().Call<uint32_t>(get, m->wrapper, script().NewString("_MainTex")), texture);
  // Still one entry: the main texture setter wrote under the same key and made no second one.
  EXPECT_EQ(m->textures.size(), 1u);
}

// The full-screen quad: a material from a shader's source, drawn with every pass.
TEST_F(RenderTexturesTest, ImmediateQuadsAreOneDrawPerPassOfTheMaterial) {
  // The shader's name and its number of passes are both taken from the source text: three Pass
  // blocks give a pass count of 3.
  const uint32_t material = Call(
      "UnityEngine.Material::Create(string)",
      script().NewString("Shader \"Hidden/Glow\" { SubShader { Pass { } Pass { } Pass { } } }"));
  auto* m = eng().scene().FindAs<engine::Material>(material);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader, "Hidden/Glow");
  const int32_t passes = script().Call<int32_t>(Function("UnityEngine.Material::get_passCount"), material);
  ASSERT_EQ(passes, 3);

  Step();
  // LoadOrtho maps 0 to 1 onto the whole screen in x and y, so these corners cover it exactly.
  const Vec3 corners[] = {{0, 0, 0.1f}, {1, 0, 0.1f}, {1, 1, 0.1f}, {0, 1, 0.1f}};
  script().Call(Function("UnityEngine.GL::PushMatrix"));
  script().Call(Function("UnityEngine.GL::LoadOrtho"));
  EXPECT_TRUE(render().orthographic_loaded());
  for (int32_t pass = 0; pass < passes; ++pass) {
    // The pass is chosen before Begin, since the draw records the material and pass that are set
    // at that time.
    EXPECT_TRUE(script().Call<bool>(Function("UnityEngine.Material::SetPass(int)"), material, pass));
    script().Call(Function("UnityEngine.GL::Begin(int)"), engine::kImmediateQuads);
    for (const Vec3& c : corners) {
      script().Call(Function("UnityEngine.GL::Vertex3(float,float,float)"), c.x, c.y, c.z);
    }
    script().Call(Function("UnityEngine.GL::End"));
  }
  script().Call(Function("UnityEngine.GL::PopMatrix"));
  EXPECT_EQ(render().matrix_depth(), 0u);
  // Passes count from 0, so 3 is one past the last. It is refused with false, not clamped to pass
  // 2.
  EXPECT_FALSE(script().Call<bool>(Function("UnityEngine.Material::SetPass(int)"), material, 3));

  // A reference into the log, not a copy, so the count checked after the stray End below would
  // show an added draw.
  const auto& draws = render().draw_log().draws;
  ASSERT_EQ(draws.size(), 3u);
  for (int32_t pass = 0; pass < 3; ++pass) {
    const DrawRecord& d = draws[pass];
    EXPECT_EQ(d.source, engine::DrawSource::kImmediate);
    EXPECT_EQ(d.call, "GL.Quads");
    EXPECT_EQ(d.pass, pass);
    EXPECT_EQ(d.material.material, material);
    // The vertices are logged as the script gave them, before any matrix is applied.
    EXPECT_EQ(d.vertices, std::vector<Vec3>(std::begin(corners), std::end(corners)));
  }

  render().End();
  render().PopMatrix();
  EXPECT_EQ(draws.size(), 3u) << "an End without Begin draws nothing";
  EXPECT_EQ(script().logs().matching("GL.End without GL.Begin").size(), 1u);
  EXPECT_EQ(script().logs().matching("GL.PopMatrix: no matrices pushed").size(), 1u);
}

}  // namespace
}  // namespace engine_test
