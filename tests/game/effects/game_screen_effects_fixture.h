// The game's screen effects and its glow on the engine's camera: a camera of its own (64 by 36),
// shaders made by name, the effects added to the camera's object, and what a record of stub
// calls and the draw log say of their frames.
#pragma once

#include <string>
#include <vector>

#include "player/engine/rendering.h"
#include "support/library_engine_fixture.h"

namespace game_test {

// Prepares a scene holding one camera and gives tests the means to check what an effect did in a
// frame. SetUp must finish before a test touches the camera pointers. A test makes shaders by
// name, switches behaviours on or off through their wrappers, then filters a list of recorded stub
// calls with CallsOf and one of the symbol constants. ExpectNoTemporaryKept closes the account of
// temporary textures.
class GameEffectsFixture : public testing_support::LibraryEngineFixture {
 protected:
  GameEffectsFixture() : LibraryEngineFixture("Assembly-CSharp") {}

  // A fatal assertion in the base SetUp only leaves that function, so the check stops this one
  // from using an engine that may not be ready.
  void SetUp() override {
    LibraryEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    camera_object_ = MakeObject("Camera");
    camera_ = eng().render().AddCamera(camera_object_);
  }

  engine::Rendering& render() { return eng().render(); }
  std::string SlotText(uint32_t slot) { return script().ReadString(Slot(slot)); }
  // A shader of one pass that copies the source.
  engine::Shader* Shader(const std::string& name) {
    return render().DefineShader(name, std::vector<engine::ShaderPass>(1));
  }
  void SetEnabled(uint32_t behaviour, bool on) {
    eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(behaviour), on,
                             &script().ctx());
  }
  engine::RenderTexture* Texture(uint32_t wrapper) {
    return eng().scene().FindAs<engine::RenderTexture>(wrapper);
  }
  // Keeps the order of the calls. The pointers refer into the caller's vector, so it must outlive
  // the result and not grow meanwhile; a temporary passed here would leave them dangling.
  static std::vector<const scripting::StubCall*> CallsOf(
      const std::vector<scripting::StubCall>& calls, const std::string& symbol) {
    std::vector<const scripting::StubCall*> out;
    for (const scripting::StubCall& c : calls) {
      // The whole symbol must match, parameter list included: for the calls kCopy, kBlit, kCopy,
      // asking for kCopy gives the first and third.
      if (c.symbol == symbol) out.push_back(&c);
    }
    return out;
  }
  // Both checks are non-fatal, so a failure of the first still lets the second report.
  void ExpectNoTemporaryKept() {
    EXPECT_TRUE(render().TakenTemporaries().empty());
    EXPECT_EQ(render().leaked_temporaries(), 0u);
  }

  static constexpr const char* kFind = "UnityEngine.Shader::Find(string)";
  // Differs from kBlit only in the parameter list, which is what tells a plain copy from a draw
  // with a material.
  static constexpr const char* kCopy = "UnityEngine.Graphics::Blit(Texture,RenderTexture)";
  static constexpr const char* kBlit = "UnityEngine.Graphics::Blit(Texture,RenderTexture,Material)";
  static constexpr const char* kTaps =
      "UnityEngine.Graphics::BlitMultiTap(Texture,RenderTexture,Material,Vector2[])";
  static constexpr const char* kNewMaterial = "UnityEngine.Material::.ctor(Shader)";
  static constexpr const char* kSetFloat = "UnityEngine.Material::SetFloat(string,float)";
  static constexpr const char* kSetVector = "UnityEngine.Material::SetVector(string,Vector4)";
  static constexpr const char* kSetTexture = "UnityEngine.Material::SetTexture(string,Texture)";
  static constexpr const char* kSetColour = "UnityEngine.Material::set_color";
  static constexpr const char* kNewTexture = "UnityEngine.RenderTexture::Create(int,int,int)";
  static constexpr const char* kHide = "UnityEngine.Object::set_hideFlags";
  static constexpr const char* kTemporary = "UnityEngine.RenderTexture::GetTemporary(int,int,int)";
  static constexpr const char* kRelease =
      "UnityEngine.RenderTexture::ReleaseTemporary(RenderTexture)";
  static constexpr const char* kDestroyNow = "UnityEngine.Object::DestroyImmediate(Object)";
  static constexpr const char* kDestroy = "UnityEngine.Object::Destroy";
  static constexpr const char* kImageEffects = "UnityEngine.SystemInfo::get_supportsImageEffects";
  static constexpr const char* kFormat =
      "UnityEngine.SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat)";

  // Both stay null until SetUp gets past the base class; the fixture itself never deletes them.
  engine::GameObject* camera_object_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

}  // namespace game_test
