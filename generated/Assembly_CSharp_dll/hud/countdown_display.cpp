// CountdownDisplay: the text is the one label; whether it shows is its renderer's enabled flag,
// every switch through the library's renderer enabled setter. The timed calls run on the
// display's own game object (DelayedCall.StartAtRate), each invoking its callback once.
#include "hud/countdown_display.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "utility/delayed_call.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/localized_text.h"
#include "player/managed/box.h"
#include "player/managed/delegate.h"
#include "player/managed/object.h"
#include "sound/sound_manager.h"

namespace {

uint32_t Label(gref<CountdownDisplay> self) { return self->countLabel.get().address; }

void ShowLabel(Frame& f, gref<CountdownDisplay> self, bool on) {
  stub::Renderer_set_enabled(f, stub::Component_get_renderer(f, Label(self)), on);
}

void SetText(Frame& f, gref<CountdownDisplay> self, StringRef text) {
  stub::TextMesh_set_text(f, Label(self), text);
}

void ShowCount(Frame& f, gref<CountdownDisplay> self) {
  SetText(f, self, stub::Int32_ToString(f, f.AllocValue(be<int32_t>(self->count))));
}

void PlayTick(Frame& f) {
  stub::SoundManager_PlayEffectAt(f, stub::SoundManager_get_Instance(f), kCdTickSound,
                                  script::SlotVector3(f, kCdTickPosition));
}

// A timed call of one of the display's own operations (by its slot) on its own game object.
void CallLater(Frame& f, gref<CountdownDisplay> self, uint32_t method_slot, uint32_t timing) {
  const DelegateRef callback =
      managed::NewDelegate(SlotClass(f, kClassCallback), self.address, SlotWord(f, method_slot));
  stub::DelayedCall_StartAtRate(f, gref<Object>(stub::Component_get_gameObject(f, self)), callback,
                                SlotFloat(f, timing), true, SlotFloat(f, timing + 1));
}

bool Challenge(Frame& f) {
  return fn::CentralManager_HasFlag(f, Manager(f), kCdChallengeFlag);
}

}  // namespace

void CountdownDisplay_ctor(Frame& f, gref<CountdownDisplay> self) {
  self->readyText = stub::LocalizedText_GetText(f, kCdReadyTextId);
  self->count = kCdCountFrom;
}

// CountdownDisplay::Start: the label hidden and given the font set's look, the display
// registered with the manager, and no step until a count begins.
void CountdownDisplay_Start(Frame& f, gref<CountdownDisplay> self) {
  if (!stub::Object_op_Implicit(f, Label(self))) {
    self->countLabel =
        gref<Object>(stub::Component_GetComponent(f, self, SlotClass(f, kClassTextMesh)));
  }
  ShowLabel(f, self, false);
  const uint32_t renderer = stub::GameObject_GetComponent(
      f, stub::Component_get_gameObject(f, Label(self)), SlotClass(f, kClassRenderer));
  stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), Label(self), renderer,
                      SlotFloat(f, kCdCharacterSize));
  stub::CentralManager_RegisterRoundObject(f, Manager(f), self);
  stub::Behaviour_set_enabled(f, self, false);
}

// CountdownDisplay::Restart: the count from 3, whatever it held.
void CountdownDisplay_Restart(Frame& f, gref<CountdownDisplay> self) {
  self->count = kCdCountFrom;
  self->stepTimer = SlotFloat(f, kCdStepLength);
  PlayTick(f);
  ShowCount(f, self);
  stub::Behaviour_set_enabled(f, self, true);
}

// CountdownDisplay::ShowReady: the ready text (text 162 in a challenge), then the count.
void CountdownDisplay_ShowReady(Frame& f, gref<CountdownDisplay> self) {
  const StringRef text =
      Challenge(f) ? stub::LocalizedText_GetText(f, kCdChallengeReadyTextId) : self->readyText.get();
  SetText(f, self, text);
  ShowLabel(f, self, true);
  CallLater(f, self, kCdRestartMethod, kCdReadyTiming);
}

void CountdownDisplay_Hide(Frame& f, gref<CountdownDisplay> self) {
  ShowLabel(f, self, false);
  stub::Behaviour_set_enabled(f, self, false);
}

void CountdownDisplay_Ignore(Frame&, gref<CountdownDisplay>) {}

// CountdownDisplay::Step: one count step per crossing of the threshold; at zero the start text,
// the manager's proceed (the round put in play), the start fade, the start sound, the end call,
// and no further step.
void CountdownDisplay_Step(Frame& f, gref<CountdownDisplay> self) {
  self->stepTimer = script::ToSingle(script::Widen(self->stepTimer) -
                                     script::Widen(stub::Time_get_deltaTime(f)));
  if (!(self->stepTimer <= SlotFloat(f, kCdStepThreshold))) {
    ShowCount(f, self);
    return;
  }
  self->count = self->count - 1;
  if (self->count > 0) {
    ShowCount(f, self);
    self->stepTimer = SlotFloat(f, kCdStepLength);
    PlayTick(f);
    ShowCount(f, self);
    return;
  }
  SetText(f, self, stub::LocalizedText_GetText(f, kCdStartTextId));
  fn::CentralManager_Proceed(f, Manager(f));
  fn::CentralManager_ShowEffectAtTimed(f, Manager(f), SlotFloat(f, kCdStartFade),
                                       SlotFloat(f, kCdStartFade + 1),
                                       SlotFloat(f, kCdStartFade + 2),
                                       SlotFloat(f, kCdStartFade + 3));
  stub::SoundManager_PlayEffectAt(
      f, stub::SoundManager_get_Instance(f), kCdStartSound,
      stub::Transform_get_position(f, stub::Component_get_transform(f, self)));
  CallLater(f, self, kCdFinishMethod, kCdFinishTiming);
  stub::Behaviour_set_enabled(f, self, false);
}

// CountdownDisplay::Finish: the play state a second time (the play start set it), then hidden.
// A round that left play before this call (it ended within the call's delay) stays out of play:
// setting the state again would put an ended round back in play.
void CountdownDisplay_Finish(Frame& f, gref<CountdownDisplay> self) {
  if (fn::CentralManager_GetGameState(f, Manager(f)) == 1) {
    stub::CentralManager_SetGameState(f, Manager(f), 1);
  }
  fn::CountdownDisplay_Hide(f, self);
}

// CountdownDisplay::ShowRoundMessage: in a challenge below the level limit text 161, otherwise
// text 159 with the player who finished last (counted from 1); both callbacks hide the text.
void CountdownDisplay_ShowRoundMessage(Frame& f, gref<CountdownDisplay> self) {
  const bool challenge =
      Challenge(f) && static_cast<uint32_t>(stub::CentralManager_GetLevelCounter(f, Manager(f))) <
                          kCdChallengeLevelLimit;
  if (challenge) {
    // Composite formatting without arguments: the one-argument form with no argument.
    SetText(f, self,
            stub::String_Format(f, stub::LocalizedText_GetText(f, kCdChallengeMessageId),
                                gref<Object>(0u)));
    CallLater(f, self, kCdMessageMethodA, kCdMessageTimings);
  } else {
    const int32_t last = fn::CentralManager_GetLastFinishedPlayer(f, Manager(f));
    SetText(f, self,
            stub::String_Format(f, stub::LocalizedText_GetText(f, kCdFinishedMessageId),
                                gref<Object>(managed::BoxInt32(last + 1))));
    CallLater(f, self, kCdMessageMethodB, kCdMessageTimings + 2);
  }
  ShowLabel(f, self, true);
  CallLater(f, self, kCdMessageMethodB, kCdMessageTimings + 4);
}
