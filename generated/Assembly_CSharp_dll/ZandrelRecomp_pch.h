// The game script library (Assembly-CSharp): the guest layouts of its classes, the typed methods
// listed in functions.inc, the numbers of its global offset table slots, and the declarations of
// every entry and body of the function list (so that patches can call the library's functions
// directly).
//
// Image: code 0x88070000 + 0xB0000, image 0x88060000 + 0xF0000; the global offset table lies at
// 0x88061000 (1024 slots, its address is the first code word).
//
// Functions are listed by the names call stubs bind them with, "Class::Method" (".ctor" and
// ".cctor" for the constructors, "get_X" for a property getter), the class library's rule.
//
// Guest addresses chosen by us (every other address of the library is fixed by the original):
//
//   address     function
//   0x880A0C00  SaveData::.cctor
//   0x880A0C80  SaveData::.ctor
//   0x880A0CA0  SaveData::get_Instance
//   0x880A0D00  SaveData::Save
//   0x880A0D80  SaveData::Write
//   0x880A0F00  SaveData::Read
//   0x880A10B0  SaveData::DebugDump (fixed; replaced by ZandrelSaveDiagnostic)
//   0x880A1100  SaveData::Load
//   0x880A1200  SaveData::Ignore (the operation of two words that does nothing)
//   0x880A1300  CentralManager::.ctor
//   0x880A1A00  CentralManager::.cctor
//   0x880A1C60  CentralManager::get_Instance (fixed)
//   0x880A1CC0  CentralManager::add_ValueChanged
//   0x880A1D40  CentralManager::remove_ValueChanged
//   0x880B8000  PlayerRecord::.ctor (among the strategies' classes)
//   0x880C8000  NamedObjectCollector::.ctor
//   0x880D8000  NamedEntryList::.ctor
//   0x880E8000  MessageLabel::.ctor
//   0x880F8000  SaveStorage::.ctor; its methods 0x80 apart from there (save_storage.cpp):
//               Save 8080, Load 8100, Prepare 8180, OnSaveOpened 8200, OnSaveCreated 8280,
//               OnSaveWritten 8300, OnLoadOpened 8380, OnLoadCreated 8400, OnLoadRead 8480,
//               OnStatusReport 8500, ApplyFlags 8580
//   0x880F9000  PlatformServices::.cctor; then .ctor 9080, get_Instance 9100, Initialize 9180,
//               PrepareStorage 9200 (platform_services.cpp)
//   0x88100000 + 0x10 * n   call stub of slot n (slots 0x000-0x17F), except the two fixed stubs
//                           0x8810E844 and 0x8810F28C
//
// Global offset table slots (see the Slot enums below):
//   0x000-0x17F  call stubs, one per target, shared by every class of the library
//   0x180-0x27F  class handles ("class:" symbols), shared
//   0x280-0x3FF  module constants ("str:" and "f32:" symbols), one block per class:
//                0x280-0x2DF CentralManager, 0x2E0-0x2EF SaveData, 0x3E0-0x3EF SaveStorage
#pragma once

#include <cstddef>
#include <cstdint>

#include "patch_support.h"
#include "player/managed/api.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "player/managed/list.h"
#include "player/managed/string.h"
#include "rex/ppc.h"
#include "script/frame.h"
#include "script/function_list.h"
#include "script/guest.h"
#include "script/slots.h"

using managed::Array;
using managed::ArrayOf;
using managed::ClassHandle;
using managed::DelegateRef;
using managed::ListRef;
using managed::Object;
using managed::StringRef;
using script::bbool;
using script::be;
using script::bref;
using script::Frame;
using script::gref;

// ---------------------------------------------------------------------------------------------
// Global offset table slots

// Call stubs (the stub of slot n lies at kStubBase + 0x10 * n).
constexpr uint32_t kStubBase = 0x88100000u;
constexpr uint32_t StubAddress(uint32_t slot) { return kStubBase + 0x10u * slot; }

