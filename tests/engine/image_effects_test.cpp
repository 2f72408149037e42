// Image effects on the engine: shaders with CPU passes, materials made on a wrapper from a shader,
// blits as draws (their pixels, a source read as a copy), the platform's capabilities, and a
// camera's image passed through its effects' render messages in component order, each render's
// temporaries checked.
#include <cmath>
#include <functional>
#include <random>
#include <tuple>

#include "engine_fixture.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

using engine::Color;
using engine::DrawRecord;
using engine::DrawSource;
using engine::RenderTexture;
using engine::ShaderPixel;

class ImageEffectsTest : public EngineTest {
 protected:
  engine::Rendering& render() { return eng().render(); }

  // A texture of one colour.
  RenderTexture* Filled(uint32_t w, uint32_t h, Color c) {
    RenderTexture* t = render().CreateRenderTexture(w, h, 0);
    render().CreateSurface(*t);
    for (size_t i = 0; i < t->surface.pixels.size(); i += 4) {
      t->surface.pixels[i] = static_cast<uint8_t>(c.r * 255);
      t->surface.pixels[i + 1] = static_cast<uint8_t>(c.g * 255);
      t->surface.pixels[i + 2] = static_cast<uint8_t>(c.b * 255);
      t->surface.pixels[i + 3] = static_cast<uint8_t>(c.a * 255);
    }
    return t;
  }
  static std::array<uint8_t, 4> At(const RenderTexture* t, uint32_t x, uint32_t y) {
    return t->surface.Pixel(x, y);
  }
  std::vector<const DrawRecord*> Blits() const {
    std::vector<const DrawRecord*> out;
    for (const DrawRecord& d : engine_->render().draw_log().draws) {
      if (d.source == DrawSource::kBlit) out.push_back(&d);
    }
    return out;
  }

  // A material made the way script code makes one: a wrapper allocated, then constructed.
  engine::Material* MaterialOf(const engine::Shader* shader) {
    const uint32_t wrapper = managed::NewObject(managed::FindClass("UnityEngine.Material"));
    return render().AdoptMaterial(wrapper, shader);
  }

  // An effect class whose render message runs `render` with the behaviour, source and
  // destination (0: the screen) and records "<name>(source, destination)".
  managed::ClassHandle EffectClass(const std::string& name,
                                   std::function<void(uint32_t, uint32_t, uint32_t)> render) {
    managed::ClassDesc desc;
    desc.name = name;
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = sizeof(engine::WrapperLayout);
    const uint32_t address =
        script().AddDouble([this, name, render](PPCContext& ctx, uint8_t*) {
          const auto self = static_cast<uint32_t>(ctx.r3.u64);
          const auto source = static_cast<uint32_t>(ctx.r4.u64);
          const auto destination = static_cast<uint32_t>(ctx.r5.u64);
          renders_.push_back({name, source, destination});
          render(self, source, destination);
        });
    desc.messages.push_back({"OnRenderImage", address});
    return managed::RegisterClass(desc);
  }
  RenderTexture* Texture(uint32_t wrapper) {
    return eng().scene().FindAs<RenderTexture>(wrapper);
  }
  // A render that copies its source through a material of the shader.
  std::function<void(uint32_t, uint32_t, uint32_t)> Through(const engine::Material* material) {
    return [this, material](uint32_t, uint32_t source, uint32_t destination) {
      render().Blit(Texture(source), Texture(destination), material, -1);
    };
  }

  struct Render {
    std::string effect;
    uint32_t source, destination;
  };
  std::vector<Render> renders_;
};

TEST_F(ImageEffectsTest, AMaterialFromAShaderTakesItsNameAndPassCountOnTheGivenWrapper) {
  engine::Shader* three = render().DefineShader("Tests/Three", {nullptr, nullptr, nullptr});
  EXPECT_EQ(three->pass_count, 3);
  EXPECT_EQ(render().DefineShader("Tests/None", {})->pass_count, 1) << "at least one pass";
  const uint32_t wrapper = managed::NewObject(managed::FindClass("UnityEngine.Material"));
  EXPECT_FALSE(eng().scene().IsAlive(wrapper)) << "allocated, not constructed";
  engine::Material* m = render().AdoptMaterial(wrapper, three);
  EXPECT_EQ(m->wrapper, wrapper);
  EXPECT_TRUE(eng().scene().IsAlive(wrapper));
  EXPECT_EQ(m->shader, "Tests/Three");
  EXPECT_EQ(m->pass_count, 3);
  EXPECT_EQ(render().ShaderOf(*m), three);
}

