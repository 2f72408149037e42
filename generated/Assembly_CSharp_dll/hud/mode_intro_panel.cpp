// ModeIntroPanel: the label template is the child that carries an animation (the panel's own
// object, whose text is styled too, carries none); it is cloned once per slot and put away. The
// markers are copies of the central manager's slot objects, made on the first frame on which
// every slot has one. The input gate stops a frame's marker work at the first slot.
#include "hud/mode_intro_panel.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/localized_text.h"
#include "input/input_blocker.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "player/managed/array.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "sound/sound_manager.h"

namespace {

// Indexed by game mode 0 to 7. Modes 0 and 7 share title text 174.
constexpr int32_t kTitleIds[kMipModes] = {174, 175, 176, 177, 178, 179, 180, 174};
// Per mode: the description's first text, and whether its plain table (and, for mode 5, both
// tables) add the three rule texts. Mode 7 has the class's own text.
struct ModeText {
  // The id of the text that opens the description. It is shown alone when the table being built
  // leaves the rules out.
  int32_t first;
  bool rules;
  bool rules_with_flag;
};
constexpr ModeText kModeTexts[kMipModes - 1] = {
    {128, true, false}, {129, false, false}, {130, true, false}, {131, true, false},
    {144, false, false}, {133, true, true}, {134, false, false},
};
// Joined in this order directly behind a description's first text, with no separator added between
// them.
constexpr int32_t kRuleTexts[] = {135, 136, 139};
// The orientation groups, in the order they are tested.
constexpr int32_t kOrientationMasks[] = {0x1000 | 0x0001, 0x2000 | 0x0002, 0x4000 | 0x0004,
                                         0x8000 | 0x0008};

// Stands in for the null check the managed runtime makes before an array access, so a missing
// array raises the managed exception rather than reading through address zero.
template <typename T>
gref<ArrayOf<T>> NonNull(gref<ArrayOf<T>> array) {
  if (!array) managed::ThrowNullReference();
  return array;
}

// The engine's own object test: it is false for a destroyed object as well as for a null
// reference, which a plain address comparison would miss.
bool Alive(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

StringRef Text(Frame& f, int32_t id) { return stub::LocalizedText_GetText(f, id); }

// With rules, mode 0 gives texts 128, 135, 136 and 139 run together; without them it gives text
// 128 alone.
StringRef Description(Frame& f, const ModeText& mode, bool rules) {
  const StringRef first = Text(f, mode.first);
  if (!rules) return first;
  return stub::String_Concat2(
      f, first, stub::String_Concat3(f, Text(f, kRuleTexts[0]), Text(f, kRuleTexts[1]),
                                     Text(f, kRuleTexts[2])));
}

// A vector takes three consecutive slots, x, y and z, so the slot numbers behind the first one
// must stay adjacent.
Vector3 SlotVector(Frame& f, uint32_t first) {
  return {SlotFloat(f, first), SlotFloat(f, first + 1), SlotFloat(f, first + 2)};
}

// The font set on a text, with the renderer of the text's object.
void ApplyFontSet(Frame& f, uint32_t text, uint32_t size_slot) {
  const uint32_t renderer =
      stub::GameObject_get_renderer(f, stub::Component_get_gameObject(f, text));
  stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), text, renderer, SlotFloat(f, size_slot));
}

void SetActive(Frame& f, uint32_t component, bool active) {
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, component), active);
}

// The default case takes every count other than 1 to 3, so a count of 0 also gets the set for
// four.
gref<ArrayOf<gref<Object>>> AnchorsFor(gref<ModeIntroPanel> self, int32_t players) {
  switch (players) {
    case 1: return self->anchorsForOne;
    case 2: return self->anchorsForTwo;
    case 3: return self->anchorsForThree;
    default: return self->anchorsForFour;
  }
}

// Valid only after Start has chosen activeAnchors; before that the null check throws.
uint32_t AnchorOf(gref<ModeIntroPanel> self, int32_t slot) {
  return NonNull(self->activeAnchors.get())->at(static_cast<uint32_t>(slot)).address;
}

uint32_t NewGameObject(Frame& f, uint32_t original) {
  return managed::CastClass(stub::Object_Instantiate(f, original), SlotClass(f, kClassGameObject));
}

}  // namespace

