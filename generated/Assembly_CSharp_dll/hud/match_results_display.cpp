// MatchResultsDisplay: the whole result screen is built in one call (Show); there is no per-frame
// part. Labels are copies of the display's own object, so each copy carries a display of its own:
// a copy's display is switched off as the copy is made, so that it never starts, never takes the
// manager's results field and never copies itself in turn.
#include "hud/match_results_display.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/localized_text.h"
#include "manager/central_manager.h"
#include "match/match_setup.h"
#include "character/player_character.h"
#include "player/managed/box.h"
#include "player/managed/class.h"
#include "player/managed/math.h"
#include "save/unlock_entry.h"
#include "services/awards.h"
#include "services/score_report.h"
#include "sound/sound_manager.h"

namespace {

using Objects = Array<gref<Object>>;

// Null arrays raise the null-reference exception here, so callers can pass a field or the result
// of ApplyCount unchecked.
uint32_t At(Objects a, uint32_t i) {
  if (!a) managed::ThrowNullReference();
  return a->at(i).address;
}

uint32_t TextOf(Frame& f, uint32_t game_object) {
  return stub::GameObject_GetComponent(f, game_object, SlotClass(f, kClassTextMesh));
}

uint32_t RendererOf(Frame& f, uint32_t game_object) {
  return stub::GameObject_GetComponent(f, game_object, SlotClass(f, kClassRenderer));
}

// The renderer is taken from the game object passed in, which has to be the one that carries the
// text; the size is read from a slot.
void ApplyFont(Frame& f, uint32_t text, uint32_t game_object, uint32_t size_slot) {
  stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), text, RendererOf(f, game_object),
                      SlotFloat(f, size_slot));
}

bool Challenge(Frame& f) { return fn::CentralManager_HasFlag(f, Manager(f), kMrdChallengeFlag); }

// A copy of the template's object, its display off; the font set applied with the size.
uint32_t NewLabel(Frame& f, gref<MatchResultsDisplay> self, uint32_t size_slot) {
  const uint32_t original = stub::Component_get_gameObject(f, self->labelTemplate.get().address);
  const uint32_t copy =
      managed::CastClass(stub::Object_Instantiate(f, original), SlotClass(f, kClassGameObject));
  // The copy's display is looked up on the copy, not on the original, so switching it off leaves
  // this display running.
  const uint32_t copied_display =
      stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassMatchResultsDisplay));
  if (stub::Object_op_Implicit(f, copied_display)) {
    stub::Behaviour_set_enabled(f, copied_display, false);
  }
  ApplyFont(f, TextOf(f, copy), copy, size_slot);
  return copy;
}

// The own renderer's material for 1 to 4 players; the anchors of that count (null otherwise).
Objects ApplyCount(Frame& f, gref<MatchResultsDisplay> self, int32_t n) {
  const uint32_t renderer =
      stub::Component_GetComponent(f, self.address, SlotClass(f, kClassRenderer));
  // Outside 1 to 4 the material stays as it was and the null array goes back; reading that through
  // At raises the null-reference exception.
  if (n < 1 || n > 4) return Objects();
  const Objects materials = self->countMaterials;
  // Both choices use the count less one: two players get material 1 and anchorsForTwo.
  stub::Renderer_set_material(f, renderer, At(materials, static_cast<uint32_t>(n - 1)));
  const Objects sets[] = {self->anchorsForOne, self->anchorsForTwo, self->anchorsForThree,
                          self->anchorsForFour};
  return sets[n - 1];
}

// A null or destroyed object is passed over, so Hide and SetUp work with fields that were left
// empty.
void Deactivate(Frame& f, uint32_t game_object) {
  if (stub::Object_op_Implicit(f, game_object)) stub::GameObject_SetActive(f, game_object, false);
}

void SetText(Frame& f, uint32_t text, StringRef value) { stub::TextMesh_set_text(f, text, value); }

StringRef Formatted(Frame& f, int32_t text_id, uint32_t boxed) {
  return stub::String_Format(f, stub::LocalizedText_GetText(f, text_id), gref<Object>(boxed));
}

uint32_t BoxedInt64(Frame& f, int64_t value) {
  // Boxing reads the value from memory, so it is first laid out in the guest's byte order.
  const be<int64_t> guest(value);
  return managed::Box(SlotClass(f, kClassInt64), &guest);
}

void Parent(Frame& f, uint32_t game_object, uint32_t anchor, Vector3 local) {
  const uint32_t t = stub::GameObject_get_transform(f, game_object);
  // The parent comes first because the local position is measured from it; set the other way
  // round, the object would keep its old world place and not the wanted offset.
  stub::Transform_set_parent(f, t, stub::GameObject_get_transform(f, anchor));
  stub::Transform_set_localPosition(f, t, local);
}

}  // namespace

