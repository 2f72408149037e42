// The first-pass effects library in a booted runtime with an engine of its own: a camera object
// that carries the filters, shaders and render textures made by code, and what a record of stub
// calls went to.
#pragma once

#include <string>
#include <vector>

#include "library.h"
#include "player/engine/engine.h"
#include "support/library_engine_fixture.h"
#include "support/test_engine.h"

namespace filters_test {

inline constexpr const char* kModule = "Assembly-CSharp-firstpass";

class FiltersFixture : public testing_support::LibraryEngineFixture {
 protected:
  FiltersFixture() : LibraryEngineFixture(kModule) {}

  void SetUp() override {
    LibraryEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    camera_object_ = MakeObject("Camera");
    camera_ = render().AddCamera(camera_object_);
  }
  // An engine of another screen size, with the camera again.
  void ResizeEngine(int width, int height) {
    testing_support::DropTestEngine(engine_);
    engine_ = testing_support::MakeTestEngine(script(), width, height);
    camera_object_ = MakeObject("Camera");
    camera_ = render().AddCamera(camera_object_);
  }

  engine::Rendering& render() { return eng().render(); }
  // A filter of the library on the camera (constructed, awake, not started).
  uint32_t AddFilter(const char* class_name) { return AddBehaviour(camera_object_, class_name); }
  engine::Behaviour* BehaviourOf(uint32_t wrapper) {
    return eng().scene().FindAs<engine::Behaviour>(wrapper);
  }
  void SetEnabled(uint32_t behaviour, bool on) {
    eng().scene().SetEnabled(BehaviourOf(behaviour), on, &script().ctx());
  }
  bool Alive(uint32_t wrapper) { return eng().scene().IsAlive(wrapper); }
  // A shader with n passes, each a copy of the source; its wrapper.
  uint32_t Shader(const std::string& name, size_t passes = 1, bool supported = true) {
    engine::Shader* s = render().DefineShader(name, std::vector<engine::ShaderPass>(passes));
    s->supported = supported;
    return s->wrapper;
  }
  engine::Material* MaterialOf(uint32_t wrapper) {
    return eng().scene().FindAs<engine::Material>(wrapper);
  }
  // A render texture made by code (the textures a filter is given), and its wrapper.
  uint32_t Texture(uint32_t width, uint32_t height) {
    engine::RenderTexture* t = render().CreateRenderTexture(width, height, 0);
    render().CreateSurface(*t);
    return t->wrapper;
  }
  engine::RenderTexture* TextureOf(uint32_t wrapper) {
    return eng().scene().FindAs<engine::RenderTexture>(wrapper);
  }
  int32_t HideFlags(uint32_t wrapper) { return eng().scene().Find(wrapper)->hide_flags; }
  std::string SlotText(uint32_t slot) { return script().ReadString(Slot(slot)); }

  // A new draw log, as a frame begins (for cases run one after another in one test).
  void ClearDrawLog() { render().BeginFrame(render().draw_log().frame + 1); }
  // The blits of the current frame, in order.
  std::vector<const engine::DrawRecord*> Blits() const {
    std::vector<const engine::DrawRecord*> out;
    for (const engine::DrawRecord& d : engine_->render().draw_log().draws) {
      if (d.source == engine::DrawSource::kBlit) out.push_back(&d);
    }
    return out;
  }

  // The symbols of the calls whose symbol starts with the prefix (the prefix taken off), in order.
  static std::vector<std::string> Symbols(const std::vector<scripting::StubCall>& calls,
                                          const std::string& prefix = "UnityEngine.") {
    std::vector<std::string> out;
    for (const scripting::StubCall& c : calls) {
      if (c.symbol.rfind(prefix, 0) == 0) out.push_back(c.symbol.substr(prefix.size()));
    }
    return out;
  }
  // The calls to one symbol, in order.
  static std::vector<scripting::StubCall> CallsOf(const std::vector<scripting::StubCall>& calls,
                                                  const std::string& symbol) {
    std::vector<scripting::StubCall> out;
    for (const scripting::StubCall& c : calls) {
      if (c.symbol == symbol) out.push_back(c);
    }
    return out;
  }

  engine::GameObject* camera_object_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

// Symbols of the record, shortened.
inline constexpr const char* kBlitMaterial =
    "UnityEngine.Graphics::Blit(Texture,RenderTexture,Material)";
inline constexpr const char* kBlitCopy = "UnityEngine.Graphics::Blit(Texture,RenderTexture)";
inline constexpr const char* kBlitPass =
    "UnityEngine.Graphics::Blit(Texture,RenderTexture,Material,int)";
inline constexpr const char* kBlitMultiTap =
    "UnityEngine.Graphics::BlitMultiTap(Texture,RenderTexture,Material,Vector2[])";
inline constexpr const char* kSetFloat = "UnityEngine.Material::SetFloat(string,float)";
inline constexpr const char* kSetTexture = "UnityEngine.Material::SetTexture(string,Texture)";
inline constexpr const char* kSetVector = "UnityEngine.Material::SetVector(string,Vector4)";
inline constexpr const char* kGetTemporary = "UnityEngine.RenderTexture::GetTemporary(int,int,int)";
inline constexpr const char* kGetTemporary2 = "UnityEngine.RenderTexture::GetTemporary(int,int)";
inline constexpr const char* kRelease =
    "UnityEngine.RenderTexture::ReleaseTemporary(RenderTexture)";
inline constexpr const char* kDestroyNow = "UnityEngine.Object::DestroyImmediate(Object)";
inline constexpr const char* kMaterialCtor = "UnityEngine.Material::.ctor(Shader)";

}  // namespace filters_test
