// PlayerStatusPanel: one player's panel on that player's HUD copy: the value (the score, or in
// mode 5 the player's counter of kind 3), a label with the player number, pips for the lives
// left, a marker while the player has no object, an indicator while the character has an action
// pending, and the player colour on the pips and on one object's materials. It is one of the
// manager's round objects and runs only between a play start (or a next round) and the next
// round reset or round end.
#pragma once

#include "library.h"

struct PlayerStatusPanel {
  managed::EngineObject header;
  bref<Object> valueObject;            // 0x10: the child carrying the value text
  bref<Object> labelObject;            // 0x14: the child carrying the label
  uint8_t pad18[4];                    // 0x18: no field
  bref<ArrayOf<gref<Object>>> spareArray;  // 0x1C: two places, never read
  bref<ArrayOf<gref<Object>>> pips;    // 0x20: game objects; the first n show the lives
  bref<Object> absentMarker;           // 0x24: shown while the player has no object
  bref<Object> tintedObject;           // 0x28: its renderer's materials take the player colour
  bref<Object> actionIndicator;        // 0x2C: shown while the character has an action pending
  bref<managed::String> colourProperty;  // 0x30: the tinted colour property
  bref<Object> playerCharacter;        // 0x34: set by the play start
  bref<Object> valueText;              // 0x38: the text component of valueObject
  bref<Object> labelText;              // 0x3C: the text component of labelObject
  bref<ArrayOf<gref<Object>>> childComponents;  // 0x40: the transforms below the panel
  be<int32_t> playerNumber;            // 0x44: player index + 1
  be<int32_t> shownValue;              // 0x48: the value on display
  be<int32_t> shownCount;              // 0x4C: the pips on display
  bbool rising;                        // 0x50: Oscillate's direction
  uint8_t pad51[3];
};
GUEST_FIELD(PlayerStatusPanel, valueObject, 0x10);
GUEST_FIELD(PlayerStatusPanel, labelObject, 0x14);
GUEST_FIELD(PlayerStatusPanel, spareArray, 0x1C);
GUEST_FIELD(PlayerStatusPanel, pips, 0x20);
GUEST_FIELD(PlayerStatusPanel, absentMarker, 0x24);
GUEST_FIELD(PlayerStatusPanel, tintedObject, 0x28);
GUEST_FIELD(PlayerStatusPanel, actionIndicator, 0x2C);
GUEST_FIELD(PlayerStatusPanel, colourProperty, 0x30);
GUEST_FIELD(PlayerStatusPanel, playerCharacter, 0x34);
GUEST_FIELD(PlayerStatusPanel, valueText, 0x38);
GUEST_FIELD(PlayerStatusPanel, labelText, 0x3C);
GUEST_FIELD(PlayerStatusPanel, childComponents, 0x40);
GUEST_FIELD(PlayerStatusPanel, playerNumber, 0x44);
GUEST_FIELD(PlayerStatusPanel, shownValue, 0x48);
GUEST_FIELD(PlayerStatusPanel, shownCount, 0x4C);
GUEST_FIELD(PlayerStatusPanel, rising, 0x50);
GUEST_SIZE(PlayerStatusPanel, 0x54);

// The manager's flag under which the pips stay as they are, the mode whose value is a counter,
// and that counter's kind.
constexpr int32_t kPspHiddenPipsFlag = 8;
constexpr int32_t kPspCounterMode = 5;
constexpr int32_t kPspCounterKind = 3;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/player_status_panel.functions.inc"
#include "script/fragment.h"
