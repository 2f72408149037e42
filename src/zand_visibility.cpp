// The game patches of the visibility trace family that are bound over script methods of the game
// script library.
//
// EnsureLocalPlayerSetup, bound over CentralManager.SetUpPlayers (0x880A99D0): a scene must never
// load with no player set up, so when the player, human and computer counts are all 0 it sets up
// one local human player before the method runs. The correction is always on; the visibility
// trace only adds a line with the counts. The twin entry 0x880A99C4 runs the method uncorrected.
#include "central_manager.h"
#include "patch_support.h"

ZANDREL_PATCHES_FOR(kAssemblyCSharp);

namespace {

// Offsets of the counts in the central manager (decimal 156, 164, 172 and 176).
constexpr uint32_t kPlayerCountOffset = 0x9C;
constexpr uint32_t kModeOffset = 0xA4;
constexpr uint32_t kComputerCountOffset = 0xAC;
constexpr uint32_t kHumanCountOffset = 0xB0;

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