// Descriptions are resolved to finished strings here, while titles are kept as ids and looked up
// in Start. A language change between the two would therefore reach the titles but not the
// descriptions.
void ModeIntroPanel_ctor(Frame& f, gref<ModeIntroPanel> self) {
  self->anchorsForOne = managed::NewArray<gref<Object>>(SlotClass(f, kClassTransform), 1);
  self->anchorsForTwo = managed::NewArray<gref<Object>>(SlotClass(f, kClassTransform), 2);
  self->anchorsForThree = managed::NewArray<gref<Object>>(SlotClass(f, kClassTransform), 3);
  self->anchorsForFour = managed::NewArray<gref<Object>>(SlotClass(f, kClassTransform), 4);
  self->labelTexts = managed::NewArray<gref<Object>>(SlotClass(f, kClassTextMesh), 4);
  const auto ids = managed::NewArray<int32_t>(SlotClass(f, kClassInt32), kMipModes);
  for (uint32_t m = 0; m < kMipModes; ++m) ids->set(m, kTitleIds[m]);
  self->titleTextIds = ids;
  const auto plain = managed::NewArray<StringRef>(SlotClass(f, kClassString), kMipModes);
  const auto flagged = managed::NewArray<StringRef>(SlotClass(f, kClassString), kMipModes);
  // Stops one short of the mode count because kModeTexts has seven rows, for modes 0 to 6. The
  // last entry of both tables is filled after the loop.
  for (uint32_t m = 0; m + 1 < kMipModes; ++m) {
    plain->set(m, Description(f, kModeTexts[m], kModeTexts[m].rules));
    flagged->set(m, Description(f, kModeTexts[m], kModeTexts[m].rules_with_flag));
  }
  plain->set(kMipModes - 1, SlotString(f, kMipFreeModeText));
  flagged->set(kMipModes - 1, SlotString(f, kMipFreeModeText));
  self->descriptions = plain;
  self->descriptionsWithFlag = flagged;
}

void ModeIntroPanel_Start(Frame& f, gref<ModeIntroPanel> self) {
  // The mode indexes the title and description tables directly, so it has to lie in 0 to 7.
  const int32_t mode = stub::CentralManager_GetMode(f, Manager(f));
  const uint32_t title = self->modeTitleText.get().address;
  if (Alive(f, title)) {
    const int32_t id = NonNull(self->titleTextIds.get())->at(static_cast<uint32_t>(mode));
    stub::TextMesh_set_text(f, title, Text(f, id));
    ApplyFontSet(f, title, kMipTitleSize);
  }
  const uint32_t description = self->modeDescriptionText.get().address;
  if (Alive(f, description)) {
    // The choice changes the wording only for modes 0, 2 and 3, whose rule texts drop out when the
    // flag is set. The other modes read the same in both tables.
    const auto table = fn::CentralManager_HasFlag(f, Manager(f), kMipDescriptionFlag)
                           ? self->descriptionsWithFlag.get()
                           : self->descriptions.get();
    stub::TextMesh_set_text(f, description, NonNull(table)->at(static_cast<uint32_t>(mode)));
    ApplyFontSet(f, description, kMipDescriptionSize);
  }
  const uint32_t label_template = stub::Component_GetComponentInChildren(
      f, self.address, SlotClass(f, kClassLabelTemplateKind));
  const uint32_t own = stub::Component_get_gameObject(f, self.address);
  // Only the style of the panel's own text is set here; its wording stays as it is.
  if (Alive(f, own)) {
    stub::FontSet_Apply(f, stub::FontSet_get_Instance(f),
                        stub::GameObject_GetComponent(f, own, SlotClass(f, kClassTextMesh)),
                        stub::GameObject_get_renderer(f, own), SlotFloat(f, kMipOwnSize));
  }
  const int32_t players = stub::CentralManager_GetPlayerCount(f, Manager(f));
  const gref<ArrayOf<gref<Object>>> anchor_sets[] = {self->anchorsForOne, self->anchorsForTwo,
                                                     self->anchorsForThree, self->anchorsForFour};
  // Set number s holds s + 1 anchors, hence the inclusive inner bound. All ten anchors are
  // switched off before the loop below switches on those in use; the reverse order would hide them
  // again.
  for (uint32_t set = 0; set < 4; ++set) {
    for (uint32_t i = 0; i <= set; ++i) SetActive(f, NonNull(anchor_sets[set])->at(i).address, false);
  }
  // Must come before the slot loop, which reaches its anchors through AnchorOf.
  self->activeAnchors = AnchorsFor(self, players);
  const auto held = managed::NewArray<bool>(SlotClass(f, kClassBoolean), players);
  self->buttonHeld = held;
  for (int32_t i = 0; i < players; ++i) {
    const uint32_t anchor = AnchorOf(self, i);
    SetActive(f, anchor, true);
    held->set(static_cast<uint32_t>(i), false);
    const uint32_t clone = NewGameObject(f, stub::Component_get_gameObject(f, label_template));
    const uint32_t label = stub::GameObject_GetComponent(f, clone, SlotClass(f, kClassTextMesh));
    NonNull(self->labelTexts.get())->set(static_cast<uint32_t>(i), gref<Object>(label));
    // Computer players are taken to fill the last slots. With 4 players of which 1 is a computer,
    // humans is 3, so slots 0 to 2 get the player label and slot 3 the computer label.
    const int32_t humans = players - stub::CentralManager_GetComputerPlayers(f, Manager(f));
    stub::TextMesh_set_text(
        f, label, Text(f, i < humans ? kMipPlayerLabelText : kMipComputerLabelText));
    if (Alive(f, clone)) {
      stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), label,
                          stub::GameObject_get_renderer(f, clone), SlotFloat(f, kMipLabelSize));
    }
    const uint32_t transform = stub::GameObject_get_transform(f, clone);
    // Parent first, then local position: setting the parent keeps the world position and
    // recomputes the local one, which would undo an offset set earlier.
    stub::Transform_set_parent(f, transform, anchor);
    stub::Transform_set_localPosition(f, transform, SlotVector(f, kMipLabelPosition));
  }
  // Left until the clones exist, because a clone copies its original's active state and would
  // otherwise start out hidden.
  SetActive(f, label_template, false);
}

