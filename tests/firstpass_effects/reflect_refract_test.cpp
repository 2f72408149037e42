// The reflect-refract water surface in the frame's render: the mode in effect by the requested
// and the supported mode, its gates, the extra cameras' masks and place, the targets made again
// for a new size, one pass pair per viewing camera, the keywords, the engine-wide light count
// zeroed around the passes, the state given back when a pass raises, the viewing camera's
// settings copied, the release on disable and the waves.
#include <cmath>
#include <string>

#include "water_fixture.h"
#include "player/managed/exception.h"
#include "player/managed/hashtable.h"
#include "player/managed/object.h"
#include "player/scripting/scripting_runtime.h"
#include "reflection_stubs.h"
#include "water_reflect_refract.h"

namespace filters_test {
namespace {

// Indexed by mode, like the shaders below, so the order of both arrays matters: Keyword(1) asks
// for WATER_REFLECTIVE, which goes with the shader at index 1.
constexpr const char* kKeywords[3] = {"WATER_SIMPLE", "WATER_REFLECTIVE", "WATER_REFRACTIVE"};
// The water shaders by the mode their tag says they support (none for 0).
constexpr const char* kShaderOfMode[3] = {"Water/Simple", "Water/Reflective", "Water/Refractive"};

// Each test starts with one object that carries both the renderer and the surface behaviour. Its
// material has the mode 2 shader, so a plain Step runs both passes unless the test lowers a mode
// or closes a gate.
class ReflectRefractTest : public WaterFixture {
 protected:
  // A fatal assertion in the base set-up only returns from that function, so the check stops the
  // rest from running on a half-built fixture.
  void SetUp() override {
    WaterFixture::SetUp();
    if (HasFatalFailure()) return;
    water_object_ = MakeObject("Water");
    material_ = render().CreateMaterial("Water");
    material_->shader = kShaderOfMode[2];
    renderer_ = render().AddRenderer(water_object_, material_);
    water_ = AddBehaviourOf<WaterReflectRefract>(water_object_, "WaterReflectRefract");
  }
  int32_t CamerasIn(const bref<Object>& table) {
    return managed::HashtableCount(managed::HashtableRef(table.raw.get()));
  }
  // The key is the viewing camera's wrapper address and the value is the extra camera's, which
  // FindAs turns back into an engine camera.
  uint32_t CameraIn(const bref<Object>& table, uint32_t viewing) {
    return managed::HashtableGet(managed::HashtableRef(table.raw.get()), viewing);
  }
  // These fields belong to the class and not to an instance, so a flag raised through them is seen
  // by every surface.
  gref<WaterReflectRefractStatics> Statics() {
    return gref<WaterReflectRefractStatics>(managed::StaticFields(Slot(kClassWaterReflectRefract)));
  }
  bool RenderingNow() { return Statics()->renderingNow; }
  // Reads the 32-bit id stored 8 bytes into the wrapper. The tests expect the same number in the
  // names of the targets and extra cameras.
  int32_t IdOf(uint32_t wrapper) { return script().Read<int32_t>(wrapper + 8); }
  // Matches by dynamic type, so a derived component counts too. Returns null when nothing matches,
  // which callers must check before using the result.
  template <typename T>
  T* FirstOf(engine::GameObject* go) {
    for (engine::Component* c : go->components) {
      if (auto* found = dynamic_cast<T*>(c)) return found;
    }
    return nullptr;
  }
  bool Keyword(int mode) { return render().GlobalKeyword(kKeywords[mode]); }

