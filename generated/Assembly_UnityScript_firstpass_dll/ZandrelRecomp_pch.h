// The first-pass script library (Assembly-UnityScript-firstpass): the guest layouts of its
// classes, the typed methods listed in functions.inc, the numbers of its global offset table slots,
// and the declarations of every entry and body of the function list.
//
// Image: code 0x88160000 + 0x60000, image 0x88150000 + 0x80000. The first code word holds the
// address of the module's global offset table; no function lies there.
//
// Functions are listed by the names call stubs bind them with, "Class::Method" (".ctor" and
// ".cctor" for the constructors), the class library's rule.
//
// Guest addresses chosen by us:
//
//   address     function
//   0x88160100  TextTable::.ctor (the empty constructor)
//   0x88160200  TextTable::.cctor (the static initialiser that builds the table)
//   0x88161000  EmptyScriptB::.ctor
//   0x88161080  EmptyScriptB::EmptyMethod
//   0x881B0000 + 0x10 * n   call stub of slot n (slots 0x000-0x0FF; none used yet)
//
// Global offset table slots (see the Slot enums below):
//   0x000-0x0FF  call stubs, one per target, shared by every class of the library
//   0x100-0x13F  class handles ("class:" symbols), shared
//   0x140-0x1FF  module constants, one block per class (none yet: the texts of the language
//                table are a host-side table of text_table.cpp, see there)
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/managed/api.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/string.h"
#include "rex/ppc.h"
#include "script/frame.h"
#include "script/function_list.h"
#include "script/guest.h"
#include "script/slots.h"

using managed::Array;
using managed::ArrayOf;
using managed::ClassHandle;
using managed::Object;
using managed::StringRef;
using script::be;
using script::bref;
using script::Frame;
using script::gref;

// ---------------------------------------------------------------------------------------------
// Global offset table slots

// Call stubs (the stub of slot n lies at kFirstpassStubBase + 0x10 * n).
constexpr uint32_t kFirstpassStubBase = 0x881B0000u;
constexpr uint32_t FirstpassStubAddress(uint32_t slot) { return kFirstpassStubBase + 0x10u * slot; }

enum FirstpassClassSlot : uint32_t {
  kFpClassString = 0x100,        // System.String: the element class of a text column
  kFpClassStringArray = 0x101,   // System.String[]: the element class of the table of columns
  kFpClassTextTable = 0x102,
};

inline ClassHandle FpSlotClass(const Frame& f, uint32_t slot) { return script::SlotWord(f, slot); }

// ---------------------------------------------------------------------------------------------
// TextTable: the game's menu and HUD texts in eight language columns (plain class; no instance
// state). Read only through its static field `texts`.

constexpr int32_t kTextLanguageCount = 8;  // columns
constexpr int32_t kTextSlotCount = 250;    // entries of a column, indexed by text id
constexpr int32_t kTextFilledCount = 249;  // ids 0..248 hold a text; 249 stays null

using TextColumn = ArrayOf<StringRef>;

struct TextTable {
  Object header;
};
static_assert(sizeof(TextTable) == 8);

struct TextTableStatics {
  bref<ArrayOf<gref<TextColumn>>> texts;  // 0x00: 8 columns of 250 texts; null until initialised
};
static_assert(offsetof(TextTableStatics, texts) == 0x00);
static_assert(sizeof(TextTableStatics) == 4);

// ---------------------------------------------------------------------------------------------
// EmptyScriptB: a behaviour with no state and one method that does nothing.

struct EmptyScriptB {
  managed::EngineObject header;  // the behaviour part; no fields of its own
};
static_assert(sizeof(EmptyScriptB) == 0x10);

namespace firstpass_address {
constexpr uint32_t kTextTableCtor = 0x88160100;
constexpr uint32_t kTextTableCctor = 0x88160200;
constexpr uint32_t kEmptyScriptBCtor = 0x88161000;
constexpr uint32_t kEmptyScriptBEmptyMethod = 0x88161080;
}  // namespace firstpass_address

// ---------------------------------------------------------------------------------------------
// Typed methods (functions.inc binds each to its guest address).

// TextTable (text_table.cpp)
void TextTable_Constructor(Frame& f, gref<TextTable> self);
void TextTable_StaticInit(Frame& f);

// EmptyScriptB (empty_script_b.cpp)
void EmptyScriptB_Constructor(Frame& f, gref<EmptyScriptB> self);
void EmptyScriptB_EmptyMethod(Frame& f, gref<EmptyScriptB> self);

// Every entry (sub_X) and body (__imp__sub_X) of the function list.
#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
