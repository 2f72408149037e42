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
//   0x880A2000  CentralManager registries, loaded assets, settings progress, message line;
//   0x880A3000  ... player records and every player; 0x880A3800 player colours and objects;
//   0x880A4000  ... level start and round reset; 0x880A4800 finishing, game over, restart
//               (0x80 apart; listed in the game_address block "registries, players, rounds")
//   0x880B8000  PlayerRecord::.ctor (among the strategies' classes)
//   0x880C8000  NamedObjectCollector::.ctor
//   0x880D8000  NamedEntryList::.ctor
//   0x880E8000  MessageLabel::.ctor
//               (these three classes' methods 0x80 apart from their constructors)
//               NamedObjectCollector: LoadTheme 8080, LoadLayouts 8100, Collect 8180,
//               SortByDepth 8200, Clear 8280, Refresh 8300 (named_object_collector.cpp)
//               NamedEntryList: LoadSlots 8080, GetSlot 8100, FindByName 8180,
//               LoadEntries 8200, ReleaseAll 8280 (named_entry_list.cpp)
//               MessageLabel: SetUp 8080, AttachTo 8100, Show 8180, SetColour 8200,
//               FitBackground 8280, Hide 8300 (message_label.cpp)
//   0x880F8000  SaveStorage::.ctor; its methods 0x80 apart from there (save_storage.cpp):
//               Save 8080, Load 8100, Prepare 8180, OnSaveOpened 8200, OnSaveCreated 8280,
//               OnSaveWritten 8300, OnLoadOpened 8380, OnLoadCreated 8400, OnLoadRead 8480,
//               OnStatusReport 8500, ApplyFlags 8580
//   0x880F9000  PlatformServices::.cctor; then .ctor 9080, get_Instance 9100, Initialize 9180,
//               PrepareStorage 9200 (platform_services.cpp)
//   0x88074000  RayQueryHelpers, 0x88075000 UnlockEntry, 0x88076000 TwoStateTrigger (their
//               methods are listed in their game_address block)
//   0x88100000 + 0x10 * n   call stub of slot n (slots 0x000-0x17F), except the two fixed stubs
//                           0x8810E844 and 0x8810F28C
//
// Global offset table slots (see the Slot enums below):
//   0x000-0x17F  call stubs, one per target, shared by every class of the library
//   0x180-0x27F  class handles ("class:" symbols), shared
//   0x280-0x3FF  module constants ("str:" and "f32:" symbols), one block per class:
//                0x280-0x2DF CentralManager, 0x2E0-0x2EF SaveData, 0x3E0-0x3EF SaveStorage
//                0x310-0x32F RayQueryHelpers and TwoStateTrigger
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
#include "script/value_types.h"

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
using unity::Bounds;
using unity::Colour;
using unity::Quaternion;
using unity::RaycastHit;
using unity::Vector3;

// ---------------------------------------------------------------------------------------------
// Global offset table slots

// Call stubs (the stub of slot n lies at kStubBase + 0x10 * n).
constexpr uint32_t kStubBase = 0x88100000u;
constexpr uint32_t StubAddress(uint32_t slot) { return kStubBase + 0x10u * slot; }

enum StubSlot : uint32_t {
  kStubObjectTruth = 0x001,             // UnityEngine.Object::op_Implicit (object) -> bool
  kStubDebugLog = 0x002,                // UnityEngine.Debug::Log (object)
  kStubSoundManagerInstance = 0x010,    // SoundManager::get_Instance () -> sound manager
  kStubSoundGetChannelLevel = 0x011,    // SoundManager::GetLevel (self, int channel) -> float
  kStubSoundSetChannelLevel = 0x012,    // SoundManager::SetLevel (self, int channel, float)
  kStubSoundRefresh = 0x013,            // SoundManager::ApplyMusicLevelWithDefault (self)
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
  // --- NamedObjectCollector, NamedEntryList, MessageLabel (0x080-0x09F) ---
  // (uses also the stubs of Resources.Load, Instantiate, get_gameObject, get_transform,
  // set_parent, set_localPosition and get_position of the section 0x040-0x05F, and the fixed
  // renderer enabled setter stub kRendererSetEnabledStub)
  kStubTransformChildCount = 0x083,       // UnityEngine.Transform::get_childCount -> int
  kStubTransformGetChild = 0x084,         // UnityEngine.Transform::GetChild (self, int)
  kStubObjectName = 0x086,                // UnityEngine.Object::get_name -> string
  kStubObjectDestroy = 0x087,             // UnityEngine.Object::Destroy (object)
  kStubGetComponent = 0x088,              // UnityEngine.GameObject::GetComponent(Type)
  kStubGetComponentsInChildren = 0x089,   // UnityEngine.GameObject::GetComponentsInChildren(Type)
  kStubFindObjectsOfType = 0x08A,         // UnityEngine.Object::FindObjectsOfType (Type) -> array
  kStubGameObjectFind = 0x08B,            // UnityEngine.GameObject::Find (string) -> object
  kStubGameObjectSetActive = 0x08C,       // UnityEngine.GameObject::SetActive (self, bool)
  kStubComponentTransform = 0x08D,        // UnityEngine.Component::get_transform
  kStubFontSetApply = 0x08F,              // FontSet::Apply (self, text, renderer, float)
  kStubTrackerHelperRemove = 0x090,       // TrackerHelper::Remove (self, tracker)
  kStubCollectorBuild = 0x091,            // NamedObjectCollector::Build (self)
  kStubGameObjectRenderer = 0x093,        // UnityEngine.GameObject::get_renderer
  kStubComponentRenderer = 0x094,         // UnityEngine.Component::get_renderer
  kStubTextMeshSetText = 0x095,           // UnityEngine.TextMesh::set_text (self, string)
  kStubTransformSetLocalScale = 0x098,    // UnityEngine.Transform::set_localScale (self, v)
  kStubVector3One = 0x099,                // UnityEngine.Vector3::get_one -> Vector3
  kStubRendererBounds = 0x09A,            // UnityEngine.Renderer::get_bounds -> Bounds
  kStubBoundsSize = 0x09B,                // UnityEngine.Bounds::get_size (&bounds) -> Vector3
  kStubRendererMaterials = 0x09C,         // UnityEngine.Renderer::get_materials -> Material[]
  kStubMaterialHasProperty = 0x09D,       // UnityEngine.Material::HasProperty(string) -> bool
  kStubMaterialSetColour = 0x09E,         // UnityEngine.Material::SetColor(string,Color)
  kStubFontSetInstance = 0x09F,           // FontSet::get_Instance () -> font set
  // --- CentralManager: registries, players, rounds (0x0C0-0x0DF) ---
  kStubSoundSetUp = 0x0C0,                // SoundManager::SetUp (self)
  kStubSoundRegisterMusicState = 0x0C1,   // SoundManager::RegisterMusicStateHandler (self)
  kStubSoundPlayEffectOn = 0x0C2,         // SoundManager::PlayEffectOn (self, int, source)
  kStubMessageLabelShow = 0x0C3,          // MessageLabel::Show (self, string)
  kStubMessageLabelHide = 0x0C4,          // MessageLabel::Hide (self)
  kStubMessageLabelSetColour = 0x0C5,     // MessageLabel::SetColour (self, Colour)
  kStubMessageLabelSetUp = 0x0C6,         // MessageLabel::SetUp (self)
  kStubNamedEntryListReleaseAll = 0x0C7,  // NamedEntryList::ReleaseAll (self)
  kStubTriggerSwitchOn = 0x0C8,           // TwoStateTrigger::SwitchOn (self)
  kStubTriggerSwitchOff = 0x0C9,          // TwoStateTrigger::SwitchOff (self)
  kStubTriggerReset = 0x0CA,              // TwoStateTrigger::Reset (self)
  kStubRaycastMask4000 = 0x0CB,           // RayQueryHelpers::RaycastMask4000 (&origin, &dir, dist)
  kStubCharacterActivate = 0x0CC,         // PlayerCharacter::Activate (self)
  kStubCharacterHit = 0x0CD,              // PlayerCharacter::Hit (self, object)
  kStubCharacterDeathStop = 0x0CE,        // PlayerCharacter::DeathStop (self)
  kStubCharacterStrategyTick = 0x0CF,     // PlayerCharacter::StrategyTick (self)
  kStubCharacterCollectedCount = 0x0D0,   // PlayerCharacter::GetCollectedCount (self) -> int
  kStubCharacterFinishReset = 0x0D1,      // PlayerCharacter::FinishReset (self): finishing
  kStubCharacterReEnable = 0x0D2,         // PlayerCharacter::ReEnable (self): restart
  kStubCharacterNotifyManager = 0x0D3,    // PlayerCharacter::NotifyManager (self)
  kStubControllerReverse = 0x0D4,         // PlayerInputController::ReverseDirections (self)
  kStubCompletionApply = 0x0D5,           // CompletionCounter::ApplyManagerValue (self)
  kStubCollectorRefresh = 0x0D6,          // NamedObjectCollector::Refresh (self)
  kStubLocalizedText = 0x0D7,             // LocalizedText::GetText (int) -> string
  kStubInputRegistryInstance = 0x0D8,     // InputSourceRegistry::get_Instance () -> registry
  kStubInputRegistryIsComputer = 0x0D9,   // InputSourceRegistry::IsComputerSource (self, int)
  kStubDelayedCallStart = 0x0DA,          // DelayedCall::Start (object, callback, float, bool)
  kStubDelayedCallStartAtRate = 0x0DB,    // DelayedCall::StartAtRate (.., float, bool, float)
  kStubAwardsGrant = 0x0DC,               // Awards::Grant (int)
  // --- CentralManager: play and scoring (0x0F0-0x117) ---
  // (0x0F0-0x0F6 free: the manager's own operations are called by address)
  kStubUnlockCheckSecond = 0x0F7,         // UnlockEntry::CheckSecond (self) -> bool
  kStubUnlockMarkAndNotify = 0x0F8,       // UnlockEntry::MarkAndNotify (self, target, value)
  kStubCompletionApplyAgain = 0x0F9,      // CompletionCounter::ApplyManagerValueAgain (self)
  kStubCharacterNextRound = 0x0FA,        // PlayerCharacter::NextRound (self)
  kStubCharacterExtraLife = 0x0FB,        // PlayerCharacter::ExtraLife (self)
  kStubInputRegistryClearButtons = 0x0FC, // InputSourceRegistry::ClearButtons (self)
  kStubGameObjectActiveSelf = 0x0FD,      // UnityEngine.GameObject::get_activeSelf (self) -> bool
  kStubConcatObjects = 0x0FE,             // System.String::Concat(object,object) -> string
  // --- RayQueryHelpers, UnlockEntry, TwoStateTrigger (0x040-0x05F) ---
  kStubPhysicsRaycast = 0x040,        // Physics::Raycast (&origin, &dir, &hit, dist, mask) -> bool
  kStubPhysicsCheckSphere = 0x041,    // Physics::CheckSphere (&point, radius, mask) -> bool
  kStubDebugIsDebugBuild = 0x042,     // Debug::get_isDebugBuild () -> bool
  kStubDebugDrawRay = 0x043,          // Debug::DrawRay (&start, &dir, &colour)
  kStubCmGetPlayerCounter = 0x044,    // CentralManager::GetPlayerCounter (self, kind, player)
  kStubCmGetProgressCount = 0x045,    // CentralManager::GetLevelCounter (self) -> uint
  kStubCmOnNewUnlock = 0x046,         // CentralManager::SetFlag (self, 1)
  kStubCmAllUnlocked = 0x047,         // CentralManager::AllUnlocked (self) -> bool
  kStubCmEndGame = 0x048,             // CentralManager::EndGame (self)
  kStubCmGetMode = 0x049,             // CentralManager::GetMode (self) -> int
  kStubCmRegisterTrigger = 0x04A,     // CentralManager::RegisterTwoStateTrigger (self, trigger)
  kStubCmReportTriggerContact = 0x04B,  // CentralManager::TransferPoints (self, p, index)
  kStubApplyFirst = 0x04C,            // IndexedApplyTable::ApplyFirst (self, target, index)
  kStubApplySecond = 0x04D,           // IndexedApplyTable::ApplySecond (self, target, index)
  kStubCounterAddPoints = 0x04E,      // CompletionCounter::AddPoints (self)
  kStubSoundPlayEffectAt = 0x04F,     // SoundManager::PlayEffectAt (self, id, Vector3)
  kStubFindObjectOfType = 0x050,      // UnityEngine.Object::FindObjectOfType(Type) -> object
  kStubResourcesLoad = 0x051,         // UnityEngine.Resources::Load(string) -> object
  kStubInstantiate = 0x052,           // UnityEngine.Object::Instantiate (object) -> object
  kStubComponentGameObject = 0x053,   // UnityEngine.Component::get_gameObject (self)
  kStubGameObjectTransform = 0x054,   // UnityEngine.GameObject::get_transform (self)
  kStubTransformSetParent = 0x055,    // UnityEngine.Transform::set_parent (self, parent)
  kStubTransformSetLocalPosition = 0x056,  // UnityEngine.Transform::set_localPosition (self, &v)
  kStubTransformPosition = 0x057,     // UnityEngine.Transform::get_position (self) -> vector
  kStubGameObjectTag = 0x058,         // UnityEngine.GameObject::get_tag (self) -> string
  kStubGetComponentByName = 0x059,    // UnityEngine.GameObject::GetComponent(string)
  kStubBoxColliderCenter = 0x05B,     // UnityEngine.BoxCollider::get_center (self) -> vector
  kStubBoxColliderSize = 0x05C,       // UnityEngine.BoxCollider::get_size (self) -> vector
  kStubGizmosSetColour = 0x05D,       // UnityEngine.Gizmos::set_color (&colour)
  kStubGizmosDrawWireCube = 0x05E,    // UnityEngine.Gizmos::DrawWireCube (&centre, &size)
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
  // --- CentralManager: registries, players, rounds (0x1C8-0x1CF) ---
  kClassPlayerCharacter = 0x1C8,
  kClassPlayerInputController = 0x1C9,
  kClassPlayerTriggerSet = 0x1CA,
  kClassLevelAssets = 0x1CB,               // the level-asset component of the manager
  kClassMeshSwapper = 0x1CC,
  kClassColourPulseBehaviour = 0x1CD,
  kClassRenderer = 0x1CE,                  // UnityEngine.Renderer
  kClassCallback = 0x1CF,                  // System.Action: a callback without argument
  // --- RayQueryHelpers, UnlockEntry, TwoStateTrigger (0x1A8-0x1AF) ---
  kClassUnlockEntry = 0x1A8,
  kClassRayQueryHelpers = 0x1A9,
  kClassCompletionCounterType = 0x1AA,     // CompletionCounter, for the scene look-up by type
  kClassBoxCollider = 0x1AB,               // UnityEngine.BoxCollider
  // --- NamedObjectCollector, NamedEntryList, MessageLabel (0x1B8-0x1BF) ---
  kClassRowTheme = 0x1B8,
  kClassRowPrefabList = 0x1B9,
  kClassTrackerA = 0x1BA,
  kClassTextMesh = 0x1BB,                  // UnityEngine.TextMesh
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
  // --- CentralManager: registries, players, rounds (0x2AC-0x2BF) ---
  kCmDefaultChannel0Level = 0x2AC,  // settings defaults
  kCmDefaultChannel1Level = 0x2AD,
  kCmDefaultValueX = 0x2AE,
  kCmCounterAText = 0x2AF,          // logged by AdvanceCounterA
  kCmCounterBText = 0x2B0,          // logged by AdvanceCounterB
  kCmLevelAssetsResource = 0x2B1,   // resource of the level-asset component
  kCmPlayerActiveText = 0x2B2,      // SetPlayerActive's line: this, the slot, the next
  kCmPlayerActiveSuffix = 0x2B3,
  kCmRecordTimeValue = 0x2B4,       // floatValue of a new record, and of every record at game end
  kCmBlockRayDistance = 0x2B5,      // AnyPlayerBlocked's ray length
  kCmBonusThresholdMin = 0x2B6,     // level start: bonusThreshold clamped to these
  kCmBonusThresholdMax = 0x2B7,
  kCmScoreTargetText = 0x2B8,       // mode-2 level message, a format with the score target
  kCmPlayerTag = 0x2B9,             // the tag of the player characters' objects
  kCmColourProperty = 0x2BA,        // the material colour property of the player colours
  kCmHighlightRate = 0x2BB,         // pulse rate of a new player highlight
  kCmFlagComponentClass = 0x2BC,    // class of the player object's flag component
  kCmDelayedFinishMethod = 0x2BD,   // the player character's delayed finish (callback method)
  kCmResultsShowMethod = 0x2BE,     // the results sequence's end-of-game method
  kCmFinishDelay = 0x2BF,           // delay of the delayed finish
  // --- CentralManager: play and scoring (0x2C0-0x2CF) ---
  kCmRoundEndTimeFactor = 0x2C0,    // CompleteRound: the time factor between rounds
  kCmRoundEndEffect = 0x2C1,        // CompleteRound: effect position x, y, z (3 slots)
  kCmNextRoundTimeFactor = 0x2C4,   // NextRound: the time factor of the new round
  kCmNextRoundEffect = 0x2C5,       // NextRound: effect position x, y, z and start (4 slots)
  kCmPlayStartEffect = 0x2C9,       // StartPlay: effect position x, y, z (3 slots)
  kCmTimeOutThreshold = 0x2CC,      // SetTimeRemaining: at or below it the time has run out
  kCmCollectText = 0x2CD,           // CollectItem's first log line, then collectibleCount
  kCmCollectedText = 0x2CE,         // CollectItem's second log line, then collectedCount
  kCmLastConstant = 0x2DF,
};

