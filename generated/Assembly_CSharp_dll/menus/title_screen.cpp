// TitleScreen: the language choice, the intro and press-start pages, the controller loop that
// accepts player one's controller, the delayed change to the menu scene and the sign-in check.
//
// At its start the engine runs SelectLanguage, then Show, then the settings of an earlier run are
// loaded: the manager's defaults first (once per process), then the saved record, once Show has
// brought up the platform services and with them the storage behaviour.
#include "menus/title_screen.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/localized_text.h"
#include "input/input_blocker.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "manager/mode_cues.h"
#include "manager/scene_events.h"
#include "menus/pulse_sequence_item.h"
#include "player/managed/delegate.h"
#include "player/managed/object.h"
#include "save/save_data.h"
#include "services/platform_services.h"
#include "utility/delayed_call.h"

namespace {

void Log(Frame& f, StringRef line) { stub::Debug_Log(f, line.address); }

void LogWith(Frame& f, int32_t prefix, StringRef text) {
  Log(f, stub::String_Concat2(f, SlotString(f, prefix), text));
}

gref<InputSourceRegistry> Registry(Frame& f) { return stub::InputSourceRegistry_get_Instance(f); }

bool IsEuropeanRegion(int32_t region) {
  return region == kTsEuropeanRegionA || region == kTsEuropeanRegionB;
}

// The console's two user tests on the controller's user; the second is asked only when the first
// passes.
bool PassesUserTests(Frame& f, int32_t controller) {
  return stub::ConsolePlayers_IsSignedIn(f, controller) &&
         stub::ConsolePlayers_IsUserReady(f, controller);
}

// Accepts the controller as player one's with the acceptance set that starts at slot `set`: the
// manager's controller order, the platform's calls, the fade, the cue after it, GoToMenu after the
// set's delay; then this behaviour stops updating.
void Accept(Frame& f, gref<TitleScreen> self, int32_t controller, int32_t set) {
  fn::CentralManager_MoveControllerToFirstSlot(f, Manager(f), static_cast<uint32_t>(controller));
  stub::ConsolePlayers_AcceptController(f, controller);
  stub::ConsolePlayers_AcceptDone(f);
  Log(f, SlotString(f, kTsAcceptText));
  self->startPressed->set(static_cast<uint32_t>(controller), false);

  const gref<CentralManager> manager = Manager(f);
  const Quaternion rotation = stub::Quaternion_Euler(
      f, Vector3{SlotFloat(f, set + kTsAngleX), SlotFloat(f, set + kTsAngleX + 1),
                 SlotFloat(f, set + kTsAngleX + 2)});
  fn::CentralManager_ShowEffectAtPose(
      f, manager, SlotFloat(f, set + kTsFadeDuration), SlotFloat(f, set + kTsFadeRate),
      SlotFloat(f, set + kTsFadeAmount), rotation, SlotFloat(f, set + kTsPositionX),
      SlotFloat(f, set + kTsPositionX + 1), SlotFloat(f, set + kTsPositionX + 2));
  stub::ModeCues_PlayCueA(f, kTsAcceptCue);

  const DelegateRef go = managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                                              fn::TitleScreen_GoToMenu);
  stub::DelayedCall_Start(f, gref<Object>(stub::Component_get_gameObject(f, self.address)), go,
                          SlotFloat(f, set + kTsMenuDelay), true);
  stub::Behaviour_set_enabled(f, self.address, false);
}

// The settings of an earlier run: the manager's defaults (its once-flag keeps a later default step
// from overwriting what is loaded here), then the saved record through the storage behaviour.
void LoadSettings(Frame& f) {
  fn::CentralManager_EnsureSettingsDefaults(f, Manager(f));
  fn::SaveData_Load(f);
}

}  // namespace

void TitleScreen_ctor(Frame& f, gref<TitleScreen> self) {
  self->startPressed = managed::NewArray<bool>(SlotClass(f, kClassBoolean), kTsControllers);
}

void TitleScreen_Start(Frame& f, gref<TitleScreen> self) {
  fn::TitleScreen_SelectLanguage(f, self);
  fn::TitleScreen_Show(f, self);
  LoadSettings(f);
}