  engine::GameObject* water_object_ = nullptr;
  engine::Material* material_ = nullptr;
  engine::Renderer* renderer_ = nullptr;
  gref<WaterReflectRefract> water_;
};

TEST_F(ReflectRefractTest, TheConstructorStoresTheDefaultsAndTwoEmptyTables) {
  EXPECT_EQ(static_cast<int32_t>(water_->requestedMode), 2);
  EXPECT_EQ(static_cast<int32_t>(water_->supportedMode), 2);
  EXPECT_TRUE(static_cast<bool>(water_->zeroSettingInPasses));
  EXPECT_EQ(static_cast<int32_t>(water_->targetSize), 256);
  EXPECT_FLOAT_EQ(water_->planeShift, SlotFloatValue(kWrrDefaultPlaneShift));
  // -1 has all 32 bits set, so both masks start out asking for every layer.
  EXPECT_EQ(static_cast<int32_t>(water_->reflectionMask), -1);
  EXPECT_EQ(static_cast<int32_t>(water_->refractionMask), -1);
  // The tables must be separate objects: both are keyed by the viewing camera, so in a shared one
  // the refraction camera would overwrite the reflection camera.
  EXPECT_NE(water_->reflectionCameraTable.raw.get(), water_->refractionCameraTable.raw.get());
  EXPECT_EQ(CamerasIn(water_->reflectionCameraTable), 0);
  EXPECT_EQ(water_->reflectionTarget.raw.get(), 0u);
  EXPECT_FALSE(RenderingNow());
}

// The mode in effect is the smaller of the requested and the supported one: its passes render
// and its keyword is switched on (none outside 0 to 2).
TEST_F(ReflectRefractTest, TheModeTableGivesThePassesAndTheKeyword) {
  bool reflected = false, refracted = false;  // the texture parameters are set by a pass, kept
  for (int supported = 0; supported <= 2; ++supported) {
    for (int requested = -1; requested <= 2; ++requested) {
      SCOPED_TRACE(std::to_string(requested) + " by " + std::to_string(supported));
      // All three start switched on, so the check below can tell a keyword the surface switched
      // off from one it never touched.
      for (const char* k : kKeywords) render().SetGlobalKeyword(k, true);
      material_->shader = supported == 0 ? "Diffuse" : kShaderOfMode[supported];
      water_->requestedMode = requested;
      Step();
      // With supported 1 and requested 2 the mode is 1: one extra render, and only
      // WATER_REFLECTIVE stays on. With requested -1 the mode is -1: no extra render, and all
      // three keywords stay on as they were set above.
      const int mode = std::min(supported, requested);
      EXPECT_EQ(static_cast<int32_t>(water_->supportedMode), supported);
      const auto extra = ExtraRenders();
      // The clamp keeps mode -1 from turning into a huge unsigned size. The check is fatal because
      // the entries are indexed right after it.
      ASSERT_EQ(extra.size(), static_cast<size_t>(std::max(mode, 0)));
      if (mode >= 1) {
        EXPECT_EQ(extra[0].target, water_->reflectionTarget.raw.get());
      }
      if (mode >= 2) {
        EXPECT_EQ(extra[1].target, water_->refractionTarget.raw.get());
      }
      for (int k = 0; k < 3; ++k) EXPECT_EQ(Keyword(k), mode < 0 || k == mode) << kKeywords[k];
      // These only ever go from false to true: a later mode 0 renders no pass, but the material
      // still holds the texture an earlier mode gave it.
      reflected |= mode >= 1;
      refracted |= mode >= 2;
      EXPECT_EQ(material_->textures.contains("_ReflectionTex"), reflected);
      EXPECT_EQ(material_->textures.contains("_RefractionTex"), refracted);
      EXPECT_FALSE(RenderingNow());
      EXPECT_FALSE(render().inverted_culling());
    }
  }
}

TEST_F(ReflectRefractTest, WithoutRenderTexturesOrAMaterialNothingRenders) {
  // The material still has the mode 2 shader, so the supported mode of 0 comes from the missing
  // capability alone.
  render().capabilities().render_textures = false;
  Step();
  EXPECT_EQ(static_cast<int32_t>(water_->supportedMode), 0);
  EXPECT_TRUE(ExtraRenders().empty());
  EXPECT_TRUE(Keyword(0));

  // No material: the surface's callback returns at its gate, changing nothing.
  render().capabilities().render_textures = true;
  // A marker value: it differs from the 0 left by the previous step and from the 2 the shader
  // would give, so finding it unchanged shows that the callback returned before working out the
  // mode.
  water_->supportedMode = 1;
  renderer_->materials = {nullptr};
  Step();
  EXPECT_EQ(static_cast<int32_t>(water_->supportedMode), 1);
  EXPECT_EQ(CamerasIn(water_->reflectionCameraTable), 0);
}

TEST_F(ReflectRefractTest, OutsideARenderOrInsideAnotherSurfacesPassesNothingHappens) {
  script().Call(fn::WaterReflectRefract_RenderPasses, water_.address);  // no current camera
  water_->supportedMode = 1;
  // Raised by hand, as if another surface were in the middle of its passes. The marker 1 again
  // shows that the mode was not worked out.
  Statics()->renderingNow = true;
  Step();
  EXPECT_EQ(static_cast<int32_t>(water_->supportedMode), 1);
  EXPECT_EQ(CamerasIn(water_->reflectionCameraTable), 0);
  EXPECT_TRUE(ExtraRenders().empty());
  EXPECT_TRUE(RenderingNow()) << "the flag belongs to the surface that set it";
}

TEST_F(ReflectRefractTest, TheExtraCamerasNeverDrawTheWatersLayerAndStandWhereTheyShould) {
  // The water's layer 4 is bit 0x10, which is taken out of whatever was asked for: -1 becomes
  // 0xFFFFFFEF, 0x10 alone becomes 0, and 0x31 becomes 0x21.
  for (const auto& [mask, drawn] : {std::pair{-1, 0xFFFFFFEFu}, {0x10, 0u}, {0x31, 0x21u}}) {
    SCOPED_TRACE(mask);
    water_->reflectionMask = mask;
    water_->refractionMask = mask;
    Step();
    const auto extra = ExtraRenders();
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra[0].culling_mask, drawn);
    EXPECT_EQ(extra[1].culling_mask, drawn);
  }
  // The reflection rendered from the mirrored place, inside out, without per-pixel lights; it is
  // left at the viewing camera's position with the first angle turned.
  const auto extra = ExtraRenders();
  // A height y mirrored across a plane at height s lands at 2s - y, and the viewing camera stands
  // at 3.
  EXPECT_NEAR(extra[0].position.y, 2 * water_->planeShift - 3.0f, 1e-4f);
  EXPECT_TRUE(extra[0].inverted_culling);
  EXPECT_FALSE(extra[1].inverted_culling);
  EXPECT_EQ(extra[0].pixel_light_count, 0);
  const uint32_t reflection = CameraIn(water_->reflectionCameraTable, camera_->wrapper);
  const engine::Transform* placed =
      eng().scene().FindAs<engine::Camera>(reflection)->game_object->transform;
  const engine::Vec3 at = eng().scene().WorldPosition(placed);
  EXPECT_NEAR(at.y, 3.0f, 1e-4f);
  EXPECT_NEAR(at.z, -8.0f, 1e-4f);
  const engine::Vec3 e = eng().scene().WorldRotation(placed).EulerAngles();
  // Angles read back in the range 0 to 360, so a first angle of minus 20 shows as 340.
  EXPECT_NEAR(e.x, 340.0f, 1e-2f);
  // An object on the water's layer never reaches either texture.
  engine::GameObject* on_water = MakeObject("Float");
  // Both masks are still 0x31 from the last round of the loop, which asks for layer 4, so only the
  // surface's own removal of that bit keeps the object out.
  on_water->layer = 4;
  on_water->transform->local_position = {0, 3, -2};
  render().AddRenderer(on_water);
  Step();
  // The log also holds the viewing camera's draws, where this object may appear, so only draws
  // into the two water textures are checked.
  for (const engine::DrawRecord& d : render().draw_log().draws) {
    if (d.target.texture == water_->reflectionTarget.raw.get() ||
        d.target.texture == water_->refractionTarget.raw.get()) {
      EXPECT_NE(d.renderer, FirstOf<engine::Renderer>(on_water)->wrapper);
    }
  }
}

TEST_F(ReflectRefractTest, TargetsAreMadeOnceAndAgainForANewSizeWhileTheCamerasStay) {
  Step();
  const uint32_t reflection = water_->reflectionTarget.raw.get();
  const uint32_t refraction = water_->refractionTarget.raw.get();
  for (uint32_t t : {reflection, refraction}) {
    const engine::RenderTexture* texture = TextureOf(t);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 256u);
    EXPECT_EQ(texture->height, 256u);
    EXPECT_EQ(texture->depth, 16);
    EXPECT_TRUE(texture->power_of_two);
    EXPECT_EQ(HideFlags(t), 4);
  }
  const std::string id = std::to_string(IdOf(water_.address));
  EXPECT_EQ(eng().scene().NameOf(reflection), "__WaterReflection" + id);
  const uint32_t camera = CameraIn(water_->reflectionCameraTable, camera_->wrapper);
  const engine::Camera* extra = eng().scene().FindAs<engine::Camera>(camera);
  ASSERT_NE(extra, nullptr);
  // A disabled camera is not rendered by the engine's own camera loop, only by an explicit Render
  // call, so the surface decides when it draws.
  EXPECT_FALSE(extra->enabled);
  EXPECT_EQ(HideFlags(extra->game_object->wrapper), 13);
  EXPECT_NE(FirstOf<engine::Skybox>(extra->game_object), nullptr);
  EXPECT_NE(FirstOf<engine::FlareLayer>(extra->game_object), nullptr);
  EXPECT_EQ(extra->game_object->name, "Water Reflection Camera id" + id + " for " +
                                          std::to_string(IdOf(camera_->wrapper)));
  Step();
  EXPECT_EQ(water_->reflectionTarget.raw.get(), reflection) << "reused";

