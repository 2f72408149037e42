// ScreenEffectBase: materials from shaders, the support check, the messages of an effect that
// cannot run, and the edge strips.
#include "screen_effect_base.h"

#include <cstdint>
#include <initializer_list>

#include "engine_stubs.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "screen_effect_stubs.h"

namespace {

// The text form of an object through its class table (slot 0x28); an absent object is named as
// none.
StringRef TextOf(Frame& f, uint32_t object) {
  if (!object) return SlotString(f, kSebNoneText);
  return script::CallVirtual<StringRef>(f, gref<Object>(object), managed::kSlotToString);
}

// The pieces joined from left to right, two at a time.
StringRef Joined(Frame& f, std::initializer_list<StringRef> pieces) {
  auto it = pieces.begin();
  StringRef text = *it;
  for (++it; it != pieces.end(); ++it) text = stub::String_Concat2(f, text, *it);
  return text;
}

StringRef ShaderMessage(Frame& f, gref<ScreenEffectBase> self, uint32_t shader, uint32_t end) {
  return Joined(f, {SlotString(f, kSebShaderIntro), TextOf(f, shader), SlotString(f, kSebShaderOn),
                    TextOf(f, self.address), SlotString(f, end)});
}

// The material the effect keeps when it already uses the shader (0 otherwise).
bool Keeps(Frame& f, uint32_t shader, uint32_t material) {
  return stub::Object_op_Implicit(f, material) &&
         stub::Object_op_Equality(f, stub::Material_get_shader(f, material), shader);
}

// A new material from the shader, hidden; 0 when it does not come alive.
uint32_t NewMaterial(Frame& f, uint32_t shader) {
  const uint32_t material = stub::Runtime_NewObject(f, SlotClass(f, kSebClassMaterial));
  stub::Material_ctorShader(f, material, shader);
  stub::Object_set_hideFlags(f, material, kSebMaterialHideFlags);
  return stub::Object_op_Implicit(f, material) ? material : 0u;
}

void MissingShaderMessage(Frame& f, gref<ScreenEffectBase> self) {
  stub::Debug_Log(f, Joined(f, {SlotString(f, kSebMissingShader), TextOf(f, self.address)}));
}

}  // namespace

uint32_t EffectMaterial(Frame& f, uint32_t effect, uint32_t shader, uint32_t material) {
  return script::CallVirtual<uint32_t>(f, gref<Object>(effect), kSlotSebMaterialForShader, shader,
                                       material);
}

bool EffectSupportCheck(Frame& f, uint32_t effect, bool needs_depth) {
  return script::CallVirtual<bool>(f, gref<Object>(effect), kSlotSebSupportCheck,
                                   static_cast<uint8_t>(needs_depth ? 1 : 0));
}

namespace {

[[noreturn]] void Raise(Frame& f, uint32_t token) {
  stub::Runtime_ThrowByToken(f, token, f.address());
  managed::ThrowByToken(token);  // the runtime's raise does not come back
}

int32_t Checked(Frame& f, int64_t wide) {
  if (wide < INT32_MIN || wide > INT32_MAX) Raise(f, kTokenOverflow);
  return static_cast<int32_t>(wide);
}

}  // namespace

void EffectAddDepthMode(Frame& f, uint32_t effect, int32_t bits) {
  const uint32_t camera = stub::Component_get_camera(f, effect);
  stub::Camera_set_depthTextureMode(f, camera, stub::Camera_get_depthTextureMode(f, camera) | bits);
}

int32_t EffectDividedSize(Frame& f, int32_t size, float divisor) {
  return EffectToInt(f, static_cast<float>(size) / script::Widen(divisor));
}

void EffectSetVector(Frame& f, uint32_t material, uint32_t name_slot, float x, float y, float z,
                     float w) {
  const uint32_t v = f.AllocValue(Vector4{});
  stub::Vector4_ctor(f, v, x, y, z, w);
  stub::Material_SetVector(f, material, SlotString(f, name_slot), *gref<Vector4>(v));
}

int32_t EffectAdd(Frame& f, int32_t a, int32_t b) { return Checked(f, int64_t{a} + b); }
int32_t EffectSub(Frame& f, int32_t a, int32_t b) { return Checked(f, int64_t{a} - b); }
int32_t EffectMul(Frame& f, int32_t a, int32_t b) { return Checked(f, int64_t{a} * b); }

int32_t EffectDiv(Frame& f, int32_t a, int32_t b) {
  if (b == 0) Raise(f, kTokenDivideByZero);
  if (a == INT32_MIN && b == -1) Raise(f, kTokenArithmetic);
  return a / b;
}

int32_t EffectToInt(Frame& f, double value) {
  return Checked(f, stub::Runtime_FloatToLong(f, value));
}

void EffectIndexCheck(Frame& f, uint32_t array, int32_t index) {
  if (static_cast<uint32_t>(index) >= managed::ArrayLength(array)) {
    Raise(f, kTokenIndexOutOfRange);
  }
}

