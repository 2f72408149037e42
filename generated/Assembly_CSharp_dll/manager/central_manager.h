// CentralManager: the state of the game in progress. A fixed guest layout: the player set-up patch
// reads playerCount, mode, computerPlayerCount and humanPlayerCount at 156, 164, 172 and 176.
#pragma once

#include "library.h"
#include "save/settings_record.h"

struct CompletionCounter;
struct MessageLabel;
struct NamedEntryList;
struct NamedObjectCollector;
struct PlayerRecord;
struct UnlockEntry;

struct CentralManager {
  Object header;
  bref<ArrayOf<StringRef>> sceneNames;              // 0x08: 15
  bref<ArrayOf<StringRef>> sceneNamesB;             // 0x0C: 6
  bref<ArrayOf<StringRef>> sceneNamesC;             // 0x10: 6
  bref<ArrayOf<int32_t>> controllerOfSlot;          // 0x14: {0, 1, 2, 3}
  bref<Object> effectObject;                        // 0x18
  bref<ArrayOf<Colour>> playerColours;              // 0x1C: 4 colours
  bref<ArrayOf<gref<Object>>> slotObjects;          // 0x20: 4 game objects
  bref<Object> resultsSequence;                     // 0x24
  bref<Object> valueDisplay;                        // 0x28
  bref<ArrayOf<StringRef>> textNamesA;              // 0x2C: 6, by game mode
  bref<ArrayOf<StringRef>> textNamesB;              // 0x30: 6, by scene index
  bref<ArrayOf<StringRef>> textNamesC;              // 0x34: 2, title heading
  bref<NamedObjectCollector> objectCollector;       // 0x38
  bref<MessageLabel> messageLabel;                  // 0x3C
  bref<ArrayOf<gref<PlayerRecord>>> playerRecords;  // 0x40: 4
  bref<CompletionCounter> completionCounter;        // 0x44
  be<uint32_t> reserved48;                          // 0x48: no field of the class lives here
  bref<Object> loadedComponent;                     // 0x4C
  bref<NamedEntryList> namedEntries;                // 0x50
  bref<UnlockEntry> scoreUnlock;                    // 0x54
  bref<managed::String> startScreenName;            // 0x58
  bref<managed::Delegate> ValueChanged;             // 0x5C
  SettingsRecord settings;                          // 0x60
  bbool extendedLabels;                             // 0x8C
  uint8_t pad8D[3];                                 // 0x8D
  be<int32_t> gameState;                            // 0x90
  be<int32_t> humansInPlay;                         // 0x94
  be<int32_t> flags;                                // 0x98
  be<int32_t> playerCount;                          // 0x9C
  be<int32_t> finishedCount;                        // 0xA0
  be<int32_t> mode;                                 // 0xA4
  be<int32_t> timedPlayer;                          // 0xA8
  be<int32_t> computerPlayerCount;                  // 0xAC
  be<int32_t> humanPlayerCount;                     // 0xB0
  be<uint32_t> timeLimit;                           // 0xB4
  be<uint32_t> settingA;                            // 0xB8
  be<uint32_t> startLives;                          // 0xBC
  be<int32_t> sceneTableIndex;                      // 0xC0
  be<float> timeRemaining;                          // 0xC4
  be<float> timeFactor;                             // 0xC8
  be<uint32_t> highScore;                           // 0xCC
  be<uint32_t> collectedCount;                      // 0xD0
  be<uint32_t> collectibleCount;                    // 0xD4
  be<int32_t> roundStage;                           // 0xD8
  be<uint32_t> mostCollected;                       // 0xDC
  be<uint32_t> bestRoundScore;                      // 0xE0
  be<float> vectorAX;                               // 0xE4
  be<float> vectorAY;                               // 0xE8
  bbool roundAwaitingNext;                          // 0xEC: ours, see below
  uint8_t padED[3];                                 // 0xED
  bbool switchA;                                    // 0xF0
  uint8_t padF1[3];                                 // 0xF1
  be<int32_t> focusPlayer;                          // 0xF4
  be<int32_t> scoreTarget;                          // 0xF8
  be<int32_t> levelCounter;                         // 0xFC
  bbool settingsInitialised;                        // 0x100
  uint8_t pad101[3];                                // 0x101
  be<int32_t> lastFinishedPlayer;                   // 0x104
  be<int32_t> previousSceneIndex;                   // 0x108
  bbool previousFlag80;                             // 0x10C
  uint8_t pad10D[3];                                // 0x10D
};
GUEST_FIELD(CentralManager, sceneNames, 0x08);
GUEST_FIELD(CentralManager, sceneNamesB, 0x0C);
GUEST_FIELD(CentralManager, sceneNamesC, 0x10);
GUEST_FIELD(CentralManager, controllerOfSlot, 0x14);
GUEST_FIELD(CentralManager, effectObject, 0x18);
GUEST_FIELD(CentralManager, playerColours, 0x1C);
GUEST_FIELD(CentralManager, slotObjects, 0x20);
GUEST_FIELD(CentralManager, resultsSequence, 0x24);
GUEST_FIELD(CentralManager, valueDisplay, 0x28);
GUEST_FIELD(CentralManager, textNamesA, 0x2C);
GUEST_FIELD(CentralManager, textNamesB, 0x30);
GUEST_FIELD(CentralManager, textNamesC, 0x34);
GUEST_FIELD(CentralManager, objectCollector, 0x38);
GUEST_FIELD(CentralManager, messageLabel, 0x3C);
GUEST_FIELD(CentralManager, playerRecords, 0x40);
GUEST_FIELD(CentralManager, completionCounter, 0x44);
GUEST_FIELD(CentralManager, loadedComponent, 0x4C);
GUEST_FIELD(CentralManager, namedEntries, 0x50);
GUEST_FIELD(CentralManager, scoreUnlock, 0x54);
GUEST_FIELD(CentralManager, startScreenName, 0x58);
GUEST_FIELD(CentralManager, ValueChanged, 0x5C);
GUEST_FIELD(CentralManager, settings, 0x60);
GUEST_FIELD(CentralManager, extendedLabels, 0x8C);
GUEST_FIELD(CentralManager, gameState, 0x90);
GUEST_FIELD(CentralManager, humansInPlay, 0x94);
GUEST_FIELD(CentralManager, flags, 0x98);
GUEST_FIELD(CentralManager, playerCount, 0x9C);
GUEST_FIELD(CentralManager, finishedCount, 0xA0);
GUEST_FIELD(CentralManager, mode, 0xA4);
GUEST_FIELD(CentralManager, timedPlayer, 0xA8);
GUEST_FIELD(CentralManager, computerPlayerCount, 0xAC);
GUEST_FIELD(CentralManager, humanPlayerCount, 0xB0);
GUEST_FIELD(CentralManager, timeLimit, 0xB4);
GUEST_FIELD(CentralManager, settingA, 0xB8);
GUEST_FIELD(CentralManager, startLives, 0xBC);
GUEST_FIELD(CentralManager, sceneTableIndex, 0xC0);
GUEST_FIELD(CentralManager, timeRemaining, 0xC4);
GUEST_FIELD(CentralManager, timeFactor, 0xC8);
GUEST_FIELD(CentralManager, highScore, 0xCC);
GUEST_FIELD(CentralManager, collectedCount, 0xD0);
GUEST_FIELD(CentralManager, collectibleCount, 0xD4);
GUEST_FIELD(CentralManager, roundStage, 0xD8);
GUEST_FIELD(CentralManager, mostCollected, 0xDC);
GUEST_FIELD(CentralManager, bestRoundScore, 0xE0);
GUEST_FIELD(CentralManager, vectorAX, 0xE4);
GUEST_FIELD(CentralManager, vectorAY, 0xE8);
GUEST_FIELD(CentralManager, roundAwaitingNext, 0xEC);
GUEST_FIELD(CentralManager, switchA, 0xF0);
GUEST_FIELD(CentralManager, focusPlayer, 0xF4);
GUEST_FIELD(CentralManager, scoreTarget, 0xF8);
GUEST_FIELD(CentralManager, levelCounter, 0xFC);
GUEST_FIELD(CentralManager, settingsInitialised, 0x100);
GUEST_FIELD(CentralManager, lastFinishedPlayer, 0x104);
GUEST_FIELD(CentralManager, previousSceneIndex, 0x108);
GUEST_FIELD(CentralManager, previousFlag80, 0x10C);
GUEST_SIZE(CentralManager, 0x110);