  // Setting the field does nothing by itself. The next pass compares it with the size recorded for
  // the target, destroys the old texture and makes a new one.
  water_->targetSize = 512;
  Step();
  EXPECT_FALSE(Alive(reflection));
  EXPECT_FALSE(Alive(refraction));
  EXPECT_EQ(TextureOf(water_->reflectionTarget.raw.get())->width, 512u);
  EXPECT_EQ(TextureOf(water_->refractionTarget.raw.get())->height, 512u);
  EXPECT_EQ(static_cast<int32_t>(water_->reflectionTargetSize), 512);
  EXPECT_EQ(CameraIn(water_->reflectionCameraTable, camera_->wrapper), camera);

  // A destroyed extra camera is replaced under its key.
  eng().scene().Destroy(eng().scene().FindAs<engine::Camera>(camera)->game_object->wrapper);
  Step();
  Step();
  // The key, the viewing camera, is still alive, so the lookup works, and a stale entry would show
  // up as the old address.
  const uint32_t again = CameraIn(water_->reflectionCameraTable, camera_->wrapper);
  EXPECT_NE(again, camera);
  EXPECT_TRUE(Alive(again));
}

TEST_F(ReflectRefractTest, EachViewingCameraHasItsOwnPairIntoTheSharedTargets) {
  engine::GameObject* second_object = MakeObject("Second");
  second_object->transform->local_position = {2, 4, -6};
  engine::Camera* second = render().AddCamera(second_object);
  // Cameras render in order of depth, which puts the second camera's pair after the first one's.
  second->depth = 1;
  Step();
  EXPECT_EQ(CamerasIn(water_->reflectionCameraTable), 2);
  EXPECT_EQ(CamerasIn(water_->refractionCameraTable), 2);
  const auto extra = ExtraRenders();
  ASSERT_EQ(extra.size(), 4u);
  // Entries 0 and 2 are the reflections of the two viewing cameras, 1 and 3 the refractions. The
  // targets can be shared because one pair finishes before the next starts.
  EXPECT_NE(extra[0].camera, extra[2].camera);
  EXPECT_EQ(extra[0].target, extra[2].target);
  EXPECT_EQ(extra[1].target, extra[3].target);
  // This depth is how deeply the render is nested, not the camera's sorting depth. A water pass
  // started from inside another pass would show 2.
  for (const engine::CameraRender& r : extra) EXPECT_EQ(r.depth, 1u) << "none nests";
  EXPECT_EQ(render().refused_renders(), 0u);
}

