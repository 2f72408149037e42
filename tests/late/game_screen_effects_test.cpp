// The four screen effects on the engine's camera: constructed through their base, started (the
// shader by its name only when none is given, the material, the support check) and rendered by the
// camera's chain each frame through their material, GameScreenEffect2 binding its camera's target
// texture and GameScreenEffect4 its target's viewport point first.
#include <string>
#include <vector>

#include "game_screen_effect1.h"
#include "game_screen_effect2.h"
#include "game_screen_effect3.h"
#include "game_screen_effect4.h"
#include "late_fixture.h"
#include "player/engine/rendering.h"

namespace late_test {
namespace {

// The effects' fields as the four lay them out; GameScreenEffect1 stands for 1, 3 and 4 (whose
// shader and material lie at 0x10 and 0x14) and GameScreenEffect2 for itself.
struct EffectCase {
  const char* name;
  uint32_t shader_name;  // the slot of its shader's name
  uint32_t shader_offset;
  uint32_t material_offset;
};
const EffectCase kEffects[] = {
    {"GameScreenEffect1", kGse1ShaderName, 0x10, 0x14},
    {"GameScreenEffect2", kGse2ShaderName, 0x14, 0x18},
    {"GameScreenEffect3", kGse3ShaderName, 0x10, 0x14},
    {"GameScreenEffect4", kGse4ShaderName, 0x10, 0x14},
};

class GameScreenEffectsTest : public LateFixture {
 protected:
  void SetUp() override {
    LateFixture::SetUp();
    if (HasFatalFailure()) return;
    camera_object_ = MakeObject("Camera");
    camera_ = eng().render().AddCamera(camera_object_);
    // GameScreenEffect4's target, ahead of the camera, which is its view camera.
    target_ = MakeObject("Target");
    target_->transform->local_position = {0, 0, 5};
  }

  engine::Rendering& render() { return eng().render(); }
  // A shader whose one pass copies the source.
  engine::Shader* Shader(const std::string& name) {
    return render().DefineShader(name, std::vector<engine::ShaderPass>(1));
  }
  // The effect on the camera (constructed, not started); GameScreenEffect4 gets its target and
  // camera as a level gives them.
  uint32_t AddEffect(const EffectCase& c) {
    const uint32_t e = AddBehaviour(camera_object_, c.name);
    if (std::string(c.name) == "GameScreenEffect4") {
      const auto e4 = gref<GameScreenEffect4>(e);
      e4->target = gref<Object>(target_->transform->wrapper);
      e4->viewCamera = gref<Object>(camera_->wrapper);
    }
    return e;
  }
  uint32_t Field(uint32_t effect, uint32_t offset) {
    return script().Read<uint32_t>(effect + offset);
  }
  void SetField(uint32_t effect, uint32_t offset, uint32_t value) {
    script().Write<uint32_t>(effect + offset, value);
  }
  // A class derived from the effect whose virtual in `slot` is a double counting its calls.
  managed::ClassHandle DerivedWith(const EffectCase& c, const char* name, uint32_t slot,
                                   uint32_t double_address) {
    managed::ClassDesc desc;
    desc.name = std::string("Tests.") + name;
    desc.base_name = c.name;
    desc.instance_size = sizeof(GameScreenEffect4);  // the largest of the four
    desc.virtuals = {{name, double_address, true, slot}};
    return managed::RegisterClass(desc);
  }

  static constexpr const char* kFind = "UnityEngine.Shader::Find(string)";
  static constexpr const char* kImageEffects = "UnityEngine.SystemInfo::get_supportsImageEffects";
  static constexpr const char* kFormat =
      "UnityEngine.SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat)";
  static constexpr const char* kNewMaterial = "UnityEngine.Material::.ctor(Shader)";
  static constexpr const char* kBlit = "UnityEngine.Graphics::Blit(Texture,RenderTexture,Material)";

