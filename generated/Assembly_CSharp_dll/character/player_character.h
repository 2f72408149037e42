// PlayerCharacter: the behaviour of one player's character. Its input controller drives it hop by
// hop; the game mode's rules live in the strategy it picks when it starts. Other classes and the
// host patches read its fields at these offsets.
#pragma once

#include "library.h"

struct PlayerCharacterStrategy;
struct PlayerInputController;

struct PlayerCharacter {
  managed::EngineObject header;
  bref<Object> tunedComponent;             // 0x10: its audio source; the hop sound plays on it
  bref<Object> respawnPoint;               // 0x14: a transform, written by the match set-up
  bref<Object> pivot;                      // 0x18: turned with the character when it is placed
  bref<Object> resetPoint;                 // 0x1C: a transform, written by the match set-up
  bref<managed::List> collected;           // 0x20: the objects that took the character
  bref<PlayerInputController> inputController;  // 0x24
  bref<Object> flagComponent;              // 0x28: the RotationFollower; its 0x1C the carried flag
  bref<Object> unused2C;                   // 0x2C
  bref<Object> markerObject;               // 0x30: replaced in Start by a coloured copy
  bref<Object> unused34;                   // 0x34
  bref<ArrayOf<bool>> ruleFlags;           // 0x38: 13 flags, one per board row
  bref<Object> effectObjectA;              // 0x3C: a game object
  bref<Object> effectObjectB;              // 0x40: a game object
  bref<Object> bodyAnimation;              // 0x44: an animation component
  bref<Object> altAnimation;               // 0x48: an animation component
  bref<ArrayOf<DelegateRef>> actions;      // 0x4C: three actions bound to own methods
  bref<Object> linkedObject;               // 0x50: the last value pop-up
  bref<PlayerCharacterStrategy> strategy;  // 0x54
  be<uint32_t> savedCameraValue;           // 0x58: the camera rig's third target
  bref<Object> currentContact;             // 0x5C
  bref<ArrayOf<int32_t>> modeValues;       // 0x60: 5 values
  bref<Object> spawnedEffect;              // 0x64: the indicator of the armed action
  be<int32_t> playerIndex;                 // 0x68: negative: not a player
  be<int32_t> spawnIndex;                  // 0x6C: the player index the match set-up wrote
  be<int32_t> pendingAction;               // 0x70: -1: none
  bbool dying;                             // 0x74
  uint8_t pad75[3];
  be<int32_t> livesLeft;  // 0x78
  bbool outOfPlay;        // 0x7C
  bbool hasContact;       // 0x7D
  uint8_t pad7E[2];
  be<float> tuningFloat;  // 0x80: the amount of the spotlight's effect
  be<int32_t> boardRow;   // 0x84
  be<float> fadeValue;    // 0x88: the body clip's speed
  be<float> hopTiming;    // 0x8C: the controller's start-up hop rate
};
GUEST_FIELD(PlayerCharacter, tunedComponent, 0x10);
GUEST_FIELD(PlayerCharacter, respawnPoint, 0x14);
GUEST_FIELD(PlayerCharacter, pivot, 0x18);
GUEST_FIELD(PlayerCharacter, resetPoint, 0x1C);
GUEST_FIELD(PlayerCharacter, collected, 0x20);
GUEST_FIELD(PlayerCharacter, inputController, 0x24);
GUEST_FIELD(PlayerCharacter, flagComponent, 0x28);
GUEST_FIELD(PlayerCharacter, markerObject, 0x30);
GUEST_FIELD(PlayerCharacter, ruleFlags, 0x38);
GUEST_FIELD(PlayerCharacter, effectObjectA, 0x3C);
GUEST_FIELD(PlayerCharacter, effectObjectB, 0x40);
GUEST_FIELD(PlayerCharacter, bodyAnimation, 0x44);
GUEST_FIELD(PlayerCharacter, altAnimation, 0x48);
GUEST_FIELD(PlayerCharacter, actions, 0x4C);
GUEST_FIELD(PlayerCharacter, linkedObject, 0x50);
GUEST_FIELD(PlayerCharacter, strategy, 0x54);
GUEST_FIELD(PlayerCharacter, savedCameraValue, 0x58);
GUEST_FIELD(PlayerCharacter, currentContact, 0x5C);
GUEST_FIELD(PlayerCharacter, modeValues, 0x60);
GUEST_FIELD(PlayerCharacter, spawnedEffect, 0x64);
GUEST_FIELD(PlayerCharacter, playerIndex, 0x68);
GUEST_FIELD(PlayerCharacter, spawnIndex, 0x6C);
GUEST_FIELD(PlayerCharacter, pendingAction, 0x70);
GUEST_FIELD(PlayerCharacter, dying, 0x74);
GUEST_FIELD(PlayerCharacter, livesLeft, 0x78);
GUEST_FIELD(PlayerCharacter, outOfPlay, 0x7C);
GUEST_FIELD(PlayerCharacter, hasContact, 0x7D);
GUEST_FIELD(PlayerCharacter, tuningFloat, 0x80);
GUEST_FIELD(PlayerCharacter, boardRow, 0x84);
GUEST_FIELD(PlayerCharacter, fadeValue, 0x88);
GUEST_FIELD(PlayerCharacter, hopTiming, 0x8C);
GUEST_SIZE(PlayerCharacter, 0x90);

// Sizes and codes of the character's own code.
constexpr int32_t kPcRuleFlagCount = 13;
constexpr int32_t kPcModeValueCount = 5;
constexpr int32_t kPcActionCount = 3;
constexpr int32_t kPcNoAction = -1;
constexpr int32_t kPcStartLives = 3;
constexpr int32_t kPcDeathStatistic = 0;  // the manager's per-player counter of deaths
constexpr int32_t kPcNoLifeLossFlag = 8;  // the manager's flag: deaths take no life
constexpr int32_t kPcNoticeFlag = 0x80;   // the manager's flag: no end-of-game notice
constexpr int32_t kPcSharedLivesMode = 4;  // the mode whose lives the strategy keeps
constexpr int32_t kPcFirstTableMode = 6;   // the mode whose lives come from modeValues[0]
constexpr int32_t kPcActionSoundBase = 8;  // action k plays sound 8 + k
constexpr int32_t kPcDeathSound = 1;
constexpr int32_t kPcRespawnSound = 31;
constexpr int32_t kPcSpotlightSound = 32;
constexpr int32_t kPcSoloAward = 4;  // slot 0's action with a single human player

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/player_character.functions.inc"
#include "script/fragment.h"
