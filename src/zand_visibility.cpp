// The game patches of the visibility trace family that are bound over script methods of the game
// script library.
//
// The visibility trace: fourteen wrappers over the methods that decide what of a player character
// is shown (the character's, its mesh swapper's and the flip animation's). While
// ZANDREL_VISIBILITY_TRACE is set, each call writes a "ZAND_VIS" line, at most 24 per method and
// object; the five that place or reset the character then write where its pivot and model are
// ("ZAND_STATE", "ZAND_MODEL"). The two call stubs that MeshSwapSet goes through (the enabled-flag
// query and the renderer enabled setter) log the calls that come from MeshSwapSet's three call
// sites, recognised by their return address, at most 12 per object and 16 per renderer. With the
// switch off every wrapper costs one test of it.
//
// EnsureLocalPlayerSetup, bound over CentralManager.SetUpPlayers (0x880A99D0): a scene must never
// load with no player set up, so when the player, human and computer counts are all 0 it sets up
// one local human player before the method runs. The correction is always on; the visibility
// trace only adds a line with the counts. The twin entry 0x880A99C4 runs the method uncorrected.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "looks/flip_animation.h"
#include "looks/mesh_swapper.h"
#include "patch_support.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "zand_visibility.h"

ZANDREL_PATCHES_FOR(kAssemblyCSharp);

namespace {

// Offsets of the counts in the central manager (decimal 156, 164, 172 and 176).
constexpr uint32_t kPlayerCountOffset = 0x9C;
constexpr uint32_t kModeOffset = 0xA4;
constexpr uint32_t kComputerCountOffset = 0xAC;
constexpr uint32_t kHumanCountOffset = 0xB0;

// --- The visibility trace ---

constexpr uint32_t kEnabledLinesPerObject = 12;
constexpr uint32_t kRendererLinesPerRenderer = 16;

// Fields read (decimal 24, 36 and 104 of a character; 24 of its input controller; 8 of a
// renderer).
constexpr uint32_t kPivotOffset = 0x18;
constexpr uint32_t kControllerOffset = 0x24;
constexpr uint32_t kPlayerIndexOffset = 0x68;
constexpr uint32_t kModelOffset = 0x18;
constexpr uint32_t kInstanceIdOffset = 0x08;

// Engine code the trace calls: an object's transform (console player), a transform's position and
// scale (engine module), a renderer's enabled flag (console player).
constexpr uint32_t kObjectTransform = 0x823E5850;
constexpr uint32_t kTransformPosition = 0x89200DD0;
constexpr uint32_t kTransformScale = 0x89201680;
constexpr uint32_t kRendererEnabled = 0x823C32A8;

using zandrel::patch::Low32;
using zandrel::visibility::Trace;

// A transform's position or scale through a nested call; false when the engine is not there.
bool TransformVector(const PPCContext& ctx, uint8_t* base, uint32_t getter, uint32_t transform,
                     zandrel::patch::Vec3* out) {
  zandrel::patch::PatchCall call(ctx, base);
  if (!call.Run(getter, call.ResultBuffer(), transform)) return false;
  *out = call.VectorResult();
  return true;
}

// Where a character's pivot and its model are, and how they are scaled. The nested calls run
// whether or not the logger takes the lines.
[[gnu::noinline]] void StateLines(const char* label, uint32_t object, const PPCContext& ctx,
                                  uint8_t* base) {
  using zandrel::patch::GuestU32;
  const uint32_t pivot = GuestU32(base, object + kPivotOffset);
  if (pivot == 0) return;
  zandrel::patch::Vec3 p{}, s{};
  if (!TransformVector(ctx, base, kTransformPosition, pivot, &p) ||
      !TransformVector(ctx, base, kTransformScale, pivot, &s)) {
    return;
  }
  ZANDREL_LOG_INFO("ZAND_STATE {} object={:08X} id104={} pivot={:08X} position={},{},{} "
                   "scale={},{},{}",
                   label, object, GuestU32(base, object + kPlayerIndexOffset), pivot, p.x, p.y,
                   p.z, s.x, s.y, s.z);
  const uint32_t controller = GuestU32(base, object + kControllerOffset);
  if (controller == 0) return;
  const uint32_t model = GuestU32(base, controller + kModelOffset);
  if (model == 0) return;
  zandrel::patch::PatchCall call(ctx, base);
  if (!call.Run(kObjectTransform, model)) return;
  const uint32_t transform = call.Result<uint32_t>();
  if (transform == 0) return;
  if (!TransformVector(ctx, base, kTransformPosition, transform, &p) ||
      !TransformVector(ctx, base, kTransformScale, transform, &s)) {
    return;
  }
  ZANDREL_LOG_INFO("ZAND_MODEL {} id={} model={:08X} transform={:08X} position={},{},{} "
                   "scale={},{},{}",
                   label, GuestU32(base, object + kPlayerIndexOffset), model, transform, p.x, p.y,
                   p.z, s.x, s.y, s.z);
}

inline void State(const char* label, uint32_t object, const PPCContext& ctx, uint8_t* base) {
  if (object == 0 || !zandrel::patch::VisibilityTraceOn()) return;
  StateLines(label, object, ctx, base);
}

// Calls of the two stubs from MeshSwapSet, counted per object (no lock: only while the switch is
// on, and only from MeshSwapSet).
uint32_t CountEnabledQuery(uint32_t object) {
  static std::map<uint32_t, uint32_t> counts;
  return ++counts[object];
}
uint32_t CountRendererSwitch(uint32_t renderer) {
  static std::map<uint32_t, uint32_t> counts;
  return ++counts[renderer];
}

void EnsureLocalPlayerSetup(PPCContext& ctx, uint8_t* base) {
  using namespace zandrel;
  patch::PatchCall call(ctx, base);
  call.RunDirect(&sub_880A1C60);  // CentralManager.Instance
  const uint32_t manager = call.Result<uint32_t>();
  if (manager == 0) return;

  const uint32_t players = patch::GuestU32(base, manager + kPlayerCountOffset);
  const uint32_t humans = patch::GuestU32(base, manager + kHumanCountOffset);
  const uint32_t computers = patch::GuestU32(base, manager + kComputerCountOffset);
  if (patch::VisibilityTraceOn()) {
    ZANDREL_LOG_INFO("ZAND_SETUP mode={} players={} humans={} ai={}",
                     patch::GuestU32(base, manager + kModeOffset), players, humans, computers);
  }
  if (players != 0 || humans != 0 || computers != 0) return;

  // Every run starts again from the caller's own context.
  call.RunDirect(&sub_880A8F00, manager, 1u);  // CentralManager.SetHumanPlayers (1)
  ZANDREL_LOG_INFO(
      "PC player setup: initialized one local human before scene load (previous player count: "
      "0)");
}

}  // namespace