  engine::GameObject* camera_object_ = nullptr;
  engine::Camera* camera_ = nullptr;
  engine::GameObject* target_ = nullptr;
};

TEST_F(GameScreenEffectsTest, EachIsConstructedThroughItsBaseWithEveryFieldNullAndItsSlotsInOrder) {
  const managed::ClassHandle base = managed::FindClass("ScreenEffectBase");
  for (const EffectCase& c : kEffects) {
    SCOPED_TRACE(c.name);
    scripting::StartStubCallRecord();
    const uint32_t e = AddBehaviour(camera_object_, c.name);
    const auto calls = scripting::StopStubCallRecord();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].symbol, "ScreenEffectBase::.ctor");
    EXPECT_EQ(calls[0].arguments[0].word(), e);
    EXPECT_EQ(calls[1].symbol, "UnityEngine.MonoBehaviour::.ctor");
    const managed::ClassInfo& info = managed::ClassInfoOf(managed::ClassOf(e));
    for (uint32_t at = 0x10; at < info.instance_size; at += 4) EXPECT_EQ(Field(e, at), 0u) << at;
    ASSERT_NE(info.base, nullptr);
    EXPECT_EQ(info.base->handle, base);
    const std::string prefix = std::string(c.name) + "::";
    const managed::ClassHandle cls = managed::ClassOf(e);
    EXPECT_EQ(managed::VirtualSlot(cls, kSlotSebScriptBody),
              scripting::FindFunction(prefix + "ScriptBody"));
    for (uint32_t slot = kSlotSebDrawEdgeQuads; slot <= kSlotSebMaterialForShader; slot += 4) {
      EXPECT_EQ(managed::VirtualSlot(cls, slot), managed::VirtualSlot(base, slot)) << slot;
    }
    EXPECT_EQ(managed::VirtualSlot(cls, 0x58), scripting::FindFunction(prefix + "RenderEffect"));
    EXPECT_EQ(managed::VirtualSlot(cls, 0x5C), scripting::FindFunction(prefix + "StartEffect"));
    EXPECT_EQ(managed::VirtualSlot(cls, 0x60), scripting::FindFunction(prefix + "EnsureMaterial"));
  }
}

// The shader is looked up by the class's own name only when none is given; the material comes
// from whichever it is, the support check asks without depth, and the frames after reuse the
// material.
TEST_F(GameScreenEffectsTest, StartLooksUpTheShaderOnlyWhenNoneIsGivenAndFramesReuseOneMaterial) {
  engine::Shader* given = Shader("Tests/Given");
  for (const EffectCase& c : kEffects) {
    for (const bool give : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (give ? " given" : " by name"));
      engine::Shader* named = Shader(SlotText(c.shader_name));
      const uint32_t e = AddEffect(c);
      if (give) SetField(e, c.shader_offset, given->wrapper);
      scripting::StartStubCallRecord();
      Step();  // started, and rendered once
      Step();
      Step();
      const auto calls = scripting::StopStubCallRecord();
      EXPECT_EQ(CallsTo(calls, kFind), give ? 0u : 1u);
      EXPECT_EQ(Field(e, c.shader_offset), give ? given->wrapper : named->wrapper);
      EXPECT_EQ(CallsTo(calls, kNewMaterial), 1u) << "one material for all three frames";
      const engine::Material* m = MaterialOf(Field(e, c.material_offset));
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->shader, give ? "Tests/Given" : named->name);
      EXPECT_EQ(m->hide_flags, kSebMaterialHideFlags);
      EXPECT_EQ(CallsTo(calls, kImageEffects), 1u) << "the support check, once";
      EXPECT_EQ(CallsTo(calls, kFormat), 0u) << "without depth";
      EXPECT_TRUE(Enabled(e));
      ASSERT_EQ(Blits().size(), 1u);
      EXPECT_EQ(Blits()[0]->material.material, Field(e, c.material_offset));
      EXPECT_EQ(Blits()[0]->target.texture, 0u) << "the only effect draws the screen";
      eng().scene().Destroy(e);
      Step();
    }
  }
}

