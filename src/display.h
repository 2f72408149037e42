// Render size and display hooks: the environment may choose another base size than the console
// player's 1280x720 (ZANDREL_RENDER_WIDTH, ZANDREL_RENDER_HEIGHT). A size within the limits is
// fed to the translated engine in its device set-up, through its two base-size getters, in every
// resolution request and in one forced resolution request per new screen object. With no size
// chosen, or a size refused, everything behaves as at 1280x720.
#pragma once

#include <cstdint>
#include <span>

#include "rex/module.h"
#include "rex/ppc.h"

struct RenderSize {
  int32_t width;
  int32_t height;
  bool operator==(const RenderSize&) const = default;
};

inline constexpr RenderSize kDefaultRenderSize{1280, 720};

// What a pair of variable texts gives (null: the variable does not exist). `refused` is set when
// a size was asked for but cannot be used, in which case the size is the default.
struct RenderSizeChoice {
  RenderSize size;
  bool refused;
};
RenderSizeChoice ChooseRenderSize(const char* width_text, const char* height_text);

// The render size of this process: read from the environment at the first use (by whichever
// getter or hook runs first), logged as refused once when unusable, fixed afterwards.
RenderSize Size();

// The render size, for translated code (the engine's device set-up calls them).
int32_t RenderWidth();
int32_t RenderHeight();

// Replace the engine's base-size getters (0x823FB7F8, 0x823FB800): r3 := the render width /
// height, sign-extended.
void RenderWidthHook(PPCContext& ctx, uint8_t* base);
void RenderHeightHook(PPCContext& ctx, uint8_t* base);
// Wraps the engine's resolution request (0x822ECFC0): with a non-default render size, the
// requested width and height (r4, r5) become the render size before the request runs.
void ResolutionRequestHook(PPCContext& ctx, uint8_t* base);
// Wraps the engine's screen initialisation (0x822ECF48): with a non-default render size, each
// new screen object gets one resolution request for the render size at 60 Hz.
void ScreenInitHook(PPCContext& ctx, uint8_t* base);

// The four display hooks with their guest addresses, for the console image's function table.
std::span<const rex::ModuleFunction> DisplayHooks();