// roundAwaitingNext lies in a word of the layout that no field of the class uses. It is set when
// a round is completed and the game goes on (the round objects are told of it), and cleared by
// the next round, the level start and the restart: the manager's proceed reads it
// to tell the panel between two rounds from the count-in before play. None of the manager's own
// fields can tell them apart: the game state is 0 after a completed round and still 0 after the
// next round, and the time factor that both set is changed by play and the menus as well.

// Static fields of CentralManager (its static-field block).
struct CentralManagerStatics {
  bref<CentralManager> instance;            // 0x00
  bref<managed::List> roundObjects;         // 0x04: of the round-object interface
  bref<managed::List> countedRoundObjects;  // 0x08: the same element type
  bref<managed::List> twoStateTriggers;     // 0x0C: of TwoStateTrigger
  bref<managed::List> sceneObjects;         // 0x10: of TrackerHelper
};
GUEST_FIELD(CentralManagerStatics, instance, 0x00);
GUEST_FIELD(CentralManagerStatics, roundObjects, 0x04);
GUEST_FIELD(CentralManagerStatics, countedRoundObjects, 0x08);
GUEST_FIELD(CentralManagerStatics, twoStateTriggers, 0x0C);
GUEST_FIELD(CentralManagerStatics, sceneObjects, 0x10);
GUEST_SIZE(CentralManagerStatics, 0x14);

