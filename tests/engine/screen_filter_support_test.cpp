// What the screen filters need of the engine: the multi-tap blit (its draw and the taps a pass
// reads), destroying at once, a texture's size and texel size, a material's unnamed colour and
// matrices, shaders built from material text (and forgotten when destroyed), the tangent and the
// 4-vector of a 3-vector.
#include <cmath>

#include "engine_fixture.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

// Exercises the engine calls that screen filters depend on, mostly through the guest-visible
// UnityEngine functions, and then compares pixels, draw records or engine records on the host
// side. The fixture's helpers prepare the input: a small striped texture whose columns can be told
// apart, and a managed material bound to a shader or to none. Shaders are given as host functions,
// one for each pass, so an expected pixel can be worked out by hand.
class ScreenFilterSupportTest : public EngineTest {
 protected:
  engine::Rendering& render() { return eng().render(); }
  // A texture of w x 1 pixels whose red channel is 40 times the column.
  engine::RenderTexture* Columns(uint32_t w) {
    // The surface is created explicitly because the loop writes straight into its pixels.
    engine::RenderTexture* t = render().CreateRenderTexture(w, 1, 0);
    render().CreateSurface(*t);
    for (uint32_t x = 0; x < w; ++x) {
      // Four bytes make a pixel, red first and alpha last. The red value fits a byte up to column
      // 6 (240); wider textures would wrap, as 280 becomes 24 in column 7.
      t->surface.pixels[x * 4] = static_cast<uint8_t>(40 * x);
      t->surface.pixels[x * 4 + 3] = 255;
    }
    return t;
  }
  uint32_t NewMaterial(const engine::Shader* shader) {
    // The managed object comes first and the engine then adopts it, so tests can pass the wrapper
    // to guest functions. A null shader is accepted for tests that draw nothing.
    const uint32_t wrapper = managed::NewObject(managed::FindClass("UnityEngine.Material"));
    render().AdoptMaterial(wrapper, shader);
    return wrapper;
  }
};

TEST_F(ScreenFilterSupportTest, AMultiTapBlitDrawsEveryPassReadingTheSourceAtItsTaps) {
  // The expected values are read from the surfaces' bytes, so the passes have to run on the CPU.
  render().set_cpu_pixels(true);
  // One pass: the first tap; a second pass: the third tap, which the blit does not have.
  engine::Shader* shader = render().DefineShader(
      "Tests/Taps", {[](const engine::ShaderPixel& p) { return p.Tap(0); },
                     [](const engine::ShaderPixel& p) {
                       // Only taps 0 and 1 exist, so this reads clear: c.r is 0 and the pass
                       // writes (0, 255, 0, 255).
                       const engine::Color c = p.Tap(2);
                       return engine::Color{c.r, 1, 0, 1};
                     }});
  engine::RenderTexture* source = Columns(4);
  engine::RenderTexture* one_pass = render().CreateRenderTexture(4, 1, 0);
  const uint32_t material = NewMaterial(shader);
  // Each element takes 8 bytes, two floats, which puts the second vector at +24.
  const uint32_t offsets = managed::NewArray(managed::FindClass("UnityEngine.Vector2"), 2);
  script().Write<float>(offsets + 16, 1.0f);  // the elements' x and y from +16
  script().Write<float>(offsets + 20, 0.0f);
  script().Write<float>(offsets + 24, -1.0f);
  script().Write<float>(offsets + 28, 0.0f);
  // The material's own count limits the blit, so the shader's second pass stays out of this first
  // draw.
  eng().scene().FindAs<engine::Material>(material)->pass_count = 1;
  script().Call(Function("UnityEngine.Graphics::BlitMultiTap(Texture,RenderTexture,Material,Vector2[])"),
                source->wrapper, one_pass->wrapper, material, offsets);
  for (uint32_t x = 0; x < 4; ++x) {
    // The first offset reads one column to the right and stops at the edge: columns 0 to 3 give
    // 40, 80, 120 and 120.
    EXPECT_EQ(one_pass->surface.Pixel(x, 0)[0], 40 * std::min(x + 1, 3u)) << x;
  }
  const engine::DrawRecord& d = render().draw_log().draws.back();
  EXPECT_EQ(d.call, "Graphics.BlitMultiTap");
  // The blit is logged once with -1 in place of a pass index, and with the taps in the order of
  // the array.
  EXPECT_EQ(d.pass, -1);
  EXPECT_EQ(d.taps, (std::vector<std::array<float, 2>>{{1, 0}, {-1, 0}}));

  eng().scene().FindAs<engine::Material>(material)->pass_count = 2;
  engine::RenderTexture* two_passes = render().CreateRenderTexture(4, 1, 0);
  script().Call(Function("UnityEngine.Graphics::BlitMultiTap(Texture,RenderTexture,Material,Vector2[])"),
                source->wrapper, two_passes->wrapper, material, offsets);
  EXPECT_EQ(two_passes->surface.Pixel(1, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}))
      << "the last pass drew; a tap beyond the taps reads clear";
  EXPECT_THROW(script().Call(Function("UnityEngine.Graphics::BlitMultiTap(Texture,RenderTexture,Material,Vector2[])"),
                             source->wrapper, two_passes->wrapper, material, 0u),
               managed::ManagedException);
}