TEST_F(ReflectRefractTest, TheLightCountIsZeroedAroundThePassesOnlyWhenAsked) {
  render().pixel_light_count() = 3;
  // Requested modes 0 and -1 render no pass, yet the count is still zeroed and put back, so the
  // switch depends on the flag alone.
  for (const auto& [zero, requested] : {std::pair{true, 2}, {true, 0}, {true, -1}, {false, 2}}) {
    SCOPED_TRACE(std::to_string(zero) + " " + std::to_string(requested));
    water_->zeroSettingInPasses = zero;
    water_->requestedMode = requested;
    // The final count is 3 whether or not it was ever changed, so the calls are recorded to show
    // what happened in between.
    scripting::StartStubCallRecord();
    Step();
    const auto calls = scripting::StopStubCallRecord();
    const auto sets = CallsOf(calls, "UnityEngine.QualitySettings::set_pixelLightCount");
    EXPECT_EQ(CallsOf(calls, "UnityEngine.QualitySettings::get_pixelLightCount").size(), 1u);
    // With the flag set, the first call writes 0 and the second writes back the 3 that was read.
    // Without it the count is read once but never written.
    ASSERT_EQ(sets.size(), zero ? 2u : 0u);
    if (zero) {
      EXPECT_EQ(sets[0].arguments[0].word(), 0u);
      EXPECT_EQ(sets[1].arguments[0].word(), 3u);
    }
    EXPECT_EQ(render().pixel_light_count(), 3);
  }
}

