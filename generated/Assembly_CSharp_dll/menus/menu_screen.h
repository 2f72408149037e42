// MenuScreen: a front-end menu screen. It owns an ordered list of menu items, lays a window of
// them out as a carousel on its layout slots, reads the first player's buttons every frame in
// menu state and turns them into confirm, back, selection moves and value steps; confirm hides
// it and shows the item's target screen, back shows the screen it came from. Concrete screens
// derive from it and replace its virtual operations.
#pragma once

#include "class_library_stubs.h"
#include "library.h"
#include "menus/menu_item.h"

struct MenuScreen {
  managed::EngineObject header;
  bref<managed::List> items;                   // 0x10: MenuItem
  bref<Object> titleObject;                    // 0x14
  bref<ArrayOf<unity::Vector2>> layoutSlots;   // 0x18
  bref<MenuScreen> previous;                   // 0x1C
  bref<Object> firstGroupA;                    // 0x20
  bref<Object> firstGroupB;                    // 0x24
  bref<Object> secondGroupA;                   // 0x28
  bref<Object> secondGroupB;                   // 0x2C
  bbool shown;                                 // 0x30
  bbool startShown;                            // 0x31
  uint8_t pad32[2];
  be<int32_t> titleTextId;                     // 0x34
  Colour titleColor;                           // 0x38
  be<float> titleX;                            // 0x48
  be<float> titleY;                            // 0x4C
  be<int32_t> selection;                       // 0x50
  be<int32_t> current;                         // 0x54
  be<float> slotSpreadX;                       // 0x58
  be<float> slotOffsetY;                       // 0x5C
  be<uint32_t> pad60;                          // 0x60: a word no operation reads
  bbool confirm;                               // 0x64
  bbool back;                                  // 0x65
  bbool direction;                             // 0x66
  uint8_t pad67[1];
  be<float> repeatTimer;                       // 0x68
  be<float> repeatDelay;                       // 0x6C
  be<int32_t> buttons;                         // 0x70
  unity::Vector2 areaSize;                     // 0x74
  unity::Vector2 areaScale;                    // 0x7C
  unity::Vector2 areaOffset;                   // 0x84
  bbool showFirstGroup;                        // 0x8C
  bbool showSecondGroup;                       // 0x8D
  bbool wait;                                  // 0x8E
  uint8_t pad8F[1];
};
GUEST_FIELD(MenuScreen, items, 0x10);
GUEST_FIELD(MenuScreen, layoutSlots, 0x18);
GUEST_FIELD(MenuScreen, previous, 0x1C);
GUEST_FIELD(MenuScreen, shown, 0x30);
GUEST_FIELD(MenuScreen, titleColor, 0x38);
GUEST_FIELD(MenuScreen, current, 0x54);
GUEST_FIELD(MenuScreen, confirm, 0x64);
GUEST_FIELD(MenuScreen, back, 0x65);
GUEST_FIELD(MenuScreen, direction, 0x66);
GUEST_FIELD(MenuScreen, buttons, 0x70);
GUEST_FIELD(MenuScreen, areaSize, 0x74);
GUEST_FIELD(MenuScreen, areaOffset, 0x84);
GUEST_FIELD(MenuScreen, wait, 0x8E);
GUEST_SIZE(MenuScreen, 0x90);

// The screen's own virtual operations, in slot order behind the engine object's.
constexpr uint32_t kSlotScreenBuildLayoutSlots = 0x38;
constexpr uint32_t kSlotScreenHide = 0x3C;
constexpr uint32_t kSlotScreenShow = 0x40;
constexpr uint32_t kSlotScreenGoBack = 0x44;
constexpr uint32_t kSlotScreenConfirm = 0x48;
constexpr uint32_t kSlotScreenStepItemBack = 0x4C;
constexpr uint32_t kSlotScreenStepItemForward = 0x50;
constexpr uint32_t kSlotScreenSelectNext = 0x54;
constexpr uint32_t kSlotScreenSelectPrevious = 0x58;
constexpr uint32_t kSlotScreenLayoutWindow = 0x5C;
constexpr uint32_t kSlotScreenLayoutAll = 0x60;

// Menu button bits of an input source's word.
constexpr int32_t kMenuConfirm = 0x02;
constexpr int32_t kMenuBack = 0x08;
constexpr int32_t kMenuPause = 0x40;
constexpr int32_t kMenuStepForward = 0x1000;
constexpr int32_t kMenuStepBack = 0x2000;
constexpr int32_t kMenuPrevious = 0x4000;
constexpr int32_t kMenuNext = 0x8000;

// Menu sound ids of the sound manager.
constexpr int32_t kSoundConfirm = 28;
constexpr int32_t kSoundMove = 29;
constexpr int32_t kSoundStep = 30;
constexpr int32_t kSoundBack = 38;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/menu_screen.functions.inc"
#include "script/fragment.h"

// The screen's items: their count, and the item at an index through the list's indexer (which
// tests the index).
inline int32_t ScreenItemCount(Frame& f, gref<MenuScreen> self) {
  return stub::List_get_Count(f, self->items.get());
}
inline gref<MenuItem> ScreenItem(Frame& f, gref<MenuScreen> self, int32_t index) {
  return gref<MenuItem>(stub::List_get_Item(f, self->items.get(), index));
}

// The controller of player slot 0 (element 0 of the manager's controller table, bounds-tested)
// and its button word this frame: what every menu input reader reads.
int32_t MenuPlayerController(Frame& f);
int32_t MenuPlayerButtons(Frame& f);

// Steps the screens share with the screens derived from them.
// A menu sound of the sound manager (an effect id).
void PlayMenuSound(Frame& f, int32_t id);
// Turns both objects of a companion pair on or off, each when it is alive.
void SwitchScreenPair(Frame& f, uint32_t a, uint32_t b, bool on);
// The window layout through its virtual slot, with the stored screen area.
void LayoutWindowStored(Frame& f, gref<MenuScreen> self);
// Hides this screen, makes it the target's previous screen and shows the target.
void SwitchToScreen(Frame& f, gref<MenuScreen> self, gref<MenuScreen> target);
// Opens the current item's target screen when it is alive.
void OpenItemTarget(Frame& f, gref<MenuScreen> self);
// The confirm of the screens that open before they act: the current item's target opened (when
// alive), the confirm sound, the item's action; no test of its disabled flag or label.
void OpenTargetThenActivate(Frame& f, gref<MenuScreen> self);
// The start values of the screens that take their shown state from the scene: every button
// seen down, `shown` := `startShown`, selection and current item 0.
void StartShownFromScene(gref<MenuScreen> self);
// The base back: when the previous screen is alive, this one hides, that one shows, sound 38.
void ShowPreviousScreen(Frame& f, gref<MenuScreen> self);
// The window layout's passes over the layout slots (the screen shown and not empty):
// `before_move`, when given, runs in each pass after the slot's item took its focus and before it
// moves.
void LayoutWindowSlots(Frame& f, gref<MenuScreen> self, unity::Vector2 size, unity::Vector2 scale,
                       unity::Vector2 offset, void (*before_move)(Frame&, gref<MenuScreen>));