enum StubSlot : uint32_t {
  kStubObjectTruth = 0x001,             // UnityEngine.Object::op_Implicit (object) -> bool
  kStubDebugLog = 0x002,                // UnityEngine.Debug::Log (object)
  kStubSoundManagerInstance = 0x010,    // SoundManager::get_Instance () -> sound manager
  kStubSoundGetChannelLevel = 0x011,    // SoundManager::GetChannelLevel (self, int) -> float
  kStubSoundSetChannelLevel = 0x012,    // SoundManager::SetChannelLevel (self, int, float)
  kStubSoundRefresh = 0x013,            // SoundManager::Refresh (self)
  kStubPlatformServicesInstance = 0x018,  // PlatformServices::get_Instance () -> services
  kStubSaveStorageLoad = 0x019,           // SaveStorage::Load (self)
  kStubSaveStorageSave = 0x01A,           // SaveStorage::Save (self, byte[])
  // The console storage (UnityEngine.ConsoleStorage) and the objects of PlatformServices.
  kStubConsoleStorageAvailable = 0x0E0,   // get_IsAvailable () -> bool
  kStubConsoleStorageOpen = 0x0E1,        // Open (controller, open name, unit, extra) -> op
  kStubConsoleStorageStart = 0x0E2,       // +OpenOperation::Start (op, handler)
  kStubConsoleStorageCreate = 0x0E3,      // Create (controller, open name, extra, unit, handler)
  kStubConsoleStorageWrite = 0x0E4,       // Write (unit, byte[], handler)
  kStubConsoleStorageRead = 0x0E5,        // Read (unit, handler) -> bool: started
  kStubConsoleStorageClose = 0x0E6,       // Close (unit)
  kStubSaveStoragePrepare = 0x0E7,        // SaveStorage::Prepare (self)
  kStubGameObjectCreate = 0x0E8,          // UnityEngine.GameObject::Create(string) -> object
  kStubDontDestroyOnLoad = 0x0E9,         // UnityEngine.Object::DontDestroyOnLoad (object)
  kStubAddComponent = 0x0EA,              // UnityEngine.GameObject::AddComponent(Type) -> comp.
};

enum ClassSlot : uint32_t {
  kClassString = 0x180,
  kClassInt32 = 0x181,
  kClassByte = 0x182,
  kClassGameObject = 0x183,
  kClassColour = 0x184,
  kClassCentralManager = 0x190,
  kClassValueChangedHandler = 0x191,
  kClassPlayerRecord = 0x192,
  kClassSaveData = 0x193,
  kClassNamedObjectCollector = 0x194,
  kClassMessageLabel = 0x195,
  kClassNamedEntryList = 0x196,
  kClassRoundObject = 0x197,
  kClassTwoStateTrigger = 0x198,
  kClassTrackerHelper = 0x199,
  kClassRowLayoutSet = 0x19A,
  kClassSaveStorage = 0x1E0,
  kClassPlatformServices = 0x1E1,
  kClassStorageCompletionHandler = 0x1E2,  // UnityEngine.ConsoleStorage+CompletionHandler
  kClassRankingRow = 0x1E3,                // UnityEngine.RankingRow
};

// CentralManager's constants (texts and floats of the class; their values are in functions.inc).
enum CentralManagerConstant : uint32_t {
  kCmSceneNames = 0x280,   // 15 scene names
  kCmSceneNamesB = 0x28F,  // 6 alternative scene names
  kCmSceneNamesC = 0x295,  // 6 alternative scene names
  kCmTextNamesA = 0x29B,   // 6 entry-set names, by game mode
  kCmTextNamesB = 0x2A1,   // 6 title texts, by scene index
  kCmTextNamesC = 0x2A7,   // 2 title headings
  kCmStartScreenName = 0x2A9,
  kCmInitialTimeRemaining = 0x2AA,
  kCmInitialTimeFactor = 0x2AB,
  kCmLastConstant = 0x2DF,
};

// SaveData's constants.
enum SaveDataConstant : uint32_t {
  kSdWriteText = 0x2E0,       // logged when a record is built
  kSdStorageText = 0x2E1,     // logged before the record goes to storage
  kSdReadText = 0x2E2,        // logged when a record of the right length is read
  kSdWrongLengthText = 0x2E3,
  kSdWrongMagicText = 0x2E4,
  kSdLoadText = 0x2E5,        // prefix of the channel-0 level line of SaveData.Load
  kSdChannel0Write = 0x2E6,   // byte 2 := level x this
  kSdChannel0Read = 0x2E7,    // level := byte x this
  kSdChannel1Write = 0x2E8,   // byte 3
  kSdChannel1Read = 0x2E9,
  kSdValueXWrite = 0x2EA,     // byte 5 := valueX x this
  kSdValueXRead = 0x2EB,      // valueX := byte / this
  kSdLastConstant = 0x2EF,
};