constexpr int32_t kSceneNameCount = 15;
constexpr int32_t kAltSceneNameCount = 6;
constexpr int32_t kModeNameCount = 6;
constexpr int32_t kTitleTextCount = 6;
constexpr int32_t kHeadingTextCount = 2;
constexpr int32_t kPlayerSlots = 4;

// Initial values the constructor gives.
constexpr int32_t kInitialFlags = 0x7000;  // scene index 7, every flag clear
constexpr int32_t kInitialPlayerCount = 4;
constexpr int32_t kInitialMode = 1;
constexpr uint32_t kInitialTimeLimit = 10;
constexpr uint32_t kInitialHighScore = 1000000;
constexpr int32_t kNoFocusPlayer = 5;
constexpr int32_t kInitialScoreTarget = 1200;
constexpr int32_t kInitialPreviousSceneIndex = 7;

// Integer rules of the registry, player and round operations.
constexpr int32_t kCounterACap = 15;  // AdvanceCounterA: 16 or more (unsigned) -> 15
constexpr uint8_t kCounterBCap = 12;
constexpr int32_t kUnlockBitsTested = 20;   // AllUnlocked: bits 0 to 19
constexpr int32_t kSceneWithOwnObject = 5;  // GetLoadedSceneObject
constexpr int32_t kNoFinishedPlayer = 4;
constexpr uint32_t kRoundBonusThreshold = 20000;
constexpr uint32_t kCompletionAwardMask = 0x87;
constexpr int32_t kCompletionAward = 1;
constexpr int32_t kOwnSoundEffect = 15;  // AttachPlayerTriggers' sound on the character
// The game states set before a scene load (IsSetupSuppressed).
constexpr int32_t kStateSceneLoad = 2;
constexpr int32_t kStateSceneLoadB = 4;

// Integer rules of the round, play, points, lives and collectible operations.
constexpr int32_t kCmFlagChallenge = 0x80;    // a challenge game
constexpr int32_t kCmFlagRoundTimer = 0x100;  // several players, but each round is timed
constexpr int32_t kCmMode4RoundCycle = 3;     // rounds of a cycle in mode 4
constexpr int32_t kCmRoundCycle = 5;          // rounds of a cycle in the other modes
constexpr int32_t kCmRoundCycleAward = 7;     // mode 1: a completed cycle
constexpr int32_t kCmHighScoreAward = 0;      // mode 1: the first player at 100000
constexpr uint32_t kCmHighScoreAwardScore = 100000;
constexpr uint32_t kCmBonusStep = 10000;  // each extra life raises the next threshold
constexpr uint32_t kCmBonusThresholdLow = 20000;
constexpr uint32_t kCmBonusThresholdHigh = 100000;
constexpr uint32_t kCmMaxLivesForBonus = 8;  // at 9 lives or more no extra life is given
constexpr int32_t kCmTransferPoints = 100;
constexpr int32_t kCmItemPoints = 500;
constexpr int32_t kCmTimeOutSound = 34;
constexpr int32_t kCmNoPointsMode = 8;

// Rules of the set-up, flag and scene operations.
constexpr int32_t kCmTitleSceneElement = 7;  // element of sceneNames that names the title
constexpr int32_t kCmSetUpCue = 1;           // cue A of the plain set-up
constexpr int32_t kFlagField = 0x600;
constexpr int32_t kFlagFieldShift = 9;
constexpr int32_t kSceneIndexMask = 0xF000;
constexpr int32_t kSceneIndexShift = 12;
constexpr int32_t kFlagOneHundred = 0x100;
constexpr int32_t kMode5SceneOffset = 9;
constexpr int32_t kChallengeLastLevel = 50;
constexpr uint32_t kDefaultTimeLimit = 60;
constexpr uint32_t kDefaultStartLives = 2;
constexpr int32_t kResetSetUpValue = 5;
constexpr int32_t kEffectSceneWithHiddenRenderers = 5;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/central_manager.functions.inc"
#include "script/fragment.h"

// The central manager, through the library's stub of its getter: how every class of the library
// reaches it (the manager's own sources, and classes that call the getter by its entry as the
// original does, use fn::CentralManager_get_Instance).
inline gref<CentralManager> Manager(Frame& f) { return stub::CentralManager_get_Instance(f); }