// A name that finds no shader: the effect is off after its start, its material null, the
// missing-shader message written once, and the support check still made; the engine no longer
// renders it.
TEST_F(GameScreenEffectsTest, AShaderNameThatFindsNothingSwitchesTheEffectOffAfterTheSupportCheck) {
  for (const EffectCase& c : kEffects) {
    SCOPED_TRACE(c.name);
    script().BindSlot(kModule, c.shader_name, script().NewString("Tests/Nowhere"));
    const uint32_t e = AddEffect(c);
    script().logs().clear();
    scripting::StartStubCallRecord();
    Step();
    const auto calls = scripting::StopStubCallRecord();
    EXPECT_FALSE(Enabled(e));
    EXPECT_EQ(Field(e, c.shader_offset), 0u);
    EXPECT_EQ(Field(e, c.material_offset), 0u);
    EXPECT_EQ(script().logs().matching("Missing shader in ").size(), 1u);
    EXPECT_EQ(CallsAmong(calls, {kFind, kImageEffects, kBlit}),
              (std::vector<std::string>{kFind, kImageEffects}))
        << "looked up, checked, never rendered";
    eng().scene().Destroy(e);
    Step();
  }
}

// While running: a changed shader gets a new material at the next render (the old one is left
// alive: the effects destroy no material), and a material destroyed from outside is made anew
// before that frame's blit.
TEST_F(GameScreenEffectsTest, AChangedShaderOrADestroyedMaterialIsMadeAnewAtTheNextRender) {
  engine::Shader* other = Shader("Tests/Other");
  for (const EffectCase& c : kEffects) {
    SCOPED_TRACE(c.name);
    Shader(SlotText(c.shader_name));
    const uint32_t e = AddEffect(c);
    Step();
    const uint32_t first = Field(e, c.material_offset);
    SetField(e, c.shader_offset, other->wrapper);
    Step();
    const uint32_t second = Field(e, c.material_offset);
    EXPECT_NE(second, first);
    EXPECT_EQ(MaterialOf(second)->shader, "Tests/Other");
    EXPECT_NE(MaterialOf(first), nullptr) << "the replaced material is not destroyed";
    EXPECT_EQ(Blits().back()->material.material, second);
    eng().scene().Destroy(second);
    Step();  // destroyed at the end of this frame
    Step();
    const uint32_t third = Field(e, c.material_offset);
    EXPECT_NE(third, second);
    ASSERT_NE(MaterialOf(third), nullptr);
    EXPECT_EQ(Blits().back()->material.material, third);
    EXPECT_TRUE(Enabled(e));
    eng().scene().Destroy(e);
    Step();
  }
}

// The blit is made through whatever EnsureMaterial left: in the frame whose material could not be
// made anew (the shader gone while running) the effect switches itself off and its blit on no
// material fails as the engine's blit fails on an absent object; the engine logs it and renders
// the frames after without the effect.
TEST_F(GameScreenEffectsTest, InTheFrameItsMaterialFailsTheEffectGoesOffAndItsBlitFails) {
  render().set_cpu_pixels(true);
  camera_->clear_color = {0.2f, 0.4f, 0.6f, 1};
  const EffectCase& c = kEffects[0];
  engine::Shader* doomed = Shader("Tests/Doomed");
  const uint32_t e = AddEffect(c);
  SetField(e, c.shader_offset, doomed->wrapper);
  Step();
  ASSERT_TRUE(Enabled(e));
  eng().scene().Destroy(Field(e, c.material_offset));
  eng().scene().Destroy(doomed->wrapper);
  Step();
  script().logs().clear();
  Step();
  EXPECT_FALSE(Enabled(e));
  EXPECT_EQ(Field(e, c.material_offset), 0u);
  EXPECT_TRUE(script().logs().contains(
      "System.NullReferenceException in GameScreenEffect1.OnRenderImage"));
  script().logs().clear();
  Step();
  EXPECT_TRUE(script().logs().matching("GameScreenEffect1").empty());
  EXPECT_EQ(render().framebuffer().Pixel(2, 2), (std::array<uint8_t, 4>{51, 102, 153, 255}))
      << "the camera's picture reaches the screen without the effect";
}