// SaveStorage's constants: the three fixed names of the settings storage and its log lines.
enum SaveStorageConstant : uint32_t {
  kSsUnitName = 0x3E0,         // the storage unit name every operation receives
  kSsOpenName = 0x3E1,         // passed when the unit is opened or created
  kSsExtraName = 0x3E2,        // passed when the unit is opened or created
  kSsSaveCreateFailedText = 0x3E3,
  kSsLoadCreateFailedText = 0x3E4,
  kSsStatusGoodText = 0x3E5,   // OnStatusReport(0)
  kSsStatusBadText = 0x3E6,    // OnStatusReport(other)
  kSsFlagAText = 0x3E7,        // ApplyFlags with flagA
  kSsFlagBText = 0x3E8,        // ApplyFlags with flagB only
  kSsLastConstant = 0x3EF,
};

// Slots of the library's table (r30 is the table in every method's frame).
using script::SlotFloat;
using script::SlotWord;
inline ClassHandle SlotClass(const Frame& f, uint32_t slot) { return SlotWord(f, slot); }
inline StringRef SlotString(const Frame& f, uint32_t slot) {
  return script::SlotRef<managed::String>(f, slot);
}

// ---------------------------------------------------------------------------------------------
// Engine value types

// The engine's colour: red, green, blue, alpha.
struct Colour {
  be<float> r, g, b, a;
};
static_assert(sizeof(Colour) == 16);

// Classes of other parts of the game that the layouts below refer to.
struct CompletionCounter;
struct UnlockEntry;
struct TrackerHelper;
struct RowLayoutSet;
struct RowTheme;

// ---------------------------------------------------------------------------------------------
// SettingsRecord: the settings the save record keeps, a 44-byte value type held inline in the
// central manager and copied whole when passed.

struct SettingsRecord {
  be<float> channel0Level;    // 0x00
  be<float> channel1Level;    // 0x04
  bbool optionFlag;           // 0x08
  uint8_t pad09[3];           // 0x09
  be<float> valueX;           // 0x0C
  be<float> valueY;           // 0x10
  be<float> valueZ;           // 0x14
  be<int32_t> unlockBits;     // 0x18
  be<int32_t> offset;         // 0x1C: -10..10
  be<int32_t> counterA;       // 0x20
  be<int32_t> completionBits; // 0x24
  bbool unlockA;              // 0x28
  bbool unlockB;              // 0x29
  uint8_t counterB;           // 0x2A
  bbool unlockC;              // 0x2B
};
static_assert(offsetof(SettingsRecord, channel0Level) == 0x00);
static_assert(offsetof(SettingsRecord, channel1Level) == 0x04);
static_assert(offsetof(SettingsRecord, optionFlag) == 0x08);
static_assert(offsetof(SettingsRecord, valueX) == 0x0C);
static_assert(offsetof(SettingsRecord, valueY) == 0x10);
static_assert(offsetof(SettingsRecord, valueZ) == 0x14);
static_assert(offsetof(SettingsRecord, unlockBits) == 0x18);
static_assert(offsetof(SettingsRecord, offset) == 0x1C);
static_assert(offsetof(SettingsRecord, counterA) == 0x20);
static_assert(offsetof(SettingsRecord, completionBits) == 0x24);
static_assert(offsetof(SettingsRecord, unlockA) == 0x28);
static_assert(offsetof(SettingsRecord, unlockB) == 0x29);
static_assert(offsetof(SettingsRecord, counterB) == 0x2A);
static_assert(offsetof(SettingsRecord, unlockC) == 0x2B);
static_assert(sizeof(SettingsRecord) == 44);

// ---------------------------------------------------------------------------------------------
// PlayerRecord: one per player slot, made on demand by the manager.

constexpr int32_t kPlayerCounterKinds = 9;

