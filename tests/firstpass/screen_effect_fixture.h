// The screen effects on the engine: a camera object carrying the effects, shaders defined with CPU
// passes, and the messages the effects write, read from the record of stub calls.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "firstpass_fixture.h"
#include "player/managed/string.h"
#include "screen_effect_base.h"

namespace firstpass_test {

class ScreenEffectFixture : public FirstpassFixture {
 protected:
  void SetUp() override {
    FirstpassFixture::SetUp();
    if (HasFatalFailure()) return;
    camera_object_ = MakeObject("Camera");
    camera_ = eng().render().AddCamera(camera_object_);
  }

  engine::Rendering& render() { return eng().render(); }
  // The effect of a class of the library on the camera (constructed, not started).
  uint32_t AddEffect(const char* class_name) { return AddBehaviour(camera_object_, class_name); }
  // A shader with n passes, each a copy of the source.
  engine::Shader* Shader(const std::string& name, size_t passes = 1) {
    return render().DefineShader(name, std::vector<engine::ShaderPass>(passes));
  }
  std::string SlotText(uint32_t slot) { return script().ReadString(Slot(slot)); }

  // The messages written through the two log operations, in order, each "log: text" or
  // "warning: text".
  std::vector<std::string> Messages(const std::vector<scripting::StubCall>& calls) {
    std::vector<std::string> out;
    for (const scripting::StubCall& c : calls) {
      if (c.symbol == "UnityEngine.Debug::Log") {
        out.push_back("log: " + script().ReadString(c.arguments[0].word()));
      } else if (c.symbol == "UnityEngine.Debug::LogWarning") {
        out.push_back("warning: " + script().ReadString(c.arguments[0].word()));
      }
    }
    return out;
  }
  // The symbols of the calls, in order, of those whose symbol starts with the prefix.
  static std::vector<std::string> Symbols(const std::vector<scripting::StubCall>& calls,
                                          const std::string& prefix) {
    std::vector<std::string> out;
    for (const scripting::StubCall& c : calls) {
      if (c.symbol.rfind(prefix, 0) == 0) out.push_back(c.symbol.substr(prefix.size()));
    }
    return out;
  }

  // The render textures of a render: the temporaries it took named "A", "B", ... in the order
  // taken, the source "S" and the screen "T".
  static std::map<uint32_t, std::string> TextureNames(
      const std::vector<scripting::StubCall>& calls, uint32_t source) {
    std::map<uint32_t, std::string> names{{source, "S"}, {0u, "T"}};
    char next = 'A';
    for (const scripting::StubCall& c : calls) {
      if (c.symbol.rfind("UnityEngine.RenderTexture::GetTemporary", 0) == 0) {
        names[c.result.word()] = std::string(1, next++);
      }
    }
    return names;
  }
  // The frame's blits as "pass:from>to" by those names.
  std::vector<std::string> NamedBlits(std::map<uint32_t, std::string>& names) const {
    std::vector<std::string> out;
    for (const engine::DrawRecord* b : Blits()) {
      out.push_back(std::to_string(b->pass) + ":" + names[b->blit_source] + ">" +
                    names[b->target.texture]);
    }
    return out;
  }
  // The temporaries the calls gave back, in order, by those names.
  static std::vector<std::string> Released(const std::vector<scripting::StubCall>& calls,
                                           std::map<uint32_t, std::string>& names) {
    std::vector<std::string> out;
    for (const scripting::StubCall& c : calls) {
      if (c.symbol == "UnityEngine.RenderTexture::ReleaseTemporary(RenderTexture)") {
        out.push_back(names[c.arguments[0].word()]);
      }
    }
    return out;
  }

  // One render of an effect through its render operation into the screen: the calls it made and
  // its textures' names are kept (calls_, names_); the result is its blits by those names.
  template <typename Render, typename Effect>
  std::vector<std::string> RecordRender(Render render_fn, Effect effect, uint32_t source) {
    render().BeginFrame(1);
    scripting::StartStubCallRecord();
    script().Call(render_fn, effect, source, 0u);
    calls_ = scripting::StopStubCallRecord();
    names_ = TextureNames(calls_, source);
    return NamedBlits(names_);
  }
  // The render texture of a name of the last recorded render (null: none).
  const engine::RenderTexture* Named(const std::string& name) {
    for (const auto& [wrapper, n] : names_) {
      if (n == name) return eng().scene().FindAs<engine::RenderTexture>(wrapper);
    }
    return nullptr;
  }
  // The stand-in level loaded as the game loads it, and the script behaviours of its camera
  // object of that name, in component order (none when either is missing: the test fails).
  std::vector<uint32_t> LoadLevelEffects(const char* scene, const char* camera_name) {
    std::vector<uint32_t> effects;
    EXPECT_TRUE(eng().scenes().LoadSceneNow(scene, &script().ctx()))
        << eng().scenes().last_error().message;
    level_camera_ = eng().scene().FindByName(camera_name);
    EXPECT_NE(level_camera_, nullptr) << camera_name;
    if (!level_camera_) return effects;
    for (engine::Component* c : level_camera_->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) effects.push_back(b->wrapper);
    }
    return effects;
  }
  engine::GameObject* level_camera_ = nullptr;
  // The number of colours (alpha left out) of a picture of RGBA pixels.
  static size_t ColourCount(const std::vector<uint8_t>& rgba) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 4 <= rgba.size(); i += 4) {
      colours.insert(uint32_t{rgba[i]} << 16 | uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]);
    }
    return colours.size();
  }

  std::vector<scripting::StubCall> calls_;
  std::map<uint32_t, std::string> names_;

  engine::GameObject* camera_object_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

}  // namespace firstpass_test
