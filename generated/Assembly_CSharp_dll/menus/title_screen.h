// TitleScreen: the game's start screen. At its start it chooses the text language from the
// console's system language (and, for Spanish, its game region), shows its intro page with the
// region's start art and brings the platform services up; once its intro has finished it shows
// the press-start page and, every frame, accepts the first controller whose user passes the
// console's two user tests as player one's, fades out and loads the menu scene after a delay.
#pragma once

#include "library.h"

struct PulseSequenceItem;

struct TitleScreen {
  managed::EngineObject header;
  bref<ArrayOf<bool>> startPressed;         // 0x10: per controller 0..3, start seen held
  bref<Object> introPage;                   // 0x14: a game object, on until the reveal
  bref<Object> pressStartPage;              // 0x18: a game object, on from the reveal
  bref<Object> revealObject;                // 0x1C: a game object, set active by the reveal
  bref<PulseSequenceItem> europeanArt;      // 0x20: started in the regions 0x2FE and 0x2FF
  bref<PulseSequenceItem> otherArt;         // 0x24: started in every other region
  bref<PulseSequenceItem> intro;            // 0x28: its done flag ends the wait for the reveal
  bref<ArrayOf<gref<Object>>> hiddenRenderers;  // 0x2C: game objects whose renderers go off
  be<int32_t> systemLanguage;               // 0x30: as SelectLanguage read it
  bbool revealed;                           // 0x34
  uint8_t pad35[3];
  bref<Object> spareObject;                 // 0x38: from the scene; not read
  bbool spareFlag;                          // 0x3C: cleared by SelectLanguage; not read
  uint8_t pad3D[3];
};
GUEST_FIELD(TitleScreen, startPressed, 0x10);
GUEST_FIELD(TitleScreen, introPage, 0x14);
GUEST_FIELD(TitleScreen, pressStartPage, 0x18);
GUEST_FIELD(TitleScreen, revealObject, 0x1C);
GUEST_FIELD(TitleScreen, europeanArt, 0x20);
GUEST_FIELD(TitleScreen, otherArt, 0x24);
GUEST_FIELD(TitleScreen, intro, 0x28);
GUEST_FIELD(TitleScreen, hiddenRenderers, 0x2C);
GUEST_FIELD(TitleScreen, systemLanguage, 0x30);
GUEST_FIELD(TitleScreen, revealed, 0x34);
GUEST_FIELD(TitleScreen, spareObject, 0x38);
GUEST_FIELD(TitleScreen, spareFlag, 0x3C);
GUEST_SIZE(TitleScreen, 0x40);

inline constexpr int32_t kTsControllers = 4;
inline constexpr int32_t kTsStartButton = 0x40;

// The console's system-language values the title screen knows, and the language indexes of the
// text lookup it chooses for them (every other value gets English).
inline constexpr int32_t kTsSystemEnglish = 10;
inline constexpr int32_t kTsSystemFrench = 14;
inline constexpr int32_t kTsSystemGerman = 15;
inline constexpr int32_t kTsSystemItalian = 21;
inline constexpr int32_t kTsSystemSpanish = 34;
inline constexpr int32_t kTsLanguageEnglish = 1;
inline constexpr int32_t kTsLanguageFrench = 2;
inline constexpr int32_t kTsLanguageEuropeanSpanish = 3;
inline constexpr int32_t kTsLanguageGerman = 4;
inline constexpr int32_t kTsLanguageItalian = 5;
inline constexpr int32_t kTsLanguageOtherSpanish = 6;
// The European game regions: the European start art and European Spanish.
inline constexpr int32_t kTsEuropeanRegionA = 0x2FE;
inline constexpr int32_t kTsEuropeanRegionB = 0x2FF;
// The words of the two start-up calls to the platform.
inline constexpr int32_t kTsStartUpCallFirst = 0;
inline constexpr int32_t kTsStartUpCallSecond = 0x10000;
// The argument of the manager's start-up step and of the cue after the acceptance's fade.
inline constexpr int32_t kTsManagerStartUpValue = 0;
inline constexpr int32_t kTsAcceptCue = 1;

// The ten constants of an acceptance set, by their place in the set.
inline constexpr int32_t kTsFadeDuration = 0;
inline constexpr int32_t kTsFadeRate = 1;
inline constexpr int32_t kTsFadeAmount = 2;
inline constexpr int32_t kTsAngleX = 3;     // the fade object's rotation, as Euler angles x, y, z
inline constexpr int32_t kTsPositionX = 6;  // the fade object's position x, y, z
inline constexpr int32_t kTsMenuDelay = 9;  // seconds from the acceptance to GoToMenu

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/title_screen.functions.inc"
#include "script/fragment.h"