TEST_F(ImageEffectsTest, ABlitIsOneDrawWithItsSourceTargetPassAndMaterialAsTheyStood) {
  engine::Material* m = MaterialOf(render().DefineShader("Tests/Tint", {nullptr}));
  RenderTexture* from = render().CreateRenderTexture(8, 4, 0);
  RenderTexture* to = render().CreateRenderTexture(4, 2, 0);
  m->floats["_Amount"] = 0.25f;
  m->textures["_Other"] = from->wrapper;
  render().Blit(from, to, m, 0);
  m->floats["_Amount"] = 0.75f;
  render().Blit(nullptr, nullptr, nullptr, -1);
  const std::vector<const DrawRecord*> blits = Blits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0]->call, "Graphics.Blit");
  EXPECT_EQ(blits[0]->blit_source, from->wrapper);
  EXPECT_EQ(blits[0]->target.texture, to->wrapper);
  EXPECT_EQ(blits[0]->target.pixels.width, 4.0f);
  EXPECT_EQ(blits[0]->pass, 0);
  EXPECT_EQ(blits[0]->material.floats.at("_Amount"), 0.25f) << "a snapshot";
  EXPECT_EQ(blits[0]->material.textures.at("_Other"), from->wrapper);
  EXPECT_EQ(blits[1]->blit_source, 0u);
  EXPECT_EQ(blits[1]->target.texture, 0u) << "the screen";
  EXPECT_EQ(blits[1]->pass, -1);
  EXPECT_EQ(blits[1]->material.material, 0u);
  EXPECT_FALSE(to->created) << "no pixels unless they are wanted";
}

TEST_F(ImageEffectsTest, PixelsOfACopyAPassAndASourceChangedInPlace) {
  render().set_cpu_pixels(true);
  RenderTexture* red = Filled(4, 4, {1, 0, 0, 1});
  RenderTexture* copy = render().CreateRenderTexture(2, 2, 0);
  render().Blit(red, copy, nullptr, -1);
  EXPECT_EQ(At(copy, 1, 1), (std::array<uint8_t, 4>{255, 0, 0, 255})) << "an exact copy";

  // A pass that halves the source's red and adds the material's blue.
  engine::Material* m = MaterialOf(render().DefineShader(
      "Tests/Half", {nullptr, [](const ShaderPixel& p) {
                       const Color s = p.Source();
                       return Color{s.r * 0.5f, 0, p.Float("_Blue"), 1};
                     }}));
  m->floats["_Blue"] = 1.0f;
  render().Blit(red, red, m, 1);  // the source is the destination: read as a copy
  EXPECT_EQ(At(red, 0, 0), (std::array<uint8_t, 4>{128, 0, 255, 255}));
  EXPECT_EQ(At(red, 3, 3), (std::array<uint8_t, 4>{128, 0, 255, 255}));
  render().Blit(red, copy, m, 0);  // pass 0 has no function: a copy
  EXPECT_EQ(At(copy, 0, 1), (std::array<uint8_t, 4>{128, 0, 255, 255}));
  render().Blit(copy, red, m, 5);  // a pass the material lacks draws nothing
  EXPECT_EQ(At(red, 0, 0), (std::array<uint8_t, 4>{128, 0, 255, 255}));
}

