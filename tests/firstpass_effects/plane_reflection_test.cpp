// The plane reflection renderer and the water tiles in the frame's render: the tiles find their
// partners on their parent and forward each camera about to draw them; the reflection renders
// once per viewing camera per frame into one texture sized once, never for its own camera; its
// reflection camera's set-up, sky, masks and name; its keywords; culling given back when its
// render raises.
#include <algorithm>
#include <string>
#include <vector>

#include "water_fixture.h"
#include "player/managed/exception.h"
#include "player/scripting/scripting_runtime.h"
#include "plane_reflection_renderer.h"
#include "reflection_stubs.h"
#include "water_patch.h"
#include "water_shader_level.h"

namespace filters_test {
namespace {

class PlaneReflectionTest : public WaterFixture {
 protected:
  void SetUp() override {
    WaterFixture::SetUp();
    if (HasFatalFailure()) return;
    surface_ = MakeObject("Surface");
    material_ = render().CreateMaterial("Water");
    material_->shader = "Water/Reflective";
    material_->textures["_ReflectionTex"] = 0;
    reflector_ = AddBehaviourOf<PlaneReflectionRenderer>(surface_, "PlaneReflectionRenderer");
    level_ = AddBehaviourOf<WaterShaderLevel>(surface_, "WaterShaderLevel");
    level_->surfaceMaterial = gref<Object>(material_->wrapper);
  }
  // A tile drawn by the cameras, under the parent (none: on its own).
  gref<WaterPatch> AddTile(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* tile = MakeObject(name);
    tile->layer = 4;
    if (parent) eng().scene().SetParent(tile->transform, parent->transform, false);
    render().AddRenderer(tile, material_);
    return AddBehaviourOf<WaterPatch>(tile, "WaterPatch");
  }
  engine::Camera* Mirror() { return eng().scene().FindAs<engine::Camera>(reflector_->mirrorCamera.raw); }