void MatchResultsDisplay_ctor(Frame& f, gref<MatchResultsDisplay> self) {
  const ClassHandle go = SlotClass(f, kClassGameObject);
  // Each anchor set has as many entries as it has players, indexed by place and not by player.
  self->anchorsForOne = managed::NewArray<gref<Object>>(go, 1);
  self->anchorsForTwo = managed::NewArray<gref<Object>>(go, 2);
  self->anchorsForThree = managed::NewArray<gref<Object>>(go, 3);
  self->anchorsForFour = managed::NewArray<gref<Object>>(go, 4);
  self->countMaterials = managed::NewArray<gref<Object>>(SlotClass(f, kClassMaterial), 4);
  self->unusedArray = managed::NewArray<gref<Object>>(SlotClass(f, kClassObject), 4);
  self->playerMarkers = managed::NewArray<gref<Object>>(go, 4);
  self->alternateMarkers = managed::NewArray<gref<Object>>(go, 4);
}

void MatchResultsDisplay_SetUp(Frame& f, gref<MatchResultsDisplay> self) {
  Manager(f)->resultsSequence = gref<Object>(self.address);
  self->labelTemplate =
      gref<Object>(stub::Component_GetComponent(f, self.address, SlotClass(f, kClassTextMesh)));
  // Labels are made for the full player count, even under the challenge flag; n is cut to 1
  // further down just for the choice of material.
  int32_t n = fn::CentralManager_GetPlayerCount(f, Manager(f));
  const uint32_t label = self->labelTemplate.get().address;
  if (stub::Object_op_Implicit(f, label)) {
    ApplyFont(f, label, stub::Component_get_gameObject(f, label), kMrdTemplateSize);
    const ClassHandle go = SlotClass(f, kClassGameObject);
    self->placeLabels = managed::NewArray<gref<Object>>(go, n);
    self->valueLabels = managed::NewArray<gref<Object>>(go, n);
    for (int32_t i = 0; i < n; ++i) {
      self->placeLabels.get()->set(static_cast<uint32_t>(i),
                                   gref<Object>(NewLabel(f, self, kMrdPlaceLabelSize)));
      self->valueLabels.get()->set(static_cast<uint32_t>(i),
                                   gref<Object>(NewLabel(f, self, kMrdValueLabelSize)));
    }
  }
  if (Challenge(f)) n = 1;
  Deactivate(f, self->panelObject.get().address);
  // Called here for the material alone; Show asks for the anchors itself.
  ApplyCount(f, self, n);
}

void MatchResultsDisplay_Hide(Frame& f, gref<MatchResultsDisplay> self) {
  Deactivate(f, self->panelObject.get().address);
  const Objects markers = self->playerMarkers;
  const Objects alternates = self->alternateMarkers;
  if (markers && alternates) {
    for (uint32_t i = 0; i < markers->length(); ++i) {
      const uint32_t m = markers->at(i).address;
      const uint32_t a = alternates->at(i).address;
      // Both markers of a pair must be alive, or neither is hidden. The loop runs over the length
      // of playerMarkers, so alternateMarkers has to be at least as long.
      if (stub::Object_op_Implicit(f, m) && stub::Object_op_Implicit(f, a)) {
        stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, m), false);
        stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, a), false);
      }
    }
  }
  const gref<UnlockEntry> run = Manager(f)->scoreUnlock;
  // The two extra objects are switched off here just for a run that was not achieved; without a
  // run, or after an achieved one, they are left alone.
  if (run && !run->achieved) {
    Deactivate(f, self->extraObject.get().address);
    Deactivate(f, self->firstPlaceObject.get().address);
  }
}

void MatchResultsDisplay_AppendValueTexts(Frame& f, gref<MatchResultsDisplay> self,
                                          Array<int32_t> values, StringRef format) {
  if (!values) managed::ThrowNullReference();
  // Entry i goes to value label i, which Show places by player, so the values must come in player
  // order and not by rank. The text is added to what the label holds, so a second call lengthens
  // it further. More values than labels raise the index exception.
  for (uint32_t i = 0; i < values->length(); ++i) {
    const uint32_t text = TextOf(f, At(self->valueLabels, i));
    const StringRef added =
        stub::String_Format(f, format, gref<Object>(managed::BoxInt32(values->at(i))));
    SetText(f, text, stub::String_Concat2(f, stub::TextMesh_get_text(f, text), added));
  }
}