// A class derived from an effect that replaces EnsureMaterial, or MaterialForShader, or
// SupportCheck: the paths between the operations go through the class table, so the start and
// the render reach the replacement.
TEST_F(GameScreenEffectsTest, ADerivedClassReplacingAnOperationChangesThePathsThroughIt) {
  struct Replaced {
    const char* name;
    uint32_t slot;
    int starts, renders;  // calls of the replacement by the start, by one render
  };
  const Replaced replaced[] = {
      {"EnsureMaterial", kSlotGseEnsureMaterial, 1, 1},
      {"MaterialForShader", kSlotSebMaterialForShader, 1, 1},
      {"SupportCheck", kSlotSebSupportCheck, 1, 0},
  };
  for (const EffectCase& c : kEffects) {
    Shader(SlotText(c.shader_name));
    for (const Replaced& r : replaced) {
      SCOPED_TRACE(std::string(c.name) + " " + r.name);
      int calls = 0;
      const uint32_t fake_material = render().CreateMaterial("Tests/Fake")->wrapper;
      const uint32_t replacement =
          std::string(r.name) == "EnsureMaterial"
              ? script().AddTypedDouble<void(uint32_t)>([&](uint32_t self) {
                  ++calls;
                  script().Write<uint32_t>(self + c.material_offset, fake_material);
                })
          : std::string(r.name) == "MaterialForShader"
              ? script().AddTypedDouble<uint32_t(uint32_t, uint32_t, uint32_t)>(
                    [&](uint32_t, uint32_t, uint32_t) {
                      ++calls;
                      return fake_material;
                    })
              : script().AddTypedDouble<bool(uint32_t, uint8_t)>([&](uint32_t, uint8_t depth) {
                  ++calls;
                  EXPECT_EQ(depth, 0);
                  return false;
                });
      const managed::ClassHandle cls =
          DerivedWith(c, (std::string(c.name) + r.name).c_str(), r.slot, replacement);
      const uint32_t e = eng().scene().AddScript(camera_object_, cls, &script().ctx())->wrapper;
      if (std::string(c.name) == "GameScreenEffect4") {
        gref<GameScreenEffect4>(e)->target = gref<Object>(target_->transform->wrapper);
        gref<GameScreenEffect4>(e)->viewCamera = gref<Object>(camera_->wrapper);
      }
      script().Call(scripting::FindFunction(std::string(c.name) + "::StartEffect"), e);
      EXPECT_EQ(calls, r.starts);
      calls = 0;
      script().Call(scripting::FindFunction(std::string(c.name) + "::RenderEffect"), e, 0u, 0u);
      EXPECT_EQ(calls, r.renders);
      if (r.slot != kSlotSebSupportCheck) {
        EXPECT_EQ(Field(e, c.material_offset), fake_material);
        EXPECT_EQ(Blits().back()->material.material, fake_material);
      }
      EXPECT_TRUE(Enabled(e)) << "the replaced check switched nothing off";
      eng().scene().Destroy(e);
      Step();
    }
  }
}