// Returns true once every player's slot has a marker. The array is as long as the manager's slot
// array, but only the first entries, one per player, are filled.
bool ModeIntroPanel_CreateMarkers(Frame& f, gref<ModeIntroPanel> self) {
  const auto sources = NonNull(fn::CentralManager_GetSlotObjects(f, Manager(f)));
  const auto markers =
      managed::NewArray<gref<Object>>(SlotClass(f, kClassGameObject), static_cast<int32_t>(sources->length()));
  self->markers = markers;
  const int32_t players = stub::CentralManager_GetPlayerCount(f, Manager(f));
  for (int32_t i = 0; i < players; ++i) {
    const uint32_t source = sources->at(static_cast<uint32_t>(i)).address;
    if (!Alive(f, source)) {
      // A null field is what makes Update call this method again on the next frame.
      self->markers = gref<ArrayOf<gref<Object>>>();
      return false;
    }
    const uint32_t marker = NewGameObject(f, source);
    markers->set(static_cast<uint32_t>(i), gref<Object>(marker));
    const uint32_t transform = stub::GameObject_get_transform(f, marker);
    stub::Transform_set_parent(f, transform, stub::Component_get_transform(f, self.address));
    // A starting place only; Update sets the position again, with the depth offset added.
    stub::Transform_set_position(f, transform,
                                 stub::Transform_get_position(f, AnchorOf(self, i)));
  }
  return true;
}

void ModeIntroPanel_Update(Frame& f, gref<ModeIntroPanel> self) {
  const int32_t players = stub::CentralManager_GetPlayerCount(f, Manager(f));
  // Short-circuits once the markers exist. On the frame that creates them, the work below goes
  // ahead at once.
  if (!self->markers && !fn::ModeIntroPanel_CreateMarkers(f, self)) return;
  for (int32_t i = 0; i < players; ++i) {
    const auto slot = static_cast<uint32_t>(i);
    const uint32_t marker = NonNull(self->markers.get())->at(slot).address;
    // A marker copied from an inactive slot object is inactive too, so it is switched on here.
    stub::GameObject_SetActive(f, marker, true);
    // The anchor is read anew each frame, so a marker follows an anchor that moves. Only z is
    // shifted; the sum is formed in the wider type and rounded once to single precision.
    const Vector3 anchor = stub::Transform_get_position(f, AnchorOf(self, i));
    const Vector3 at{anchor.x, anchor.y,
                     script::ToSingle(script::Widen(anchor.z) +
                                      script::Widen(SlotFloat(f, kMipMarkerDepth)))};
    const uint32_t transform = stub::GameObject_get_transform(f, marker);
    stub::Transform_set_position(f, transform, at);
    // Leaves the whole method, not just this slot. The buttonHeld entries keep their values, so a
    // button let go while input is blocked still counts as a release on the first unblocked frame.
    if (stub::InputBlocker_IsBlocking(f, stub::InputBlocker_get_Instance(f))) return;
    const auto table = NonNull(Manager(f)->controllerOfSlot.get());
    // The manager's table turns the slot into a controller number, so slot and controller need not
    // be equal.
    const int32_t buttons = stub::InputSourceRegistry_GetButtons(
        f, stub::InputSourceRegistry_get_Instance(f), table->at(slot));
    const auto held = NonNull(self->buttonHeld.get());
    if (buttons != 0) {
      // Any button counts as held, including one that belongs to no orientation group and turns
      // nothing.
      held->set(slot, true);
      // The first matching group wins: with 0x0001 and 0x0002 both down, group 0 sets the angles.
      // Each group owns three slots, so group 2 starts 6 slots after kMipOrientations.
      for (uint32_t group = 0; group < 4; ++group) {
        if ((buttons & kOrientationMasks[group]) == 0) continue;
        stub::Transform_set_eulerAngles(f, transform, SlotVector(f, kMipOrientations + 3 * group));
        break;
      }
    }
    // True only on the first frame with nothing down after a press. For readings 0, 0x1000,
    // 0x1001, 0x0001, 0 the sound plays once, at the last; slot 2 plays sound 18.
    if (buttons == 0 && held->at(slot)) {
      stub::SoundManager_PlayEffectAt(f, stub::SoundManager_get_Instance(f),
                                      kMipFirstSlotSound + i, SlotVector(f, kMipSoundPosition));
      // Without this reset the sound would start again on every idle frame.
      held->set(slot, false);
    }
  }
}
