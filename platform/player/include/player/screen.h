// The console player's screen and display device: the engine's screen object in guest memory
// (its class table names the base-size getters), its resolution requests, and the device set-up
// that fixes the size of the frames the player renders and presents.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rex/be.h"
#include "rex/ppc.h"

// Host functions of the executable that the device set-up takes its base size from (the host
// program defines them; the executable links both).
int32_t RenderWidth();
int32_t RenderHeight();

// Engine's base width getter: r3 := the base width the console code has (1280).
void __imp__sub_823FB7F8(PPCContext& ctx, uint8_t* base);
// Engine's base height getter: r3 := the base height the console code has (720).
void __imp__sub_823FB800(PPCContext& ctx, uint8_t* base);
// Engine's resolution request: r3 screen object, r4 width, r5 height, r6 mode, r7 refresh rate.
// Sets the screen's current resolution; r3 := 0.
void __imp__sub_822ECFC0(PPCContext& ctx, uint8_t* base);
// Engine's screen initialisation: r3 the screen object's storage (ScreenObject, in guest memory).
// Points the object at the screen class table, takes its base size from the class table's width
// and height getters (virtual calls) and asks for that size, mode 1 at 60 Hz, through the
// resolution request (a call by guest address, on a copy of the context); leaves the object in
// r3.
void __imp__sub_822ECF48(PPCContext& ctx, uint8_t* base);
// Engine's device set-up: r3 the screen object. Takes the base width and height (r26, r27) from
// RenderWidth() / RenderHeight() and sets up the device with frames of that size; r3 := 0.
void __imp__sub_823EE7F0(PPCContext& ctx, uint8_t* base);

namespace player {

constexpr uint32_t kWidthGetter = 0x823FB7F8;
constexpr uint32_t kHeightGetter = 0x823FB800;
constexpr uint32_t kResolutionRequest = 0x822ECFC0;
constexpr uint32_t kScreenInit = 0x822ECF48;
constexpr uint32_t kDeviceSetup = 0x823EE7F0;
// The screen initialisation's own resolution request: its return address inside the
// initialisation, and the mode and refresh rate it asks for.
constexpr uint32_t kScreenInitRequestReturn = 0x822ECF94;
constexpr uint32_t kScreenInitMode = 1;
constexpr uint32_t kScreenInitRefreshRate = 60;

// The engine's screen class table and its one screen object, static data of the console image.
constexpr uint32_t kScreenClassTable = 0x82B00000;
constexpr uint32_t kScreenObject = 0x82B00100;

// The screen class table: only the two base-size getter slots are used.
struct ScreenClassTable {
  rex::be<uint32_t> slots[14];
  rex::be<uint32_t> width_getter;   // +56
  rex::be<uint32_t> height_getter;  // +60
};
static_assert(offsetof(ScreenClassTable, width_getter) == 56);
static_assert(offsetof(ScreenClassTable, height_getter) == 60);
static_assert(sizeof(ScreenClassTable) == 64);

// The screen object.
struct ScreenObject {
  rex::be<uint32_t> class_table;
  rex::be<uint32_t> base_width;
  rex::be<uint32_t> base_height;
  rex::be<uint32_t> width;         // current resolution
  rex::be<uint32_t> height;
  rex::be<uint32_t> mode;
  rex::be<uint32_t> refresh_rate;
  rex::be<uint32_t> requests;      // resolution requests made for this screen
};
static_assert(offsetof(ScreenObject, class_table) == 0);
static_assert(offsetof(ScreenObject, base_width) == 4);
static_assert(offsetof(ScreenObject, width) == 12);
static_assert(offsetof(ScreenObject, refresh_rate) == 24);
static_assert(offsetof(ScreenObject, requests) == 28);
static_assert(sizeof(ScreenObject) == 32);

// The display device as the last device set-up left it.
struct DisplayDevice {
  uint32_t screen = 0;        // guest address of the screen object; 0: not set up
  uint32_t frame_width = 0;
  uint32_t frame_height = 0;
};
DisplayDevice CurrentDisplayDevice();
// Forgets the device (the next frames fall back to the default frame size until a set-up).
void ResetDisplayDevice();

}  // namespace player