struct PlayerRecord {
  Object header;
  bref<Object> characterObject;         // 0x08: the player character's game object
  bref<ArrayOf<int32_t>> counters;      // 0x0C: one counter per counter kind, 9 elements
  be<uint32_t> score;                   // 0x10
  be<uint32_t> lives;                   // 0x14
  be<float> floatValue;                 // 0x18: per-player time total
  be<uint32_t> bonusProgress;           // 0x1C
  be<uint32_t> bonusThreshold;          // 0x20
};
static_assert(offsetof(PlayerRecord, characterObject) == 0x08);
static_assert(offsetof(PlayerRecord, counters) == 0x0C);
static_assert(offsetof(PlayerRecord, score) == 0x10);
static_assert(offsetof(PlayerRecord, lives) == 0x14);
static_assert(offsetof(PlayerRecord, floatValue) == 0x18);
static_assert(offsetof(PlayerRecord, bonusProgress) == 0x1C);
static_assert(offsetof(PlayerRecord, bonusThreshold) == 0x20);
static_assert(sizeof(PlayerRecord) == 0x24);

// ---------------------------------------------------------------------------------------------
// NamedObjectCollector: sets up the moving rows of a level (plain class).

constexpr int32_t kCollectorRowSlots = 11;
constexpr int32_t kCollectorLayoutSlots = 5;

struct NamedObjectCollector {
  Object header;
  bref<Object> MarkedSlotPrefab;                    // 0x08
  bref<Object> ExtraPrefab;                         // 0x0C
  bref<RowTheme> Theme;                             // 0x10
  bref<ArrayOf<gref<TrackerHelper>>> Rows;          // 0x14
  bref<ArrayOf<gref<RowLayoutSet>>> LayoutSets;     // 0x18
  be<int32_t> StageIndex;                           // 0x1C
};
static_assert(offsetof(NamedObjectCollector, MarkedSlotPrefab) == 0x08);
static_assert(offsetof(NamedObjectCollector, ExtraPrefab) == 0x0C);
static_assert(offsetof(NamedObjectCollector, Theme) == 0x10);
static_assert(offsetof(NamedObjectCollector, Rows) == 0x14);
static_assert(offsetof(NamedObjectCollector, LayoutSets) == 0x18);
static_assert(offsetof(NamedObjectCollector, StageIndex) == 0x1C);
static_assert(sizeof(NamedObjectCollector) == 0x20);

// ---------------------------------------------------------------------------------------------
// MessageLabel: the manager's on-screen message line (plain class; all fields start null).

struct MessageLabel {
  Object header;
  bref<Object> labelObject;          // 0x08: the instance of the label prefab
  bref<Object> labelText;            // 0x0C: its text component
  bref<Object> backgroundRenderer;   // 0x10: the renderer of its background child
  bref<Object> labelRenderer;        // 0x14: its own renderer
};
static_assert(offsetof(MessageLabel, labelObject) == 0x08);
static_assert(offsetof(MessageLabel, labelText) == 0x0C);
static_assert(offsetof(MessageLabel, backgroundRenderer) == 0x10);
static_assert(offsetof(MessageLabel, labelRenderer) == 0x14);
static_assert(sizeof(MessageLabel) == 0x18);

// ---------------------------------------------------------------------------------------------
// NamedEntryList: the game objects of two prefab sets of the current level (plain class).

constexpr int32_t kNamedEntrySlots = 5;

struct NamedEntryList {
  Object header;
  bref<managed::List> Entries;               // 0x08: growable list of game objects
  bref<ArrayOf<gref<Object>>> Slots;         // 0x0C: exactly 5 game objects
  bref<Object> SpecialEntry;                 // 0x10
};
static_assert(offsetof(NamedEntryList, Entries) == 0x08);
static_assert(offsetof(NamedEntryList, Slots) == 0x0C);
static_assert(offsetof(NamedEntryList, SpecialEntry) == 0x10);
static_assert(sizeof(NamedEntryList) == 0x14);