void ScreenEffectBase_ctor(Frame& f, gref<ScreenEffectBase> self) {
  stub::MonoBehaviour_ctor(f, self);
}

void ScreenEffectBase_ScriptBody(Frame&, gref<ScreenEffectBase>) {}

// ScreenEffectBase::MaterialForShader: the material kept when it uses the shader (supported or
// not); with the shader absent, a message and the effect off; with it unsupported, the effect
// off and its message; otherwise a new hidden material, or 0 when that does not come alive. The
// material passed in is never changed.
uint32_t ScreenEffectBase_MaterialForShader(Frame& f, gref<ScreenEffectBase> self,
                                            uint32_t shader, uint32_t material) {
  if (Keeps(f, shader, material)) return material;
  if (!stub::Object_op_Implicit(f, shader)) {
    MissingShaderMessage(f, self);
    stub::Behaviour_set_enabled(f, self, false);
    return 0;
  }
  if (!stub::Shader_get_isSupported(f, shader)) {
    script::CallVirtual(f, self, kSlotSebDisableUnsupported);
    stub::Debug_LogWarning(f, ShaderMessage(f, self, shader, kSebShaderUnsupported));
    return 0;
  }
  return NewMaterial(f, shader);
}

// ScreenEffectBase::MaterialForShaderQuiet: the same choice; a missing shader is only told, an
// unsupported one gives 0 silently.
uint32_t ScreenEffectBase_MaterialForShaderQuiet(Frame& f, gref<ScreenEffectBase> self,
                                                 uint32_t shader, uint32_t material) {
  if (Keeps(f, shader, material)) return material;
  if (!stub::Object_op_Implicit(f, shader)) {
    MissingShaderMessage(f, self);
    return 0;
  }
  if (!stub::Shader_get_isSupported(f, shader)) return 0;
  return NewMaterial(f, shader);
}

// ScreenEffectBase::SupportCheck: image effects, render textures and, when depth is needed,
// render-texture format 1; the first missing one switches the effect off.
bool ScreenEffectBase_SupportCheck(Frame& f, gref<ScreenEffectBase> self, uint8_t needs_depth) {
  if (stub::SystemInfo_get_supportsImageEffects(f) &&
      stub::SystemInfo_get_supportsRenderTextures(f) &&
      (needs_depth == 0 || stub::SystemInfo_SupportsRenderTextureFormat(f, kSebDepthFormat))) {
    return true;
  }
  script::CallVirtual(f, self, kSlotSebDisableUnsupported);
  return false;
}

bool ScreenEffectBase_SupportCheckDefault(Frame& f, gref<ScreenEffectBase> self) {
  return script::CallVirtual<bool>(f, self, kSlotSebSupportCheck, uint8_t{0});
}

// ScreenEffectBase::ShaderNotice: the notice, and the effect off when the shader is not
// supported (an absent one is not); the answer is always false.
bool ScreenEffectBase_ShaderNotice(Frame& f, gref<ScreenEffectBase> self, uint32_t shader) {
  stub::Debug_Log(f, ShaderMessage(f, self, shader, kSebShaderNoticeEnd));
  if (!stub::Shader_get_isSupported(f, shader)) {
    script::CallVirtual(f, self, kSlotSebDisableUnsupported);
  }
  return false;
}

void ScreenEffectBase_DisableUnsupported(Frame& f, gref<ScreenEffectBase> self) {
  stub::Debug_LogWarning(f, Joined(f, {SlotString(f, kSebDisabledIntro), TextOf(f, self.address),
                                       SlotString(f, kSebDisabledEnd)}));
  stub::Behaviour_set_enabled(f, self, false);
}

// --- The edge strips ---

namespace {

// One corner computed from module constants: base ± numerator / (factor × size), in double
// precision, rounded once.
float Inner(Frame& f, double base, uint32_t numerator, uint32_t factor, int32_t size, bool minus) {
  const double q = script::Widen(SlotFloat(f, numerator)) /
                   (script::Widen(SlotFloat(f, factor)) * static_cast<float>(size));
  return script::ToSingle(minus ? base - q : base + q);
}

struct Strip {
  float x1, x2, y1, y2;
  uint32_t ua, ub, z1, z2, z3, z4;  // slots
};

void EmitStrip(Frame& f, const Strip& s, float va, float vb) {
  stub::GL_TexCoord2(f, 0.0f, va);
  stub::GL_Vertex3(f, s.x1, s.y1, SlotFloat(f, s.z1));
  stub::GL_TexCoord2(f, SlotFloat(f, s.ua), va);
  stub::GL_Vertex3(f, s.x2, s.y1, SlotFloat(f, s.z2));
  stub::GL_TexCoord2(f, SlotFloat(f, s.ub), vb);
  stub::GL_Vertex3(f, s.x2, s.y2, SlotFloat(f, s.z3));
  stub::GL_TexCoord2(f, 0.0f, vb);
  stub::GL_Vertex3(f, s.x1, s.y2, SlotFloat(f, s.z4));
}

}  // namespace

