// The water's support components and its wave scroller: the shader level's quality table,
// keywords and depth-texture flags, the direction handed to the water material, the toggle
// keyword pair, the mesh snapshot, and the waves scrolled from the material's speed and scale.
#include <cmath>
#include <string>

#include "filters_fixture.h"
#include "keyword_toggle_derived.h"
#include "mesh_vertex_snapshot.h"
#include "player/managed/array.h"
#include "shader_keyword_toggle.h"
#include "water_direction_vector.h"
#include "water_shader_level.h"
#include "wave_scroller.h"

namespace filters_test {
namespace {

// Calls the water components' methods one by one on a single water object, then runs them together
// in the frame loop. The shader level carries its settings to the shader, to global keywords and
// to the main camera. The direction and the toggles look that level up, and the direction writes
// into the level's material, while the wave scroller takes its material from the object's
// renderer. Keywords belong to the renderer and not to a component, so a check sees whatever the
// last refresh or toggle left behind.
constexpr const char* kDepthOn = "WATER_DEPTH_ON";
constexpr const char* kDepthOff = "WATER_DEPTH_OFF";
constexpr const char* kToggleFirst = "WATER_EDGEBLEND_ON";
constexpr const char* kToggleSecond = "WATER_EDGEBLEND_OFF";

// Sets up one water object, one shader and one material, without any component, so that each test
// decides what is added and in which order.
class WaterSupportTest : public FiltersFixture {
 protected:
  void SetUp() override {
    FiltersFixture::SetUp();
    // A fatal failure in the base only returns from that function, so this one has to stop by
    // itself before using an engine that may not be there.
    if (HasFatalFailure()) return;
    water_ = MakeObject("Water");
    shader_ = render().DefineShader("Tests/Water", std::vector<engine::ShaderPass>(1));
    material_ = render().CreateMaterial("Water");
    // The material refers to its shader by name. Through this link a limit set by way of the
    // level's material arrives in shader_, where the tests read it.
    material_->shader = shader_->name;
  }
  // A shader level on the water object holding the water material.
  gref<WaterShaderLevel> AddLevel() {
    auto level = AddBehaviourOf<WaterShaderLevel>(water_, "WaterShaderLevel");
    level->surfaceMaterial = gref<Object>(material_->wrapper);
    return level;
  }
  bool Keyword(const char* name) { return render().GlobalKeyword(name); }

