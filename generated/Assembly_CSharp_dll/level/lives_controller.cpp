// LivesController: a deadly probe hit and LoseLife differ in their order and their icon (the hit
// hides it, LoseLife moves it away) and in their end offsets; both clear the carrier, and both
// put the player back on the start point before an end-of-game move, which repeats at every
// further loss once no life is left.
#include "level/lives_controller.h"

#include "engine_stubs.h"

namespace {

// Rays cast from the controller's own position either store a carrier, which the nudge later
// reads, or cost a life. A loss reported through LoseLife draws on the same life count and icons,
// while reached goals are counted separately. Offsets, directions and texts come from constant
// slots, a vector taking three consecutive ones.
Vector3 SlotVector(Frame& f, uint32_t first) {
  return Vector3{SlotFloat(f, first), SlotFloat(f, first + 1), SlotFloat(f, first + 2)};
}

void TranslateBy(Frame& f, uint32_t transform, uint32_t offset_slot) {
  const Vector3 v = SlotVector(f, offset_slot);
  stub::Transform_TranslateFloats(f, transform, v.x, v.y, v.z);
}

void DebugLog(Frame& f, gref<LivesController> self, uint32_t message_slot) {
  if (stub::Debug_get_isDebugBuild(f)) {
    stub::Debug_LogWithContext(f, SlotString(f, message_slot).address, self.address);
  }
}

// Without a text display the message is skipped and the caller carries on.
void ShowText(Frame& f, gref<LivesController> self, uint32_t text_slot) {
  if (stub::Object_op_Implicit(f, self->messageText.raw)) {
    stub::TextMesh_set_text(f, self->messageText.raw, SlotString(f, text_slot));
  }
}

// The option lets the send pass without an error when nothing on the player handles the message.
void SendPlayerMessage(Frame& f, gref<LivesController> self) {
  stub::Component_SendMessageOptions(f, self->player.raw, SlotString(f, kLcPlayerMessage),
                                     kLcSendMessageDontRequireReceiver);
}

void PlayerToStart(Frame& f, gref<LivesController> self) {
  stub::Transform_set_position(f, self->player.raw,
                               stub::Transform_get_position(f, self->startPoint.raw));
}

// The icon of the life just lost (lives lowered first), when it is there.
uint32_t LostIcon(Frame& f, gref<LivesController> self) {
  // Callers must check that lives is above 0, because the lowered count is the index: 4 becomes 3
  // and picks icon 3, the last life picks icon 0. A missing icon gives 0, yet the life is still
  // spent.
  self->lives = self->lives - 1;
  const gref<ArrayOf<gref<Object>>> icons = self->lifeIcons;
  if (!icons) managed::ThrowNullReference();
  const uint32_t icon = icons->at(static_cast<uint32_t>(self->lives.get())).address;
  return stub::Object_op_Implicit(f, icon) ? icon : 0;
}

bool Cast(Frame& f, gref<LivesController> self, uint32_t hit, uint32_t direction_slot) {
  const Vector3 from =
      stub::Transform_get_position(f, stub::Component_get_transform(f, self.address));
  // The direction is passed as stored, so turning this object does not turn its rays.
  return stub::Physics_RaycastUnmasked(f, from, SlotVector(f, direction_slot), hit,
                                       self->probeDistance);
}

}  // namespace

void LivesController_ctor(Frame& f, gref<LivesController> self) {
  // Sized by the starting lives so that each lowered count is a valid index; the entries stay
  // empty until filled.
  self->lifeIcons = gref<ArrayOf<gref<Object>>>(
      managed::NewArray(SlotClass(f, kClassGameObject), kLcDefaultLives));
  self->probeDistance = SlotFloat(f, kLcDefaultProbeDistance);
  self->lives = kLcDefaultLives;
  self->goalsLeft = kLcDefaultGoals;
}

void LivesController_Probe(Frame& f, gref<LivesController> self) {
  const uint32_t hit = f.AllocValue(RaycastHit{});
  bool hits = Cast(f, self, hit, kLcProbeA);
  // The second ray is cast only when the first misses, so one probe handles at most one hit.
  if (!hits) hits = Cast(f, self, hit, kLcProbeB);
  if (hits) {
    DebugLog(f, self, kLcHitLog);
    fn::LivesController_OnProbeHit(f, self, *gref<RaycastHit>(hit));
    return;
  }
  // A third ray whose outcome nothing uses.
  if (Cast(f, self, hit, kLcProbeC)) {
    const uint32_t other = stub::Component_get_gameObject(f, gref<RaycastHit>(hit)->collider.raw);
    if (stub::Object_op_Implicit(f, other)) {
      stub::GameObject_CompareTag(f, other, SlotString(f, kLcThirdRayTag));
    }
  }
}