// --- NamedObjectCollector, NamedEntryList, MessageLabel: constants (0x350-0x36F) ---
enum ListsConstant : uint32_t {
  // NamedObjectCollector
  kNocThemePath = 0x350,         // prefix of the theme resource's path
  kNocMarkedListName = 0x351,    // the prefab list whose first prefab marks a row's slot
  kNocExtraListName = 0x352,     // the prefab list whose first prefab is the extra object
  kNocRowName = 0x353,           // a row's name starts with this
  kNocExcludedName1 = 0x354,     // ... and is neither of these two
  kNocExcludedName2 = 0x355,
  kNocClearTarget = 0x356,       // the scene object Clear destroys (the extra object's copy)
  // NamedEntryList
  kNelSlotPrefix = 0x358,        // path prefix of the slot set
  kNelEntryPrefix = 0x359,       // path prefix of the entry set
  kNelSlotNames = 0x35A,         // five slot names, 0x35A-0x35E
  kNelSpecialName = 0x35F,
  // MessageLabel
  kMlPrefabName = 0x360,         // the stored label object
  kMlBackgroundName = 0x361,     // the background child
  kMlInitialText = 0x362,
  kMlCharacterSize = 0x363,      // handed to the font set
  kMlOffsetX = 0x364,            // local position under the parent
  kMlOffsetY = 0x365,
  kMlOffsetZ = 0x366,
  kMlMargin = 0x367,             // plate x scale: text width / (plate width - this) + addend
  kMlAddendX = 0x368,
  kMlHeight = 0x369,             // plate y scale
  kMlAddendZ = 0x36A,
  kMlColourProperty = 0x36B,     // the label materials' colour property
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

// --- RayQueryHelpers, UnlockEntry, TwoStateTrigger: constants (0x310-0x32F) ---
enum RayQueryTriggerConstant : uint32_t {
  kRqReverseDistance = 0x310,     // distance of RaycastReverseMask8000
  kRqFixedDistance = 0x311,       // distance of RaycastFixedMask4000
  kRqDebugColour = 0x312,         // 4 floats: the colour of the debug rays (r, g, b, a)
  kTstDebugColour = 0x316,        // 4 floats: TwoStateTrigger's debug volume colour
  kTstPlayerTag = 0x31A,          // the player characters' tag
  kTstCharacterTypeName = 0x31B,  // the type name of the player character component
  kTstEffectName = 0x31C,         // the claim and completion effect resource
  kTstClaimOffset = 0x31D,        // 3 floats: the claim effect's local position
  kTstCompletionOffset = 0x320,   // 3 floats: the completion effect's local position
  kRqLastConstant = 0x32F,
};

// Slots of the library's table (r30 is the table in every method's frame).
using script::SlotClass;
using script::SlotFloat;
using script::SlotString;
using script::SlotWord;

// ---------------------------------------------------------------------------------------------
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
// --- NamedObjectCollector, NamedEntryList, MessageLabel: the classes they read ---
// The rows of a level and the data holders its theme and layout resources carry. Only the fields
// the collector reads or writes are used here; the helpers' and trackers' own operations belong
// to their classes.

// A row: a behaviour with a short path of waypoints along which its trackers travel.
struct TrackerHelper {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> Waypoints;   // 0x10: components, in path order
  bref<managed::List> ActiveTrackers;      // 0x14
  bref<managed::List> PendingRemovals;     // 0x18
  be<float> Speed;                         // 0x1C
  be<float> BaseSpeed;                     // 0x20
  bbool Reverse;                           // 0x24
  uint8_t pad25[3];                        // 0x25
  be<float> ArrivalDistance;               // 0x28
  be<int32_t> ScalingMode;                 // 0x2C
};
static_assert(offsetof(TrackerHelper, Waypoints) == 0x10);
static_assert(offsetof(TrackerHelper, Speed) == 0x1C);
static_assert(offsetof(TrackerHelper, Reverse) == 0x24);
static_assert(offsetof(TrackerHelper, ScalingMode) == 0x2C);
static_assert(sizeof(TrackerHelper) == 0x30);

// The item that travels along a row.
struct TrackerA {
  managed::EngineObject header;
  bref<Object> Model;                      // 0x10
  bref<Object> Target;                     // 0x14
  bref<Object> Home;                       // 0x18
  bref<TrackerHelper> Helper;              // 0x1C
  bref<Object> Companion;                  // 0x20
  be<int32_t> StartIndex;                  // 0x24
  be<int32_t> Index;                       // 0x28
  be<float> StoredRotation[4];             // 0x2C: a quaternion
  bbool TeleportLoop;                      // 0x3C
  bbool ResetPending;                      // 0x3D
  uint8_t pad3E[2];                        // 0x3E
  be<float> TurnFactor;                    // 0x40
};
static_assert(offsetof(TrackerA, Helper) == 0x1C);
static_assert(offsetof(TrackerA, StartIndex) == 0x24);
static_assert(offsetof(TrackerA, TeleportLoop) == 0x3C);
static_assert(offsetof(TrackerA, TurnFactor) == 0x40);
static_assert(sizeof(TrackerA) == 0x44);

// The prefabs of one row (or of one named purpose) of a theme.
struct RowPrefabList {
  managed::EngineObject header;
  bref<managed::List> Prefabs;             // 0x10: prefab objects
};
static_assert(offsetof(RowPrefabList, Prefabs) == 0x10);
static_assert(sizeof(RowPrefabList) == 0x14);

// A theme: entry i is the prefab list of the row with sorted index i.
struct RowTheme {
  managed::EngineObject header;
  bref<ArrayOf<gref<RowPrefabList>>> PrefabLists;  // 0x10
};
static_assert(offsetof(RowTheme, PrefabLists) == 0x10);
static_assert(sizeof(RowTheme) == 0x14);

// How one row is filled in one stage (a plain record).
struct RowLayout {
  Object header;
  be<float> Spacing;                       // 0x08
  be<float> RowSpeed;                      // 0x0C
  be<int32_t> ItemCount;                   // 0x10
  be<int32_t> PrefabIndex;                 // 0x14
  be<int32_t> MarkedSlot;                  // 0x18: 1-based; 0 for none
};
static_assert(offsetof(RowLayout, Spacing) == 0x08);
static_assert(offsetof(RowLayout, MarkedSlot) == 0x18);
static_assert(sizeof(RowLayout) == 0x1C);

// One stage's layouts: entry i belongs to the row with sorted index i.
struct RowLayoutSet {
  managed::EngineObject header;
  bref<ArrayOf<gref<RowLayout>>> Layouts;  // 0x10
  bbool ExtraEnabled;                      // 0x14
  uint8_t pad15[3];                        // 0x15
};
static_assert(offsetof(RowLayoutSet, Layouts) == 0x10);
static_assert(offsetof(RowLayoutSet, ExtraEnabled) == 0x14);
static_assert(sizeof(RowLayoutSet) == 0x18);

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
// --- CentralManager: registries, players, rounds ---
// The fields of the scene's behaviours that the manager's registry, player and round operations
// read and write, of classes whose own layouts come later (views of those classes: only the fields
// named here are the manager's business), and the two components the manager defines itself.

// Of a player character.
struct PlayerCharacterView {
  managed::EngineObject header;
  bref<Object> soundSource;             // 0x10: handed to the sound manager with sound 15
  uint8_t pad14[0x68 - 0x14];
  be<int32_t> playerIndex;              // 0x68: negative: not a player
  be<int32_t> secondPlayerIndex;        // 0x6C
  uint8_t pad70[0x7C - 0x70];
  bbool outOfPlay;                      // 0x7C: set when the character starts to die
};
static_assert(offsetof(PlayerCharacterView, soundSource) == 0x10);
static_assert(offsetof(PlayerCharacterView, playerIndex) == 0x68);
static_assert(offsetof(PlayerCharacterView, secondPlayerIndex) == 0x6C);
static_assert(offsetof(PlayerCharacterView, outOfPlay) == 0x7C);

// Of a player input controller.
struct PlayerInputControllerView {
  managed::EngineObject header;
  uint8_t pad10[0x18 - 0x10];
  bref<Object> modelObject;             // 0x18: the player's model object
};
static_assert(offsetof(PlayerInputControllerView, modelObject) == 0x18);

// Of the score unlock entry: its two flags as the round operations clear them.
struct UnlockEntryView {
  Object header;
  uint8_t pad08[0x18 - 0x08];
  bbool marked;                         // 0x18
  bbool unlocked;                       // 0x19
};
static_assert(offsetof(UnlockEntryView, marked) == 0x18);
static_assert(offsetof(UnlockEntryView, unlocked) == 0x19);

// Of the player object's flag component.
struct PlayerFlagComponentView {
  managed::EngineObject header;
  uint8_t pad10[0x30 - 0x10];
  bbool flag;                           // 0x30
};
static_assert(offsetof(PlayerFlagComponentView, flag) == 0x30);

// PlayerTriggerSet: the component AttachPlayerTriggers gives a player's character object, with
// the triggers handed to that player.
struct PlayerTriggerSet {
  managed::EngineObject header;
  bref<managed::List> triggers;         // 0x10: of TwoStateTrigger
  bref<Object> character;               // 0x14: the player's PlayerCharacter
};
static_assert(offsetof(PlayerTriggerSet, triggers) == 0x10);
static_assert(offsetof(PlayerTriggerSet, character) == 0x14);
static_assert(sizeof(PlayerTriggerSet) == 0x18);

// LevelAssets: the level-asset component the manager makes from a resource on first use.
struct LevelAssets {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> entriesA;  // 0x10
  bref<ArrayOf<gref<Object>>> entriesB;  // 0x14
  bref<ArrayOf<gref<Object>>> entriesC;  // 0x18
  bref<Object> sceneObject;              // 0x1C: every scene index but 5
  bref<Object> scene5Object;             // 0x20: scene index 5
};
static_assert(offsetof(LevelAssets, entriesA) == 0x10);
static_assert(offsetof(LevelAssets, entriesB) == 0x14);
static_assert(offsetof(LevelAssets, entriesC) == 0x18);
static_assert(offsetof(LevelAssets, sceneObject) == 0x1C);
static_assert(offsetof(LevelAssets, scene5Object) == 0x20);
static_assert(sizeof(LevelAssets) == 0x24);

// Integer rules of these operations.
constexpr int32_t kCounterACap = 15;         // AdvanceCounterA: 16 or more (unsigned) -> 15
constexpr uint8_t kCounterBCap = 12;
constexpr int32_t kUnlockBitsTested = 20;    // AllUnlocked: bits 0 to 19
constexpr int32_t kSceneWithOwnObject = 5;   // GetLoadedSceneObject
constexpr int32_t kNoFinishedPlayer = 4;
constexpr uint32_t kRoundBonusThreshold = 20000;
constexpr uint32_t kCompletionAwardMask = 0x87;
constexpr int32_t kCompletionAward = 1;
constexpr int32_t kOwnSoundEffect = 15;      // AttachPlayerTriggers' sound on the character

// The manager's float constants of the end of a game and of a restart. They have no table slot
// (the class's constant block is full); they are the class's values, kept here in one place.
constexpr float kCmEndTimeFactor = 0.25f;         // EndGame: the game runs on slowed down
constexpr float kCmResultsDelay = 2.0f;           // EndGame: delay before the results
constexpr float kCmResultsDuration = 1.0f;        // EndGame: the results' second duration
constexpr float kCmEndEffectX = 0.0f;             // EndGame: effect position
constexpr float kCmEndEffectY = 2.0f;
constexpr float kCmEndEffectZ = 0.0f;
constexpr float kCmRestartEffectX = 0.0f;         // RestartGame: effect position and start
constexpr float kCmRestartEffectY = 2.0f;
constexpr float kCmRestartEffectZ = 0.0f;
constexpr float kCmRestartEffectStart = 0.5f;

// ---------------------------------------------------------------------------------------------
// --- CentralManager: play and scoring ---
// Integer rules of the round, play, points, lives and collectible operations.
constexpr int32_t kCmFlagChallenge = 0x80;      // a challenge game
constexpr int32_t kCmFlagRoundTimer = 0x100;    // several players, but each round is timed
constexpr int32_t kCmMode4RoundCycle = 3;       // rounds of a cycle in mode 4
constexpr int32_t kCmRoundCycle = 5;            // rounds of a cycle in the other modes
constexpr int32_t kCmRoundCycleAward = 7;       // mode 1: a completed cycle
constexpr int32_t kCmHighScoreAward = 0;        // mode 1: the first player at 100000
constexpr uint32_t kCmHighScoreAwardScore = 100000;
constexpr uint32_t kCmBonusStep = 10000;        // each extra life raises the next threshold
constexpr uint32_t kCmBonusThresholdLow = 20000;
constexpr uint32_t kCmBonusThresholdHigh = 100000;
constexpr uint32_t kCmMaxLivesForBonus = 8;     // at 9 lives or more no extra life is given
constexpr int32_t kCmTransferPoints = 100;
constexpr int32_t kCmItemPoints = 500;
constexpr int32_t kCmTimeOutSound = 34;
constexpr int32_t kCmNoPointsMode = 8;
// The position of the time-out sound (the class's constant block has no room left for them).
constexpr float kCmTimeOutSoundX = 0.0f;
constexpr float kCmTimeOutSoundY = 0.0f;
constexpr float kCmTimeOutSoundZ = 0.0f;

// ---------------------------------------------------------------------------------------------
// --- RayQueryHelpers, UnlockEntry, TwoStateTrigger: layouts ---

// RayQueryHelpers: an engine behaviour without state; its work is in its static members.
struct RayQueryHelpers {
  managed::EngineObject header;
};
static_assert(sizeof(RayQueryHelpers) == 0x10);

// The layer masks of the ray-query helpers (one fixed mask per member).
constexpr int32_t kRayMask4 = 0x4;
constexpr int32_t kRayMask10 = 0x10;
constexpr int32_t kRayMask1000 = 0x1000;
constexpr int32_t kRayMask4000 = 0x4000;
constexpr int32_t kRayMask8000 = 0x8000;
constexpr int32_t kRayMask10000 = 0x10000;

// UnlockEntry: one unlock of the game, bit (bitIndex AND 31) of the settings' unlockBits.
struct UnlockEntry {
  Object header;
  be<int32_t> bitIndex;         // 0x08
  be<int32_t> eventKind;        // 0x0C: the kind CheckFirst watches
  be<uint32_t> eventThreshold;  // 0x10: 0 switches CheckFirst off
  be<uint32_t> totalThreshold;  // 0x14: 0 switches CheckSecond off
  bbool achieved;               // 0x18
  bbool newlyUnlocked;          // 0x19
  uint8_t pad1A[2];             // 0x1A
};
static_assert(offsetof(UnlockEntry, bitIndex) == 0x08);
static_assert(offsetof(UnlockEntry, eventKind) == 0x0C);
static_assert(offsetof(UnlockEntry, eventThreshold) == 0x10);
static_assert(offsetof(UnlockEntry, totalThreshold) == 0x14);
static_assert(offsetof(UnlockEntry, achieved) == 0x18);
static_assert(offsetof(UnlockEntry, newlyUnlocked) == 0x19);
static_assert(sizeof(UnlockEntry) == 0x1C);

// The award granted when the last of the unlock bits 0 to 19 is marked.
constexpr int32_t kAllUnlockedAward = 9;

// TwoStateTrigger: a level place that players claim, visit or switch on; its look is switched
// between the entries of the two arrays of an indexed apply table.
struct TwoStateTrigger {
  managed::EngineObject header;
  bref<Object> target;             // 0x10: the object whose look is switched
  bref<Object> looks;              // 0x14: IndexedApplyTable
  bref<CompletionCounter> counter; // 0x18: the scene's counter (game modes 6 and 7)
  be<int32_t> index;               // 0x1C: look entry; holder's number on the claim path
  bbool claimable;                 // 0x20
  bbool on;                        // 0x21
  uint8_t pad22[2];                // 0x22
};
static_assert(offsetof(TwoStateTrigger, target) == 0x10);
static_assert(offsetof(TwoStateTrigger, looks) == 0x14);
static_assert(offsetof(TwoStateTrigger, counter) == 0x18);
static_assert(offsetof(TwoStateTrigger, index) == 0x1C);
static_assert(offsetof(TwoStateTrigger, claimable) == 0x20);
static_assert(offsetof(TwoStateTrigger, on) == 0x21);
static_assert(sizeof(TwoStateTrigger) == 0x24);

struct TwoStateTriggerStatics {
  Colour debugColour;  // 0x00
};
static_assert(sizeof(TwoStateTriggerStatics) == 16);

// Game modes and sounds of the trigger's contact paths.
constexpr int32_t kTriggerCounterModeA = 6;  // visit mode: the counter is looked up, index 0/1/other
constexpr int32_t kTriggerCounterModeB = 7;  // claims show the on look
constexpr int32_t kTriggerDangerSound = 1;
constexpr int32_t kTriggerCompletionSound = 37;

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
// --- NamedObjectCollector, NamedEntryList, MessageLabel ---
constexpr uint32_t kCollectorLoadTheme = 0x880C8080;
constexpr uint32_t kCollectorLoadLayouts = 0x880C8100;
constexpr uint32_t kCollectorCollect = 0x880C8180;
constexpr uint32_t kCollectorSortByDepth = 0x880C8200;
constexpr uint32_t kCollectorClear = 0x880C8280;
constexpr uint32_t kCollectorRefresh = 0x880C8300;
constexpr uint32_t kEntryListLoadSlots = 0x880D8080;
constexpr uint32_t kEntryListGetSlot = 0x880D8100;
constexpr uint32_t kEntryListFindByName = 0x880D8180;
constexpr uint32_t kEntryListLoadEntries = 0x880D8200;
constexpr uint32_t kEntryListReleaseAll = 0x880D8280;
constexpr uint32_t kLabelSetUp = 0x880E8080;
constexpr uint32_t kLabelAttachTo = 0x880E8100;
constexpr uint32_t kLabelShow = 0x880E8180;
constexpr uint32_t kLabelSetColour = 0x880E8200;
constexpr uint32_t kLabelFitBackground = 0x880E8280;
constexpr uint32_t kLabelHide = 0x880E8300;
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
// --- CentralManager: registries, players, rounds (0x880A2000-0x880A4FFF, 0x80 apart) ---
constexpr uint32_t kCentralManagerEnsureSettingsDefaults = 0x880A2000;
constexpr uint32_t kCentralManagerAdvanceCounterA = 0x880A2080;
constexpr uint32_t kCentralManagerAdvanceCounterB = 0x880A2100;
constexpr uint32_t kCentralManagerAllUnlocked = 0x880A2180;
constexpr uint32_t kCentralManagerMarkCompleted = 0x880A2200;
constexpr uint32_t kCentralManagerHasFlag1 = 0x880A2280;
constexpr uint32_t kCentralManagerRefreshSoundManager = 0x880A2300;
constexpr uint32_t kCentralManagerRegisterRoundObject = 0x880A2380;
constexpr uint32_t kCentralManagerRegisterTwoStateTrigger = 0x880A2400;
constexpr uint32_t kCentralManagerRegisterSceneObject = 0x880A2480;
constexpr uint32_t kCentralManagerClearRegistries = 0x880A2500;
constexpr uint32_t kCentralManagerEnsureLoadedComponent = 0x880A2580;
constexpr uint32_t kCentralManagerGetLoadedEntryA = 0x880A2600;
constexpr uint32_t kCentralManagerGetLoadedEntryB = 0x880A2680;
constexpr uint32_t kCentralManagerGetLoadedEntryC = 0x880A2700;
constexpr uint32_t kCentralManagerGetLoadedSceneObject = 0x880A2780;
constexpr uint32_t kCentralManagerShowMessage = 0x880A2800;
constexpr uint32_t kCentralManagerHideMessage = 0x880A2880;
constexpr uint32_t kCentralManagerSetMessageColour = 0x880A2900;
constexpr uint32_t kCentralManagerSetUpMessageLabel = 0x880A2980;
constexpr uint32_t kCentralManagerEnsurePlayerRecord = 0x880A3000;
constexpr uint32_t kCentralManagerSetPlayerActive = 0x880A3080;
constexpr uint32_t kCentralManagerAttachPlayerTriggers = 0x880A3100;
constexpr uint32_t kCentralManagerNotifyAllCharacters = 0x880A3180;
constexpr uint32_t kCentralManagerPlayerLostLife = 0x880A3200;
constexpr uint32_t kCentralManagerAnyPlayerBlocked = 0x880A3280;
constexpr uint32_t kCentralManagerSetPalette = 0x880A3800;
constexpr uint32_t kCentralManagerGetPlayerColour = 0x880A3880;
constexpr uint32_t kCentralManagerApplyPlayerColour = 0x880A3900;
constexpr uint32_t kCentralManagerRestorePlayerColours = 0x880A3980;
constexpr uint32_t kCentralManagerTogglePlayerHighlight = 0x880A3A00;
constexpr uint32_t kCentralManagerReversePlayerControls = 0x880A3A80;
constexpr uint32_t kCentralManagerSetPlayerComponentFlag = 0x880A3B00;
constexpr uint32_t kCentralManagerSwitchOffPlayerTriggers = 0x880A3B80;
constexpr uint32_t kCentralManagerNotifyPlayerCharacter = 0x880A3C00;
constexpr uint32_t kCentralManagerGetCollectedCounts = 0x880A3C80;
constexpr uint32_t kCentralManagerGetScores = 0x880A3D00;
constexpr uint32_t kCentralManagerStartLevel = 0x880A4000;
constexpr uint32_t kCentralManagerResetRound = 0x880A4080;
constexpr uint32_t kCentralManagerPlayerFinished = 0x880A4800;
constexpr uint32_t kCentralManagerEndGame = 0x880A4880;
constexpr uint32_t kCentralManagerRestartGame = 0x880A4900;
constexpr uint32_t kCentralManagerIsOutOfPlay = 0x880A4980;
constexpr uint32_t kCentralManagerScanPlayedModes = 0x880A4A00;

// --- CentralManager: play and scoring (0x880A5000-0x880A7FFF, 0x80 apart) ---
constexpr uint32_t kCentralManagerCompleteRound = 0x880A5000;
constexpr uint32_t kCentralManagerNextRound = 0x880A5080;
constexpr uint32_t kCentralManagerStartPlay = 0x880A5100;
constexpr uint32_t kCentralManagerSetTimeFactor = 0x880A5180;
constexpr uint32_t kCentralManagerGetTimeFactor = 0x880A5200;
constexpr uint32_t kCentralManagerAddTimeRemainingToPlayer = 0x880A5280;
constexpr uint32_t kCentralManagerResetPlayerLives = 0x880A5300;
constexpr uint32_t kCentralManagerAddPoints = 0x880A6000;
constexpr uint32_t kCentralManagerSubtractPoints = 0x880A6080;
constexpr uint32_t kCentralManagerTransferPoints = 0x880A6100;
constexpr uint32_t kCentralManagerClearScore = 0x880A6180;
constexpr uint32_t kCentralManagerGetScore = 0x880A6200;
constexpr uint32_t kCentralManagerAddLives = 0x880A6280;
constexpr uint32_t kCentralManagerSetLives = 0x880A6300;
constexpr uint32_t kCentralManagerGetLives = 0x880A6380;
constexpr uint32_t kCentralManagerSetPlayerFloatValue = 0x880A6400;
constexpr uint32_t kCentralManagerGetHighScore = 0x880A6480;
constexpr uint32_t kCentralManagerGetBestScore = 0x880A6500;
constexpr uint32_t kCentralManagerRegisterCollectible = 0x880A6800;
constexpr uint32_t kCentralManagerResetCollectibles = 0x880A6880;
constexpr uint32_t kCentralManagerCollectItem = 0x880A6900;
constexpr uint32_t kCentralManagerCountCollected = 0x880A6980;
constexpr uint32_t kCentralManagerGetCollectedCount = 0x880A6A00;
constexpr uint32_t kCentralManagerSetTimeRemaining = 0x880A6A80;
constexpr uint32_t kCentralManagerGetMode = 0x880A6B00;
constexpr uint32_t kCentralManagerSetMode = 0x880A6B80;
constexpr uint32_t kCentralManagerGetTimeLimit = 0x880A6C00;
constexpr uint32_t kCentralManagerSetTimeLimit = 0x880A6C80;
constexpr uint32_t kCentralManagerGetSettingA = 0x880A6D00;
constexpr uint32_t kCentralManagerSetSettingA = 0x880A6D80;
constexpr uint32_t kCentralManagerGetStartLives = 0x880A6E00;
constexpr uint32_t kCentralManagerSetStartLives = 0x880A6E80;
constexpr uint32_t kCentralManagerGetSwitchA = 0x880A6F00;
constexpr uint32_t kCentralManagerSetSwitchA = 0x880A6F80;
constexpr uint32_t kCentralManagerGetLevelCounter = 0x880A7000;
constexpr uint32_t kCentralManagerSetVectorA = 0x880A7080;
constexpr uint32_t kCentralManagerGetTimeRemaining = 0x880A7100;
constexpr uint32_t kCentralManagerGetCollectibleCount = 0x880A7180;
constexpr uint32_t kCentralManagerGetCollectedTotal = 0x880A7200;
constexpr uint32_t kCentralManagerGetMostCollected = 0x880A7280;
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
void NamedObjectCollector_LoadTheme(Frame& f, gref<NamedObjectCollector> self, StringRef name);
void NamedObjectCollector_LoadLayouts(Frame& f, gref<NamedObjectCollector> self, StringRef name);
void NamedObjectCollector_Collect(Frame& f, gref<NamedObjectCollector> self);
ListRef NamedObjectCollector_SortByDepth(Frame& f, gref<NamedObjectCollector> self, ListRef rows);
void NamedObjectCollector_Clear(Frame& f, gref<NamedObjectCollector> self);
void NamedObjectCollector_Refresh(Frame& f, gref<NamedObjectCollector> self);

// NamedEntryList (named_entry_list.cpp)
void NamedEntryList_ctor(Frame& f, gref<NamedEntryList> self);
void NamedEntryList_LoadSlots(Frame& f, gref<NamedEntryList> self, StringRef name);
uint32_t NamedEntryList_GetSlot(Frame& f, gref<NamedEntryList> self, int32_t index);
uint32_t NamedEntryList_FindByName(Frame& f, gref<NamedEntryList> self, StringRef name);
void NamedEntryList_LoadEntries(Frame& f, gref<NamedEntryList> self, StringRef name);
void NamedEntryList_ReleaseAll(Frame& f, gref<NamedEntryList> self);

// MessageLabel (message_label.cpp)
void MessageLabel_ctor(Frame& f, gref<MessageLabel> self);
void MessageLabel_SetUp(Frame& f, gref<MessageLabel> self);
void MessageLabel_AttachTo(Frame& f, gref<MessageLabel> self, uint32_t parent);
void MessageLabel_Show(Frame& f, gref<MessageLabel> self, StringRef text);
void MessageLabel_SetColour(Frame& f, gref<MessageLabel> self, Colour colour);
void MessageLabel_FitBackground(Frame& f, gref<MessageLabel> self);
void MessageLabel_Hide(Frame& f, gref<MessageLabel> self);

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

// --- CentralManager: registries, players, rounds ---
// central_manager_registries.cpp
void CentralManager_EnsureSettingsDefaults(Frame& f, gref<CentralManager> self);
void CentralManager_AdvanceCounterA(Frame& f, gref<CentralManager> self);
void CentralManager_AdvanceCounterB(Frame& f, gref<CentralManager> self);
bool CentralManager_AllUnlocked(Frame& f, gref<CentralManager> self);
void CentralManager_MarkCompleted(Frame& f, gref<CentralManager> self);
bool CentralManager_HasFlag1(Frame& f, gref<CentralManager> self);
void CentralManager_RefreshSoundManager(Frame& f, gref<CentralManager> self);
void CentralManager_RegisterRoundObject(Frame& f, gref<CentralManager> self, gref<Object> item);
void CentralManager_RegisterTwoStateTrigger(Frame& f, gref<CentralManager> self,
                                            gref<Object> trigger);
void CentralManager_RegisterSceneObject(Frame& f, gref<CentralManager> self, gref<Object> item);
void CentralManager_ClearRegistries(Frame& f, gref<CentralManager> self);
void CentralManager_EnsureLoadedComponent(Frame& f, gref<CentralManager> self);
gref<Object> CentralManager_GetLoadedEntryA(Frame& f, gref<CentralManager> self, int32_t index);
gref<Object> CentralManager_GetLoadedEntryB(Frame& f, gref<CentralManager> self, int32_t index);
gref<Object> CentralManager_GetLoadedEntryC(Frame& f, gref<CentralManager> self, int32_t index);
gref<Object> CentralManager_GetLoadedSceneObject(Frame& f, gref<CentralManager> self);
void CentralManager_ShowMessage(Frame& f, gref<CentralManager> self, StringRef text);
void CentralManager_HideMessage(Frame& f, gref<CentralManager> self);
void CentralManager_SetMessageColour(Frame& f, gref<CentralManager> self, Colour colour);
void CentralManager_SetUpMessageLabel(Frame& f, gref<CentralManager> self);
// central_manager_players.cpp
void CentralManager_EnsurePlayerRecord(Frame& f, gref<CentralManager> self, int32_t player,
                                       gref<Object> character);
void CentralManager_SetPlayerActive(Frame& f, gref<CentralManager> self, int32_t player,
                                    bool active);
void CentralManager_AttachPlayerTriggers(Frame& f, gref<CentralManager> self, int32_t player);
void CentralManager_NotifyAllCharacters(Frame& f, gref<CentralManager> self);
void CentralManager_PlayerLostLife(Frame& f, gref<CentralManager> self, int32_t player);
bool CentralManager_AnyPlayerBlocked(Frame& f, gref<CentralManager> self, float x, float y,
                                     float z);
void CentralManager_SetPalette(Frame& f, gref<CentralManager> self, Array<Colour> colours);
Colour CentralManager_GetPlayerColour(Frame& f, gref<CentralManager> self, int32_t slot);
void CentralManager_ApplyPlayerColour(Frame& f, gref<CentralManager> self, int32_t slot);
void CentralManager_RestorePlayerColours(Frame& f, gref<CentralManager> self, int32_t slot);
void CentralManager_TogglePlayerHighlight(Frame& f, gref<CentralManager> self, int32_t slot);
void CentralManager_ReversePlayerControls(Frame& f, gref<CentralManager> self, int32_t slot);
void CentralManager_SetPlayerComponentFlag(Frame& f, gref<CentralManager> self, int32_t slot,
                                           bool value);
void CentralManager_SwitchOffPlayerTriggers(Frame& f, gref<CentralManager> self, int32_t slot);
void CentralManager_NotifyPlayerCharacter(Frame& f, gref<CentralManager> self, int32_t slot);
Array<int32_t> CentralManager_GetCollectedCounts(Frame& f, gref<CentralManager> self);
Array<int32_t> CentralManager_GetScores(Frame& f, gref<CentralManager> self);
// central_manager_rounds.cpp
void CentralManager_StartLevel(Frame& f, gref<CentralManager> self);
void CentralManager_ResetRound(Frame& f, gref<CentralManager> self);
void CentralManager_PlayerFinished(Frame& f, gref<CentralManager> self, int32_t player);
void CentralManager_EndGame(Frame& f, gref<CentralManager> self);
void CentralManager_RestartGame(Frame& f, gref<CentralManager> self);
bool CentralManager_IsOutOfPlay(Frame& f, gref<CentralManager> self);
void CentralManager_ScanPlayedModes(Frame& f, gref<CentralManager> self);

// --- CentralManager: play and scoring ---
// (central_manager_play.cpp: rounds, start of play, time factor, per-player time and lives)
void CentralManager_CompleteRound(Frame& f, gref<CentralManager> self);
void CentralManager_NextRound(Frame& f, gref<CentralManager> self);
void CentralManager_StartPlay(Frame& f, gref<CentralManager> self);
void CentralManager_SetTimeFactor(Frame& f, gref<CentralManager> self, float value);
float CentralManager_GetTimeFactor(Frame& f, gref<CentralManager> self);
void CentralManager_AddTimeRemainingToPlayer(Frame& f, gref<CentralManager> self, int32_t slot);
void CentralManager_ResetPlayerLives(Frame& f, gref<CentralManager> self, int32_t slot);
// (central_manager_scoring.cpp: points, lives, scores, collectibles, time limit, accessors)
void CentralManager_AddPoints(Frame& f, gref<CentralManager> self, int32_t points, int32_t player);
void CentralManager_SubtractPoints(Frame& f, gref<CentralManager> self, int32_t points,
                                   int32_t player);
void CentralManager_TransferPoints(Frame& f, gref<CentralManager> self, int32_t gainer,
                                   int32_t loser);
void CentralManager_ClearScore(Frame& f, gref<CentralManager> self, int32_t player);
uint32_t CentralManager_GetScore(Frame& f, gref<CentralManager> self, int32_t player);
void CentralManager_AddLives(Frame& f, gref<CentralManager> self, int32_t player, int32_t amount);
void CentralManager_SetLives(Frame& f, gref<CentralManager> self, int32_t player, int32_t lives);
uint32_t CentralManager_GetLives(Frame& f, gref<CentralManager> self, int32_t player);
void CentralManager_SetPlayerFloatValue(Frame& f, gref<CentralManager> self, int32_t player,
                                        float value);
uint32_t CentralManager_GetHighScore(Frame& f, gref<CentralManager> self);
uint32_t CentralManager_GetBestScore(Frame& f, gref<CentralManager> self);
void CentralManager_RegisterCollectible(Frame& f, gref<CentralManager> self, gref<Object> item);
void CentralManager_ResetCollectibles(Frame& f, gref<CentralManager> self);
void CentralManager_CollectItem(Frame& f, gref<CentralManager> self, int32_t player);
void CentralManager_CountCollected(Frame& f, gref<CentralManager> self, int32_t player);
int32_t CentralManager_GetCollectedCount(Frame& f, gref<CentralManager> self, int32_t player);
void CentralManager_SetTimeRemaining(Frame& f, gref<CentralManager> self, float t);
int32_t CentralManager_GetMode(Frame& f, gref<CentralManager> self);
void CentralManager_SetMode(Frame& f, gref<CentralManager> self, int32_t mode);
uint32_t CentralManager_GetTimeLimit(Frame& f, gref<CentralManager> self);
void CentralManager_SetTimeLimit(Frame& f, gref<CentralManager> self, uint32_t limit);
uint32_t CentralManager_GetSettingA(Frame& f, gref<CentralManager> self);
void CentralManager_SetSettingA(Frame& f, gref<CentralManager> self, uint32_t value);
uint32_t CentralManager_GetStartLives(Frame& f, gref<CentralManager> self);
void CentralManager_SetStartLives(Frame& f, gref<CentralManager> self, uint32_t lives);
bool CentralManager_GetSwitchA(Frame& f, gref<CentralManager> self);
void CentralManager_SetSwitchA(Frame& f, gref<CentralManager> self, bool value);
int32_t CentralManager_GetLevelCounter(Frame& f, gref<CentralManager> self);
void CentralManager_SetVectorA(Frame& f, gref<CentralManager> self, float x, float y);
float CentralManager_GetTimeRemaining(Frame& f, gref<CentralManager> self);
uint32_t CentralManager_GetCollectibleCount(Frame& f, gref<CentralManager> self);
uint32_t CentralManager_GetCollectedTotal(Frame& f, gref<CentralManager> self);
uint32_t CentralManager_GetMostCollected(Frame& f, gref<CentralManager> self);

// --- LocalizedText, ButtonMapTable, InputSource, InputSourceRegistry ---
// (localized_text.cpp, input_source.cpp, input_source_registry.cpp)
//
// Guest addresses of ours (0x88082000-0x88087FFF):
//   0x88082000  LocalizedText::.cctor; then .ctor 2080, GetInstance 2100, GetLanguage 2180,
//               SetLanguage 2200, GetText 2280, GetTextCopy 2300
//   0x88083000  ButtonMapEntry::.ctor; ButtonMapTable::.ctor 3080, ButtonMapTable::RemapNames 3100
//   0x88084000  InputSource::.ctor
//   0x88085000  InputSourceRegistry::.cctor; then 0x80 apart: .ctor, get_Instance, GetButtons,
//               UpdateSources, ClearButtons, ResetSource, ResetAllSources, MakeComputerSource,
//               IsComputerSource, SuspendedBackBit, GetButtonName, RemapAllNames, CreateSources,
//               UpdateButtonBit, UpdateStickDirections, UpdateTriggers (5000 .. 5800)
// Table slots: stubs 0x0A0-0x0BF, classes 0x1C0-0x1C7, constants 0x370-0x3DF.

enum TextInputStubSlot : uint32_t {
  kStubInputGetButtonDown = 0x0A0,      // UnityEngine.Input::GetButtonDown(string) -> bool
  kStubInputGetButtonUp = 0x0A1,        // UnityEngine.Input::GetButtonUp(string) -> bool
  kStubInputGetAxis = 0x0A2,            // UnityEngine.Input::GetAxis(string) -> float
  kStubAiInputSourceCtor = 0x0A3,       // AiInputSource::.ctor (self, slot)
  kStubAiInputSourceInit = 0x0A4,       // AiInputSource::Init (self, character)
  kStubAiInputSourceUpdate = 0x0A5,     // AiInputSource::Update (self)
  kStubInputSuspended = 0x0A6,          // PressStartBehaviour::IsInputSuspended () -> bool
};

enum TextInputClassSlot : uint32_t {
  kClassLocalizedText = 0x1C0,
  kClassButtonMapEntry = 0x1C1,
  kClassButtonMapTable = 0x1C2,
  kClassInputSource = 0x1C3,
  kClassInputSourceRegistry = 0x1C4,
  kClassAiInputSource = 0x1C5,
  kClassTextTable = 0x1C6,              // of the first-pass script library
};

// The constants of the button map tables and of the registry (values in functions.inc).
enum TextInputConstant : uint32_t {
  kBmNumberedPrefix = 0x370,    // L: the prefix of a numbered controller's button names
  kBmNumberedSuffix = 0x371,    // K0..K8: the suffixes after the number, by entry (8: alternate)
  kBmPlainName = 0x37A,         // M0..M8: the first controller's button names, by entry
  kIsAxisPrefix = 0x388,        // P1..P4: the stick axis names, before the number 1..4
  kIsTriggerPrefix = 0x38C,     // Q1, Q2: the trigger axis names, before the number
  kIsStickThreshold = 0x38E,    // c1..c8 of the two stick pairs
  kIsTriggerRest = 0x396,       // k1: T2 away from this sets 0x10000
  kIsTriggerPull = 0x397,       // k2: T1 below this sets 0x20000
  kIsRemapSetting = 0x398,      // the argument ResetSource hands to RemapNames (not used by it)
  kTextInputLastConstant = 0x3DF,
};

// LocalizedText: the text lookup. A plain class with no instance fields; its state is static.
constexpr int32_t kInitialLanguage = 1;
constexpr uint32_t kLastLanguage = 7;

struct LocalizedText {
  Object header;
};
static_assert(sizeof(LocalizedText) == 8);

struct LocalizedTextStatics {
  bref<LocalizedText> instance;   // 0x00: the singleton
  be<int32_t> language;           // 0x04: the column of the text table, 0..7
};
static_assert(offsetof(LocalizedTextStatics, instance) == 0x00);
static_assert(offsetof(LocalizedTextStatics, language) == 0x04);
static_assert(sizeof(LocalizedTextStatics) == 8);

// The text table of the first-pass library, as LocalizedText reads its static field.
using TextColumnArray = ArrayOf<StringRef>;
struct TextTableStaticsView {
  bref<ArrayOf<gref<TextColumnArray>>> texts;  // 0x00: 8 columns of 250 texts
};
static_assert(sizeof(TextTableStaticsView) == 4);

// ButtonMapEntry: one engine button name and the button-word bit it drives.
struct ButtonMapEntry {
  Object header;
  bref<managed::String> name;  // 0x08
  be<int32_t> bit;             // 0x0C
};
static_assert(offsetof(ButtonMapEntry, name) == 0x08);
static_assert(offsetof(ButtonMapEntry, bit) == 0x0C);
static_assert(sizeof(ButtonMapEntry) == 0x10);

// ButtonState: three words of which only the third, the button word, is used.
struct ButtonState {
  be<int32_t> unused0;   // +0
  be<int32_t> unused4;   // +4
  be<int32_t> buttons;   // +8
};
static_assert(offsetof(ButtonState, buttons) == 8);
static_assert(sizeof(ButtonState) == 12);

constexpr int32_t kButtonMapEntries = 8;

// ButtonMapTable: the eight named buttons of a controller (plain class; base of InputSource).
struct ButtonMapTable {
  Object header;
  bref<ArrayOf<gref<ButtonMapEntry>>> entries;  // 0x08
  ButtonState buttonState;                      // 0x0C: buttons at 0x14
  be<int32_t> sourceIndex;                      // 0x18
};
static_assert(offsetof(ButtonMapTable, entries) == 0x08);
static_assert(offsetof(ButtonMapTable, buttonState) == 0x0C);
static_assert(offsetof(ButtonMapTable, sourceIndex) == 0x18);
static_assert(sizeof(ButtonMapTable) == 0x1C);

// InputSource: the source of one controller slot, a ButtonMapTable with a computer-player flag
// (the base of AiInputSource, which reads these offsets).
struct InputSource {
  Object header;
  bref<ArrayOf<gref<ButtonMapEntry>>> entries;  // 0x08
  ButtonState buttonState;                      // 0x0C
  be<int32_t> sourceIndex;                      // 0x18
  bbool isComputer;                             // 0x1C
  uint8_t pad1D[3];                             // 0x1D
};
static_assert(offsetof(InputSource, entries) == 0x08);
static_assert(offsetof(InputSource, buttonState) == 0x0C);
static_assert(offsetof(InputSource, buttonState) + offsetof(ButtonState, buttons) == 0x14);
static_assert(offsetof(InputSource, sourceIndex) == 0x18);
static_assert(offsetof(InputSource, isComputer) == 0x1C);
static_assert(sizeof(InputSource) == 0x20);

constexpr int32_t kInputSlots = 4;

// Bits of a human source's button word that the stick and trigger axes drive.
constexpr int32_t kStickBitA = 0x1000;     // S2 or S4 below its threshold
constexpr int32_t kStickBitB = 0x2000;     // S2 or S4 above
constexpr int32_t kStickBitC = 0x4000;     // S1 or S3 below
constexpr int32_t kStickBitD = 0x8000;     // S1 or S3 above
constexpr int32_t kTriggerBitA = 0x10000;  // T2 away from rest
constexpr int32_t kTriggerBitB = 0x20000;  // T1 pulled
constexpr int32_t kBackBit = 0x8;

// InputSourceRegistry: the plain singleton that owns one input source per controller slot.
struct InputSourceRegistry {
  Object header;
  bref<ArrayOf<gref<InputSource>>> sources;         // 0x08: the current source of each slot
  bref<ArrayOf<gref<InputSource>>> initialSources;  // 0x0C: the four made at construction
};
static_assert(offsetof(InputSourceRegistry, sources) == 0x08);
static_assert(offsetof(InputSourceRegistry, initialSources) == 0x0C);
static_assert(sizeof(InputSourceRegistry) == 0x10);

struct InputSourceRegistryStatics {
  bref<InputSourceRegistry> instance;  // 0x00
};
static_assert(sizeof(InputSourceRegistryStatics) == 4);

namespace game_address {
constexpr uint32_t kLocalizedTextCctor = 0x88082000;
constexpr uint32_t kLocalizedTextCtor = 0x88082080;
constexpr uint32_t kLocalizedTextGetInstance = 0x88082100;
constexpr uint32_t kLocalizedTextGetLanguage = 0x88082180;
constexpr uint32_t kLocalizedTextSetLanguage = 0x88082200;
constexpr uint32_t kLocalizedTextGetText = 0x88082280;
constexpr uint32_t kLocalizedTextGetTextCopy = 0x88082300;
constexpr uint32_t kButtonMapEntryCtor = 0x88083000;
constexpr uint32_t kButtonMapTableCtor = 0x88083080;
constexpr uint32_t kButtonMapTableRemapNames = 0x88083100;
constexpr uint32_t kInputSourceCtor = 0x88084000;
constexpr uint32_t kInputRegistryCctor = 0x88085000;
constexpr uint32_t kInputRegistryCtor = 0x88085080;
constexpr uint32_t kInputRegistryInstance = 0x88085100;
constexpr uint32_t kInputRegistryGetButtons = 0x88085180;
constexpr uint32_t kInputRegistryUpdateSources = 0x88085200;
constexpr uint32_t kInputRegistryClearButtons = 0x88085280;
constexpr uint32_t kInputRegistryResetSource = 0x88085300;
constexpr uint32_t kInputRegistryResetAllSources = 0x88085380;
constexpr uint32_t kInputRegistryMakeComputerSource = 0x88085400;
constexpr uint32_t kInputRegistryIsComputerSource = 0x88085480;
constexpr uint32_t kInputRegistrySuspendedBackBit = 0x88085500;
constexpr uint32_t kInputRegistryGetButtonName = 0x88085580;
constexpr uint32_t kInputRegistryRemapAllNames = 0x88085600;
constexpr uint32_t kInputRegistryCreateSources = 0x88085680;
constexpr uint32_t kInputRegistryUpdateButtonBit = 0x88085700;
constexpr uint32_t kInputRegistryUpdateStickDirections = 0x88085780;
constexpr uint32_t kInputRegistryUpdateTriggers = 0x88085800;
}  // namespace game_address

// LocalizedText (localized_text.cpp)
void LocalizedText_cctor(Frame& f);
void LocalizedText_ctor(Frame& f, gref<LocalizedText> self);
gref<LocalizedText> LocalizedText_GetInstance(Frame& f);
int32_t LocalizedText_GetLanguage(Frame& f);
void LocalizedText_SetLanguage(Frame& f, int32_t language);
StringRef LocalizedText_GetText(Frame& f, int32_t id);
StringRef LocalizedText_GetTextCopy(Frame& f, int32_t id);
// ButtonMapEntry, ButtonMapTable, InputSource (input_source.cpp)
void ButtonMapEntry_ctor(Frame& f, gref<ButtonMapEntry> self, int32_t bit, StringRef name);
void ButtonMapTable_ctor(Frame& f, gref<ButtonMapTable> self, int32_t number);
void ButtonMapTable_RemapNames(Frame& f, gref<ButtonMapTable> self, gref<Object> setting);
void InputSource_ctor(Frame& f, gref<InputSource> self, int32_t slot);
// InputSourceRegistry (input_source_registry.cpp)
void InputSourceRegistry_cctor(Frame& f);
void InputSourceRegistry_ctor(Frame& f, gref<InputSourceRegistry> self);
gref<InputSourceRegistry> InputSourceRegistry_get_Instance(Frame& f);
int32_t InputSourceRegistry_GetButtons(Frame& f, gref<InputSourceRegistry> self, int32_t slot);
void InputSourceRegistry_UpdateSources(Frame& f, gref<InputSourceRegistry> self);
void InputSourceRegistry_ClearButtons(Frame& f, gref<InputSourceRegistry> self);
void InputSourceRegistry_ResetSource(Frame& f, gref<InputSourceRegistry> self, int32_t slot);
void InputSourceRegistry_ResetAllSources(Frame& f, gref<InputSourceRegistry> self);
void InputSourceRegistry_MakeComputerSource(Frame& f, gref<InputSourceRegistry> self,
                                            int32_t slot, gref<Object> character);
bool InputSourceRegistry_IsComputerSource(Frame& f, gref<InputSourceRegistry> self, int32_t slot);
int32_t InputSourceRegistry_SuspendedBackBit(Frame& f, gref<InputSourceRegistry> self,
                                             int32_t slot);
StringRef InputSourceRegistry_GetButtonName(Frame& f, gref<InputSourceRegistry> self,
                                            int32_t slot, int32_t bit);
void InputSourceRegistry_RemapAllNames(Frame& f, gref<InputSourceRegistry> self,
                                       gref<Object> setting);
void InputSourceRegistry_CreateSources(Frame& f, gref<InputSourceRegistry> self);
// `word` is the guest address of the button word the bit is set or cleared in (a by-reference
// argument).
void InputSourceRegistry_UpdateButtonBit(Frame& f, gref<InputSourceRegistry> self, StringRef name,
                                         int32_t bit, uint32_t word);
void InputSourceRegistry_UpdateStickDirections(Frame& f, gref<InputSourceRegistry> self,
                                               int32_t slot);
void InputSourceRegistry_UpdateTriggers(Frame& f, gref<InputSourceRegistry> self, int32_t slot);

// --- RayQueryHelpers (0x88074000), UnlockEntry (0x88075000), TwoStateTrigger (0x88076000) ---
namespace game_address {
constexpr uint32_t kRayQueryHelpersCtor = 0x88074000;
constexpr uint32_t kRayQueryHelpersStart = 0x88074040;
constexpr uint32_t kRayQueryHelpersUpdate = 0x88074080;
constexpr uint32_t kRaycastReverseMask8000 = 0x88074100;
constexpr uint32_t kRaycastFixedMask4000 = 0x88074180;
constexpr uint32_t kRaycastMask8000 = 0x88074200;
constexpr uint32_t kRaycastMask4000 = 0x88074280;
constexpr uint32_t kRaycastMask10000 = 0x88074300;
constexpr uint32_t kRaycastMask1000 = 0x88074380;
constexpr uint32_t kRaycastMask4 = 0x88074400;
constexpr uint32_t kQueryMask1000 = 0x88074480;
constexpr uint32_t kRaycastMask10 = 0x88074500;
constexpr uint32_t kUnlockEntryCtor = 0x88075000;
constexpr uint32_t kUnlockEntryReset = 0x88075080;
constexpr uint32_t kUnlockEntryIsUnlocked = 0x88075100;
constexpr uint32_t kUnlockEntryGetNewlyUnlocked = 0x88075180;
constexpr uint32_t kUnlockEntrySetAchieved = 0x88075200;
constexpr uint32_t kUnlockEntryGetAchieved = 0x88075280;
constexpr uint32_t kUnlockEntrySetBitIndex = 0x88075300;
constexpr uint32_t kUnlockEntryCheckFirst = 0x88075380;
constexpr uint32_t kUnlockEntryCheckSecond = 0x88075400;
constexpr uint32_t kUnlockEntryMarkAndNotify = 0x88075480;
constexpr uint32_t kUnlockEntryMark = 0x88075500;
constexpr uint32_t kTwoStateTriggerCtor = 0x88076000;
constexpr uint32_t kTwoStateTriggerCctor = 0x88076080;
constexpr uint32_t kTwoStateTriggerDrawDebugVolume = 0x88076100;
constexpr uint32_t kTwoStateTriggerReset = 0x88076180;
constexpr uint32_t kTwoStateTriggerMakeClaimable = 0x88076200;
constexpr uint32_t kTwoStateTriggerUpdate = 0x88076280;
constexpr uint32_t kTwoStateTriggerSetUp = 0x88076300;
constexpr uint32_t kTwoStateTriggerRefresh = 0x88076380;
constexpr uint32_t kTwoStateTriggerGetIndex = 0x88076400;
constexpr uint32_t kTwoStateTriggerSwitchOn = 0x88076480;
constexpr uint32_t kTwoStateTriggerSwitchOff = 0x88076500;
constexpr uint32_t kTwoStateTriggerHandleContact = 0x88076580;
}  // namespace game_address

// --- RayQueryHelpers (ray_query_helpers.cpp) ---
void RayQueryHelpers_ctor(Frame& f, gref<RayQueryHelpers> self);
void RayQueryHelpers_Start(Frame& f, gref<RayQueryHelpers> self);
void RayQueryHelpers_Update(Frame& f, gref<RayQueryHelpers> self);
bool RayQueryHelpers_RaycastReverseMask8000(Frame& f, Vector3 origin, Vector3 vector);
bool RayQueryHelpers_RaycastFixedMask4000(Frame& f, Vector3 origin, Vector3 direction);
bool RayQueryHelpers_RaycastMask8000(Frame& f, Vector3 origin, Vector3 direction, float distance);
bool RayQueryHelpers_RaycastMask4000(Frame& f, Vector3 origin, Vector3 direction, float distance);
bool RayQueryHelpers_RaycastMask10000(Frame& f, Vector3 origin, Vector3 direction,
                                      float distance);
bool RayQueryHelpers_RaycastMask1000(Frame& f, Vector3 origin, Vector3 direction, float distance);
bool RayQueryHelpers_RaycastMask4(Frame& f, Vector3 origin, Vector3 direction, float distance);
bool RayQueryHelpers_QueryMask1000(Frame& f, Vector3 point, float radius);
bool RayQueryHelpers_RaycastMask10(Frame& f, Vector3 origin, Vector3 direction, float distance);

// --- UnlockEntry (unlock_entry.cpp) ---
void UnlockEntry_ctor(Frame& f, gref<UnlockEntry> self);
void UnlockEntry_Reset(Frame& f, gref<UnlockEntry> self);
bool UnlockEntry_IsUnlocked(Frame& f, gref<UnlockEntry> self);
bool UnlockEntry_GetNewlyUnlocked(Frame& f, gref<UnlockEntry> self);
void UnlockEntry_SetAchieved(Frame& f, gref<UnlockEntry> self, bool value);
bool UnlockEntry_GetAchieved(Frame& f, gref<UnlockEntry> self);
void UnlockEntry_SetBitIndex(Frame& f, gref<UnlockEntry> self, int32_t index);
bool UnlockEntry_CheckFirst(Frame& f, gref<UnlockEntry> self, int32_t kind, int32_t player);
bool UnlockEntry_CheckSecond(Frame& f, gref<UnlockEntry> self);
bool UnlockEntry_MarkAndNotify(Frame& f, gref<UnlockEntry> self, uint32_t threshold,
                               uint32_t value);
void UnlockEntry_Mark(Frame& f, gref<UnlockEntry> self);

// --- TwoStateTrigger (two_state_trigger.cpp) ---
void TwoStateTrigger_ctor(Frame& f, gref<TwoStateTrigger> self);
void TwoStateTrigger_cctor(Frame& f);
void TwoStateTrigger_DrawDebugVolume(Frame& f, gref<TwoStateTrigger> self);
void TwoStateTrigger_Reset(Frame& f, gref<TwoStateTrigger> self);
void TwoStateTrigger_MakeClaimable(Frame& f, gref<TwoStateTrigger> self);
void TwoStateTrigger_Update(Frame& f, gref<TwoStateTrigger> self);
void TwoStateTrigger_SetUp(Frame& f, gref<TwoStateTrigger> self);
void TwoStateTrigger_Refresh(Frame& f, gref<TwoStateTrigger> self, int32_t index);
int32_t TwoStateTrigger_GetIndex(Frame& f, gref<TwoStateTrigger> self);
void TwoStateTrigger_SwitchOn(Frame& f, gref<TwoStateTrigger> self);
void TwoStateTrigger_SwitchOff(Frame& f, gref<TwoStateTrigger> self);
void TwoStateTrigger_HandleContact(Frame& f, gref<TwoStateTrigger> self, gref<Object> other);
// Box-volume debug drawing shared by the trigger behaviours that draw their volume: sets the
// debug colour, then draws the box collider of the behaviour's object, unrotated and unscaled.
void DrawBoxVolume(Frame& f, uint32_t behaviour, const Colour& colour);

// ---------------------------------------------------------------------------------------------
// --- DelayedCall, IndexedApplyTable, MeshSwapper, ColourPulseBehaviour, CompletionCounter ---
//
// Addresses of ours: DelayedCall 0x88078000, IndexedApplyTable 0x88079000, MeshSwapper's own
// hooks 0x8807D000, ColourPulseBehaviour 0x8807E000, CompletionCounter 0x8807F000 (methods 0x80
// apart). MeshSwapper's three methods the other code calls keep their fixed addresses
// 0x8807C470 / 0x8807C660 / 0x8807C790 (untraced twins 0x8807C468 / 0x8807C658).
// Stub slots 0x060-0x07F (the two fixed stubs 0x8810F28C and 0x8810E844 use slots 0x060 and
// 0x061, whose own stub addresses stay free), class slots 0x1B0-0x1B7, constants 0x330-0x34F.

enum BehaviourStubSlot : uint32_t {
  kStubBehaviourEnabled = 0x060,        // UnityEngine.Behaviour::get_enabled (self) -> bool
  kStubRendererSetEnabled = 0x061,      // UnityEngine.Renderer::set_enabled (renderer, bool)
  kStubManagerInstance = 0x063,         // CentralManager::get_Instance () -> manager
  kStubRegisterRoundObject = 0x064,     // CentralManager::RegisterRoundObject (self, object)
  kStubRendererSetLook = 0x065,         // UnityEngine.Renderer::set_sharedMaterial (r, material)
  kStubTimedSetUp = 0x066,              // TimedComponent::SetUp (self, callback, float, bool)
  kStubTimedSetUpWithRate = 0x067,      // TimedComponent::SetUpWithRate (.., float, bool, float)
  kStubSetCompletionCounter = 0x068,    // CentralManager::SetCompletionCounter (self, counter)
  kStubGetRoundStage = 0x069,           // CentralManager::GetRoundStage (self) -> int
  kStubGetTimeRemaining = 0x06A,        // CentralManager::GetTimeRemaining (self) -> float
  kStubAddPoints = 0x06B,               // CentralManager::AddPoints (self, points, player)
  kStubCompleteRound = 0x06C,           // CentralManager::CompleteRound (self)
  kStubTriggerRefresh = 0x06D,          // TwoStateTrigger::Refresh (self, int)
  kStubMaterialGetColour = 0x072,       // UnityEngine.Material::GetColor(string) -> Colour
  kStubTimeGetTime = 0x074,             // UnityEngine.Time::get_time () -> float
  // Reused from the other sections: kStubGetComponent, kStubGetComponentsInChildren,
  // kStubComponentGameObject, kStubRendererMaterials, kStubMaterialHasProperty,
  // kStubMaterialSetColour, kStubAddComponent, kStubObjectTruth, kStubDebugLog.
};

// The two stubs at addresses the original fixes (the game patches wrap them).
constexpr uint32_t kBehaviourEnabledStub = 0x8810F28Cu;
constexpr uint32_t kRendererSetEnabledStub = 0x8810E844u;

enum BehaviourClassSlot : uint32_t {
  kClassTimedComponent = 0x1B0,     // what DelayedCall adds to the game object
};

enum BehaviourConstant : uint32_t {
  kCcMismatchText = 0x330,       // CompletionCounter: the two trigger rows differ in length
  kCpPulseBase = 0x338,          // ColourPulseBehaviour: factor = base + depth * sin(time * rate)
  kCpPulseDepth = 0x339,
  kBhLastConstant = 0x34F,
};

// DelayedCall: a static utility (no instances are made; its class has no fields).
struct DelayedCall {
  Object header;
};
static_assert(sizeof(DelayedCall) == 8);

// IndexedApplyTable: two tables of looks (materials) for the two-state triggers.
struct IndexedApplyTable {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> firstTable;   // 0x10: off-state looks, by variant
  bref<ArrayOf<gref<Object>>> secondTable;  // 0x14: on-state looks, by variant
};
static_assert(offsetof(IndexedApplyTable, firstTable) == 0x10);
static_assert(offsetof(IndexedApplyTable, secondTable) == 0x14);
static_assert(sizeof(IndexedApplyTable) == 0x18);

// MeshSwapper: shows one of its parts (objects with a renderer) at a time.
struct MeshSwapper {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> parts;   // 0x10
  be<int32_t> currentIndex;            // 0x14: the part switched on last
};
static_assert(offsetof(MeshSwapper, parts) == 0x10);
static_assert(offsetof(MeshSwapper, currentIndex) == 0x14);
static_assert(sizeof(MeshSwapper) == 0x18);

// MeshSwapSet's call sites, fixed: the enabled query and the two renderer switches.
constexpr uint32_t kMeshSwapEnabledReturn = 0x8807C7D0u;
constexpr uint32_t kMeshSwapHideReturn = 0x8807C868u;
constexpr uint32_t kMeshSwapShowReturn = 0x8807C8A8u;

// ColourPulseBehaviour: the highlight effect; pulses a colour property of its renderers'
// materials.
struct ColourPulseBehaviour {
  managed::EngineObject header;
  bref<managed::String> propertyName;  // 0x10: the material colour property
  Colour colour;                       // 0x14
  bbool pulseRed;                      // 0x24
  bbool pulseGreen;                    // 0x25
  bbool pulseBlue;                     // 0x26
  bbool pulseAlpha;                    // 0x27
  be<float> rate;                      // 0x28
};
static_assert(offsetof(ColourPulseBehaviour, propertyName) == 0x10);
static_assert(offsetof(ColourPulseBehaviour, colour) == 0x14);
static_assert(offsetof(ColourPulseBehaviour, pulseRed) == 0x24);
static_assert(offsetof(ColourPulseBehaviour, pulseGreen) == 0x25);
static_assert(offsetof(ColourPulseBehaviour, pulseBlue) == 0x26);
static_assert(offsetof(ColourPulseBehaviour, pulseAlpha) == 0x27);
static_assert(offsetof(ColourPulseBehaviour, rate) == 0x28);
static_assert(sizeof(ColourPulseBehaviour) == 0x2C);

// CompletionLayout: the cell values of the two trigger rows (scene data).
struct CompletionLayout {
  Object header;
  bref<ArrayOf<int32_t>> FirstCells;   // 0x08
  bref<ArrayOf<int32_t>> SecondCells;  // 0x0C
};
static_assert(offsetof(CompletionLayout, FirstCells) == 0x08);
static_assert(offsetof(CompletionLayout, SecondCells) == 0x0C);
static_assert(sizeof(CompletionLayout) == 0x10);

// CompletionCounter: counts the collected cells of a collect-everything round.
struct CompletionCounter {
  managed::EngineObject header;
  bref<Object> FirstContainer;                       // 0x10
  bref<Object> SecondContainer;                      // 0x14
  bref<ArrayOf<gref<CompletionLayout>>> Layouts;     // 0x18: the manager reads its length
  be<int32_t> LayoutIndex;                           // 0x1C
  be<int32_t> Total;                                 // 0x20
  be<int32_t> Collected;                             // 0x24
};
static_assert(offsetof(CompletionCounter, FirstContainer) == 0x10);
static_assert(offsetof(CompletionCounter, SecondContainer) == 0x14);
static_assert(offsetof(CompletionCounter, Layouts) == 0x18);
static_assert(offsetof(CompletionCounter, LayoutIndex) == 0x1C);
static_assert(offsetof(CompletionCounter, Total) == 0x20);
static_assert(offsetof(CompletionCounter, Collected) == 0x24);
static_assert(sizeof(CompletionCounter) == 0x28);

// Cell values: 0 hits, 1 collected, 2 to 4 collectible; above 4 (or negative) handed on as 0.
constexpr int32_t kCompletionLastCell = 4;
constexpr int32_t kCompletionBonusPerUnit = 10;
constexpr int32_t kCompletionBonusPlayer = 0;

namespace game_address {
constexpr uint32_t kDelayedCallStart = 0x88078000;
constexpr uint32_t kDelayedCallStartAtRate = 0x88078080;
constexpr uint32_t kIndexedApplyTableCtor = 0x88079000;
constexpr uint32_t kIndexedApplyTableApplyFirst = 0x88079080;
constexpr uint32_t kIndexedApplyTableApplySecond = 0x88079100;
constexpr uint32_t kIndexedApplyTableRegister = 0x88079180;
constexpr uint32_t kIndexedApplyTableRoundReset = 0x88079200;
constexpr uint32_t kIndexedApplyTableGameOver = 0x88079280;
constexpr uint32_t kIndexedApplyTableRestart = 0x88079300;
constexpr uint32_t kIndexedApplyTableRoundComplete = 0x88079380;
constexpr uint32_t kIndexedApplyTableNextRound = 0x88079400;
constexpr uint32_t kIndexedApplyTablePlayStart = 0x88079480;
constexpr uint32_t kMeshSwapEnableTwin = 0x8807C468;
constexpr uint32_t kMeshSwapEnable = 0x8807C470;
constexpr uint32_t kMeshSwapResetTwin = 0x8807C658;
constexpr uint32_t kMeshSwapReset = 0x8807C660;
constexpr uint32_t kMeshSwapSet = 0x8807C790;
constexpr uint32_t kMeshSwapperCtor = 0x8807D000;
constexpr uint32_t kMeshSwapperHideAll = 0x8807D080;
constexpr uint32_t kMeshSwapperBegin = 0x8807D100;
constexpr uint32_t kColourPulseCtor = 0x8807E000;
constexpr uint32_t kColourPulseUpdate = 0x8807E080;
constexpr uint32_t kCompletionCounterCtor = 0x8807F000;
constexpr uint32_t kCompletionCounterStart = 0x8807F080;
constexpr uint32_t kCompletionCounterApplyLayout = 0x8807F100;
constexpr uint32_t kCompletionCounterApplyManagerValue = 0x8807F180;
constexpr uint32_t kCompletionCounterApplyManagerValueAgain = 0x8807F200;
constexpr uint32_t kCompletionCounterLayoutCount = 0x8807F280;
constexpr uint32_t kCompletionCounterAddPoints = 0x8807F300;
}  // namespace game_address

// --- DelayedCall (delayed_call.cpp) ---
void DelayedCall_Start(Frame& f, gref<Object> object, DelegateRef callback, float duration,
                       bool useFrameTime);
void DelayedCall_StartAtRate(Frame& f, gref<Object> object, DelegateRef callback, float duration,
                             bool useFrameTime, float rate);

// --- IndexedApplyTable (indexed_apply_table.cpp) ---
void IndexedApplyTable_ctor(Frame& f, gref<IndexedApplyTable> self);
void IndexedApplyTable_ApplyFirst(Frame& f, gref<IndexedApplyTable> self, gref<Object> target,
                                  int32_t index);
void IndexedApplyTable_ApplySecond(Frame& f, gref<IndexedApplyTable> self, gref<Object> target,
                                   int32_t index);
void IndexedApplyTable_Register(Frame& f, gref<IndexedApplyTable> self);
void IndexedApplyTable_RoundReset(Frame& f, gref<IndexedApplyTable> self);
void IndexedApplyTable_GameOver(Frame& f, gref<IndexedApplyTable> self);
void IndexedApplyTable_Restart(Frame& f, gref<IndexedApplyTable> self);
void IndexedApplyTable_RoundComplete(Frame& f, gref<IndexedApplyTable> self);
void IndexedApplyTable_NextRound(Frame& f, gref<IndexedApplyTable> self);
void IndexedApplyTable_PlayStart(Frame& f, gref<IndexedApplyTable> self);

// --- MeshSwapper (mesh_swapper.cpp) ---
void MeshSwapper_ctor(Frame& f, gref<MeshSwapper> self);
void MeshSwapper_MeshSwapEnable(Frame& f, gref<MeshSwapper> self);
void MeshSwapper_HideAll(Frame& f, gref<MeshSwapper> self);
void MeshSwapper_Begin(Frame& f, gref<MeshSwapper> self);
void MeshSwapper_MeshSwapReset(Frame& f, gref<MeshSwapper> self);
void MeshSwapper_MeshSwapSet(Frame& f, gref<MeshSwapper> self, float fraction);

// --- ColourPulseBehaviour (colour_pulse_behaviour.cpp) ---
void ColourPulseBehaviour_ctor(Frame& f, gref<ColourPulseBehaviour> self);
void ColourPulseBehaviour_Update(Frame& f, gref<ColourPulseBehaviour> self);

// --- CompletionCounter (completion_counter.cpp) ---
void CompletionCounter_ctor(Frame& f, gref<CompletionCounter> self);
void CompletionCounter_Start(Frame& f, gref<CompletionCounter> self);
void CompletionCounter_ApplyLayout(Frame& f, gref<CompletionCounter> self);
void CompletionCounter_ApplyManagerValue(Frame& f, gref<CompletionCounter> self);
void CompletionCounter_ApplyManagerValueAgain(Frame& f, gref<CompletionCounter> self);
int32_t CompletionCounter_LayoutCount(Frame& f, gref<CompletionCounter> self);
void CompletionCounter_AddPoints(Frame& f, gref<CompletionCounter> self);

// ---------------------------------------------------------------------------------------------
// --- SoundManager, TimedComponent ---
//
// Addresses of ours: TimedComponent 0x88071000, SoundManager 0x88072000 (methods 0x80 apart, see
// game_address below). Stub slots 0x020-0x03F (and the sound manager's 0x010-0x013), class slots
// 0x1A0-0x1A7, constants 0x2F0-0x30F.

enum SoundStubSlot : uint32_t {
  kStubObjectEquality = 0x020,       // UnityEngine.Object::op_Equality (a, b) -> bool
  kStubObjectInequality = 0x021,     // UnityEngine.Object::op_Inequality (a, b) -> bool
  kStubAudioGetClip = 0x022,         // UnityEngine.AudioSource::get_clip (self) -> clip
  kStubAudioSetClip = 0x023,         // UnityEngine.AudioSource::set_clip (self, clip)
  kStubAudioSetVolume = 0x024,       // UnityEngine.AudioSource::set_volume (self, float)
  kStubAudioSetPitch = 0x025,        // UnityEngine.AudioSource::set_pitch (self, float)
  kStubAudioIsPlaying = 0x026,       // UnityEngine.AudioSource::get_isPlaying (self) -> bool
  kStubAudioPlay = 0x027,            // UnityEngine.AudioSource::Play (self)
  kStubAudioStop = 0x028,            // UnityEngine.AudioSource::Stop (self)
  kStubAudioPlayClipAtPoint = 0x029, // UnityEngine.AudioSource::PlayClipAtPoint (clip, &pos, vol)
  kStubMusicAllowed = 0x02A,         // UnityEngine.ConsoleMusic::get_IsGameMusicAllowed () -> bool
  kStubTimeDeltaTime = 0x02B,        // UnityEngine.Time::get_deltaTime () -> float
  kStubCmGetTimeFactor = 0x02C,      // CentralManager::GetTimeFactor (self) -> float
};

enum SoundClassSlot : uint32_t {
  kClassSoundManager = 0x1A0,
  kClassSoundSettings = 0x1A1,
  kClassConsoleMusic = 0x1A2,        // UnityEngine.ConsoleMusic: the music-state callback slot
};

// SoundManager's and TimedComponent's constants (values in functions.inc).
enum SoundConstant : uint32_t {
  kSmSpecialVolume111 = 0x2F0,       // start values of the six float fields
  kSmSpecialVolume112 = 0x2F1,
  kSmDefaultMusicVolume = 0x2F2,
  kSmEffectsSourceVolume = 0x2F3,
  kSmMusicLevel = 0x2F4,
  kSmEffectsLevel = 0x2F5,
  kSmOtherChannelLevel = 0x2F6,      // GetLevel of a channel other than 0 and 1
  kSmLevelMin = 0x2F7,               // SetLevel clamps to these
  kSmLevelMax = 0x2F8,
  kSmDisableThreshold = 0x2F9,       // DisableMusic acts above this music level
  kSmDisabledLevel = 0x2FA,          // ... and sets this one
  kSmAudibleCurrentTrack = 0x2FB,    // the music or effects level must be above these
  kSmAudibleMusicClip = 0x2FC,
  kSmAudibleDefaultMusic = 0x2FD,
  kSmAudibleEffect = 0x2FE,
  kSmAudibleEffectOn = 0x2FF,
  kSmAudibleEffectAt = 0x300,
  kSmApplySilentLevel = 0x301,       // ApplyMusicLevel stops the music at this level
  kSmApplyDefaultSilentLevel = 0x302,  // ApplyMusicLevelWithDefault stops the music at this one
  kSmPrefabPath = 0x303,             // resource path of the sound prefab
  kSmSettingsName = 0x304,           // name of its settings component
  kSmTitleSeparator = 0x305,         // between the track number and its name
  kSmSelectText = 0x306,             // log prefixes
  kSmNextText = 0x307,
  kSmPreviousText = 0x308,
  kSmByNameText = 0x309,
  kSmSwitchText = 0x30A,
  kSmSetText = 0x30B,
  kSmTitleResetText = 0x30C,
  kSmPlayText = 0x30D,
  kTcEndThreshold = 0x30E,           // TimedComponent: fires at or below this time
  kTcFixedStep = 0x30F,              // TimedComponent: countdown per update when not time-based
};

constexpr int32_t kNoTrackName = 82;      // the text id of "no name"
constexpr int32_t kSpecialTrack111 = 111;
constexpr int32_t kSpecialTrack112 = 112;
constexpr int32_t kMusicChannel = 0;
constexpr int32_t kEffectsChannel = 1;

struct AudioSource;
struct AudioClip;

// SoundSettings: the behaviour on the sound prefab that holds the sound data (read once).
struct SoundSettings {
  managed::EngineObject header;
  bref<AudioSource> musicSource;            // 0x10
  bref<AudioSource> effectsSource;          // 0x14
  bref<AudioClip> defaultMusicClip;         // 0x18
  bref<managed::List> trackClips;          // 0x1C: List<AudioClip>
  bref<managed::List> trackNames;          // 0x20: List<int>, text ids
  bref<managed::List> trackVolumes;        // 0x24: List<float>
  bref<AudioClip> specialClip112;           // 0x28
  bref<AudioClip> specialClip111;           // 0x2C
  bref<ArrayOf<gref<AudioClip>>> effectClips;  // 0x30
  bref<ArrayOf<float>> effectVolumes;       // 0x34
  be<float> effectsSourceVolume;            // 0x38
  be<float> defaultMusicVolume;             // 0x3C
  be<int32_t> specialName112;               // 0x40
  be<int32_t> specialName111;               // 0x44
};
static_assert(offsetof(SoundSettings, musicSource) == 0x10);
static_assert(offsetof(SoundSettings, trackClips) == 0x1C);
static_assert(offsetof(SoundSettings, effectClips) == 0x30);
static_assert(offsetof(SoundSettings, specialName111) == 0x44);
static_assert(sizeof(SoundSettings) == 0x48);

struct SoundManager {
  Object header;
  bref<ArrayOf<gref<AudioClip>>> EffectClips;  // 0x08
  bref<AudioClip> SpecialClip112;           // 0x0C
  bref<AudioClip> SpecialClip111;           // 0x10
  bref<AudioSource> MusicSource;            // 0x14
  bref<AudioSource> EffectsSource;          // 0x18
  bref<AudioClip> DefaultMusicClip;         // 0x1C
  bref<ArrayOf<float>> EffectVolumes;       // 0x20
  bref<managed::List> TrackClips;          // 0x24
  bref<managed::List> TrackNames;          // 0x28
  bref<managed::List> TrackVolumes;        // 0x2C
  be<int32_t> SpecialName112;               // 0x30
  be<int32_t> SpecialName111;               // 0x34
  be<float> SpecialVolume111;               // 0x38
  be<float> SpecialVolume112;               // 0x3C
  be<float> DefaultMusicVolume;             // 0x40
  be<float> EffectsSourceVolume;            // 0x44
  be<float> MusicLevel;                     // 0x48
  be<float> EffectsLevel;                   // 0x4C
  be<float> SavedMusicLevel;                // 0x50
  be<int32_t> CurrentTrack;                 // 0x54
  bbool MusicEnabled;                       // 0x58
  uint8_t pad59[3];
};
static_assert(offsetof(SoundManager, EffectClips) == 0x08);
static_assert(offsetof(SoundManager, TrackClips) == 0x24);
static_assert(offsetof(SoundManager, SpecialVolume111) == 0x38);
static_assert(offsetof(SoundManager, MusicLevel) == 0x48);
static_assert(offsetof(SoundManager, CurrentTrack) == 0x54);
static_assert(offsetof(SoundManager, MusicEnabled) == 0x58);
static_assert(sizeof(SoundManager) == 0x5C);

struct SoundManagerStatics {
  bref<SoundManager> Instance;              // 0x00
  bref<Object> SoundObject;                 // 0x04: the kept instance of the sound prefab
  bref<SoundSettings> Settings;             // 0x08
  bbool CopyPending;                        // 0x0C
  bbool RegisterPending;                    // 0x0D
  uint8_t pad0E[2];
};
static_assert(offsetof(SoundManagerStatics, Settings) == 0x08);
static_assert(offsetof(SoundManagerStatics, RegisterPending) == 0x0D);
static_assert(sizeof(SoundManagerStatics) == 0x10);

// The platform's music-control statics (UnityEngine.ConsoleMusic).
struct PlatformMusicStatics {
  bref<managed::Delegate> StateChanged;     // 0x00: System.Action, or null
};
static_assert(sizeof(PlatformMusicStatics) == 4);

// TimedComponent: the one-shot timer behaviour.
struct TimedComponent {
  managed::EngineObject header;
  bref<managed::Delegate> OnDone;              // 0x10: System.Action
  bref<managed::Delegate> OnDoneWithArgument;  // 0x14: System.Action<object>
  bref<managed::Delegate> OnTick;              // 0x18: System.Action
  bref<Object> Argument;                       // 0x1C
  be<float> TimeLeft;                          // 0x20
  bbool TimeBased;                             // 0x24
  uint8_t pad25[3];
  be<float> Rate;                              // 0x28
  bbool FixedRate;                             // 0x2C
  uint8_t pad2D[3];
};
static_assert(offsetof(TimedComponent, OnDone) == 0x10);
static_assert(offsetof(TimedComponent, OnTick) == 0x18);
static_assert(offsetof(TimedComponent, Argument) == 0x1C);
static_assert(offsetof(TimedComponent, TimeLeft) == 0x20);
static_assert(offsetof(TimedComponent, TimeBased) == 0x24);
static_assert(offsetof(TimedComponent, Rate) == 0x28);
static_assert(offsetof(TimedComponent, FixedRate) == 0x2C);
static_assert(sizeof(TimedComponent) == 0x30);

namespace game_address {
// TimedComponent (timed_component.cpp)
constexpr uint32_t kTimedComponentSetUp = 0x88071080;
constexpr uint32_t kTimedComponentSetUpWithRate = 0x88071100;
constexpr uint32_t kTimedComponentSetUpWithArgument = 0x88071180;
constexpr uint32_t kTimedComponentSetUpWithTick = 0x88071200;
constexpr uint32_t kTimedComponentUpdate = 0x88071280;
// SoundManager (sound_manager.cpp)
constexpr uint32_t kSoundManagerCctor = 0x88072000;
constexpr uint32_t kSoundManagerCtor = 0x88072080;
constexpr uint32_t kSoundManagerInstance = 0x88072100;
constexpr uint32_t kSoundManagerSetUp = 0x88072180;
constexpr uint32_t kSoundManagerCopySettings = 0x88072200;
constexpr uint32_t kSoundManagerRegisterMusicStateHandler = 0x88072280;
constexpr uint32_t kSoundManagerGetLevel = 0x88072300;
constexpr uint32_t kSoundManagerSetLevel = 0x88072380;
constexpr uint32_t kSoundManagerEnableMusic = 0x88072400;
constexpr uint32_t kSoundManagerDisableMusic = 0x88072480;
constexpr uint32_t kSoundManagerNextTrack = 0x88072500;
constexpr uint32_t kSoundManagerPreviousTrack = 0x88072580;
constexpr uint32_t kSoundManagerGetTrackCount = 0x88072600;
constexpr uint32_t kSoundManagerAddSpecialTrack = 0x88072680;
constexpr uint32_t kSoundManagerRemoveTrackAt = 0x88072700;
constexpr uint32_t kSoundManagerIsTrackNameAt = 0x88072780;
constexpr uint32_t kSoundManagerIsCurrentTrackName = 0x88072800;
constexpr uint32_t kSoundManagerGetTrackNameAt = 0x88072880;
constexpr uint32_t kSoundManagerGetCurrentTrackName = 0x88072900;
constexpr uint32_t kSoundManagerGetCurrentTrackTitle = 0x88072980;
constexpr uint32_t kSoundManagerGetCurrentTrack = 0x88072A00;
constexpr uint32_t kSoundManagerSelectTrack = 0x88072A80;
constexpr uint32_t kSoundManagerSelectTrackByName = 0x88072B00;
constexpr uint32_t kSoundManagerSwitchTrackByName = 0x88072B80;
constexpr uint32_t kSoundManagerSetTrack = 0x88072C00;
constexpr uint32_t kSoundManagerPlayCurrentTrack = 0x88072C80;
constexpr uint32_t kSoundManagerPlayMusicClip = 0x88072D00;
constexpr uint32_t kSoundManagerPlayDefaultMusic = 0x88072D80;
constexpr uint32_t kSoundManagerStopMusic = 0x88072E00;
constexpr uint32_t kSoundManagerSetMusicPitch = 0x88072E80;
constexpr uint32_t kSoundManagerApplyMusicLevel = 0x88072F00;
constexpr uint32_t kSoundManagerApplyMusicLevelWithDefault = 0x88072F80;
constexpr uint32_t kSoundManagerPlayEffect = 0x88073000;
constexpr uint32_t kSoundManagerPlayEffectOn = 0x88073080;
constexpr uint32_t kSoundManagerPlayEffectAt = 0x88073100;
constexpr uint32_t kSoundManagerOnMusicStateChanged = 0x88073180;
}  // namespace game_address

// --- TimedComponent (timed_component.cpp) ---
void TimedComponent_SetUp(Frame& f, gref<TimedComponent> self, DelegateRef on_done, float time,
                          bool time_based);
void TimedComponent_SetUpWithRate(Frame& f, gref<TimedComponent> self, DelegateRef on_done,
                                  float time, bool time_based, float rate);
void TimedComponent_SetUpWithArgument(Frame& f, gref<TimedComponent> self, DelegateRef on_done,
                                      gref<Object> argument, float time, bool time_based);
void TimedComponent_SetUpWithTick(Frame& f, gref<TimedComponent> self, DelegateRef on_done,
                                  DelegateRef on_tick, float time, bool time_based);
void TimedComponent_Update(Frame& f, gref<TimedComponent> self);

// --- SoundManager (sound_manager.cpp) ---
void SoundManager_cctor(Frame& f);
void SoundManager_ctor(Frame& f, gref<SoundManager> self);
gref<SoundManager> SoundManager_get_Instance(Frame& f);
void SoundManager_SetUp(Frame& f, gref<SoundManager> self);
void SoundManager_CopySettings(Frame& f, gref<SoundManager> self, gref<SoundSettings> settings);
void SoundManager_RegisterMusicStateHandler(Frame& f, gref<SoundManager> self);
float SoundManager_GetLevel(Frame& f, gref<SoundManager> self, int32_t channel);
void SoundManager_SetLevel(Frame& f, gref<SoundManager> self, int32_t channel, float level);
void SoundManager_EnableMusic(Frame& f, gref<SoundManager> self);
void SoundManager_DisableMusic(Frame& f, gref<SoundManager> self);
void SoundManager_NextTrack(Frame& f, gref<SoundManager> self);
void SoundManager_PreviousTrack(Frame& f, gref<SoundManager> self);
int32_t SoundManager_GetTrackCount(Frame& f, gref<SoundManager> self);
void SoundManager_AddSpecialTrack(Frame& f, gref<SoundManager> self, int32_t code);
void SoundManager_RemoveTrackAt(Frame& f, gref<SoundManager> self, int32_t index);
bool SoundManager_IsTrackNameAt(Frame& f, gref<SoundManager> self, int32_t index, int32_t id);
bool SoundManager_IsCurrentTrackName(Frame& f, gref<SoundManager> self, int32_t id);
int32_t SoundManager_GetTrackNameAt(Frame& f, gref<SoundManager> self, int32_t index);
int32_t SoundManager_GetCurrentTrackName(Frame& f, gref<SoundManager> self);
StringRef SoundManager_GetCurrentTrackTitle(Frame& f, gref<SoundManager> self);
int32_t SoundManager_GetCurrentTrack(Frame& f, gref<SoundManager> self);
bool SoundManager_SelectTrack(Frame& f, gref<SoundManager> self, int32_t index);
void SoundManager_SelectTrackByName(Frame& f, gref<SoundManager> self, int32_t id);
void SoundManager_SwitchTrackByName(Frame& f, gref<SoundManager> self, int32_t id);
void SoundManager_SetTrack(Frame& f, gref<SoundManager> self, uint32_t index);
void SoundManager_PlayCurrentTrack(Frame& f, gref<SoundManager> self);
void SoundManager_PlayMusicClip(Frame& f, gref<SoundManager> self, int32_t effect);
void SoundManager_PlayDefaultMusic(Frame& f, gref<SoundManager> self);
void SoundManager_StopMusic(Frame& f, gref<SoundManager> self);
void SoundManager_SetMusicPitch(Frame& f, gref<SoundManager> self, float pitch);
void SoundManager_ApplyMusicLevel(Frame& f, gref<SoundManager> self);
void SoundManager_ApplyMusicLevelWithDefault(Frame& f, gref<SoundManager> self);
void SoundManager_PlayEffect(Frame& f, gref<SoundManager> self, int32_t effect);
void SoundManager_PlayEffectOn(Frame& f, gref<SoundManager> self, int32_t effect,
                               gref<AudioSource> source);
void SoundManager_PlayEffectAt(Frame& f, gref<SoundManager> self, int32_t effect,
                               Vector3 position);
void SoundManager_OnMusicStateChanged(Frame& f, gref<SoundManager> self);


// ---------------------------------------------------------------------------------------------
// --- CentralManager: set-up, flags and scenes, progress, counters, effect ---
// (central_manager_setup.cpp, central_manager_progress.cpp; the local player fix over
// SetUpPlayers is in src/zand_visibility.cpp)
//
// Addresses of ours, 0x80 apart: set-up and scenes 0x880A8000-0x880A8C00, progress and
// accessors 0x880AA000, reset and level progress 0x880AB000, counters 0x880AC000, effect and
// slot objects 0x880AD000 (see game_address below). SetHumanPlayers 0x880A8F00 and SetUpPlayers
// 0x880A99D0 (twin 0x880A99C4) are fixed. Stub slots 0x118-0x13F, class slots 0x1D8-0x1DF,
// constants 0x2D0-0x2DF.

enum CmSetupStubSlot : uint32_t {
  kStubCmHumanCount = 0x118,           // PlayerControllers::SetHumanCount (int), static
  kStubCmControllerOrder = 0x119,      // PlayerControllers::SetControllerOrder (int[]), static
  kStubCmPadConnected = 0x11A,         // UnityEngine.Input::IsPadConnected(int) -> bool
  kStubCmControllerValue = 0x11B,      // PlayerControllers::SetControllerValue (int, int), static
  kStubInputRegistryResetSource = 0x11C,  // InputSourceRegistry::ResetSource (self, int)
  kStubInputRegistryResetAll = 0x11D,  // InputSourceRegistry::ResetAllSources (self)
  kStubCmPrepareTitleScene = 0x11E,    // CentralManager::ClearRegistries (self)
  kStubCmPrepareMatch = 0x11F,         // CentralManager::ResetLevelProgress (self)
  kStubCmCueA = 0x120,                 // ModeCues::PlayCueA (int), static
  kStubCmCueB = 0x121,                 // ModeCues::PlayCueB (int), static
  kStubCmSetTimeFactor = 0x122,        // CentralManager::SetTimeFactor (self, float)
  kStubCmSetMode = 0x123,              // CentralManager::SetMode (self, int)
  kStubCmSceneEvent = 0x124,           // SceneEvents::Notify (string, int), static
  kStubCollectorLoadTheme = 0x125,     // NamedObjectCollector::LoadTheme (self, string)
  kStubCollectorLoadLayouts = 0x126,   // NamedObjectCollector::LoadLayouts (self, string)
  kStubCollectorCollect = 0x127,       // NamedObjectCollector::Collect (self)
  kStubCollectorClear = 0x128,         // NamedObjectCollector::Clear (self)
  kStubEntryListLoadSlots = 0x129,     // NamedEntryList::LoadSlots (self, string)
  kStubEntryListLoadEntries = 0x12A,   // NamedEntryList::LoadEntries (self, string)
  kStubControllerClearInput = 0x12B,   // PlayerInputController::ClearInput (self)
  kStubCharacterTakeFocus = 0x12C,     // PlayerCharacter::TakeFocus (self)
  kStubFocusOwner = 0x12D,             // CameraRig::get_Instance () -> object with the focus
  kStubSoundPlayDefaultMusic = 0x12E,  // SoundManager::PlayDefaultMusic (self)
  kStubSoundStopMusic = 0x12F,         // SoundManager::StopMusic (self)
  kStubSoundPlayEffect = 0x130,        // SoundManager::PlayEffect (self, int)
  kStubSoundSetMusicPitch = 0x131,     // SoundManager::SetMusicPitch (self, float)
  kStubCmForwardTarget = 0x132,        // Leaderboards::SubmitScores (manager), static
  kStubCmResetPlayerLives = 0x133,     // CentralManager::ResetPlayerLives (self, int)
  kStubCmSetUpMatch = 0x134,           // CentralManager::SetSettingA (self, int)
  kStubCmBeginLevel = 0x135,           // CentralManager::StartLevel (self)
  kStubCmLevelOperationA = 0x136,      // CentralManager::ClearRegistries (self)
  kStubCmLevelOperationB = 0x137,      // CentralManager::SetUpPlayers (self)
  kStubPlayMenuInstance = 0x138,       // InGameMenu::get_Instance () -> menu
  kStubPlayMenuResume = 0x139,         // InGameMenu::ResumePlay (self)
  kStubFaderStart = 0x13A,             // ScreenFader::Begin (self)
  kStubFaderStartTimed = 0x13B,        // ScreenFader::BeginTimed (self, float)
  kStubObjectDestroyAfter = 0x13C,     // UnityEngine.Object::Destroy(Object,float)
  // Reused: kStubDebugLog, kStubObjectTruth, kStubAddComponent, kStubGameObjectCreate,
  // kStubDelayedCallStart, kStubDelayedCallStartAtRate, kStubInputRegistryInstance,
  // kStubSoundManagerInstance, kStubSoundSetChannelLevel, kStubCmGetMode, kStubMessageLabelShow
  // and the fixed renderer stub kRendererSetEnabledStub.
};

enum CmSetupClassSlot : uint32_t {
  kClassScreenFader = 0x1D8,           // the effect component on effectObject
  kClassCameraFocus = 0x1D9,           // the focus component (bool at 0x18)
};

enum CmSetupConstant : uint32_t {
  kCmPlayerCountText = 0x2D0,          // SetPlayerCount's line, followed by the count
  kCmSceneLoadText = 0x2D1,            // LoadCurrentScene's and ReloadScene's line
  kCmFixedSceneName = 0x2D2,           // LoadFixedScene
  kCmSceneEventName = 0x2D3,           // handed with 1 to the scene event after a load
  kCmEffectPrefabName = 0x2D4,         // resource of effectObject
  kCmHiddenRendererName = 0x2D5,       // renderers switched off on slot objects in scene 5
  kCmLoadTimeFactor = 0x2D6,           // time factor set before a scene load
  kCmResetMusicPitch = 0x2D7,          // sound manager's one-float operation at the reset
  kCmLevelStartRecordValue = 0x2D8,    // floatValue of record 0 at ResetLevelProgress
  kCmSelectCallbackDelay = 0x2D9,      // SelectSceneAndSchedule: delay A
  kCmSelectHolderLifetime = 0x2DA,     // SelectSceneAndSchedule: float B
  kCmBalanceFactorA = 0x2DB,           // BalanceScores: share of the average taken
  kCmBalanceFactorB = 0x2DC,           // BalanceScores: share of the average given
  kCmSetUpCallbackMethod = 0x2DD,      // the method SetUpPlayers schedules
  kCmSelectCallbackMethod = 0x2DE,     // the method SelectSceneAndSchedule schedules
};

// SetUpPlayers' geometry and timing (the class's float values; they have no table slot, the
// class's constant block being full), in one place.
// Loaded scene is element 7 (the title scene): the effect with rotation and position.
constexpr float kCmTitleAnglesX = 0.0f, kCmTitleAnglesY = 180.0f, kCmTitleAnglesZ = 0.0f;
constexpr float kCmTitlePositionX = 0.0f, kCmTitlePositionY = 1.0f, kCmTitlePositionZ = -10.0f;
constexpr float kCmTitleEffectX = 0.0f, kCmTitleEffectY = 0.0f, kCmTitleEffectZ = 1.0f;
constexpr float kCmTitleDelay = 0.5f, kCmTitleDuration = 1.0f;
// Any other scene: the plain effect.
constexpr float kCmSceneEffectX = 0.0f, kCmSceneEffectY = 0.0f, kCmSceneEffectZ = 1.0f;
constexpr float kCmSceneDelay = 1.0f, kCmSceneDuration = 0.5f;
constexpr int32_t kCmTitleSceneElement = 7;   // element of sceneNames that names the title
constexpr int32_t kCmSetUpCue = 1;            // cue A of the plain set-up

// Rules of these operations.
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

// The effect component's fields the manager writes.
struct ScreenFaderView {
  managed::EngineObject header;
  uint8_t pad10[0x1C - 0x10];
  be<float> x;   // 0x1C
  be<float> y;   // 0x20
  be<float> z;   // 0x24
};
static_assert(offsetof(ScreenFaderView, x) == 0x1C);
static_assert(offsetof(ScreenFaderView, z) == 0x24);

// The focus component's flag.
struct CameraFocusView {
  managed::EngineObject header;
  uint8_t pad10[0x18 - 0x10];
  bbool focused;  // 0x18
};
static_assert(offsetof(CameraFocusView, focused) == 0x18);

namespace game_address {
// central_manager_setup.cpp
constexpr uint32_t kCentralManagerSetPlayerCount = 0x880A8000;
constexpr uint32_t kCentralManagerGetPlayerCount = 0x880A8080;
constexpr uint32_t kCentralManagerGetHumanPlayers = 0x880A8100;
constexpr uint32_t kCentralManagerSetComputerPlayers = 0x880A8180;
constexpr uint32_t kCentralManagerGetComputerPlayers = 0x880A8200;
constexpr uint32_t kCentralManagerApplyToAllControllers = 0x880A8280;
constexpr uint32_t kCentralManagerApplyToFirstPlayerController = 0x880A8300;
constexpr uint32_t kCentralManagerApplyToHumanControllers = 0x880A8380;
constexpr uint32_t kCentralManagerSetTimedPlayer = 0x880A8400;
constexpr uint32_t kCentralManagerGetTimedPlayer = 0x880A8480;
constexpr uint32_t kCentralManagerSetFlag = 0x880A8500;
constexpr uint32_t kCentralManagerClearFlag = 0x880A8580;
constexpr uint32_t kCentralManagerHasFlag = 0x880A8600;
constexpr uint32_t kCentralManagerSetFlagField = 0x880A8680;
constexpr uint32_t kCentralManagerGetFlagField = 0x880A8700;
constexpr uint32_t kCentralManagerSetSceneIndex = 0x880A8780;
constexpr uint32_t kCentralManagerGetSceneIndex = 0x880A8800;
constexpr uint32_t kCentralManagerGetSceneName = 0x880A8880;
constexpr uint32_t kCentralManagerSetSceneName = 0x880A8900;
constexpr uint32_t kCentralManagerLoadCurrentScene = 0x880A8980;
constexpr uint32_t kCentralManagerReloadScene = 0x880A8A00;
constexpr uint32_t kCentralManagerLoadFixedScene = 0x880A8A80;
constexpr uint32_t kCentralManagerShowSceneTitle = 0x880A8B00;
constexpr uint32_t kCentralManagerStartModeCue = 0x880A8B80;
constexpr uint32_t kCentralManagerChooseRandomMatch = 0x880A8C00;
constexpr uint32_t kCentralManagerSetHumanPlayers = 0x880A8F00;
constexpr uint32_t kCentralManagerSetUpPlayersTwin = 0x880A99C4;
constexpr uint32_t kCentralManagerSetUpPlayers = 0x880A99D0;
// central_manager_progress.cpp
constexpr uint32_t kCentralManagerGetPlayerFloatValue = 0x880AA000;
constexpr uint32_t kCentralManagerGetActiveCharacterObject = 0x880AA080;
constexpr uint32_t kCentralManagerMarkPlayer = 0x880AA100;
constexpr uint32_t kCentralManagerUnmarkPlayer = 0x880AA180;
constexpr uint32_t kCentralManagerSetFocusPlayer = 0x880AA200;
constexpr uint32_t kCentralManagerClearFocusPlayer = 0x880AA280;
constexpr uint32_t kCentralManagerGetFocusPlayer = 0x880AA300;
constexpr uint32_t kCentralManagerApplyFocusPlayer = 0x880AA380;
constexpr uint32_t kCentralManagerGetCompletionTargetCount = 0x880AA400;
constexpr uint32_t kCentralManagerGetGameState = 0x880AA480;
constexpr uint32_t kCentralManagerSetGameState = 0x880AA500;
constexpr uint32_t kCentralManagerGetRoundStage = 0x880AA580;
constexpr uint32_t kCentralManagerSetRoundStage = 0x880AA600;
constexpr uint32_t kCentralManagerSetCompletionCounter = 0x880AA680;
constexpr uint32_t kCentralManagerSetObjectCollector = 0x880AA700;
constexpr uint32_t kCentralManagerConstantTrueA = 0x880AA780;
constexpr uint32_t kCentralManagerConstantTrueB = 0x880AA800;
constexpr uint32_t kCentralManagerSoundOperationA = 0x880AA880;
constexpr uint32_t kCentralManagerSoundOperationB = 0x880AA900;
constexpr uint32_t kCentralManagerSoundOperationC = 0x880AA980;
constexpr uint32_t kCentralManagerForwardToService = 0x880AAA00;
constexpr uint32_t kCentralManagerResetToDefaults = 0x880AB000;
constexpr uint32_t kCentralManagerSetDefaultTimeAndLives = 0x880AB080;
constexpr uint32_t kCentralManagerResetLevelProgress = 0x880AB100;
constexpr uint32_t kCentralManagerPrepareNextLevel = 0x880AB180;
constexpr uint32_t kCentralManagerRequestEndGame = 0x880AB200;
constexpr uint32_t kCentralManagerSelectSceneAndSchedule = 0x880AB280;
constexpr uint32_t kCentralManagerSelectNamedEntries = 0x880AB300;
constexpr uint32_t kCentralManagerBalanceScores = 0x880AB380;
constexpr uint32_t kCentralManagerResetBonusThresholds = 0x880AB400;
constexpr uint32_t kCentralManagerGetSceneTableIndex = 0x880AB480;
constexpr uint32_t kCentralManagerSetScoreTarget = 0x880AB500;
constexpr uint32_t kCentralManagerGetLastFinishedPlayer = 0x880AB580;
constexpr uint32_t kCentralManagerAddPlayerCounter = 0x880AC000;
constexpr uint32_t kCentralManagerGetPlayerCounter = 0x880AC080;
constexpr uint32_t kCentralManagerGetPlayerCounters = 0x880AC100;
constexpr uint32_t kCentralManagerClearPlayerCounters = 0x880AC180;
constexpr uint32_t kCentralManagerSetScoreUnlock = 0x880AC200;
constexpr uint32_t kCentralManagerSetScoreUnlockValue = 0x880AC280;
constexpr uint32_t kCentralManagerIsUnlocked = 0x880AC300;
constexpr uint32_t kCentralManagerShowEffectAt = 0x880AD000;       // (x, y, z)
constexpr uint32_t kCentralManagerShowEffectAtTimed = 0x880AD080;  // (x, y, z, t)
constexpr uint32_t kCentralManagerShowEffectAtPose = 0x880AD100;   // (x, y, z, rotation, p)
constexpr uint32_t kCentralManagerSetSlotObject = 0x880AD180;
constexpr uint32_t kCentralManagerGetSlotObjects = 0x880AD200;
constexpr uint32_t kCentralManagerMoveControllerToFirstSlot = 0x880AD280;
constexpr uint32_t kCentralManagerGetFirstSlotController = 0x880AD300;
constexpr uint32_t kCentralManagerPassToMessageLabel = 0x880AD380;
}  // namespace game_address

// central_manager_setup.cpp
void CentralManager_SetPlayerCount(Frame& f, gref<CentralManager> self, int32_t n);
int32_t CentralManager_GetPlayerCount(Frame& f, gref<CentralManager> self);
void CentralManager_SetHumanPlayers(Frame& f, gref<CentralManager> self, int32_t n);
int32_t CentralManager_GetHumanPlayers(Frame& f, gref<CentralManager> self);
void CentralManager_SetComputerPlayers(Frame& f, gref<CentralManager> self, int32_t n);
int32_t CentralManager_GetComputerPlayers(Frame& f, gref<CentralManager> self);
void CentralManager_SetUpPlayers(Frame& f, gref<CentralManager> self);
void CentralManager_ApplyToAllControllers(Frame& f, gref<CentralManager> self, int32_t value);
void CentralManager_ApplyToFirstPlayerController(Frame& f, gref<CentralManager> self,
                                                 int32_t value);
void CentralManager_ApplyToHumanControllers(Frame& f, gref<CentralManager> self, int32_t value);
void CentralManager_SetTimedPlayer(Frame& f, gref<CentralManager> self, int32_t slot);
int32_t CentralManager_GetTimedPlayer(Frame& f, gref<CentralManager> self);
void CentralManager_SetFlag(Frame& f, gref<CentralManager> self, int32_t mask);
void CentralManager_ClearFlag(Frame& f, gref<CentralManager> self, int32_t mask);
bool CentralManager_HasFlag(Frame& f, gref<CentralManager> self, int32_t mask);
void CentralManager_SetFlagField(Frame& f, gref<CentralManager> self, int32_t value);
int32_t CentralManager_GetFlagField(Frame& f, gref<CentralManager> self);
void CentralManager_SetSceneIndex(Frame& f, gref<CentralManager> self, int32_t index);
int32_t CentralManager_GetSceneIndex(Frame& f, gref<CentralManager> self);
StringRef CentralManager_GetSceneName(Frame& f, gref<CentralManager> self);
void CentralManager_SetSceneName(Frame& f, gref<CentralManager> self, int32_t i, StringRef name);
void CentralManager_LoadCurrentScene(Frame& f, gref<CentralManager> self);
void CentralManager_ReloadScene(Frame& f, gref<CentralManager> self);
void CentralManager_LoadFixedScene(Frame& f, gref<CentralManager> self);
void CentralManager_ShowSceneTitle(Frame& f, gref<CentralManager> self);
void CentralManager_StartModeCue(Frame& f, gref<CentralManager> self);
void CentralManager_ChooseRandomMatch(Frame& f, gref<CentralManager> self);
// central_manager_progress.cpp
float CentralManager_GetPlayerFloatValue(Frame& f, gref<CentralManager> self, int32_t player);
uint32_t CentralManager_GetActiveCharacterObject(Frame& f, gref<CentralManager> self,
                                                 int32_t player);
void CentralManager_MarkPlayer(Frame& f, gref<CentralManager> self, int32_t player);
void CentralManager_UnmarkPlayer(Frame& f, gref<CentralManager> self, int32_t player);
void CentralManager_SetFocusPlayer(Frame& f, gref<CentralManager> self, int32_t slot);
void CentralManager_ClearFocusPlayer(Frame& f, gref<CentralManager> self);
int32_t CentralManager_GetFocusPlayer(Frame& f, gref<CentralManager> self);
void CentralManager_ApplyFocusPlayer(Frame& f, gref<CentralManager> self);
int32_t CentralManager_GetCompletionTargetCount(Frame& f, gref<CentralManager> self);
int32_t CentralManager_GetGameState(Frame& f, gref<CentralManager> self);
void CentralManager_SetGameState(Frame& f, gref<CentralManager> self, int32_t value);
int32_t CentralManager_GetRoundStage(Frame& f, gref<CentralManager> self);
void CentralManager_SetRoundStage(Frame& f, gref<CentralManager> self, int32_t value);
void CentralManager_SetCompletionCounter(Frame& f, gref<CentralManager> self,
                                         gref<CompletionCounter> counter);
void CentralManager_SetObjectCollector(Frame& f, gref<CentralManager> self,
                                       gref<NamedObjectCollector> collector);
bool CentralManager_ConstantTrueA(Frame& f, gref<CentralManager> self);
bool CentralManager_ConstantTrueB(Frame& f, gref<CentralManager> self);
void CentralManager_SoundOperationA(Frame& f, gref<CentralManager> self);
void CentralManager_SoundOperationB(Frame& f, gref<CentralManager> self);
void CentralManager_SoundOperationC(Frame& f, gref<CentralManager> self, int32_t value);
void CentralManager_ForwardToService(Frame& f, gref<CentralManager> self);
void CentralManager_ResetToDefaults(Frame& f, gref<CentralManager> self);
void CentralManager_SetDefaultTimeAndLives(Frame& f, gref<CentralManager> self);
void CentralManager_ResetLevelProgress(Frame& f, gref<CentralManager> self);
void CentralManager_PrepareNextLevel(Frame& f, gref<CentralManager> self);
void CentralManager_RequestEndGame(Frame& f, gref<CentralManager> self);
void CentralManager_SelectSceneAndSchedule(Frame& f, gref<CentralManager> self, int32_t index);
void CentralManager_SelectNamedEntries(Frame& f, gref<CentralManager> self);
void CentralManager_BalanceScores(Frame& f, gref<CentralManager> self, int32_t unused);
void CentralManager_ResetBonusThresholds(Frame& f, gref<CentralManager> self);
int32_t CentralManager_GetSceneTableIndex(Frame& f, gref<CentralManager> self);
void CentralManager_SetScoreTarget(Frame& f, gref<CentralManager> self, int32_t value);
int32_t CentralManager_GetLastFinishedPlayer(Frame& f, gref<CentralManager> self);
void CentralManager_AddPlayerCounter(Frame& f, gref<CentralManager> self, int32_t player,
                                     int32_t kind, int32_t amount);
int32_t CentralManager_GetPlayerCounter(Frame& f, gref<CentralManager> self, int32_t kind,
                                        int32_t player);
Array<int32_t> CentralManager_GetPlayerCounters(Frame& f, gref<CentralManager> self, int32_t kind);
void CentralManager_ClearPlayerCounters(Frame& f, gref<CentralManager> self);
void CentralManager_SetScoreUnlock(Frame& f, gref<CentralManager> self, bool on,
                                   int32_t unlock_index);
void CentralManager_SetScoreUnlockValue(Frame& f, gref<CentralManager> self, int32_t value);
int32_t CentralManager_IsUnlocked(Frame& f, gref<CentralManager> self, int32_t k);
void CentralManager_ShowEffectAt(Frame& f, gref<CentralManager> self, float x, float y, float z);
void CentralManager_ShowEffectAtTimed(Frame& f, gref<CentralManager> self, float x, float y,
                                      float z, float t);
void CentralManager_ShowEffectAtPose(Frame& f, gref<CentralManager> self, float x, float y,
                                     float z, Quaternion rotation, float px, float py, float pz);
void CentralManager_SetSlotObject(Frame& f, gref<CentralManager> self, uint32_t prefab,
                                  int32_t slot);
Array<gref<Object>> CentralManager_GetSlotObjects(Frame& f, gref<CentralManager> self);
void CentralManager_MoveControllerToFirstSlot(Frame& f, gref<CentralManager> self, uint32_t k);
int32_t CentralManager_GetFirstSlotController(Frame& f, gref<CentralManager> self);
void CentralManager_PassToMessageLabel(Frame& f, gref<CentralManager> self, StringRef value);

// Call stubs of the central manager's engine and class-library calls.
enum CentralManagerEngineStub : uint32_t {
  kStubCmGameObjectFindGameObjectsWithTag = 0x140,  // UnityEngine.GameObject::FindGameObjectsWithTag
  kStubCmRendererGetMaterial = 0x141,  // UnityEngine.Renderer::get_material
  kStubCmColorGetWhite = 0x142,  // UnityEngine.Color::get_white
  kStubCmColorGetBlack = 0x143,  // UnityEngine.Color::get_black
  kStubCmStringConcat = 0x144,  // System.String::Concat(object,object,object)
  kStubCmStringFormat = 0x145,  // System.String::Format(string,object)
  kStubCmTransformSetPosition = 0x146,  // UnityEngine.Transform::set_position
  kStubCmTransformSetRotation = 0x147,  // UnityEngine.Transform::set_rotation
  kStubCmBehaviourSetEnabled = 0x148,  // UnityEngine.Behaviour::set_enabled
  kStubCmStringOpEquality = 0x149,  // System.String::op_Equality
  kStubCmMathfClamp = 0x14A,  // UnityEngine.Mathf::Clamp(int,int,int)
  kStubCmMathfRoundToInt = 0x14B,  // UnityEngine.Mathf::RoundToInt
  kStubCmRandomRange = 0x14C,  // UnityEngine.Random::Range(int,int)
  kStubCmApplicationLoadLevel = 0x14D,  // UnityEngine.Application::LoadLevel(string)
  kStubCmApplicationGetLoadedLevelName = 0x14E,  // UnityEngine.Application::get_loadedLevelName
  kStubCmQuaternionEuler = 0x14F,  // UnityEngine.Quaternion::Euler(Vector3)
};

// Every entry (sub_X) and body (__imp__sub_X) of the function list, and the host functions bound
// in it.
#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
