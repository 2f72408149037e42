// ResultText: whether the text shows is its renderer's enabled flag. Texts fetched at a notice are
// in the current language; the two the constructor fetched keep the language of construction.
#include "hud/result_text.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/localized_text.h"
#include "manager/central_manager.h"
#include "player/managed/delegate.h"
#include "save/unlock_entry.h"
#include "services/awards.h"
#include "utility/delayed_call.h"

namespace {

// Answers two round notices with a text that shows for a limited time. Start finds the label,
// hides it, gives it its font and registers with the manager. The listener methods then choose a
// text and a timing and hand both to ShowFor, which writes the text, turns the renderer on and
// starts a delayed call bound to the hide method. The label must be resolved before any of this,
// since each step goes through it.
uint32_t Label(gref<ResultText> self) { return self->resultLabel.get().address; }

// Switches the renderer and not the game object: the label may sit on this component's own object,
// which has to stay active.
void ShowLabel(Frame& f, gref<ResultText> self, bool on) {
  stub::Renderer_set_enabled(f, stub::Component_get_renderer(f, Label(self)), on);
}

// The text shown, then hidden again by the timed effect on the own object.
void ShowFor(Frame& f, gref<ResultText> self, StringRef text, uint32_t timing) {
  // The text is replaced while the label is normally still hidden, so the previous one does not
  // flash up.
  stub::TextMesh_set_text(f, Label(self), text);
  ShowLabel(f, self, true);
  const DelegateRef callback = managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                                                    SlotWord(f, kRtxHideMethod));
  // The timing argument is the index of the first of two neighbouring float slots, both passed on,
  // so the two must stay side by side.
  stub::DelayedCall_StartAtRate(f, gref<Object>(stub::Component_get_gameObject(f, self.address)),
                                callback, SlotFloat(f, timing), true, SlotFloat(f, timing + 1));
}

bool Challenge(Frame& f) { return fn::CentralManager_HasFlag(f, Manager(f), kRtxChallengeFlag); }

}  // namespace

void ResultText_ctor(Frame& f, gref<ResultText> self) {
  self->defaultText = stub::LocalizedText_GetText(f, kRtxDefaultTextId);
  self->nextText = stub::LocalizedText_GetText(f, kRtxNextTextId);
}

void ResultText_Start(Frame& f, gref<ResultText> self) {
  // A label given by the scene is kept; the lookup runs only when the reference is empty or its
  // object destroyed.
  if (!stub::Object_op_Implicit(f, Label(self))) {
    self->resultLabel =
        gref<Object>(stub::Component_GetComponent(f, self.address, SlotClass(f, kClassTextMesh)));
  }
  ShowLabel(f, self, false);
  const uint32_t renderer = stub::GameObject_GetComponent(
      f, stub::Component_get_gameObject(f, Label(self)), SlotClass(f, kClassRenderer));
  stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), Label(self), renderer,
                      SlotFloat(f, kRtxCharacterSize));
  stub::CentralManager_RegisterRoundObject(f, Manager(f), self);
}

void ResultText_Ignore(Frame&, gref<ResultText>) {}

void ResultText_OnListener4(Frame& f, gref<ResultText> self) {
  const StringRef text =
      Challenge(f) ? stub::LocalizedText_GetText(f, kRtxWonTextId) : self->defaultText.get();
  ShowFor(f, self, text, kRtxNextRoundTiming);
}

void ResultText_OnListener5(Frame& f, gref<ResultText> self) {
  // The cases are tested in order of priority: a run entry decides alone, then the challenge
  // limit, then the levels mode, and last the stored text.
  const gref<UnlockEntry> run = Manager(f)->scoreUnlock;
  if (run) {
    ShowFor(f, self, stub::LocalizedText_GetText(f, run->achieved ? kRtxWonTextId : kRtxLostTextId),
            kRtxGameOverTiming);
    return;
  }
  // With the flag set, a counter of 49 gives the lost text, while 50 falls through to the mode
  // test below.
  if (Challenge(f) && static_cast<uint32_t>(fn::CentralManager_GetLevelCounter(f, Manager(f))) <
                          kRtxChallengeLevelLimit) {
    ShowFor(f, self, stub::LocalizedText_GetText(f, kRtxLostTextId), kRtxGameOverTiming);
    return;
  }
  if (fn::CentralManager_GetMode(f, Manager(f)) == kRtxLevelsMode) {
    const uint32_t level = static_cast<uint32_t>(fn::CentralManager_GetRoundStage(f, Manager(f)));
    const uint32_t levels =
        static_cast<uint32_t>(fn::CentralManager_GetCompletionTargetCount(f, Manager(f)));
    // Stage 3 of 10 shows the next text; stage 10 of 10 counts as won and grants the award.
    if (level < levels) {
      ShowFor(f, self, stub::LocalizedText_GetText(f, kRtxNextTextId), kRtxGameOverTiming);
    } else {
      // The text is set before the award; the label shows and the effect starts after it.
      const StringRef won = stub::LocalizedText_GetText(f, kRtxWonTextId);
      stub::TextMesh_set_text(f, Label(self), won);
      stub::Awards_Grant(f, kRtxLevelsAward);
      ShowFor(f, self, won, kRtxGameOverTiming);
    }
    return;
  }
  ShowFor(f, self, self->nextText.get(), kRtxGameOverTiming);
}

// Text and object stay as they are, so the next ShowFor only has to overwrite the text and turn
// the renderer on.
void ResultText_Hide(Frame& f, gref<ResultText> self) { ShowLabel(f, self, false); }