  engine::GameObject* surface_ = nullptr;
  engine::Material* material_ = nullptr;
  gref<PlaneReflectionRenderer> reflector_;
  gref<WaterShaderLevel> level_;
};

TEST_F(PlaneReflectionTest, TheConstructorStoresTheDefaults) {
  EXPECT_EQ(SlotText(kPrrDefaultTextureName), "_ReflectionTex");
  EXPECT_EQ(script().ReadString(reflector_->textureName.raw), "_ReflectionTex");
  EXPECT_FLOAT_EQ(reflector_->backdropColour.r, 0.5f);
  EXPECT_FLOAT_EQ(reflector_->planeShift, SlotFloatValue(kPrrDefaultPlaneShift));
  EXPECT_EQ(reflector_->cameraPosition.x, 0.0f);
  EXPECT_EQ(reflector_->mirrorCamera.raw.get(), 0u);
  EXPECT_EQ(static_cast<int32_t>(reflector_->mirrorLayers), 0);
}

// Each water constructor stores its defaults first and runs the behaviour base constructor last.
TEST_F(PlaneReflectionTest, TheWaterConstructorsRunTheBaseConstructorLast) {
  using Calls = std::vector<std::string>;
  for (const auto& [cls, before] :
       {std::pair{"PlaneReflectionRenderer", Calls{"UnityEngine.Color::get_grey",
                                                  "UnityEngine.Vector3::get_zero"}},
        {"WaterReflectRefract", Calls{"System.Collections.Hashtable::.ctor",
                                      "System.Collections.Hashtable::.ctor"}},
        {"WaterPatch", Calls{}}}) {
    SCOPED_TRACE(cls);
    scripting::StartStubCallRecord();
    ASSERT_NE(AddBehaviour(MakeObject(cls), cls), 0u);
    Calls calls = Symbols(scripting::StopStubCallRecord(), "");
    const auto base = std::find(calls.begin(), calls.end(), "UnityEngine.MonoBehaviour::.ctor");
    ASSERT_NE(base, calls.end());
    calls.erase(base, calls.end());
    EXPECT_EQ(calls, before);
  }
}

TEST_F(PlaneReflectionTest, TwoTilesInViewOfOneCameraGiveOneRenderAndBothHandTheTextureOver) {
  reflector_->mirrorLayers = -1;
  AddTile(surface_, "Tile A");
  AddTile(surface_, "Tile B");
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    scripting::StartStubCallRecord();
    Step();
    const auto calls = scripting::StopStubCallRecord();
    ASSERT_EQ(ExtraRenders().size(), 1u) << "one render a frame";
    EXPECT_EQ(CallsOf(calls, "UnityEngine.Material::SetTexture(string,Texture)").size(), 2u);
  }
  ASSERT_NE(Mirror(), nullptr);
  EXPECT_EQ(material_->textures.at("_ReflectionTex"), Mirror()->target_texture);
  EXPECT_EQ(reflector_->waterMaterial.raw.get(), material_->wrapper);
  // The reflection camera: named after the renderer's object and the viewing camera, off, the
  // water's layer out of its mask, its settings reset, the mirrored view.
  EXPECT_EQ(Mirror()->game_object->name, "SurfaceReflectionCameraCamera");
  EXPECT_FALSE(Mirror()->enabled);
  EXPECT_EQ(Mirror()->culling_mask, 0xFFFFFFEFu);
  EXPECT_EQ(Mirror()->clear_flags, 2);
  EXPECT_EQ(Mirror()->rendering_path, 1);
  EXPECT_EQ(Mirror()->depth_texture_mode, 0);
  EXPECT_FLOAT_EQ(Mirror()->clear_color.r, reflector_->backdropColour.r);
  EXPECT_FLOAT_EQ(Mirror()->clear_color.a, reflector_->backdropColour.a);
  EXPECT_FLOAT_EQ(reflector_->cameraPosition.y, 3.0f);
  const engine::CameraRender render_entry = ExtraRenders()[0];
  EXPECT_NEAR(render_entry.position.y, 2 * reflector_->planeShift - 3.0f, 1e-4f)
      << "mirrored across the plane moved up by its shift";
  EXPECT_NEAR(render_entry.euler.x, 340.0f, 1e-2f);
  EXPECT_TRUE(render_entry.inverted_culling);
  EXPECT_FALSE(render().inverted_culling());
  const engine::RenderTexture* texture = TextureOf(Mirror()->target_texture);
  EXPECT_EQ(texture->width, 32u);
  EXPECT_EQ(texture->height, 18u);
  EXPECT_EQ(texture->depth, 24);
  EXPECT_EQ(HideFlags(texture->wrapper), 4);
}

TEST_F(PlaneReflectionTest, TwoViewingCamerasRenderTwiceIntoTheTextureOfTheFirst) {
  AddTile(surface_, "Tile");
  engine::GameObject* second_object = MakeObject("Second");
  engine::Camera* second = render().AddCamera(second_object);
  second->depth = 1;
  second->viewport = {0, 0, 0.5f, 0.5f};
  Step();
  const auto extra = ExtraRenders();
  ASSERT_EQ(extra.size(), 2u);
  EXPECT_EQ(extra[0].camera, extra[1].camera) << "one reflection camera";
  EXPECT_EQ(extra[0].target, extra[1].target);
  EXPECT_EQ(TextureOf(extra[0].target)->width, 32u) << "sized from the first camera";
  EXPECT_EQ(render().refused_renders(), 0u);
}

TEST_F(PlaneReflectionTest, AMaterialWithoutTheParameterStopsTheRenderButTakesTheTexture) {
  material_->textures.clear();
  material_->shader = "Diffuse";  // a shader without the parameter
  AddTile(surface_, "Tile");
  Step();
  EXPECT_TRUE(ExtraRenders().empty());
  ASSERT_NE(Mirror(), nullptr);
  EXPECT_EQ(material_->textures.at("_ReflectionTex"), Mirror()->target_texture);
  // The camera as its set-up left it: no layer (mirrorLayers 0), the second colour, off.
  EXPECT_EQ(Mirror()->culling_mask, 0u);
  EXPECT_EQ(Mirror()->clear_color, (engine::Color{0, 0, 0, 1}));
  EXPECT_FALSE(Mirror()->enabled);
  Step();
  EXPECT_EQ(ExtraRenders().size(), 1u) << "the parameter is there now";
}

TEST_F(PlaneReflectionTest, WithoutAShaderLevelTheReflectionRendersAndNothingIsHandedOver) {
  level_->surfaceMaterial = gref<Object>(0u);
  AddTile(surface_, "Tile");
  Step();
  EXPECT_EQ(reflector_->waterMaterial.raw.get(), 0u);
  EXPECT_EQ(ExtraRenders().size(), 1u);
  EXPECT_EQ(material_->textures.at("_ReflectionTex"), 0u);
}

TEST_F(PlaneReflectionTest, TheSkyIsTakenFromTheViewingCameraOnlyWhenItHasOne) {
  reflector_->mirrorSky = true;
  AddTile(surface_, "Tile");
  Step();  // the viewing camera has no sky
  EXPECT_EQ(Mirror()->clear_flags, 1);
  const ClassHandle sky_class = managed::FindClass("UnityEngine.Skybox");
  auto sky_of = [&](engine::GameObject* go) -> engine::Skybox* {
    for (engine::Component* c : go->components) {
      if (auto* s = dynamic_cast<engine::Skybox*>(c)) return s;
    }
    return nullptr;
  };
  EXPECT_EQ(sky_of(Mirror()->game_object), nullptr);
  auto* sky = static_cast<engine::Skybox*>(eng().scene().AddComponent(camera_object_, sky_class, &script().ctx()));
  sky->material = material_->wrapper;
  Step();
  ASSERT_NE(sky_of(Mirror()->game_object), nullptr);
  EXPECT_EQ(sky_of(Mirror()->game_object)->material, material_->wrapper);
  reflector_->mirrorSky = false;
  Step();
  EXPECT_EQ(Mirror()->clear_flags, 2);
  EXPECT_EQ(sky_of(Mirror()->game_object)->material, material_->wrapper) << "left as it was";
}

TEST_F(PlaneReflectionTest, TheExcludedLayerIsAlwaysClearedAndAnUnknownNameClearsBit31) {
  AddTile(surface_, "Tile");
  for (const auto& [water_name, mask, drawn] :
       {std::tuple{"Water", -1, 0xFFFFFFEFu}, {"Water", 0x30, 0x20u}, {"", -1, 0x7FFFFFFFu}}) {
    SCOPED_TRACE(std::to_string(mask) + water_name);
    render().SetLayerName(4, water_name);
    reflector_->mirrorLayers = mask;
    Step();
    ASSERT_EQ(ExtraRenders().size(), 1u);
    EXPECT_EQ(ExtraRenders()[0].culling_mask, drawn);
  }
}

TEST_F(PlaneReflectionTest, AnObjectOfTheCamerasNameIsTakenOverWithItsTexture) {
  engine::GameObject* existing = MakeObject("SurfaceReflectionCameraCamera");
  engine::Camera* taken = render().AddCamera(existing);
  const uint32_t taken_wrapper = taken->wrapper;
  const uint32_t texture = Texture(8, 8);
  taken->target_texture = texture;
  AddTile(surface_, "Tile");
  Step();
  EXPECT_EQ(Mirror(), taken);
  EXPECT_EQ(Mirror()->target_texture, texture);
  EXPECT_FALSE(taken->enabled);
  // Destroyed between frames: found or made again, with a texture of its own.
  eng().scene().Destroy(existing->wrapper);
  Step();
  Step();
  ASSERT_NE(Mirror(), nullptr);
  EXPECT_NE(Mirror()->wrapper, taken_wrapper);
  EXPECT_NE(Mirror()->target_texture, 0u);
}

// A tile its own reflection camera sees is not served for that camera: its render would mirror
// the camera that is drawing and nest a render of it.
TEST_F(PlaneReflectionTest, TheReflectionCameraIsNeverServedForItself) {
  reflector_->mirrorLayers = -1;
  const auto tile = AddTile(surface_, "Tile");
  eng().scene().FindAs<engine::Behaviour>(tile.address)->game_object->layer = 0;
  Step();
  Step();
  EXPECT_EQ(ExtraRenders().size(), 1u);
  EXPECT_EQ(render().refused_renders(), 0u);
  EXPECT_NEAR(ExtraRenders()[0].position.y, 2 * reflector_->planeShift - 3.0f, 1e-4f);
}

TEST_F(PlaneReflectionTest, TheKeywordsFollowTheEnabledFlag) {
  const uint32_t r = reflector_.address;
  for (bool on : {false, true, false}) {
    SetEnabled(r, on);
    EXPECT_EQ(render().GlobalKeyword("WATER_REFLECTIVE"), on);
    EXPECT_EQ(render().GlobalKeyword("WATER_SIMPLE"), !on);
  }
}

TEST_F(PlaneReflectionTest, ARenderThatRaisesLeavesCullingNormalAndTheCameraUnserved) {
  AddTile(surface_, "Tile");
  script().BindStub(stub::Camera_Render, [](uint32_t) {
    managed::Throw(managed::ExceptionKind::kNullReference);
  });
  Step();
  EXPECT_FALSE(render().inverted_culling());
  script().BindSlot(kModule, stub::Camera_Render.slot,
                    scripting::FindFunction("UnityEngine.Camera::Render"));
  Step();
  EXPECT_EQ(ExtraRenders().size(), 1u);
}

// The tiles' partners: on the parent, on the tile without one, a preset one kept; a tile with
// only a shader level asks each camera for a depth texture and renders no reflection.
TEST_F(PlaneReflectionTest, TilesTakeTheirPartnersFromTheirParentOrThemselves) {
  const auto under = AddTile(surface_, "Under");
  const auto alone = AddTile(nullptr, "Alone");
  engine::GameObject* bare = MakeObject("Bare");
  const auto orphan = AddTile(bare, "Orphan");
  const auto preset = AddTile(surface_, "Preset");
  const uint32_t other = AddBehaviour(bare, "PlaneReflectionRenderer");
  preset->reflectionRenderer = gref<Object>(other);
  Step();
  EXPECT_EQ(under->reflectionRenderer.raw.get(), reflector_.address);
  EXPECT_EQ(under->shaderLevel.raw.get(), level_.address);
  EXPECT_EQ(alone->reflectionRenderer.raw.get(), 0u);
  EXPECT_EQ(orphan->reflectionRenderer.raw.get(), other);
  EXPECT_EQ(orphan->shaderLevel.raw.get(), 0u);
  EXPECT_EQ(preset->reflectionRenderer.raw.get(), other);
  EXPECT_EQ(preset->shaderLevel.raw.get(), level_.address);
}

TEST_F(PlaneReflectionTest, ATileWithOnlyAShaderLevelAsksForADepthTexture) {
  eng().scene().Destroy(reflector_.address);
  Step();
  AddTile(surface_, "Tile");
  camera_->depth_texture_mode = 0;
  Step();
  EXPECT_EQ(camera_->depth_texture_mode, 1);
  EXPECT_TRUE(ExtraRenders().empty());
}

}  // namespace
}  // namespace filters_test