// GameScreenEffect2's camera: a given one is kept without a lookup; otherwise the resource of its
// name is kept when it is a camera and null in every other case (the class test on the object's
// class chain). Each frame binds the camera's target texture before the blit, or binds nothing
// without a camera; the blit follows in every case.
TEST_F(GameScreenEffectsTest, TheSecondEffectKeepsOnlyACameraAndBindsItsTargetTextureEachFrame) {
  Shader(SlotText(kGse2ShaderName));
  engine::GameObject* inset_object = MakeObject("Inset");
  engine::Camera* inset = render().AddCamera(inset_object);
  engine::RenderTexture* inset_texture = render().CreateRenderTexture(16, 16, 0);
  inset->target_texture = inset_texture->wrapper;
  const std::string name = SlotText(kGse2SourceName);
  struct Case {
    const char* what;
    uint32_t given;     // parameterSource from the level (0: none)
    uint32_t resource;  // what the lookup finds (0: nothing)
    uint32_t kept;
  };
  const uint32_t camera = inset->wrapper;
  const Case cases[] = {
      {"given", camera, 0, camera},
      {"a camera found", 0, camera, camera},
      {"a game object found", 0, inset_object->wrapper, 0},
      {"a transform found", 0, inset_object->transform->wrapper, 0},
      {"nothing found", 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    eng().scenes().RegisterResource(name, k.resource);
    const auto e = gref<GameScreenEffect2>(AddEffect(kEffects[1]));
    e->parameterSource = gref<Object>(k.given);
    scripting::StartStubCallRecord();
    Step();
    Step();
    const auto calls = scripting::StopStubCallRecord();
    EXPECT_EQ(CallsTo(calls, "UnityEngine.Resources::Load(string)"), k.given ? 0u : 1u);
    EXPECT_EQ(e->parameterSource.get().address, k.kept);
    const std::vector<std::string> frame = CallsAmong(
        calls, {"UnityEngine.Material::SetTexture(string,Texture)", kBlit});
    const std::vector<std::string> bound{"UnityEngine.Material::SetTexture(string,Texture)", kBlit};
    const std::vector<std::string> unbound{kBlit};
    std::vector<std::string> expected;
    for (int i = 0; i < 2; ++i) {
      for (const std::string& s : k.kept ? bound : unbound) expected.push_back(s);
    }
    EXPECT_EQ(frame, expected);
    const auto& textures = Blits().back()->material.textures;
    const auto bound_texture = textures.find(SlotText(kGse2TextureName));
    if (k.kept) {
      ASSERT_NE(bound_texture, textures.end());
      EXPECT_EQ(bound_texture->second, inset_texture->wrapper);
    } else {
      EXPECT_EQ(bound_texture, textures.end());
    }
    eng().scene().Destroy(e.address);
    Step();
  }
}

// GameScreenEffect4 with its target moving: each frame's vector is the target's position of that
// frame in its camera's viewport, with 0 as its fourth component, set before that frame's blit,
// the engine's calls in their order.
TEST_F(GameScreenEffectsTest, TheFourthEffectSetsItsTargetsViewportPointBeforeEachBlit) {
  Shader(SlotText(kGse4ShaderName));
  const auto e = gref<GameScreenEffect4>(AddEffect(kEffects[3]));
  Step();
  const std::string point_name = SlotText(kGse4PointName);
  for (const engine::Vec3 at : {engine::Vec3{0, 0, 5}, engine::Vec3{1, 0.5f, 5},
                                engine::Vec3{-2, -1, 8}}) {
    target_->transform->local_position = at;
    scripting::StartStubCallRecord();
    Step();
    const auto calls = scripting::StopStubCallRecord();
    const std::vector<std::string> expected_order{
        "UnityEngine.Transform::get_position", "UnityEngine.Camera::WorldToViewportPoint(Vector3)",
        "UnityEngine.Vector4::op_Implicit(Vector3)",
        "UnityEngine.Material::SetVector(string,Vector4)", kBlit};
    EXPECT_EQ(CallsAmong(calls, expected_order), expected_order);
    const engine::Vec3 expected = render().WorldToViewportPoint(camera_, at);
    const engine::Vec4 v = Blits().back()->material.vectors.at(point_name);
    EXPECT_FLOAT_EQ(v.x, expected.x);
    EXPECT_FLOAT_EQ(v.y, expected.y);
    EXPECT_FLOAT_EQ(v.z, expected.z);
    EXPECT_EQ(v.w, 0.0f);
  }
  EXPECT_TRUE(Enabled(e.address));
}

// GameScreenEffect4 without its target (a level that gives none): every render fails at reading
// the target's position, which the engine logs each frame; the effect stays on.
TEST_F(GameScreenEffectsTest, TheFourthEffectWithoutATargetFailsEveryRender) {
  Shader(SlotText(kGse4ShaderName));
  const auto e = gref<GameScreenEffect4>(AddBehaviour(camera_object_, "GameScreenEffect4"));
  e->viewCamera = gref<Object>(camera_->wrapper);
  for (int frame = 0; frame < 2; ++frame) {
    script().logs().clear();
    Step();
    EXPECT_TRUE(script().logs().contains(
        "System.NullReferenceException in GameScreenEffect4.OnRenderImage"))
        << frame;
  }
  EXPECT_TRUE(Enabled(e.address));
}

}  // namespace
}  // namespace late_test