// An operation raising in the middle of a pass leaves nothing switched: culling back to normal,
// the light count back, the class-wide flag down, so that the next frame's passes run.
TEST_F(ReflectRefractTest, APassThatRaisesGivesBackWhatItSwitched) {
  // Any value but 0 would do: a count left zeroed must differ from one given back.
  render().pixel_light_count() = 2;
  // The first extra render is the reflection, which runs with culling inverted and the light count
  // at 0, so raising here catches everything switched.
  script().BindStub(stub::Camera_Render, [](uint32_t) {
    managed::Throw(managed::ExceptionKind::kNullReference);
  });
  // The exception does not come out of Step, so the checks below run on the state the surface left
  // behind.
  Step();
  EXPECT_FALSE(render().inverted_culling());
  EXPECT_EQ(render().pixel_light_count(), 2);
  EXPECT_FALSE(RenderingNow());
  // Binds the real render function again, so that the next frame can succeed.
  script().BindSlot(kModule, stub::Camera_Render.slot,
                    scripting::FindFunction("UnityEngine.Camera::Render"));
  // Had the flag stayed up, this frame would stop at the gate and give no extra renders instead of
  // two.
  Step();
  EXPECT_EQ(ExtraRenders().size(), 2u);
}

TEST_F(ReflectRefractTest, TheViewingCamerasSettingsAreCopiedToAnExtraCamera) {
  engine::GameObject* extra_object = MakeObject("Extra");
  engine::Camera* extra = render().AddCamera(extra_object);
  auto* own_sky = static_cast<engine::Skybox*>(
      eng().scene().AddComponent(extra_object, managed::FindClass("UnityEngine.Skybox"), &script().ctx()));
  auto* sky = static_cast<engine::Skybox*>(
      eng().scene().AddComponent(camera_object_, managed::FindClass("UnityEngine.Skybox"), &script().ctx()));
  // 1 is the clear mode in which the sky is copied as well. The last part of the test uses 2,
  // where it is not.
  camera_->clear_flags = 1;
  camera_->clear_color = {0.1f, 0.2f, 0.3f, 1};
  camera_->far_clip = 50;
  camera_->near_clip = 0.5f;
  camera_->orthographic = true;
  camera_->field_of_view = 40;
  camera_->orthographic_size = 7;
  // Calls the method directly, so that two plain cameras can be compared without running any pass.
  auto copy = [&] {
    script().Call(fn::WaterReflectRefract_CopyCameraSettings, water_.address, camera_->wrapper,
                  extra->wrapper);
  };
  copy();  // a sky without a material switches the own sky off
  EXPECT_FALSE(own_sky->enabled);
  EXPECT_EQ(extra->clear_flags, 1);
  EXPECT_EQ(extra->clear_color, camera_->clear_color);
  EXPECT_FLOAT_EQ(extra->far_clip, 50);
  EXPECT_FLOAT_EQ(extra->near_clip, 0.5f);
  EXPECT_TRUE(extra->orthographic);
  EXPECT_FLOAT_EQ(extra->field_of_view, 40);
  EXPECT_FLOAT_EQ(extra->aspect_set, render().Aspect(camera_));
  EXPECT_FLOAT_EQ(extra->orthographic_size, 7);
  sky->material = material_->wrapper;
  copy();
  EXPECT_TRUE(own_sky->enabled);
  EXPECT_EQ(own_sky->material, material_->wrapper);
  camera_->clear_flags = 2;  // another clear mode leaves the skies alone
  // Set to the opposite of what a copy would give, since the viewing camera's sky now has a
  // material. Either value changing would show that the sky had been touched.
  own_sky->enabled = false;
  own_sky->material = 0;
  copy();
  EXPECT_EQ(extra->clear_flags, 2);
  EXPECT_FALSE(own_sky->enabled);
  EXPECT_EQ(own_sky->material, 0u);
  // Makes the source differ from the 50 copied earlier, so a write to the extra camera would be
  // noticed.
  camera_->far_clip = 9;
  script().Call(fn::WaterReflectRefract_CopyCameraSettings, water_.address, camera_->wrapper, 0u);
  EXPECT_FLOAT_EQ(extra->far_clip, 50) << "no destination: nothing";
}