TEST_F(ScreenFilterSupportTest, DestroyingAtOnceTakesTheObjectAtOnceAndNullOrATransformNot) {
  const uint32_t destroy = Function("UnityEngine.Object::DestroyImmediate(Object)");
  const uint32_t material = NewMaterial(nullptr);
  script().Call(destroy, material);
  EXPECT_FALSE(eng().scene().IsAlive(material));
  // Null is ignored without an exception, and a transform cannot be destroyed apart from its
  // object, which stays alive below.
  script().Call(destroy, 0u);
  engine::GameObject* go = eng().scene().CreateGameObject("Kept");
  script().Call(destroy, go->transform->wrapper);
  EXPECT_TRUE(eng().scene().IsAlive(go->wrapper));
  const uint32_t kept = go->wrapper;  // the engine record goes with the object
  script().Call(destroy, kept);
  EXPECT_FALSE(eng().scene().IsAlive(kept));
}

TEST_F(ScreenFilterSupportTest, ATexturesSizeAndTexelSize) {
  engine::RenderTexture* t = render().CreateRenderTexture(8, 4, 0);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Texture::get_width"), t->wrapper), 8);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Texture::get_height"), t->wrapper), 4);
  const uint32_t texel = Function("UnityEngine.Texture::get_texelSize");
  // The texel size is one over each dimension: 1/8 and 1/4 for this 8 x 4 texture.
  unity::Vector2 v = script().Call<unity::Vector2>(texel, t->wrapper);
  EXPECT_EQ(v.x.get(), 0.125f);
  EXPECT_EQ(v.y.get(), 0.25f);
  // Rows stored top down are signalled by a negative y; x keeps its sign.
  t->rows_top_down = true;
  v = script().Call<unity::Vector2>(texel, t->wrapper);
  EXPECT_EQ(v.y.get(), -0.25f);
  // A texture without pixels must give zeros, not the result of a division by zero.
  engine::RenderTexture* empty = render().CreateRenderTexture(0, 0, 0);
  v = script().Call<unity::Vector2>(texel, empty->wrapper);
  EXPECT_EQ(v.x.get(), 0.0f);
  EXPECT_EQ(v.y.get(), 0.0f);
  EXPECT_THROW(script().Call<int32_t>(Function("UnityEngine.Texture::get_width"), 0u),
               managed::ManagedException);
}

TEST_F(ScreenFilterSupportTest, TheUnnamedColourTheTangentAndTheFourVectorOfAThreeVector) {
  const uint32_t material = NewMaterial(nullptr);
  script().Call(Function("UnityEngine.Material::set_color"), material,
                unity::Colour{0.5f, 0.25f, 1.0f, 0.75f});
  EXPECT_EQ(eng().scene().FindAs<engine::Material>(material)->colors.at("_Color"),
            (engine::Color{0.5f, 0.25f, 1.0f, 0.75f}));
  EXPECT_FLOAT_EQ(script().Call<float>(Function("UnityEngine.Mathf::Tan(float)"), 0.5f),
                  std::tan(0.5f));
  const unity::Vector4 v = script().Call<unity::Vector4>(
      Function("UnityEngine.Vector4::op_Implicit(Vector3)"), unity::Vector3{1, 2, 3});
  EXPECT_EQ(v.x.get(), 1.0f);
  EXPECT_EQ(v.z.get(), 3.0f);
  EXPECT_EQ(v.w.get(), 0.0f);
}

TEST_F(ScreenFilterSupportTest, AMaterialFromTextBuildsItsShaderWhichIsForgottenWhenDestroyed) {
  engine::Material* m = render().CreateMaterialFromSource(
      "Shader \"Tests/From Text\" { SubShader { Pass { } Pass { } } }");
  engine::Shader* s = render().FindShader("Tests/From Text");
  ASSERT_NE(s, nullptr);
  // The count comes from the two Pass blocks in the text.
  EXPECT_EQ(s->pass_count, 2);
  EXPECT_EQ(render().ShaderOf(*m), s);
  engine::Shader* defined = render().DefineShader("Tests/Defined", {});
  render().CreateMaterialFromSource("Shader \"Tests/Defined\" { Pass { } }");
  EXPECT_EQ(render().FindShader("Tests/Defined"), defined) << "an existing shader is used";
  // The wrapper is saved before the shader is destroyed, since s must not be read afterwards. It
  // is compared later to show that the same name gets a new shader.
  const uint32_t old = s->wrapper;
  eng().scene().DestroyImmediate(old, &script().ctx());
  EXPECT_EQ(render().FindShader("Tests/From Text"), nullptr);
  render().CreateMaterialFromSource("Shader \"Tests/From Text\" { Pass { } }");
  ASSERT_NE(render().FindShader("Tests/From Text"), nullptr);
  EXPECT_NE(render().FindShader("Tests/From Text")->wrapper, old);
}

}  // namespace
}  // namespace engine_test