// ---------------------------------------------------------------------------------------------
// CentralManager: the state of the game in progress. A fixed guest layout: the player set-up patch
// reads playerCount, mode, computerPlayerCount and humanPlayerCount at 156, 164, 172 and 176.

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
  be<uint32_t> reservedEC;                          // 0xEC: no field of the class lives here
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
static_assert(offsetof(CentralManager, sceneNames) == 0x08);
static_assert(offsetof(CentralManager, sceneNamesB) == 0x0C);
static_assert(offsetof(CentralManager, sceneNamesC) == 0x10);
static_assert(offsetof(CentralManager, controllerOfSlot) == 0x14);
static_assert(offsetof(CentralManager, effectObject) == 0x18);
static_assert(offsetof(CentralManager, playerColours) == 0x1C);
static_assert(offsetof(CentralManager, slotObjects) == 0x20);
static_assert(offsetof(CentralManager, resultsSequence) == 0x24);
static_assert(offsetof(CentralManager, valueDisplay) == 0x28);
static_assert(offsetof(CentralManager, textNamesA) == 0x2C);
static_assert(offsetof(CentralManager, textNamesB) == 0x30);
static_assert(offsetof(CentralManager, textNamesC) == 0x34);
static_assert(offsetof(CentralManager, objectCollector) == 0x38);
static_assert(offsetof(CentralManager, messageLabel) == 0x3C);
static_assert(offsetof(CentralManager, playerRecords) == 0x40);
static_assert(offsetof(CentralManager, completionCounter) == 0x44);
static_assert(offsetof(CentralManager, loadedComponent) == 0x4C);
static_assert(offsetof(CentralManager, namedEntries) == 0x50);
static_assert(offsetof(CentralManager, scoreUnlock) == 0x54);
static_assert(offsetof(CentralManager, startScreenName) == 0x58);
static_assert(offsetof(CentralManager, ValueChanged) == 0x5C);
static_assert(offsetof(CentralManager, settings) == 0x60);
static_assert(offsetof(CentralManager, extendedLabels) == 0x8C);
static_assert(offsetof(CentralManager, gameState) == 0x90);
static_assert(offsetof(CentralManager, humansInPlay) == 0x94);
static_assert(offsetof(CentralManager, flags) == 0x98);
static_assert(offsetof(CentralManager, playerCount) == 0x9C);
static_assert(offsetof(CentralManager, finishedCount) == 0xA0);
static_assert(offsetof(CentralManager, mode) == 0xA4);
static_assert(offsetof(CentralManager, timedPlayer) == 0xA8);
static_assert(offsetof(CentralManager, computerPlayerCount) == 0xAC);
static_assert(offsetof(CentralManager, humanPlayerCount) == 0xB0);
static_assert(offsetof(CentralManager, timeLimit) == 0xB4);
static_assert(offsetof(CentralManager, settingA) == 0xB8);
static_assert(offsetof(CentralManager, startLives) == 0xBC);
static_assert(offsetof(CentralManager, sceneTableIndex) == 0xC0);
static_assert(offsetof(CentralManager, timeRemaining) == 0xC4);
static_assert(offsetof(CentralManager, timeFactor) == 0xC8);
static_assert(offsetof(CentralManager, highScore) == 0xCC);
static_assert(offsetof(CentralManager, collectedCount) == 0xD0);
static_assert(offsetof(CentralManager, collectibleCount) == 0xD4);
static_assert(offsetof(CentralManager, roundStage) == 0xD8);
static_assert(offsetof(CentralManager, mostCollected) == 0xDC);
static_assert(offsetof(CentralManager, bestRoundScore) == 0xE0);
static_assert(offsetof(CentralManager, vectorAX) == 0xE4);
static_assert(offsetof(CentralManager, vectorAY) == 0xE8);
static_assert(offsetof(CentralManager, switchA) == 0xF0);
static_assert(offsetof(CentralManager, focusPlayer) == 0xF4);
static_assert(offsetof(CentralManager, scoreTarget) == 0xF8);
static_assert(offsetof(CentralManager, levelCounter) == 0xFC);
static_assert(offsetof(CentralManager, settingsInitialised) == 0x100);
static_assert(offsetof(CentralManager, lastFinishedPlayer) == 0x104);
static_assert(offsetof(CentralManager, previousSceneIndex) == 0x108);
static_assert(offsetof(CentralManager, previousFlag80) == 0x10C);
static_assert(sizeof(CentralManager) == 0x110);
// The four counts of the player set-up patch, in decimal.
static_assert(offsetof(CentralManager, playerCount) == 156);
static_assert(offsetof(CentralManager, mode) == 164);
static_assert(offsetof(CentralManager, computerPlayerCount) == 172);
static_assert(offsetof(CentralManager, humanPlayerCount) == 176);

// Static fields of CentralManager (its static-field block).
struct CentralManagerStatics {
  bref<CentralManager> instance;          // 0x00
  bref<managed::List> roundObjects;       // 0x04: of the round-object interface
  bref<managed::List> countedRoundObjects;  // 0x08: the same element type
  bref<managed::List> twoStateTriggers;   // 0x0C: of TwoStateTrigger
  bref<managed::List> sceneObjects;       // 0x10: of TrackerHelper
};
static_assert(offsetof(CentralManagerStatics, instance) == 0x00);
static_assert(offsetof(CentralManagerStatics, roundObjects) == 0x04);
static_assert(offsetof(CentralManagerStatics, countedRoundObjects) == 0x08);
static_assert(offsetof(CentralManagerStatics, twoStateTriggers) == 0x0C);
static_assert(offsetof(CentralManagerStatics, sceneObjects) == 0x10);
static_assert(sizeof(CentralManagerStatics) == 0x14);