TEST_F(ReflectRefractTest, DisablingReleasesTargetsAndCamerasAndTheNextPassMakesThemAgain) {
  SetEnabled(water_.address, false);  // never rendered: nothing to release
  SetEnabled(water_.address, true);
  Step();
  const uint32_t target = water_->reflectionTarget.raw.get();
  const uint32_t camera = CameraIn(water_->reflectionCameraTable, camera_->wrapper);
  // The table holds the camera component, but release has to destroy the whole object carrying it,
  // so the object's wrapper is kept for the check. It must be read before disabling.
  const uint32_t camera_object = eng().scene().FindAs<engine::Camera>(camera)->game_object->wrapper;
  SetEnabled(water_.address, false);
  EXPECT_FALSE(Alive(target));
  EXPECT_FALSE(Alive(camera_object));
  EXPECT_EQ(water_->reflectionTarget.raw.get(), 0u);
  EXPECT_EQ(water_->refractionTarget.raw.get(), 0u);
  EXPECT_EQ(CamerasIn(water_->reflectionCameraTable), 0);
  EXPECT_EQ(CamerasIn(water_->refractionCameraTable), 0);
  // The recorded size outlives the texture and still equals the requested 256, so the next pass
  // must make the target again because it is null, not because the size changed.
  EXPECT_EQ(static_cast<int32_t>(water_->reflectionTargetSize), 256);
  SetEnabled(water_.address, true);
  Step();
  EXPECT_TRUE(Alive(water_->reflectionTarget.raw.get()));
  EXPECT_EQ(CamerasIn(water_->reflectionCameraTable), 1);
}