  // The water object can change during a test: the wave test replaces it after each case.
  engine::GameObject* water_ = nullptr;
  engine::Shader* shader_ = nullptr;
  engine::Material* material_ = nullptr;
};

TEST_F(WaterSupportTest, TheConstructorStoresTheQualityAndTheDepthTexture) {
  const auto level = AddLevel();
  EXPECT_EQ(static_cast<int32_t>(level->qualityLevel), kWslDefaultQuality);
  EXPECT_TRUE(static_cast<bool>(level->useDepthTexture));
}

// Quality 2 and above gives 501, 1 gives 301, and 0 and below gives 201. The values 5 and -3 show
// that a quality outside 0 to 2 falls to the nearest end of the table.
TEST_F(WaterSupportTest, TheQualityLevelLimitsTheShadersLevelOfDetail) {
  const auto level = AddLevel();
  for (const auto& [quality, lod] : {std::pair{5, 501}, {2, 501}, {1, 301}, {0, 201}, {-3, 201}}) {
    SCOPED_TRACE(quality);
    level->qualityLevel = quality;
    script().Call(fn::WaterShaderLevel_RefreshShaderLevel, level.address);
    EXPECT_EQ(shader_->maximum_lod, lod);
  }
}

TEST_F(WaterSupportTest, TheDepthSettingSwitchesTheKeywordPairAndOnlyAddsTheMainCamerasFlag) {
  // The refresh finds its camera by this tag; without it the depth flags below would never change.
  camera_object_->tag = "MainCamera";
  const auto level = AddLevel();
  struct Case {
    bool use_depth;
    int32_t flags_before, flags_after;
  };
  // The refresh adds bit 1 and keeps the others, so 2 becomes 3. Turning the setting off does not
  // clear the bit: 1 stays 1, as something else may have asked for it.
  for (const Case& c : {Case{false, 0, 0}, Case{true, 0, 1}, Case{true, 2, 3}, Case{false, 1, 1},
                        Case{true, 1, 1}, Case{false, 2, 2}}) {
    SCOPED_TRACE(std::to_string(c.use_depth) + " " + std::to_string(c.flags_before));
    level->useDepthTexture = c.use_depth;
    camera_->depth_texture_mode = c.flags_before;
    script().Call(fn::WaterShaderLevel_RefreshShaderLevel, level.address);
    EXPECT_EQ(Keyword(kDepthOn), c.use_depth);
    EXPECT_EQ(Keyword(kDepthOff), !c.use_depth);
    EXPECT_EQ(camera_->depth_texture_mode, c.flags_after);
  }
}

// The camera is untagged here, so the refresh finds no main camera. The keywords and the shader
// limit must still be applied, and the depth flags must stay untouched.
TEST_F(WaterSupportTest, WithoutAMainCameraOrAMaterialTheLevelDoesWhatItCan) {
  const auto level = AddLevel();
  camera_->depth_texture_mode = 0;
  script().Call(fn::WaterShaderLevel_RefreshShaderLevel, level.address);  // no main camera
  EXPECT_TRUE(Keyword(kDepthOn));
  EXPECT_EQ(shader_->maximum_lod, 501);
  EXPECT_EQ(camera_->depth_texture_mode, 0);

  // The settings are changed along with the material so that a refresh would be visible: quality 0
  // would give 201, and the depth setting would swap the keywords. The values of the previous
  // refresh must survive instead.
  level->surfaceMaterial = gref<Object>(0u);
  level->qualityLevel = 0;
  level->useDepthTexture = false;
  script().Call(fn::WaterShaderLevel_RefreshShaderLevel, level.address);  // nothing at all
  EXPECT_EQ(shader_->maximum_lod, 501);
  EXPECT_TRUE(Keyword(kDepthOn));
  EXPECT_FALSE(Keyword(kDepthOff));
}

// The camera handed over is changed directly and needs no tag. As in the refresh, bit 1 is added
// to what is there, so 2 becomes 3, and nothing is removed when the level uses no depth texture.
TEST_F(WaterSupportTest, ACameraForwardedIsAskedForADepthTextureOnlyWhenTheLevelUsesOne) {
  const auto level = AddLevel();
  const uint32_t transform = water_->transform->wrapper;
  for (const auto& [use_depth, before, after] :
       {std::tuple{true, 2, 3}, {true, 0, 1}, {false, 2, 2}, {false, 0, 0}}) {
    SCOPED_TRACE(std::to_string(use_depth) + " " + std::to_string(before));
    level->useDepthTexture = use_depth;
    camera_->depth_texture_mode = before;
    script().Call(fn::WaterShaderLevel_PrepareForCamera, level.address, transform,
                  camera_->wrapper);
    EXPECT_EQ(camera_->depth_texture_mode, after);
  }
  // A null camera must pass without an error.
  script().Call(fn::WaterShaderLevel_PrepareForCamera, level.address, transform, 0u);  // none
  EXPECT_FALSE(Keyword(kDepthOn));  // the keywords are the level's refresh's only
}

TEST_F(WaterSupportTest, TheDirectionOfTheSourcesTransformGoesToTheLevelsMaterial) {
  engine::GameObject* light = MakeObject("Sun");
  // A quarter turn about y takes the forward direction (0, 0, 1) to (1, 0, 0). The sines and
  // cosines round, hence the tolerance below.
  light->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  const auto direction = AddBehaviourOf<WaterDirectionVector>(water_, "WaterDirectionVector");
  const auto level = AddLevel();
  // The lookup is called after the level was added, because the direction component came first and
  // had nothing to find at that time.
  script().Call(fn::WaterDirectionVector_AcquireShaderLevel, direction.address);
  EXPECT_EQ(direction->shaderLevel.raw, level.address);

  // Without a source the update must not write at all, so the property stays absent and is not set
  // to zero.
  script().Call(fn::WaterDirectionVector_UpdateDirection, direction.address);  // no source
  EXPECT_FALSE(material_->vectors.contains("_WorldLightDir"));

  direction->directionSource = gref<Object>(light->transform->wrapper);
  script().Call(fn::WaterDirectionVector_UpdateDirection, direction.address);
  const engine::Vec4 d = material_->vectors.at("_WorldLightDir");
  EXPECT_NEAR(d.x, 1.0f, 1e-5f);
  EXPECT_NEAR(d.y, 0.0f, 1e-5f);
  EXPECT_NEAR(d.z, 0.0f, 1e-5f);
  EXPECT_EQ(d.w, 0.0f);
}

// A failed lookup leaves null and is not final. Once a level exists, a single update both finds it
// and writes the direction, with no further call to AcquireShaderLevel.
TEST_F(WaterSupportTest, TheDirectionLooksItsLevelUpAgainWhileItIsMissing) {
  engine::GameObject* light = MakeObject("Sun");
  const auto direction = AddBehaviourOf<WaterDirectionVector>(water_, "WaterDirectionVector");
  direction->directionSource = gref<Object>(light->transform->wrapper);
  script().Call(fn::WaterDirectionVector_AcquireShaderLevel, direction.address);
  EXPECT_EQ(direction->shaderLevel.raw, 0u);
  script().Call(fn::WaterDirectionVector_UpdateDirection, direction.address);  // no level: nothing
  const auto level = AddLevel();
  script().Call(fn::WaterDirectionVector_UpdateDirection, direction.address);
  EXPECT_EQ(direction->shaderLevel.raw, level.address);
  const engine::Vec4 d = material_->vectors.at("_WorldLightDir");
  EXPECT_NEAR(d.z, 1.0f, 1e-5f);  // the source's forward
}

// The pair is always opposite: enabling sets the first keyword and clears the second, and
// disabling does the reverse.
TEST_F(WaterSupportTest, BothTogglesSwitchTheirPairOnEnableAndDisable) {
  for (const char* cls : {"ShaderKeywordToggle", "KeywordToggleDerived"}) {
    SCOPED_TRACE(cls);
    engine::GameObject* go = MakeObject(cls);
    const uint32_t toggle = AddBehaviour(go, cls);  // enabled when it is added
    EXPECT_TRUE(Keyword(kToggleFirst));
    EXPECT_FALSE(Keyword(kToggleSecond));
    SetEnabled(toggle, false);
    EXPECT_FALSE(Keyword(kToggleFirst));
    EXPECT_TRUE(Keyword(kToggleSecond));
    SetEnabled(toggle, true);
    EXPECT_TRUE(Keyword(kToggleFirst));
    EXPECT_FALSE(Keyword(kToggleSecond));
    // The keywords are global, so the first class must leave its pair switched off. Otherwise the
    // second class would find the first keyword already on and pass without having set it.
    SetEnabled(toggle, false);
  }
}

// The toggle with a given level sits on the object that also has its own level, so a needless
// lookup would replace the given one and be noticed. The derived toggle starts without a level and
// is served by the base class's method.
TEST_F(WaterSupportTest, TheToggleKeepsALevelItWasGivenAndFindsItsOwnOtherwise) {
  const auto own = AddLevel();
  engine::GameObject* other = MakeObject("Other");
  const auto given = AddBehaviourOf<WaterShaderLevel>(other, "WaterShaderLevel");
  const auto kept = AddBehaviourOf<ShaderKeywordToggle>(water_, "ShaderKeywordToggle");
  kept->shaderLevel = gref<WaterShaderLevel>(given.address);
  const auto found = AddBehaviourOf<KeywordToggleDerived>(water_, "KeywordToggleDerived");
  script().Call(fn::ShaderKeywordToggle_AcquireShaderLevel, kept.address);
  script().Call(fn::ShaderKeywordToggle_AcquireShaderLevel, found.address);
  EXPECT_EQ(kept->shaderLevel.raw, given.address);
  EXPECT_EQ(found->base.shaderLevel.raw, own.address);
}

TEST_F(WaterSupportTest, TheSnapshotPutsPositionsAndNormalsBackAsOftenAsAsked) {
  // The script side's mesh object is made first, and the engine's mesh is then attached to it, so
  // the snapshot and the test work on the same vertices.
  const uint32_t mesh = managed::NewObject(managed::FindClass("UnityEngine.Mesh"));
  engine::Mesh* m = render().AdoptMesh(mesh);
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m->normals = {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}};
  const uint32_t snapshot = managed::NewObject(managed::FindClass("MeshVertexSnapshot"));
  // NewObject does not run this constructor, so it is called by hand. It takes the copy, and the
  // mesh must therefore be filled before it.
  script().Call(fn::MeshVertexSnapshot_ctor, snapshot, mesh);
  // The second round shows that a restore neither uses up the copy nor shares it with the mesh.
  // Each round also changes the number of vertices, so the restore has to bring back the counts as
  // well as the values.
  for (int round = 0; round < 2; ++round) {
    m->vertices = {{5, 5, 5}};
    m->normals.clear();
    script().Call(fn::MeshVertexSnapshot_RestoreMesh, snapshot);
    ASSERT_EQ(m->vertices.size(), 3u);
    EXPECT_EQ(m->vertices[1].x, 1.0f);
    EXPECT_EQ(m->vertices[2].y, 1.0f);
    ASSERT_EQ(m->normals.size(), 3u);
    EXPECT_EQ(m->normals[0].z, 1.0f);
    EXPECT_EQ(m->normals[2].y, 1.0f);
  }
}

// The renderer supplies the scroller's material, so Scroller attaches it to the water object
// together with the behaviour.
class WaveScrollerTest : public WaterSupportTest {
 protected:
  uint32_t Scroller(engine::Material* material) {
    render().AddRenderer(water_, material);
    return AddBehaviour(water_, "WaveScroller");
  }
};

TEST_F(WaveScrollerTest, TheOffsetsScrollWithTimeWrappedEachByItsPeriod) {
  struct Case {
    float time;
    engine::Vec4 speed;
    float scale;
    engine::Vec4 offset;  // periods 1, 1.5, 2, 2.5 of time / 20 × scale × speed
  };
  // In the first case 30 / 20 × 2 = 3, which times the speeds gives 3, 1.5, -3 and 0.75. Wrapped
  // by their periods these become 0, 0, 1 and 0.75. The negative one shows that wrapping goes
  // upwards into the period: -3 + 2 × 2 = 1, where fmod would give -1. In the second case the
  // factor is 0.5 and each product is still below its period.
  for (const Case& c : {Case{30, {1, 0.5f, -1, 0.25f}, 2, {0, 0, 1, 0.75f}},
                        Case{10, {1, 2, 3, 4}, 1, {0.5f, 1, 1.5f, 2}},
                        Case{10, {0, 0, 0, 0}, 4, {0, 0, 0, 0}},
                        Case{0, {1, 2, 3, 4}, 4, {0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.time);
    engine::Material* material = render().CreateMaterial("Wave");
    material->vectors["_WaveSpeed"] = c.speed;
    material->floats["_WaveScale"] = c.scale;
    const uint32_t scroller = Scroller(material);
    // The clock is set directly, so the time is exact and no frame adds to it.
    eng().time().time = c.time;
    script().Call(fn::WaveScroller_UpdateWaves, scroller);
    const engine::Vec4 w = material->vectors.at("_WaveOffset");
    EXPECT_FLOAT_EQ(w.x, c.offset.x);
    EXPECT_FLOAT_EQ(w.y, c.offset.y);
    EXPECT_FLOAT_EQ(w.z, c.offset.z);
    EXPECT_FLOAT_EQ(w.w, c.offset.w);
    const engine::Mat4& first = material->matrices.at("_WaveMatrix");
    const engine::Mat4& second = material->matrices.at("_WaveMatrix2");
    // The fourth column of each matrix holds its translation: x and y of the offset go to the
    // first matrix, z and w to the second, whose third component is fixed at 0.25.
    EXPECT_FLOAT_EQ(first.m[0][3], c.offset.x);
    EXPECT_FLOAT_EQ(first.m[1][3], c.offset.y);
    EXPECT_FLOAT_EQ(first.m[2][3], 0.0f);
    EXPECT_FLOAT_EQ(second.m[0][3], c.offset.z);
    EXPECT_FLOAT_EQ(second.m[1][3], c.offset.w);
    EXPECT_FLOAT_EQ(second.m[2][3], 0.25f);
    // The diagonal holds the scaling. For a wave scale of 2 the first matrix has 0.5, 0.5 and 1,
    // the second 0.225, 0.225 and 0.45.
    EXPECT_FLOAT_EQ(first.m[0][0], 1.0f / c.scale);
    EXPECT_FLOAT_EQ(first.m[1][1], 1.0f / c.scale);
    EXPECT_FLOAT_EQ(first.m[2][2], 1.0f);
    EXPECT_FLOAT_EQ(second.m[0][0], 0.45f / c.scale);
    EXPECT_FLOAT_EQ(second.m[1][1], 0.45f / c.scale);
    EXPECT_FLOAT_EQ(second.m[2][2], 0.45f);
    // The next case needs an object of its own, or it would add a second renderer and scroller to
    // this one and might read the earlier material.
    water_ = MakeObject("Water");
  }
}

// The calls show where the update stops. Without a renderer it never asks for a material; with a
// renderer but no material it asks once and then reads no property.
TEST_F(WaveScrollerTest, WithoutARendererOrAMaterialTheFrameIsSkipped) {
  const uint32_t alone = AddBehaviour(water_, "WaveScroller");
  scripting::StartStubCallRecord();
  script().Call(fn::WaveScroller_UpdateWaves, alone);
  EXPECT_EQ(CallsTo(scripting::StopStubCallRecord(), "UnityEngine.Renderer::get_sharedMaterial"),
            0u);

  engine::GameObject* bare = MakeObject("Bare");
  render().AddRenderer(bare, nullptr)->materials.clear();  // a renderer with no material
  const uint32_t scroller = AddBehaviour(bare, "WaveScroller");
  scripting::StartStubCallRecord();
  script().Call(fn::WaveScroller_UpdateWaves, scroller);
  const auto calls = scripting::StopStubCallRecord();
  EXPECT_EQ(CallsTo(calls, "UnityEngine.Renderer::get_sharedMaterial"), 1u);
  EXPECT_EQ(CallsTo(calls, "UnityEngine.Material::GetVector(string)"), 0u);
}

// The water's components in the frame loop: the level and the scroller every frame, the toggle
// on its enable, the direction from its start on.
TEST_F(WaveScrollerTest, InTheFrameLoopTheWaterIsKeptUpEveryFrame) {
  camera_object_->tag = "MainCamera";
  material_->vectors["_WaveSpeed"] = {1, 1, 1, 1};
  material_->floats["_WaveScale"] = 1;
  // The renderer and the level share one material, so the wave offset and the light direction both
  // end up in material_.
  render().AddRenderer(water_, material_);
  AddLevel();
  AddBehaviour(water_, "WaveScroller");
  AddBehaviour(water_, "KeywordToggleDerived");
  const auto direction = AddBehaviourOf<WaterDirectionVector>(water_, "WaterDirectionVector");
  direction->directionSource = gref<Object>(camera_object_->transform->wrapper);
  for (int frame = 0; frame < 3; ++frame) {
    // Speed and scale are 1, so the x offset is simply time / 20 wrapped at 1. It is checked after
    // each frame, which an update made only at the start would fail.
    Step(0.5f);
    EXPECT_FLOAT_EQ(material_->vectors.at("_WaveOffset").x,
                    std::fmod(eng().time().time / 20.0f, 1.0f));
  }
  // If the clock stood still, the offset and its expected value would both be 0 and the loop would
  // prove nothing.
  EXPECT_GT(eng().time().time, 0.0f);
  EXPECT_EQ(shader_->maximum_lod, 501);
  EXPECT_TRUE(Keyword(kDepthOn));
  EXPECT_TRUE(Keyword(kToggleFirst));
  EXPECT_EQ(camera_->depth_texture_mode, 1);
  EXPECT_TRUE(material_->vectors.contains("_WorldLightDir"));
}

}  // namespace
}  // namespace filters_test