// ---------------------------------------------------------------------------------------------
// SaveData: the 21-byte save record of the settings (plain class; its instances hold nothing).

struct SaveData {
  Object header;
};
static_assert(sizeof(SaveData) == 8);

struct SaveDataStatics {
  uint8_t Magic0;                 // 0x00: 0xFF
  uint8_t Magic1;                 // 0x01: 0xF9
  uint8_t pad02[2];               // 0x02
  be<int32_t> RecordSize;         // 0x04: 21
  bref<SaveData> instance;        // 0x08
};
static_assert(offsetof(SaveDataStatics, Magic0) == 0x00);
static_assert(offsetof(SaveDataStatics, Magic1) == 0x01);
static_assert(offsetof(SaveDataStatics, RecordSize) == 0x04);
static_assert(offsetof(SaveDataStatics, instance) == 0x08);
static_assert(sizeof(SaveDataStatics) == 0x0C);

constexpr uint8_t kSaveMagic0 = 0xFF;
constexpr uint8_t kSaveMagic1 = 0xF9;
constexpr int32_t kSaveRecordSize = 21;
// The setting `offset` is kept within -10..10 in the record.
constexpr int32_t kSaveOffsetLimit = 10;

// ---------------------------------------------------------------------------------------------
// SaveStorage: the engine behaviour the settings record's save and load path ends in; it moves
// the record between the game and a storage unit of the first player's console storage.

// SaveStorage.state values.
constexpr int32_t kStorageStateInitial = 11;
constexpr int32_t kStorageStateStatusGood = 4;
constexpr int32_t kStorageStateStatusBad = 11;
constexpr int32_t kStorageStateFlagA = 9;
constexpr int32_t kStorageStateFlagB = 1;
// The open results the handlers tell apart (every other one is a missing unit).
constexpr int32_t kStorageSuccess = 0;
constexpr int32_t kStorageOpenedAgain = 1;
constexpr int32_t kStorageOpenedEmpty = 5;

struct SaveStorage {
  managed::EngineObject header;
  bref<ArrayOf<uint8_t>> recordBuffer;   // 0x10: 21 zero bytes, never used after construction
  bref<managed::String> emptyText;       // 0x14: the empty string, not used
  bref<ArrayOf<uint8_t>> pendingData;    // 0x18: the data of the save in progress
  be<int32_t> recordSize;                // 0x1C: 21, not read
  be<int32_t> unused20;                  // 0x20
  be<int32_t> state;                     // 0x24: written by OnStatusReport and ApplyFlags
  bbool flagA;                           // 0x28
  bbool flagB;                           // 0x29
  uint8_t pad2A[2];                      // 0x2A
};
static_assert(offsetof(SaveStorage, recordBuffer) == 16);
static_assert(offsetof(SaveStorage, emptyText) == 20);
static_assert(offsetof(SaveStorage, pendingData) == 24);
static_assert(offsetof(SaveStorage, recordSize) == 28);
static_assert(offsetof(SaveStorage, unused20) == 32);
static_assert(offsetof(SaveStorage, state) == 36);
static_assert(offsetof(SaveStorage, flagA) == 40);
static_assert(offsetof(SaveStorage, flagB) == 41);
static_assert(sizeof(SaveStorage) == 0x2C);

// ---------------------------------------------------------------------------------------------
// PlatformServices: the plain singleton of the console platform's player services; it owns the
// settings storage behaviour.

// The platform's ranking row (UnityEngine.RankingRow), 28 bytes held inline in its arrays; the
// 64-bit player id is two words so that the rows stay 4-byte aligned.
struct RankingRow {
  be<uint32_t> playerIdHigh;        // 0x00
  be<uint32_t> playerIdLow;         // 0x04
  be<int32_t> rank;                 // 0x08
  be<int32_t> value;                // 0x0C
  be<uint32_t> reserved10;          // 0x10: not used by the game
  bref<managed::String> name;       // 0x14
  be<uint32_t> reserved18;          // 0x18: not used by the game
};
static_assert(offsetof(RankingRow, rank) == 8);
static_assert(offsetof(RankingRow, value) == 12);
static_assert(offsetof(RankingRow, name) == 20);
static_assert(sizeof(RankingRow) == 28);

