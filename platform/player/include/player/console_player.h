// The console player stand-in: the translated functions of the console executable.
#pragma once

#include <cstdint>
#include <span>

#include "rex/logging.h"
#include "rex/module.h"
#include "rex/ppc.h"

namespace player {

// Guest address of the console executable's entry point.
constexpr uint32_t kEntryPoint = 0x821F1000;
// Size of the frame the player renders by default.
constexpr uint32_t kDefaultFrameWidth = 1280;
constexpr uint32_t kDefaultFrameHeight = 720;

// The console player's own log category, "player".
rex::LogCategoryId PlayerLogCategory();

// Every translated function of the console executable, unpatched (guest address, body, name).
std::span<const rex::ModuleFunction> ConsoleFunctions();

}  // namespace player

// The console executable's main thread: loads the managed modules through the kernel, then runs
// frames (input poll, draw, present) until the title is terminated.
void __imp__sub_821F1000(PPCContext& ctx, uint8_t* base);