TEST_F(ReflectRefractTest, AValueThatIsNotACameraRaisesAndLeavesTheTables) {
  const uint32_t table = water_->reflectionCameraTable.raw.get();
  // Puts a material where release expects an extra camera, so the cast fails.
  managed::HashtableSet(managed::HashtableRef(table), camera_->wrapper, material_->wrapper);
  // Called directly instead of through SetEnabled, so the exception reaches the test. It is raised
  // before the table is cleared, which is why the entry is still counted.
  EXPECT_THROW(script().Call(fn::WaterReflectRefract_ReleasePassObjects, water_.address),
               managed::ManagedException);
  EXPECT_EQ(CamerasIn(water_->reflectionCameraTable), 1);
}

TEST_F(ReflectRefractTest, TheWavesScrollByTheMaterialsSpeedScaleAndTheRenderersSize) {
  // The speeds differ in size and sign, so swapped components or a lost sign would change the
  // result.
  material_->vectors["_WaveSpeed"] = {2, 3, -1, 4};
  material_->floats["_WaveScale"] = 0.5f;
  renderer_->mesh_size = {4, 1, 6};
  script().Call(fn::WaterReflectRefract_AnimateWaves, water_.address);  // time 0
  const engine::Vec4 zero = material_->vectors.at("_WaveOffset");
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.w, 0.0f);
  eng().time().time = 30;
  script().Call(fn::WaterReflectRefract_AnimateWaves, water_.address);
  // The waves run on a twentieth of the game's time, so 30 seconds give 1.5.
  const double t = 30.0 / 20.0;
  // The third and fourth waves use 0.4 and 0.45 of the material's scale, here 0.2 and 0.225.
  const float scale[4] = {0.5f, 0.5f, 0.5f * 0.4f, 0.5f * 0.45f};
  const float speed[4] = {2, 3, -1, 4};
  const engine::Vec4 offset = material_->vectors.at("_WaveOffset");
  const float got[4] = {offset.x, offset.y, offset.z, offset.w};
  for (int i = 0; i < 4; ++i) {
    // Only the fraction is kept, and fmod keeps the sign: 2 x 0.5 x 1.5 = 1.5 gives 0.5, 3 x 0.5 x
    // 1.5 = 2.25 gives 0.25, -1 x 0.2 x 1.5 gives -0.3, and 4 x 0.225 x 1.5 = 1.35 gives 0.35.
    EXPECT_NEAR(got[i], std::fmod(speed[i] * static_cast<double>(scale[i]) * t, 1.0), 1e-5)
        << i;
  }
  const engine::Vec4 four = material_->vectors.at("_WaveScale4");
  EXPECT_FLOAT_EQ(four.z, scale[2]);
  const engine::Mat4 first = material_->matrices.at("_WaveMatrix");
  EXPECT_FLOAT_EQ(first.m[0][3], offset.x);
  // The texture's two directions take the renderer's x and z sizes: 4 x 0.5 = 2 and 6 x 0.5 = 3.
  // The height of 1 is not used here.
  EXPECT_FLOAT_EQ(first.m[0][0], 4 * 0.5f);
  EXPECT_FLOAT_EQ(first.m[1][1], 6 * 0.5f);
  const engine::Mat4 second = material_->matrices.at("_WaveMatrix2");
  // The second matrix takes the fourth offset in its second row and scales by the fourth wave: 6 x
  // 0.225 = 1.35.
  EXPECT_FLOAT_EQ(second.m[1][3], offset.w);
  EXPECT_FLOAT_EQ(second.m[1][1], 6 * scale[3]);
  // The constant depths and third scales of both matrices.
  EXPECT_FLOAT_EQ(first.m[2][3], SlotFloatValue(kWrrWaves + 7));
  EXPECT_FLOAT_EQ(first.m[2][2], SlotFloatValue(kWrrWaves + 8));
  EXPECT_FLOAT_EQ(second.m[2][3], SlotFloatValue(kWrrWaves + 9));
  EXPECT_FLOAT_EQ(second.m[2][2], SlotFloatValue(kWrrWaves + 10));
  EXPECT_FLOAT_EQ(second.m[2][2], 1.0f);
}

}  // namespace
}  // namespace filters_test