constexpr int32_t kRankingRowCount = 80;
constexpr int32_t kInitialOwnRank = 1;

struct PlatformServices {
  Object header;
  bref<ArrayOf<RankingRow>> rankingRows;  // 0x08: the rows of the last completed read
  bref<SaveStorage> storage;              // 0x0C: null until Initialize
  bref<Object> hostObject;                // 0x10: kept across scene changes
  bref<Object> storageObject;             // 0x14: carries storage; kept across scene changes
  be<int32_t> rowCount;                   // 0x18
  bbool rowsReady;                        // 0x1C
  bbool initialized;                      // 0x1D
  uint8_t pad1E[2];                       // 0x1E
  be<int32_t> idController;               // 0x20
  bbool hasPlayerId;                      // 0x24
  uint8_t pad25[3];                       // 0x25
  be<uint64_t> playerId;                  // 0x28
  be<int32_t> ownRank;                    // 0x30
  be<int32_t> ownRankingRow;              // 0x34
  be<int32_t> rankingView;                // 0x38: 0, 1 or 2
  uint8_t pad3C[4];                       // 0x3C: the object is 8-byte aligned for playerId
};
static_assert(offsetof(PlatformServices, rankingRows) == 8);
static_assert(offsetof(PlatformServices, storage) == 12);
static_assert(offsetof(PlatformServices, hostObject) == 16);
static_assert(offsetof(PlatformServices, storageObject) == 20);
static_assert(offsetof(PlatformServices, rowCount) == 24);
static_assert(offsetof(PlatformServices, rowsReady) == 28);
static_assert(offsetof(PlatformServices, initialized) == 29);
static_assert(offsetof(PlatformServices, idController) == 32);
static_assert(offsetof(PlatformServices, hasPlayerId) == 36);
static_assert(offsetof(PlatformServices, playerId) == 40);
static_assert(offsetof(PlatformServices, ownRank) == 48);
static_assert(offsetof(PlatformServices, ownRankingRow) == 52);
static_assert(offsetof(PlatformServices, rankingView) == 56);
static_assert(sizeof(PlatformServices) == 64);

struct PlatformServicesStatics {
  bref<PlatformServices> instance;  // 0x00
};
static_assert(sizeof(PlatformServicesStatics) == 4);

// ---------------------------------------------------------------------------------------------
// Guest addresses of the library's methods that other code calls by address.

namespace game_address {
constexpr uint32_t kSaveDataCctor = 0x880A0C00;
constexpr uint32_t kSaveDataCtor = 0x880A0C80;
constexpr uint32_t kSaveDataInstance = 0x880A0CA0;
constexpr uint32_t kSaveDataSave = 0x880A0D00;
constexpr uint32_t kSaveDataWrite = 0x880A0D80;
constexpr uint32_t kSaveDataRead = 0x880A0F00;
constexpr uint32_t kSaveDataDebugDump = 0x880A10B0;
constexpr uint32_t kSaveDataLoad = 0x880A1100;
constexpr uint32_t kSaveDataIgnore = 0x880A1200;
constexpr uint32_t kCentralManagerCtor = 0x880A1300;
constexpr uint32_t kCentralManagerCctor = 0x880A1A00;
constexpr uint32_t kCentralManagerInstance = 0x880A1C60;
constexpr uint32_t kCentralManagerAddValueChanged = 0x880A1CC0;
constexpr uint32_t kCentralManagerRemoveValueChanged = 0x880A1D40;
constexpr uint32_t kPlayerRecordCtor = 0x880B8000;
constexpr uint32_t kNamedObjectCollectorCtor = 0x880C8000;
constexpr uint32_t kNamedEntryListCtor = 0x880D8000;
constexpr uint32_t kMessageLabelCtor = 0x880E8000;
constexpr uint32_t kSaveStorageCtor = 0x880F8000;
constexpr uint32_t kSaveStorageSave = 0x880F8080;
constexpr uint32_t kSaveStorageLoad = 0x880F8100;
constexpr uint32_t kSaveStoragePrepare = 0x880F8180;
constexpr uint32_t kSaveStorageOnSaveOpened = 0x880F8200;
constexpr uint32_t kSaveStorageOnSaveCreated = 0x880F8280;
constexpr uint32_t kSaveStorageOnSaveWritten = 0x880F8300;
constexpr uint32_t kSaveStorageOnLoadOpened = 0x880F8380;
constexpr uint32_t kSaveStorageOnLoadCreated = 0x880F8400;
constexpr uint32_t kSaveStorageOnLoadRead = 0x880F8480;
constexpr uint32_t kSaveStorageOnStatusReport = 0x880F8500;
constexpr uint32_t kSaveStorageApplyFlags = 0x880F8580;
constexpr uint32_t kPlatformServicesCctor = 0x880F9000;
constexpr uint32_t kPlatformServicesCtor = 0x880F9080;
constexpr uint32_t kPlatformServicesInstance = 0x880F9100;
constexpr uint32_t kPlatformServicesInitialize = 0x880F9180;
constexpr uint32_t kPlatformServicesPrepareStorage = 0x880F9200;
}  // namespace game_address