void TitleScreen_SelectLanguage(Frame& f, gref<TitleScreen> self) {
  stub::ConsolePlayers_StartUpCall(f, kTsStartUpCallFirst);
  fn::CentralManager_TitleStartUp(f, Manager(f), kTsManagerStartUpValue);
  self->systemLanguage = stub::ConsolePlayers_get_SystemLanguage(f);
  LogWith(f, kTsLanguageText, stub::SystemLanguage_GetName(f, self->systemLanguage));
  self->spareFlag = false;
  stub::ConsolePlayers_StartUpCall(f, kTsStartUpCallSecond);

  int32_t language = kTsLanguageEnglish;
  switch (self->systemLanguage.get()) {
    case kTsSystemFrench: language = kTsLanguageFrench; break;
    case kTsSystemGerman: language = kTsLanguageGerman; break;
    case kTsSystemItalian: language = kTsLanguageItalian; break;
    case kTsSystemSpanish: {
      const int32_t region = stub::ConsoleRegion_get_GameRegion(f);
      LogWith(f, kTsRegionText, stub::Int32_ToString(f, f.AllocValue(be<int32_t>(region))));
      if (IsEuropeanRegion(region)) {
        Log(f, SlotString(f, kTsEuropeanSpanishText));
        language = kTsLanguageEuropeanSpanish;
      } else {
        Log(f, SlotString(f, kTsOtherSpanishText));
        language = kTsLanguageOtherSpanish;
      }
      break;
    }
    default: break;  // English, and every value the table does not name
  }
  fn::LocalizedText_SetLanguage(f, language);
}

void TitleScreen_Show(Frame& f, gref<TitleScreen> self) {
  stub::InputSourceRegistry_ResetAllSources(f, Registry(f));
  stub::InputSourceRegistry_ClearButtons(f, Registry(f));
  for (uint32_t i = 0; i < self->startPressed->length(); ++i) self->startPressed->set(i, false);

  stub::GameObject_SetActiveRecursively(f, self->introPage.get().address, true);
  stub::GameObject_SetActiveRecursively(f, self->pressStartPage.get().address, false);

  const int32_t region = stub::ConsoleRegion_get_GameRegion(f);
  const gref<PulseSequenceItem> art = IsEuropeanRegion(region) ? self->europeanArt.get()
                                                               : self->otherArt.get();
  art->startRequested = true;
  stub::PulseSequenceItem_Trigger(f, art);

  const gref<ArrayOf<gref<Object>>> hidden = self->hiddenRenderers;
  for (uint32_t i = 0; i < hidden->length(); ++i) {
    stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, hidden->at(i).address), false);
  }

  fn::PlatformServices_Initialize(f, fn::PlatformServices_get_Instance(f));
}

void TitleScreen_Reveal(Frame& f, gref<TitleScreen> self) {
  if (self->revealed) return;
  stub::GameObject_SetActiveRecursively(f, self->introPage.get().address, false);
  stub::GameObject_SetActiveRecursively(f, self->pressStartPage.get().address, true);
  stub::GameObject_SetActive(f, self->revealObject.get().address, true);
  fn::CentralManager_TitleRevealA(f, Manager(f));
  fn::CentralManager_TitleRevealB(f, Manager(f));
  self->revealed = true;
}

void TitleScreen_Update(Frame& f, gref<TitleScreen> self) {
  if (self->intro->done) fn::TitleScreen_Reveal(f, self);
  if (!self->revealed) return;
  if (stub::InputBlocker_IsBlocking(f, stub::InputBlocker_get_Instance(f))) return;

  for (int32_t c = 0; c < kTsControllers; ++c) {
    const auto index = static_cast<uint32_t>(c);
    const int32_t buttons = stub::InputSourceRegistry_GetButtons(f, Registry(f), c);
    if (PassesUserTests(f, c)) {
      Accept(f, self, c, kTsSetA);
      return;
    }
    if ((buttons & kTsStartButton) != 0) {
      self->startPressed->set(index, true);
    } else if (self->startPressed->at(index)) {
      const bool signed_in = stub::ConsolePlayers_IsSignedIn(f, c);
      LogWith(f, kTsReleaseText, stub::Boolean_ToString(f, f.AllocValue(bbool(signed_in))));
      LogWith(f, kTsStateText,
              stub::ConsoleSignInState_GetName(f, stub::ConsolePlayers_GetSignInState(f, c)));
      if (PassesUserTests(f, c)) {
        Accept(f, self, c, kTsSetB);
      } else {
        stub::ConsolePlayers_RequestUser(f, c);
      }
      self->startPressed->set(index, false);
    }
  }
}

void TitleScreen_GoToMenu(Frame& f, gref<TitleScreen>) {
  stub::Application_LoadLevel(f, SlotString(f, kTsMenuScene));
  stub::SceneEvents_Notify(f, SlotString(f, kTsMenuNotice), 1);
}

bool TitleScreen_EnsureSignedIn(Frame& f, gref<TitleScreen>, int32_t controller) {
  if (stub::ConsolePlayers_QuerySignIn2(f, controller, 0) == 0) {
    stub::ConsolePlayers_ShowSignIn3(f, 1, 1, 0);
  }
  return stub::ConsolePlayers_QuerySignIn3(f, controller, 1, 0) != 0;
}