// SetUp has to run first, since it makes the label arrays that are read here.
void MatchResultsDisplay_Show(Frame& f, gref<MatchResultsDisplay> self) {
  stub::ScoreReport_BeginResults(f, 0);
  stub::GameObject_SetActive(f, self->panelObject.get().address, true);
  stub::SoundManager_PlayEffect(f, stub::SoundManager_get_Instance(f), kMrdResultsCue);

  const int32_t variant = fn::CentralManager_GetSceneIndex(f, Manager(f));
  int32_t n = fn::CentralManager_GetPlayerCount(f, Manager(f));
  // Under the challenge flag the screen is laid out for one player, whatever the manager's count
  // is.
  if (Challenge(f)) n = 1;
  const Objects anchors = ApplyCount(f, self, n);
  const bool alternate = variant == kMrdVariantA || variant == kMrdVariantB;
  const Objects markers = alternate ? self->alternateMarkers.get() : self->playerMarkers.get();
  for (int32_t i = 0; i < n; ++i) {
    // Markers are indexed by player, so they can be switched on before the ranking is known.
    stub::Renderer_set_enabled(
        f, stub::GameObject_get_renderer(f, At(markers, static_cast<uint32_t>(i))), true);
  }
  // This object only takes the first anchor's world position and, unlike markers and labels, is
  // not put under it.
  stub::Transform_set_position(
      f, stub::GameObject_get_transform(f, self->firstPlaceObject.get().address),
      stub::Transform_get_position(f, stub::GameObject_get_transform(f, At(anchors, 0))));

  // Ranking: each place takes the largest value of the entries from it on (unsigned).
  const Array<int32_t> values = fn::CentralManager_GetScores(f, Manager(f));
  const Array<int32_t> order = managed::NewArray<int32_t>(SlotClass(f, kClassInt32), 4);
  // Each swap of values is repeated in order, so order[i] ends as the player in place i.
  for (uint32_t i = 0; i < 4; ++i) order->set(i, static_cast<int32_t>(i));
  const uint32_t count = values->length();
  // Places are filled up to the smaller of player count and value count, but the search for the
  // largest runs over all values.
  const uint32_t m = static_cast<uint32_t>(n) < count ? static_cast<uint32_t>(n) : count;
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t j = i; j < count; ++j) {
      // Values 10, 30, 20 become 30, 10, 20 in the first pass and 30, 20, 10 in the second, while
      // order goes from 0,1,2 to 1,0,2 and then 1,2,0. The test is strict, so equal values are not
      // exchanged with each other. A negative value counts as very large and ranks in front.
      if (static_cast<uint32_t>(values->at(i)) < static_cast<uint32_t>(values->at(j))) {
        const int32_t v = values->at(i);
        values->set(i, values->at(j));
        values->set(j, v);
        const int32_t o = order->at(i);
        order->set(i, order->at(j));
        order->set(j, o);
      }
    }
  }

  // Needs player one in first place, a single human, mode 5 and no challenge flag.
  if (order->at(0) == 0 && fn::CentralManager_GetHumanPlayers(f, Manager(f)) == 1 &&
      fn::CentralManager_GetMode(f, Manager(f)) == 5 && !Challenge(f)) {
    stub::Awards_Grant(f, kMrdSurvivalAward);
  }

  for (uint32_t i = 0; i < m; ++i) {
    const uint32_t p = static_cast<uint32_t>(order->at(i));
    const uint32_t anchor = At(anchors, i);
    const uint32_t marker = At(markers, p);
    Parent(f, marker, anchor, stub::Vector3_get_zero(f));
    // The alternate markers sit off the anchor, so their offset replaces the zero position just
    // set.
    if (alternate) {
      stub::Transform_set_localPosition(f, stub::GameObject_get_transform(f, marker),
                                        script::SlotVector3(f, kMrdAlternateOffset));
    }
    // Place labels are taken by place, but the number written is the player's: if player index 2
    // is in place 0, label 0 shows the prefix and 3.
    const uint32_t place = At(self->placeLabels, i);
    Parent(f, place, anchor, script::SlotVector3(f, kMrdPlaceLabelOffset));
    const uint32_t place_text = TextOf(f, place);
    if (stub::Object_op_Implicit(f, place_text)) {
      const int32_t number = static_cast<int32_t>(p) + 1;
      SetText(f, place_text,
              stub::String_Concat2(f, SlotString(f, kMrdPlacePrefix),
                                   stub::Int32_ToString(f, f.AllocValue(be<int32_t>(number)))));
    }
    // Value labels are taken by player and moved to the place's anchor, so AppendValueTexts can
    // later find them without the ranking. Writing the start text also drops whatever an earlier
    // round had added.
    const uint32_t value = At(self->valueLabels, p);
    Parent(f, value, anchor, script::SlotVector3(f, kMrdValueLabelOffset));
    SetText(f, TextOf(f, value), SlotString(f, kMrdValueStart));
  }

  if (fn::CentralManager_GetMode(f, Manager(f)) == 0 && order->at(0) == 0 && !Challenge(f) &&
      fn::CentralManager_GetHumanPlayers(f, Manager(f)) == 1) {
    stub::Awards_Grant(f, kMrdModeZeroAward);
  }
  if (fn::CentralManager_GetMode(f, Manager(f)) == 1 && !Challenge(f) &&
      !Manager(f)->scoreUnlock) {
    // One call records just one of the two unlocks, chosen by the flag, so from a fresh state the
    // award takes two results, one with the flag and one without. Testing after the write lets the
    // second of them grant it at once.
    if (fn::CentralManager_HasFlag(f, Manager(f), kMrdSecondStateFlag)) {
      Manager(f)->settings.unlockB = true;
    } else {
      Manager(f)->settings.unlockA = true;
    }
    if (Manager(f)->settings.unlockA && Manager(f)->settings.unlockB) {
      stub::Awards_Grant(f, kMrdBothStatesAward);
    }
  }

  // The summary, on the first slot's value label.
  const uint32_t summary = TextOf(f, At(self->valueLabels, 0));
  const gref<UnlockEntry> run = Manager(f)->scoreUnlock;
  // The challenge flag goes before a run, and a run before the single-player summary. With several
  // players and neither of the first two, the value labels keep their start text.
  if (Challenge(f)) {
    const int32_t stage = fn::CentralManager_GetLevelCounter(f, Manager(f));
    SetText(f, summary, Formatted(f, kMrdStageTextId, managed::BoxInt32(stage)));
    // The shown value is kept in 64 bits and boxed as such. A whole part of 7 with counter 3 gives
    // ten times the scale.
    const int64_t whole =
        managed::SaturatingToInt32(fn::CentralManager_GetPlayerFloatValue(f, Manager(f), 0));
    const int64_t shown = kMrdChallengeScale * whole + kMrdChallengeScale * stage;
    SetText(f, summary,
            stub::String_Concat2(f, stub::TextMesh_get_text(f, summary),
                                 Formatted(f, kMrdValueTextId, BoxedInt64(f, shown))));
    // The report uses the value rounded to the nearest whole, with halves going to the even
    // neighbour, and is worked out apart from the shown one: 12 with counter 3 sends 1200 + 300 =
    // 1500. The unsigned arithmetic makes an overflow wrap instead of being undefined.
    const int32_t reported =
        stub::Mathf_RoundToInt(f, fn::CentralManager_GetPlayerFloatValue(f, Manager(f), 0));
    stub::ScoreReport_Submit(
        f, kMrdReportChallenge,
        static_cast<int32_t>(static_cast<uint32_t>(reported) * 100u +
                             static_cast<uint32_t>(fn::CentralManager_GetLevelCounter(f, Manager(f))) * 100u));
  } else if (run) {
    if (run->achieved) {
      SetText(f, summary, stub::LocalizedText_GetText(f, kMrdRunWonTextId));
      // The extra line needs a fresh unlock and a counter within the limit; compared unsigned, a
      // negative counter fails the test.
      if (run->newlyUnlocked &&
          static_cast<uint32_t>(Manager(f)->settings.counterA.get()) <= kMrdNewUnlockCounterLimit) {
        SetText(f, summary,
                stub::String_Concat2(f, stub::TextMesh_get_text(f, summary),
                                     stub::LocalizedText_GetText(f, kMrdNewUnlockTextId)));
      }
    } else {
      // The same two objects that Hide switches off for such a run.
      Deactivate(f, self->extraObject.get().address);
      Deactivate(f, self->firstPlaceObject.get().address);
      SetText(f, summary, stub::LocalizedText_GetText(f, kMrdRunLostTextId));
    }
  } else if (n == 1) {
    // Modes 1 and 6 send the score of player 0, each to its own report; other modes just show the
    // summary.
    const int32_t mode = fn::CentralManager_GetMode(f, Manager(f));
    if (mode == 1) {
      stub::ScoreReport_Submit(f, kMrdReportModeOne,
                               static_cast<int32_t>(fn::CentralManager_GetScore(f, Manager(f), 0)));
    } else if (mode == 6) {
      stub::ScoreReport_Submit(f, kMrdReportModeSix,
                               static_cast<int32_t>(fn::CentralManager_GetScore(f, Manager(f), 0)));
    }
    const int32_t stage = fn::CentralManager_GetLevelCounter(f, Manager(f));
    SetText(f, summary, Formatted(f, kMrdStageTextId, managed::BoxInt32(stage)));
    // The second line is added to the text stored just before, so the order of the two calls
    // matters. After the ranking values[0] is the largest entry.
    SetText(f, summary,
            stub::String_Concat2(f, stub::TextMesh_get_text(f, summary),
                                 Formatted(f, kMrdValueTextId, managed::BoxInt32(values->at(0)))));
  }
}