// ---------------------------------------------------------------------------------------------
// Typed methods (functions.inc binds each to its guest address).

// CentralManager (central_manager.cpp)
void CentralManager_ctor(Frame& f, gref<CentralManager> self);
void CentralManager_cctor(Frame& f);
gref<CentralManager> CentralManager_get_Instance(Frame& f);
void CentralManager_add_ValueChanged(Frame& f, gref<CentralManager> self, DelegateRef handler);
void CentralManager_remove_ValueChanged(Frame& f, gref<CentralManager> self, DelegateRef handler);

// PlayerRecord (player_record.cpp)
void PlayerRecord_ctor(Frame& f, gref<PlayerRecord> self);

// NamedObjectCollector (named_object_collector.cpp)
void NamedObjectCollector_ctor(Frame& f, gref<NamedObjectCollector> self);

// NamedEntryList (named_entry_list.cpp)
void NamedEntryList_ctor(Frame& f, gref<NamedEntryList> self);

// MessageLabel (message_label.cpp)
void MessageLabel_ctor(Frame& f, gref<MessageLabel> self);

// SaveData (save_data.cpp)
void SaveData_cctor(Frame& f);
void SaveData_ctor(Frame& f, gref<SaveData> self);
gref<SaveData> SaveData_get_Instance(Frame& f);
void SaveData_Save(Frame& f);
void SaveData_Write(Frame& f, SettingsRecord settings);
void SaveData_Read(Frame& f, int32_t length, Array<uint8_t> buffer);
void SaveData_Load(Frame& f);
void SaveData_Ignore(Frame& f, uint32_t first, uint32_t second);

// SaveStorage (save_storage.cpp); every handler gets (status, extra, data).
void SaveStorage_ctor(Frame& f, gref<SaveStorage> self);
void SaveStorage_Save(Frame& f, gref<SaveStorage> self, Array<uint8_t> data);
void SaveStorage_Load(Frame& f, gref<SaveStorage> self);
void SaveStorage_Prepare(Frame& f, gref<SaveStorage> self);
void SaveStorage_OnSaveOpened(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                              Array<uint8_t> data);
void SaveStorage_OnSaveCreated(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                               Array<uint8_t> data);
void SaveStorage_OnSaveWritten(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                               Array<uint8_t> data);
void SaveStorage_OnLoadOpened(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                              Array<uint8_t> data);
void SaveStorage_OnLoadCreated(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                               Array<uint8_t> data);
void SaveStorage_OnLoadRead(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                            Array<uint8_t> data);
void SaveStorage_OnStatusReport(Frame& f, gref<SaveStorage> self, int32_t status, int32_t extra,
                                Array<uint8_t> data);
void SaveStorage_ApplyFlags(Frame& f, gref<SaveStorage> self, uint32_t ignored);

// PlatformServices (platform_services.cpp)
void PlatformServices_cctor(Frame& f);
void PlatformServices_ctor(Frame& f, gref<PlatformServices> self);
gref<PlatformServices> PlatformServices_get_Instance(Frame& f);
void PlatformServices_Initialize(Frame& f, gref<PlatformServices> self);
void PlatformServices_PrepareStorage(Frame& f, gref<PlatformServices> self);

// Every entry (sub_X) and body (__imp__sub_X) of the function list, and the host functions bound
// in it.
#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