void sub_880A99D0(PPCContext& ctx, uint8_t* base) {
  EnsureLocalPlayerSetup(ctx, base);
  __imp__sub_880A99D0(ctx, base);
}

// --- Trace wrappers: Trace, the kept body with the caller's context, and for the placing and
// resetting methods State on the object the call came with.

#define ZAND_TRACE_WRAPPER(address, label)               \
  void sub_##address(PPCContext& ctx, uint8_t* base) {   \
    Trace(label, ctx, base);                             \
    __imp__sub_##address(ctx, base);                     \
  }
#define ZAND_STATE_WRAPPER(address, label)               \
  void sub_##address(PPCContext& ctx, uint8_t* base) {   \
    const uint32_t object = Low32(ctx.r3);               \
    Trace(label, ctx, base);                             \
    __imp__sub_##address(ctx, base);                     \
    State(label, object, ctx, base);                     \
  }

ZAND_TRACE_WRAPPER(880AFAF0, "Activate")
ZAND_TRACE_WRAPPER(880B22D0, "InstantRespawn")
ZAND_TRACE_WRAPPER(880B2D00, "RespawnAnim")
ZAND_TRACE_WRAPPER(880B0E60, "MeshVisible")
ZAND_TRACE_WRAPPER(880AF3F0, "SetDerez")
ZAND_TRACE_WRAPPER(8808E2D0, "AnimationUpdate")
ZAND_TRACE_WRAPPER(8807C470, "MeshSwapEnable")
ZAND_TRACE_WRAPPER(8807C660, "MeshSwapReset")
ZAND_TRACE_WRAPPER(8807C790, "MeshSwapSet")
ZAND_STATE_WRAPPER(880AE840, "Start")
ZAND_STATE_WRAPPER(880B1920, "OnRespawn")
ZAND_STATE_WRAPPER(880B1A60, "RespawnPlayer")
ZAND_STATE_WRAPPER(880B2600, "ReEnable")
ZAND_STATE_WRAPPER(880B3B60, "ResetModel")

#undef ZAND_TRACE_WRAPPER
#undef ZAND_STATE_WRAPPER

