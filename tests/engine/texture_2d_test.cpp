// 2D textures made by script code on the engine: the constructor on an allocated wrapper, the wrap
// mode, texels held apart until applied (in order, outside ones dropped), the anisotropic level of
// a render texture and the three-component colour.
#include "engine_fixture.h"

namespace engine_test {
namespace {

using unity::Colour;
using script::gref;

// Checks the engine's textures through the functions guest code calls, then looks at the host
// objects behind them. NewTexture allocates a managed object, runs its constructor and returns the
// wrapper, by which the scene finds the engine texture. SetPixel writes stay out of the surface
// until Apply brings them in, so the order is to construct, set, apply and then read the surface.
class Texture2DTest : public EngineTest {
 protected:
  uint32_t NewTexture(int32_t width, int32_t height) {
    const uint32_t wrapper = managed::NewObject(managed::FindClass("UnityEngine.Texture2D"));
    script().Call(Function("UnityEngine.Texture2D::.ctor(int,int,TextureFormat,bool)"), wrapper,
                  width, height, 5, uint8_t{0});
    return wrapper;
  }
  void SetPixel(uint32_t texture, int32_t x, int32_t y, Colour c) {
    script().Call(Function("UnityEngine.Texture2D::SetPixel(int,int,Color)"), texture, x, y, c);
  }
};

TEST_F(Texture2DTest, TexelsReachTheTextureOnlyWhenAppliedInTheOrderSet) {
  const uint32_t wrapper = NewTexture(4, 2);
  // Looked up after the constructor has run; the size, format 5 and mipmap flag 0 passed there are
  // checked on the result.
  engine::Texture2D* t = eng().scene().FindAs<engine::Texture2D>(wrapper);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->surface.width, 4u);
  EXPECT_EQ(t->surface.height, 2u);
  EXPECT_EQ(t->format, 5);
  EXPECT_FALSE(t->mipmaps);
  script().Call(Function("UnityEngine.Texture::set_wrapMode"), wrapper, 1);
  EXPECT_EQ(t->wrap_mode, 1);
  SetPixel(wrapper, 3, 1, Colour{1.0f, 0.0f, 0.0f, 1.0f});
  SetPixel(wrapper, 3, 1, Colour{0.0f, 1.0f, 0.5f, 1.0f});  // the later write wins
  SetPixel(wrapper, 0, 0, Colour{1.0f, 0.0f, 0.0f, 0.5f});
  SetPixel(wrapper, 4, 0, Colour{1.0f, 1.0f, 1.0f, 1.0f});  // outside: dropped
  SetPixel(wrapper, -1, 0, Colour{1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_EQ(t->surface.Pixel(3, 1), (std::array<uint8_t, 4>{0, 0, 0, 0})) << "not yet applied";
  script().Call(Function("UnityEngine.Texture2D::Apply()"), wrapper);
  // 0.5 becomes 128, as 0.5 * 255 = 127.5 is rounded up, not cut to 127.
  EXPECT_EQ(t->surface.Pixel(3, 1), (std::array<uint8_t, 4>{0, 255, 128, 255}));
  EXPECT_EQ(t->surface.Pixel(0, 0), (std::array<uint8_t, 4>{255, 0, 0, 128}));
  // In rows of 4 texels an unchecked (4, 0) would land at index 4, which is (0, 1); an x of -1
  // wrapped round would land at (3, 0).
  EXPECT_EQ(t->surface.Pixel(0, 1), (std::array<uint8_t, 4>{0, 0, 0, 0})) << "(4, 0) dropped";
  EXPECT_EQ(t->surface.Pixel(3, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(t->pending.empty());
  // Caught by hand, since EXPECT_THROW would check the type of the exception but not its kind.
  try {
    NewTexture(-1, 2);
    FAIL() << "a negative size";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kArgument);
  }
}

TEST_F(Texture2DTest, TheAnisotropicLevelAndTheThreeComponentColour) {
  engine::RenderTexture* r = eng().render().CreateRenderTexture(8, 8, 0);
  EXPECT_EQ(r->aniso_level, 1);
  script().Call(Function("UnityEngine.Texture::set_anisoLevel"), r->wrapper, 4);
  EXPECT_EQ(r->aniso_level, 4);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Texture::get_anisoLevel"), r->wrapper), 4);
  // Filled with 9 first, so an alpha of 1 can come from the constructor alone, which is given
  // three components.
  const uint32_t colour = script().Alloc(sizeof(Colour));
  *gref<Colour>(colour) = Colour{9, 9, 9, 9};
  script().Call(Function("UnityEngine.Color::.ctor(float,float,float)"), colour, 0.25f, 0.5f,
                0.75f);
  const Colour c = *gref<Colour>(colour);
  EXPECT_EQ(c.r.get(), 0.25f);
  EXPECT_EQ(c.b.get(), 0.75f);
  EXPECT_EQ(c.a.get(), 1.0f);
}

}  // namespace
}  // namespace engine_test