TEST_F(ImageEffectsTest, ATextureOfTheMaterialIsSampledAcrossTheDestination) {
  render().set_cpu_pixels(true);
  RenderTexture* green = Filled(2, 2, {0, 1, 0, 1});
  RenderTexture* out = render().CreateRenderTexture(3, 3, 0);
  engine::Material* m = MaterialOf(render().DefineShader(
      "Tests/Read", {[](const ShaderPixel& p) { return p.Texture("_Mask"); }}));
  m->textures["_Mask"] = green->wrapper;
  render().Blit(nullptr, out, m, -1);
  EXPECT_EQ(At(out, 2, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  m->textures.erase("_Mask");
  render().Blit(nullptr, out, m, -1);
  EXPECT_EQ(At(out, 2, 0), (std::array<uint8_t, 4>{0, 0, 0, 0})) << "no texture reads clear";
}

TEST_F(ImageEffectsTest, ABlitWithoutASourceReadsClear) {
  render().set_cpu_pixels(true);
  RenderTexture* out = Filled(2, 2, {1, 1, 1, 1});
  engine::Material* m = MaterialOf(render().DefineShader(
      "Tests/Source", {[](const ShaderPixel& p) { return p.Source(); }}));
  render().Blit(nullptr, out, m, -1);
  EXPECT_EQ(At(out, 1, 1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(ImageEffectsTest, TheDepthFormatAndRenderTexturesAreSwitches) {
  EXPECT_TRUE(render().SupportsFormat(1));
  EXPECT_TRUE(render().SupportsFormat(7));
  render().capabilities().depth_format = false;
  EXPECT_FALSE(render().SupportsFormat(1));
  EXPECT_TRUE(render().SupportsFormat(7));
  render().capabilities().render_textures = false;
  EXPECT_FALSE(render().SupportsFormat(7));
}

TEST_F(ImageEffectsTest, TheGameDatasEffectShadersAreFoundByName) {
  struct Row {
    const char* name;
    int32_t passes;
  };
  for (const Row& row :
       {Row{"Hidden/Picture Adjust", 1}, Row{"Hidden/Texel Offset", 1}, Row{"Hidden/Depth Tint", 2},
        Row{"Hidden/Depth Haze Prepare", 1}, Row{"Hidden/Soft Bloom Composite", 1},
        Row{"Hidden/Splat Focus Blur", 5}, Row{"Hidden/Splat Focus Main", 12},
        Row{"Hidden/Frustum Fog", 1}, Row{"Hidden/Light Shafts", 5},
        Row{"Hidden/Light Shafts Edge", 1}, Row{"Hidden/Focal Band Blur", 8},
        Row{"Hidden/Flare Glow Composite", 3}, Row{"Hidden/Flare Glow Streak", 4},
        Row{"Hidden/Curve Grading", 1}, Row{"Hidden/Curve Grading Depth", 1},
        Row{"Hidden/Curve Grading Tint", 1}, Row{"Hidden/Depth Haze Alternate", 1},
        Row{"Hidden/Flare Glow Tint", 1}, Row{"Hidden/Flare Glow Stage", 1},
        Row{"Hidden/Flare Glow Blend", 1}}) {
    const engine::Shader* s = render().FindShader(row.name);
    ASSERT_NE(s, nullptr) << row.name;
    EXPECT_EQ(s->pass_count, row.passes) << row.name;
    EXPECT_EQ(render().FindShader(row.name), s) << "one object per name";
  }
  EXPECT_EQ(render().FindShader("Hidden/Nowhere"), nullptr);
  // The picture adjustment is the identity at its zeros and brightens with its first value.
  render().set_cpu_pixels(true);
  RenderTexture* grey = Filled(2, 2, {0.4f, 0.4f, 0.4f, 1});
  RenderTexture* out = render().CreateRenderTexture(2, 2, 0);
  engine::Material* m = MaterialOf(render().FindShader("Hidden/Picture Adjust"));
  render().Blit(grey, out, m, -1);
  EXPECT_EQ(At(out, 0, 0), At(grey, 0, 0));
  m->floats["_Brightness"] = 0.5f;
  render().Blit(grey, out, m, -1);
  EXPECT_EQ(At(out, 0, 0)[0], 153);
  // The depth tint: pass 0 multiplies by the colour, pass 1 by its inverse, mixed by the blend.
  RenderTexture* white = Filled(2, 2, {1, 1, 1, 1});
  engine::Material* tint = MaterialOf(render().FindShader("Hidden/Depth Tint"));
  tint->vectors["_EffectColour"] = {0.2f, 0.6f, 1.0f, 1};
  tint->floats["_Blend"] = 1.0f;
  render().Blit(white, out, tint, 0);
  EXPECT_EQ(At(out, 1, 1), (std::array<uint8_t, 4>{51, 153, 255, 255}));
  render().Blit(white, out, tint, 1);
  EXPECT_EQ(At(out, 1, 1), (std::array<uint8_t, 4>{204, 102, 0, 255}));
  // The curve grading looks each channel up in its row of the lookup (row 0 the top one), at
  // the channel's value.
  RenderTexture* lookup = Filled(2, 4, {0, 0, 0, 1});
  lookup->surface.pixels[(0 * 2 + 1) * 4] = 255;      // row 0, column 1: red
  lookup->surface.pixels[(1 * 2 + 0) * 4 + 1] = 255;  // row 1, column 0: green
  lookup->surface.pixels[(2 * 2 + 1) * 4 + 2] = 128;  // row 2, column 1: blue
  engine::Material* grading = MaterialOf(render().FindShader("Hidden/Curve Grading"));
  grading->textures["_CurveTex"] = lookup->wrapper;
  RenderTexture* magenta = Filled(2, 2, {1, 0, 1, 1});
  render().Blit(magenta, out, grading, -1);
  EXPECT_EQ(At(out, 0, 0), (std::array<uint8_t, 4>{255, 255, 128, 255}));
}

// --- The chain ---

class ImageEffectChainTest : public ImageEffectsTest {
 protected:
  void SetUp() override {
    ImageEffectsTest::SetUp();
    if (HasFatalFailure()) return;
    camera_object_ = eng().scene().CreateGameObject("Camera");
    camera_ = render().AddCamera(camera_object_);
    camera_->clear_color = {0, 0, 1, 1};
    render().set_cpu_pixels(true);
  }
  engine::ScriptBehaviour* Add(managed::ClassHandle cls) {
    return eng().scene().AddScript(camera_object_, cls, &script().ctx());
  }
  std::vector<std::string> Effects() const {
    std::vector<std::string> names;
    for (const Render& r : renders_) names.push_back(r.effect);
    return names;
  }

  engine::GameObject* camera_object_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

TEST_F(ImageEffectChainTest, EachRenderReadsTheLastOutputAndTheLastWritesTheScreen) {
  const auto copy = [this](uint32_t, uint32_t s, uint32_t d) {
    render().Blit(Texture(s), Texture(d), nullptr, -1);
  };
  Add(EffectClass("Tests.First", copy));
  Add(EffectClass("Tests.Second", copy));
  Step();
  ASSERT_EQ(Effects(), (std::vector<std::string>{"Tests.First", "Tests.Second"}));
  EXPECT_NE(renders_[0].source, 0u);
  EXPECT_NE(renders_[0].destination, 0u);
  EXPECT_EQ(renders_[1].source, renders_[0].destination) << "a destination is the next source";
  EXPECT_EQ(renders_[1].destination, 0u) << "the last draws into the screen";
  EXPECT_EQ(Texture(renders_[0].source)->width, kWidth);
  EXPECT_EQ(render().TakenTemporaries().size(), 0u) << "the chain gives its textures back";
  EXPECT_EQ(render().leaked_temporaries(), 0u);
  // The camera's clear colour went through both copies.
  EXPECT_EQ(render().framebuffer().Pixel(5, 5), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(ImageEffectChainTest, ACameraWithATargetTextureEndsTheChainThere) {
  RenderTexture* target = render().CreateRenderTexture(40, 20, 0);
  camera_->target_texture = target->wrapper;
  Add(EffectClass("Tests.Only", [this](uint32_t, uint32_t s, uint32_t d) {
    render().Blit(Texture(s), Texture(d), nullptr, -1);
  }));
  Step();
  ASSERT_EQ(renders_.size(), 1u);
  EXPECT_EQ(renders_[0].destination, target->wrapper);
  EXPECT_EQ(Texture(renders_[0].source)->width, 40u);
  EXPECT_EQ(At(target, 1, 1), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(ImageEffectChainTest, ADisabledEffectIsPassedOverAndALaterOneSwitchedOffMidwayToo) {
  const auto copy = [this](uint32_t, uint32_t s, uint32_t d) {
    render().Blit(Texture(s), Texture(d), nullptr, -1);
  };
  engine::ScriptBehaviour* last = nullptr;
  Add(EffectClass("Tests.SwitchesOff", [&, this](uint32_t, uint32_t s, uint32_t d) {
    eng().scene().SetEnabled(last, false, &script().ctx());
    render().Blit(Texture(s), Texture(d), nullptr, -1);
  }));
  engine::ScriptBehaviour* off = Add(EffectClass("Tests.Off", copy));
  last = Add(EffectClass("Tests.Last", copy));
  off->enabled = false;
  Step();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Tests.SwitchesOff"}));
  ASSERT_EQ(renders_.size(), 1u);
  EXPECT_NE(renders_[0].destination, 0u) << "a later effect still ran when it was chosen";
  // Its output still reaches the screen.
  const std::vector<const DrawRecord*> blits = Blits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[1]->blit_source, renders_[0].destination);
  EXPECT_EQ(blits[1]->target.texture, 0u);
  EXPECT_EQ(render().framebuffer().Pixel(2, 2), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(ImageEffectChainTest, ACameraWithoutRunningEffectsDrawsAsBefore) {
  engine::ScriptBehaviour* e = Add(EffectClass("Tests.Idle", [](uint32_t, uint32_t, uint32_t) {}));
  e->enabled = false;
  Step();
  EXPECT_TRUE(renders_.empty());
  EXPECT_TRUE(Blits().empty());
}

TEST_F(ImageEffectChainTest, ATemporaryARenderKeepsIsReportedAndARaisingRenderGivesItsBack) {
  Add(EffectClass("Tests.Keeps", [this](uint32_t, uint32_t s, uint32_t d) {
    render().GetTemporary(8, 8, 0);
    render().Blit(Texture(s), Texture(d), nullptr, -1);
  }));
  Add(EffectClass("Tests.Raises", [this](uint32_t, uint32_t, uint32_t) {
    render().GetTemporary(6, 6, 0);
    managed::Throw(managed::ExceptionKind::kNullReference);
  }));
  Step();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Tests.Keeps", "Tests.Raises"}));
  EXPECT_EQ(render().leaked_temporaries(), 2u) << "each reported once, by its render";
  EXPECT_EQ(script().logs().matching("8x8 was not released by the render of Tests.Keeps").size(),
            1u);
  EXPECT_EQ(script().logs().matching("6x6 was not released by the render of Tests.Raises").size(),
            1u);
  EXPECT_EQ(script().logs().matching("NullReferenceException in Tests.Raises.OnRenderImage").size(),
            1u);
  const std::vector<uint32_t> taken = render().TakenTemporaries();
  ASSERT_EQ(taken.size(), 1u) << "the raising render's was taken back";
  EXPECT_EQ(Texture(taken[0])->width, 8u);
}

TEST_F(ImageEffectChainTest, TheShadersOfTheChainSeeTheCameraDepthTextureMode) {
  bool saw_depth = false;
  engine::Material* m = MaterialOf(render().DefineShader(
      "Tests/Depth", {[&](const ShaderPixel& p) {
        saw_depth = p.depth_texture;
        return p.Source();
      }}));
  Add(EffectClass("Tests.Depth", Through(m)));
  // A quad of immediate drawing into the screen sees it too.
  bool quad_saw_depth = false;
  engine::Material* q = MaterialOf(render().DefineShader(
      "Tests/DepthQuad", {[&](const ShaderPixel& p) {
        quad_saw_depth = p.depth_texture;
        return Color{0, 0, 0, 1};
      }}));
  Add(EffectClass("Tests.DepthQuad", [&](uint32_t, uint32_t, uint32_t) {
    render().SetActiveTarget(nullptr);
    render().LoadOrtho();
    render().SetPass(q, 0);
    render().Begin(engine::kImmediateQuads);
    for (const engine::Vec3& v : {engine::Vec3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) {
      render().Vertex(v);
    }
    render().End();
  }));
  Step();
  EXPECT_FALSE(saw_depth);
  EXPECT_FALSE(quad_saw_depth);
  camera_->depth_texture_mode = 1;
  Step();
  EXPECT_TRUE(saw_depth);
  EXPECT_TRUE(quad_saw_depth);
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// A render texture made on a wrapper script code allocated: at the size given (negative as 0) and
// depth, in the default format, drawn into like any other; a wrapper constructed already is left
// as it is and none raises.
TEST_F(ImageEffectsTest, ARenderTextureIsConstructedOnTheAllocatedWrapper) {
  const uint32_t ctor = scripting::FindFunction("UnityEngine.RenderTexture::.ctor(int,int,int)");
  ASSERT_NE(ctor, 0u);
  const uint32_t wrapper = managed::NewObject(managed::FindClass("UnityEngine.RenderTexture"));
  EXPECT_FALSE(eng().scene().IsAlive(wrapper));
  script().Call(ctor, wrapper, 6, 3, 16);
  RenderTexture* t = Texture(wrapper);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 6u);
  EXPECT_EQ(t->height, 3u);
  EXPECT_EQ(t->depth, 16);
  EXPECT_EQ(t->format, RenderTexture::kDefaultFormat);
  EXPECT_FALSE(t->temporary);
  script().Call(ctor, wrapper, 9, 9, 0);
  EXPECT_EQ(Texture(wrapper), t);
  EXPECT_EQ(t->width, 6u) << "constructed already";
  const uint32_t other = managed::NewObject(managed::FindClass("UnityEngine.RenderTexture"));
  script().Call(ctor, other, -4, 2, 0);
  EXPECT_EQ(Texture(other)->width, 0u);
  EXPECT_THROW(script().Call(ctor, 0u, 1, 1, 0), managed::ManagedException);
  render().set_cpu_pixels(true);
  RenderTexture* red = Filled(6, 3, {1, 0, 0, 1});
  render().Blit(red, t, nullptr, -1);
  EXPECT_EQ(At(t, 5, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

// A pass reads what the destination held before it drew: a pass that adds the source over it.
TEST_F(ImageEffectsTest, APassReadsTheDestinationAsItWasBeforeThePass) {
  render().set_cpu_pixels(true);
  RenderTexture* into = Filled(4, 2, {0.2f, 0.4f, 0, 1});
  RenderTexture* glow = Filled(4, 2, {0.4f, 0, 0.2f, 1});
  engine::Shader* add = render().DefineShader("Tests/Add", {[](const ShaderPixel& p) {
    const Color d = p.Destination(), s = p.Source();
    return Color{d.r + s.r, d.g + s.g, d.b + s.b, 1};
  }});
  render().Blit(glow, into, MaterialOf(add), -1);
  EXPECT_EQ(At(into, 1, 1), (std::array<uint8_t, 4>{153, 102, 51, 255}));
  render().Blit(nullptr, into, MaterialOf(add), -1);
  EXPECT_EQ(At(into, 1, 1), (std::array<uint8_t, 4>{153, 102, 51, 255})) << "nothing added";
}

// An orthographic quad of immediate drawing is filled into the active target through its pass,
// the texture coordinate carried across it from its corners; only when pixels are wanted, only
// in the orthographic projection and only for a pass with a CPU function.
TEST_F(ImageEffectsTest, AnOrthographicQuadIsFilledThroughItsPassWherePixelsAreWanted) {
  RenderTexture* into = Filled(4, 2, {0, 0, 1, 1});
  engine::Material* m = MaterialOf(render().DefineShader(
      "Tests/Coords", {[](const ShaderPixel& p) { return Color{p.u, p.v, 0, 1}; }, {}}));
  // The left half of the target, u from `left` to `right` across it.
  const auto quad = [&](bool ortho, int32_t pass, float left, float right) {
    render().SetActiveTarget(into);
    render().PushMatrix();
    if (ortho) render().LoadOrtho();
    EXPECT_TRUE(render().SetPass(m, pass));
    render().Begin(engine::kImmediateQuads);
    render().TexCoord(left, 0);
    render().Vertex({0, 0, 0});
    render().TexCoord(right, 0);
    render().Vertex({0.5f, 0, 0});
    render().TexCoord(right, 1);
    render().Vertex({0.5f, 1, 0});
    render().TexCoord(left, 1);
    render().Vertex({0, 1, 0});
    render().End();
    render().PopMatrix();
  };
  const std::array<uint8_t, 4> blue{0, 0, 255, 255};
  quad(true, 0, 0, 1);
  EXPECT_EQ(At(into, 0, 1), blue) << "no pixels wanted: a draw of the log only";
  render().set_cpu_pixels(true);
  quad(false, 0, 0, 1);
  EXPECT_EQ(At(into, 0, 1), blue) << "not orthographic";
  quad(true, 1, 0, 1);
  EXPECT_EQ(At(into, 0, 1), blue) << "a pass without a function";
  quad(true, 0, 0, 1);
  // Columns 0 and 1 at u 0.25 and 0.75; the bottom row (the surface's last) at v 0.25.
  EXPECT_EQ(At(into, 0, 1), (std::array<uint8_t, 4>{64, 64, 0, 255}));
  EXPECT_EQ(At(into, 1, 0), (std::array<uint8_t, 4>{191, 191, 0, 255}));
  EXPECT_EQ(At(into, 0, 0), (std::array<uint8_t, 4>{64, 191, 0, 255})) << "u and v apart";
  EXPECT_EQ(At(into, 2, 0), blue) << "outside the quad";
  EXPECT_EQ(At(into, 3, 1), blue);
  quad(true, 0, 1, 0);
  EXPECT_EQ(At(into, 0, 1)[0], 191) << "mirrored coordinates";
  EXPECT_EQ(render().draw_log().draws.size(), 5u) << "each quad a draw";

  // Two quads of one batch, the target's first and last quarter: each fills its own bounds.
  RenderTexture* strips = Filled(4, 1, {0, 0, 1, 1});
  render().SetActiveTarget(strips);
  render().LoadOrtho();
  render().SetPass(m, 0);
  render().Begin(engine::kImmediateQuads);
  for (const float left : {0.0f, 0.75f}) {
    for (const engine::Vec3& v : {engine::Vec3{left, 0, 0}, {left + 0.25f, 0, 0},
                                  {left + 0.25f, 1, 0}, {left, 1, 0}}) {
      render().Vertex(v);
    }
  }
  render().End();
  EXPECT_NE(At(strips, 0, 0), blue);
  EXPECT_EQ(At(strips, 1, 0), blue);
  EXPECT_EQ(At(strips, 2, 0), blue);
  EXPECT_NE(At(strips, 3, 0), blue);
}

TEST_F(ImageEffectsTest, APassReadsATextureAtACoordinateOfItsOwn) {
  render().set_cpu_pixels(true);
  RenderTexture* lookup = Filled(2, 2, {0, 0, 1, 1});
  lookup->surface.pixels[4] = 255;  // the top row's right texel: (1, 0, 1)
  engine::Material* m = MaterialOf(render().DefineShader(
      "Tests/Lookup", {[](const ShaderPixel& p) { return p.TextureAt("_Lookup", 0.9f, 0.9f); }}));
  m->textures["_Lookup"] = lookup->wrapper;
  RenderTexture* out = render().CreateRenderTexture(3, 1, 0);
  render().Blit(nullptr, out, m, -1);
  for (uint32_t x = 0; x < 3; ++x) {
    EXPECT_EQ(At(out, x, 0), (std::array<uint8_t, 4>{255, 0, 255, 255})) << x;
  }
}

// The fast blits (texels found once per blit, copies by bytes and rows, rounding without lround)
// give the bytes of the reference blits, which sample and convert every pixel on its own: on
// frames of random bytes (every byte value among them), at edge sizes (a width of one, odd
// widths, scaled up and down, in place, no source), through a copy, a pass that copies, a pass
// whose values round at halves and fall outside 0..1, and taps reaching past the borders.
TEST_F(ImageEffectsTest, FastBlitsGiveTheBytesOfTheReferenceBlits) {
  render().set_cpu_pixels(true);
  std::mt19937 random(4711);
  const auto noise = [&](uint32_t w, uint32_t h) {
    RenderTexture* t = render().CreateRenderTexture(w, h, 0);
    render().CreateSurface(*t);
    for (size_t i = 0; i < t->surface.pixels.size(); ++i) {
      t->surface.pixels[i] = static_cast<uint8_t>(i < 256 ? i : random() & 0xFF);
    }
    return t;
  };
  // Two textures of the same random bytes.
  const auto twins = [&](uint32_t w, uint32_t h) {
    RenderTexture* a = noise(w, h);
    RenderTexture* b = render().CreateRenderTexture(w, h, 0);
    render().CreateSurface(*b);
    b->surface.pixels = a->surface.pixels;
    return std::pair{a, b};
  };
  const engine::Shader* copies = render().DefineShader("Tests/CopyPass", {nullptr});
  // Halves of odd bytes, values a rounding ulp under a half, below 0 and above 1.
  const engine::Shader* rounds = render().DefineShader(
      "Tests/Rounds", {[](const ShaderPixel& p) {
        const Color s = p.Source();
        const float under = std::nextafter((std::floor(s.b * 255) + 0.5f) / 255, 0.0f);
        return Color{s.r * 0.5f, s.g * 1.5f - 0.25f, under, p.u * 1.2f - p.v * 0.1f};
      }});
  // The taps' mean, and a tap the blit does not have.
  const engine::Shader* taps = render().DefineShader(
      "Tests/Taps", {[](const ShaderPixel& p) {
        Color sum{0, 0, 0, 0};
        for (size_t i = 0; i < 5; ++i) {
          const Color c = p.Tap(i);
          sum = {sum.r + c.r / 4, sum.g + c.g / 4, sum.b + c.b / 4, sum.a + c.a / 4};
        }
        return sum;
      }});
  enum class Through { kCopy, kCopyPass, kRounds, kTaps };
  struct Row {
    uint32_t sw, sh, dw, dh;  // a source of 0 x 0: none
    bool in_place;
  };
  const Row rows[] = {
      {1, 1, 1, 1, false}, {1, 5, 1, 5, false}, {1, 3, 3, 2, false}, {7, 5, 7, 5, false},
      {7, 5, 3, 9, false}, {5, 3, 1, 4, false}, {4, 6, 9, 3, false}, {8, 8, 8, 8, true},
      {3, 7, 3, 7, true},  {0, 0, 5, 3, false},
  };
  for (const Row& row : rows) {
    for (Through through : {Through::kCopy, Through::kCopyPass, Through::kRounds, Through::kTaps}) {
      auto [fast_into, reference_into] = twins(row.dw, row.dh);
      RenderTexture* source = row.sw == 0 ? nullptr : noise(row.sw, row.sh);
      RenderTexture* reference_source = source;
      if (source && row.in_place) {
        std::tie(source, reference_source) = std::pair{fast_into, reference_into};
      }
      const float w = static_cast<float>(row.sw), h = static_cast<float>(row.sh);
      const std::vector<std::array<float, 2>> offsets = {
          {0, 0}, {-1.5f, 0.5f}, {w + 1, -(h + 2)}, {0.49f, -0.51f}};
      const auto blit = [&](bool fast, RenderTexture* from, RenderTexture* into) {
        render().set_fast_blits(fast);
        switch (through) {
          case Through::kCopy: render().Blit(from, into, nullptr, -1); break;
          case Through::kCopyPass: render().Blit(from, into, MaterialOf(copies), -1); break;
          case Through::kRounds: render().Blit(from, into, MaterialOf(rounds), 0); break;
          case Through::kTaps: render().BlitMultiTap(from, into, *MaterialOf(taps), offsets); break;
        }
      };
      blit(true, source, fast_into);
      blit(false, reference_source, reference_into);
      EXPECT_EQ(fast_into->surface.pixels, reference_into->surface.pixels)
          << row.sw << "x" << row.sh << " into " << row.dw << "x" << row.dh
          << (row.in_place ? " in place" : "") << ", through " << static_cast<int>(through);
    }
  }
  render().set_fast_blits(true);
}

}  // namespace
}  // namespace engine_test
