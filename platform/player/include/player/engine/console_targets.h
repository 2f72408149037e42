// The console player's engine functions that the host's hooks and the test harness call by guest
// address (translated-function shape). Objects are wrappers; a value that is no live engine
// object of the expected kind gives 0 (or nothing happens). Results returned by value (a
// position, a rectangle) are written as big-endian floats to the buffer given in r4.
#pragma once

#include <cstdint>

#include "rex/ppc.h"

void __imp__sub_823DF7D8(PPCContext& ctx, uint8_t* base);  // Camera.allCameras -> array
void __imp__sub_823E3E28(PPCContext& ctx, uint8_t* base);  // r3 component -> its game object
void __imp__sub_82499F98(PPCContext& ctx, uint8_t* base);  // r3 object -> its runtime type
void __imp__sub_823E2D88(PPCContext& ctx, uint8_t* base);  // r3 type -> array of its objects
void __imp__sub_823E3078(PPCContext& ctx, uint8_t* base);  // r3 object -> name (string)
void __imp__sub_823E5850(PPCContext& ctx, uint8_t* base);  // r3 object -> transform or 0
void __imp__sub_823E32E8(PPCContext& ctx, uint8_t* base);  // r3 component -> transform
void __imp__sub_823E7108(PPCContext& ctx, uint8_t* base);  // r3 transform -> root
void __imp__sub_823E7168(PPCContext& ctx, uint8_t* base);  // r3 transform -> child count
void __imp__sub_823E7578(PPCContext& ctx, uint8_t* base);  // r3 transform, r4 index -> child
void __imp__sub_823E6568(PPCContext& ctx, uint8_t* base);  // r3 transform, r4 buffer: position
void __imp__sub_823E5E68(PPCContext& ctx, uint8_t* base);  // r3 game object -> layer
void __imp__sub_823E3768(PPCContext& ctx, uint8_t* base);  // r3 transform -> renderer or 0
void __imp__sub_823C3320(PPCContext& ctx, uint8_t* base);  // r3 renderer, r4 flag: set enabled
void __imp__sub_823C32A8(PPCContext& ctx, uint8_t* base);  // r3 renderer -> enabled flag
void __imp__sub_823DFFE8(PPCContext& ctx, uint8_t* base);  // r3 camera -> aspect (f1)
void __imp__sub_823DFE10(PPCContext& ctx, uint8_t* base);  // r3 camera -> orthographic flag
void __imp__sub_823DFAF8(PPCContext& ctx, uint8_t* base);  // r3 camera -> culling mask
void __imp__sub_823E00D0(PPCContext& ctx, uint8_t* base);  // r3 camera -> far clip (f1)
void __imp__sub_823DFB70(PPCContext& ctx, uint8_t* base);  // r3 camera, f1: set far clip
void __imp__sub_823E02D8(PPCContext& ctx, uint8_t* base);  // r3 camera, r4 buffer: viewport
void __imp__sub_823E0400(PPCContext& ctx, uint8_t* base);  // r3 camera, r4 buffer: pixel rect
void __imp__sub_823E7900(PPCContext& ctx, uint8_t* base);  // -> frame counter