// InputUpdateTestHook, bound over PlayerInputController.InputUpdate (0x88088B20): after the
// method, while the switch is on, the first word of the test command file (ZANDREL_TEST_INPUT)
// "mesh0" or "mesh1" makes player 0's mesh swapper show its part 0 or 1 (through the body of
// MeshSwapSet, which writes no trace line of its own), and every controller writes the State
// lines of its character at its first traced update and then at most once every 2 seconds.
namespace {

constexpr uint32_t kControllerSwapperOffset = 0x20;
constexpr uint32_t kControllerCharacterOffset = 0x2C;
constexpr uint32_t kSwapperPartsOffset = 0x10;
constexpr uint32_t kArrayCountOffset = 12;
constexpr uint32_t kMinSwitchedParts = 2;
constexpr uint32_t kMaxSwitchedParts = 16;
constexpr double kFirstPartFraction = 0.25;
constexpr double kSecondPartFraction = 1.25;
constexpr int64_t kStateIntervalNs = 2'000'000'000;

// The first word of the test command file; empty when there is none or it cannot be read.
std::string TestCommandWord() {
  const char* path = std::getenv("ZANDREL_TEST_INPUT");
  if (path == nullptr) return {};
  std::ifstream file(path);
  std::string word;
  if (!(file >> word)) return {};
  return word;
}

void SwitchTestMesh(const PPCContext& ctx, uint8_t* base, uint32_t controller) {
  const std::string word = TestCommandWord();
  double fraction;
  if (word == "mesh0") {
    fraction = kFirstPartFraction;
  } else if (word == "mesh1") {
    fraction = kSecondPartFraction;
  } else {
    return;
  }
  const uint32_t swapper = zandrel::patch::GuestU32(base, controller + kControllerSwapperOffset);
  if (swapper == 0) return;
  const uint32_t parts = zandrel::patch::GuestU32(base, swapper + kSwapperPartsOffset);
  if (parts == 0) return;
  const uint32_t count = zandrel::patch::GuestU32(base, parts + kArrayCountOffset);
  if (count < kMinSwitchedParts || count > kMaxSwitchedParts) return;
  zandrel::patch::PatchCall call(ctx, base);
  call.RunDirect(&__imp__sub_8807C790, swapper, fraction / static_cast<double>(count));
}

}  // namespace

void sub_88088B20(PPCContext& ctx, uint8_t* base) {
  const uint32_t controller = Low32(ctx.r3);
  __imp__sub_88088B20(ctx, base);
  if (!zandrel::patch::VisibilityTraceOn()) return;
  const uint32_t character = zandrel::patch::GuestU32(base, controller + kControllerCharacterOffset);
  if (character != 0 && zandrel::patch::GuestU32(base, character + kPlayerIndexOffset) == 0) {
    SwitchTestMesh(ctx, base, controller);
  }
  // Unguarded: used only while the switch is on, from the thread that runs the scripts.
  static std::map<uint32_t, int64_t> last_state;
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  int64_t& last = last_state[controller];
  if (now - last < kStateIntervalNs) return;
  last = now;
  State("InputUpdate", character, ctx, base);
}

// EnabledQueryTrace: the enabled-flag query stub; the answer MeshSwapSet got.
void sub_8810F28C(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = Low32(ctx.r3);
  const uint32_t lr = static_cast<uint32_t>(ctx.lr);
  __imp__sub_8810F28C(ctx, base);
  if (!zandrel::patch::VisibilityTraceOn() || lr != kMeshSwapEnabledReturn) return;
  if (CountEnabledQuery(object) > kEnabledLinesPerObject) return;
  ZANDREL_LOG_INFO("ZAND_ENABLED object={:08X} value={}", object, Low32(ctx.r3));
}

// RendererEnabledTrace: the renderer enabled setter stub; what MeshSwapSet asked for and what the
// engine reports after the switch.
void sub_8810E844(PPCContext& ctx, uint8_t* base) {
  const uint32_t renderer = Low32(ctx.r3);
  const uint32_t requested = Low32(ctx.r4);
  const uint32_t lr = static_cast<uint32_t>(ctx.lr);
  if (!zandrel::patch::VisibilityTraceOn() ||
      (lr != kMeshSwapHideReturn && lr != kMeshSwapShowReturn)) {
    __imp__sub_8810E844(ctx, base);
    return;
  }
  const uint32_t count = CountRendererSwitch(renderer);
  __imp__sub_8810E844(ctx, base);
  if (count > kRendererLinesPerRenderer) return;
  zandrel::patch::PatchCall call(ctx, base);
  const uint32_t actual = call.Run(kRendererEnabled, renderer) ? call.Result<uint32_t>() : 0u;
  ZANDREL_LOG_INFO("ZAND_RENDERER lr={:08X} object={:08X} instance={:08X} requested={} actual={}",
                   lr, renderer, zandrel::patch::GuestU32(base, renderer + kInstanceIdOffset),
                   requested, actual);
}