// ScreenEffectBase::DrawEdgeQuads: per pass of the material (the count read before each), one
// batch of four strips, left, right, bottom and top, each one texel of the destination wide with
// the constants as they are.
void ScreenEffectBase_DrawEdgeQuads(Frame& f, gref<ScreenEffectBase>, uint32_t destination,
                                    uint32_t material) {
  DrawEdgeStrips(f, destination, material, 0);
}

void DrawEdgeStrips(Frame& f, uint32_t destination, uint32_t material, uint32_t shift) {
  // The constant of the strips' slot, in the caller's copy of the slots.
  const auto k = [&](uint32_t slot) { return slot + shift; };
  stub::RenderTexture_set_active(f, destination);
  stub::GL_PushMatrix(f);
  stub::GL_LoadOrtho(f);
  for (int32_t pass = 0; pass < stub::Material_get_passCount(f, material); ++pass) {
    stub::Material_SetPass(f, material, pass);
    const float va = SlotFloat(f, k(kSebEdgeVA)), vb = 0.0f;
    const Strip left{0.0f,
                     Inner(f, 0.0, k(kSebEdgeLeftNum), k(kSebEdgeLeftFactor),
                           stub::RenderTexture_get_width(f, destination), false),
                     0.0f,
                     SlotFloat(f, k(kSebEdgeLeftY2)),
                     k(kSebEdgeLeftUA), k(kSebEdgeLeftUB), k(kSebEdgeLeftZ1), k(kSebEdgeLeftZ2),
                     k(kSebEdgeLeftZ3), k(kSebEdgeLeftZ4)};
    stub::GL_Begin(f, kSebQuads);
    EmitStrip(f, left, va, vb);
    const Strip right{Inner(f, script::Widen(SlotFloat(f, k(kSebEdgeRightX1))),
                            k(kSebEdgeRightNum), k(kSebEdgeRightFactor),
                            stub::RenderTexture_get_width(f, destination), true),
                      SlotFloat(f, k(kSebEdgeRightX2)), 0.0f, SlotFloat(f, k(kSebEdgeRightY2)),
                      k(kSebEdgeRightUA), k(kSebEdgeRightUB), k(kSebEdgeRightZ1),
                      k(kSebEdgeRightZ2), k(kSebEdgeRightZ3), k(kSebEdgeRightZ4)};
    EmitStrip(f, right, va, vb);
    const Strip bottom{0.0f, SlotFloat(f, k(kSebEdgeBottomX2)), 0.0f,
                       Inner(f, 0.0, k(kSebEdgeBottomNum), k(kSebEdgeBottomFactor),
                             stub::RenderTexture_get_height(f, destination), false),
                       k(kSebEdgeBottomUA), k(kSebEdgeBottomUB), k(kSebEdgeBottomZ1),
                       k(kSebEdgeBottomZ2), k(kSebEdgeBottomZ3), k(kSebEdgeBottomZ4)};
    EmitStrip(f, bottom, va, vb);
    const Strip top{0.0f, SlotFloat(f, k(kSebEdgeTopX2)),
                    Inner(f, script::Widen(SlotFloat(f, k(kSebEdgeTopY1))), k(kSebEdgeTopNum),
                          k(kSebEdgeTopFactor), stub::RenderTexture_get_height(f, destination),
                          true),
                    SlotFloat(f, k(kSebEdgeTopY2)),
                    k(kSebEdgeTopUA), k(kSebEdgeTopUB), k(kSebEdgeTopZ1), k(kSebEdgeTopZ2),
                    k(kSebEdgeTopZ3), k(kSebEdgeTopZ4)};
    EmitStrip(f, top, va, vb);
    stub::GL_End(f);
  }
  stub::GL_PopMatrix(f);
}

bool EffectMakeOwnMaterials(Frame& f, uint32_t effect,
                            std::initializer_list<EffectOwnMaterial> pairs) {
  for (const EffectOwnMaterial& pair : pairs) {
    if (stub::Object_op_Implicit(f, pair.material->get().address)) continue;
    const uint32_t shader = pair.shader->get().address;
    if (!script::CallVirtual<bool>(f, gref<Object>(effect), kSlotSebShaderNotice, shader)) {
      stub::Behaviour_set_enabled(f, effect, false);
      return false;
    }
    const uint32_t material = stub::Runtime_NewObject(f, SlotClass(f, kSebClassMaterial));
    stub::Material_ctorShader(f, material, shader);
    *pair.material = gref<Object>(material);
    stub::Object_set_hideFlags(f, material, kSebOwnMaterialHideFlags);
  }
  return true;
}
