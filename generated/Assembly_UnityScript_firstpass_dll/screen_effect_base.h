// ScreenEffectBase: the base of the full-screen image effects. It holds no data; it gives an
// effect a material made from a shader (keeping one that already uses it), the platform's support
// check, the notice of effects that make their own materials, switching an effect off with a
// message, and the drawing of four thin strips along a render texture's edges. The effects reach
// these through their class table at the slots below; other libraries' effects construct it
// through their call stubs of ScreenEffectBase::.ctor.
#pragma once

#include "library.h"
#include "script/calls.h"

#include <initializer_list>

struct ScreenEffectBase {
  managed::EngineObject header;  // an effect's own fields begin at 0x10
};
GUEST_SIZE(ScreenEffectBase, 0x10);

// Class-table slots (byte offsets from the class-table word).
inline constexpr uint32_t kSlotSebScriptBody = 0x38;
inline constexpr uint32_t kSlotSebDrawEdgeQuads = 0x3C;
inline constexpr uint32_t kSlotSebDisableUnsupported = 0x40;
inline constexpr uint32_t kSlotSebShaderNotice = 0x44;
inline constexpr uint32_t kSlotSebSupportCheck = 0x48;
inline constexpr uint32_t kSlotSebSupportCheckDefault = 0x4C;
inline constexpr uint32_t kSlotSebMaterialForShaderQuiet = 0x50;
inline constexpr uint32_t kSlotSebMaterialForShader = 0x54;
// The first slot an effect's own virtual operations take.
inline constexpr uint32_t kSlotEffectFirstOwn = 0x58;

// The hide flags of a material the base makes.
inline constexpr int32_t kSebMaterialHideFlags = 4;
// The immediate-drawing mode of quads (four vertices each).
inline constexpr int32_t kSebQuads = 7;
// The render-texture format the depth requirement asks for.
inline constexpr int32_t kSebDepthFormat = 1;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "screen_effect_base.functions.inc"
#include "script/fragment.h"

// For the effects: the material for the shader through the effect's slot 0x54, and the support
// check through its slot 0x48.
uint32_t EffectMaterial(script::Frame& f, uint32_t effect, uint32_t shader, uint32_t material);
bool EffectSupportCheck(script::Frame& f, uint32_t effect, bool needs_depth);
// ORs the bits into the depth-texture mode of the effect's camera (fetched once).
void EffectAddDepthMode(script::Frame& f, uint32_t effect, int32_t bits);

// A 4-vector parameter of a material, filled in a variable of the caller (the engine's vector
// constructor) and set by the name of the literal slot.
void EffectSetVector(script::Frame& f, uint32_t material, uint32_t name_slot, float x, float y,
                     float z, float w);

// The effects' overflow-checked and range-tested integer operations, as the compiled code makes
// them: a failure raises the class library's exception by its type token through the library's
// stub of the runtime's raise (which does not return).
inline constexpr uint32_t kTokenOverflow = 0x200016A;
inline constexpr uint32_t kTokenDivideByZero = 0x2000128;
inline constexpr uint32_t kTokenArithmetic = 0x2000103;
inline constexpr uint32_t kTokenIndexOutOfRange = 0x2000144;
int32_t EffectAdd(script::Frame& f, int32_t a, int32_t b);
int32_t EffectSub(script::Frame& f, int32_t a, int32_t b);
int32_t EffectMul(script::Frame& f, int32_t a, int32_t b);
// Truncating toward zero; a zero divisor and the smallest integer divided by -1 raise.
int32_t EffectDiv(script::Frame& f, int32_t a, int32_t b);
// A float value turned into an integer through the runtime's conversion (truncating toward
// zero); a result outside the 32-bit range raises the overflow exception.
int32_t EffectToInt(script::Frame& f, double value);
// A size over a float divisor (the source's size turned into a float first), truncated toward
// zero and range-tested as EffectToInt does.
int32_t EffectDividedSize(script::Frame& f, int32_t size, float divisor);
// Raises the index exception unless 0 <= index < length (unsigned test).
void EffectIndexCheck(script::Frame& f, uint32_t array, int32_t index);

// The four edge strips of DrawEdgeQuads with the constants of the slots `shift` slots above the
// base's own (0 for the base; ScreenEffectDraw keeps a copy of them higher up).
void DrawEdgeStrips(script::Frame& f, uint32_t destination, uint32_t material, uint32_t shift);

// For the effects that make their own materials: the hide flags of those materials, and the pairs
// examined in turn. A pair whose material is live is left as it is; for any other the effect's
// shader notice (its slot 0x44) is asked about the pair's shader: on true a new material is made
// from the shader, stored in the pair's field and given the hide flags; on false the effect is
// switched off and the pairs after it are left. The result is false when it switched off.
inline constexpr int32_t kSebOwnMaterialHideFlags = 13;
struct EffectOwnMaterial {
  bref<Object>* shader;
  bref<Object>* material;
};
bool EffectMakeOwnMaterials(script::Frame& f, uint32_t effect,
                            std::initializer_list<EffectOwnMaterial> pairs);