void LivesController_OnProbeHit(Frame& f, gref<LivesController> self, RaycastHit hit) {
  // Without a player or start point the hit is ignored, and the previous carrier stays.
  if (!stub::Object_op_Implicit(f, self->player.raw)) return;
  if (!stub::Object_op_Implicit(f, self->startPoint.raw)) return;
  const uint32_t other = stub::Component_get_gameObject(f, hit.collider.raw);
  if (stub::Object_op_Implicit(f, other) &&
      stub::GameObject_CompareTag(f, other, SlotString(f, kLcCarrierTag))) {
    self->carrier = gref<Object>(other);
    DebugLog(f, self, kLcCarrierLog);
    return;
  }
  self->carrier = gref<Object>();
  if (stub::Object_op_Implicit(f, self->deathEffect.raw)) {
    const uint32_t own = stub::Component_get_transform(f, self.address);
    const uint32_t effect = managed::CastClass(
        stub::Object_InstantiateAt(f, self->deathEffect.raw, stub::Transform_get_position(f, own),
                                   stub::Transform_get_rotation(f, own)),
        SlotClass(f, kClassGameObject));
    // The destruction is delayed, so the effect outlives this call while the player is moved at
    // once.
    stub::Object_DestroyAfter(f, effect, SlotFloat(f, kLcEffectLifetime));
  }
  PlayerToStart(f, self);
  SendPlayerMessage(f, self);
  // Tested before the count drops: from 4 lives, four losses each take an icon and the fifth is
  // the first to end the game.
  if (self->lives > 0) {
    if (const uint32_t icon = LostIcon(f, self)) {
      stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, icon), false);
    }
  } else {
    // The player is already back on the start point, so the offset counts from there and not from
    // the place of the hit.
    TranslateBy(f, self->player.raw, kLcHitEndOffset);
    ShowText(f, self, kLcEndText);
  }
}

void LivesController_NudgePlayerOnCarrier(Frame& f, gref<LivesController> self) {
  if (!stub::Object_op_Implicit(f, self->carrier.raw)) return;
  const Vector3 c =
      stub::Transform_get_position(f, stub::GameObject_get_transform(f, self->carrier.raw));
  const Vector3 p = stub::Transform_get_position(f, self->player.raw);
  const double cz = script::Widen(c.z);
  // Both z limits are exclusive: with margins of 1 and a carrier at z 5, the player must lie
  // between 4 and 6, and also at a smaller x. Each call that passes adds the whole offset,
  // unscaled by frame time.
  if (script::Widen(p.z) < cz + script::Widen(SlotFloat(f, kLcBandAbove)) &&
      cz - script::Widen(SlotFloat(f, kLcBandBelow)) < script::Widen(p.z) && p.x < c.x) {
    TranslateBy(f, self->player.raw, kLcNudge);
  }
}

void LivesController_LoseLife(Frame& f, gref<LivesController> self) {
  self->carrier = gref<Object>();
  SendPlayerMessage(f, self);
  PlayerToStart(f, self);
  if (self->lives > 0) {
    if (const uint32_t icon = LostIcon(f, self)) {
      TranslateBy(f, stub::GameObject_get_transform(f, icon), kLcIconOffset);
    }
  } else {
    TranslateBy(f, self->player.raw, kLcLoseEndOffset);
    ShowText(f, self, kLcEndText);
  }
}

void LivesController_GoalReached(Frame& f, gref<LivesController> self) {
  self->goalsLeft = self->goalsLeft - 1;
  // Only the call that reaches exactly 0 goes on: from 5 that is the fifth, and a sixth gives -1
  // and returns.
  if (self->goalsLeft != 0) return;
  ShowText(f, self, kLcAllGoalsText);
  DebugLog(f, self, kLcAllGoalsLog);
  // Unlike the end-of-game moves, this one starts from where the player stands.
  TranslateBy(f, self->player.raw, kLcAllGoalsOffset);
}
