/*
 * Draws a wire cube for the box collider on a behaviour's game object. Both DrawBoxVolume
 * overloads set the colour, look the collider up and hand it with the game object to DrawFound,
 * which does the placing and drawing. They differ only in whether the collider found is kept by
 * the caller.
 */
#include "triggers/box_volume_debug_drawing.h"

#include "engine_stubs.h"

namespace {

void DrawFound(Frame& f, uint32_t game_object, uint32_t volume) {
  // Covers a failed look-up, which would otherwise be asked for its centre and size.
  if (!stub::Object_op_Implicit(f, volume)) return;
  const Vector3 position =
      stub::Transform_get_position(f, stub::GameObject_get_transform(f, game_object));
  const auto offset = stub::BoxCollider_get_center(f, volume);
  const auto size = stub::BoxCollider_get_size(f, volume);
  // Adds in double and rounds once to float; a position x of 5 and an offset x of 2 give 7,
  // whatever the object's scale.
  auto sum = [](be<float> a, be<float> b) {
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
  };
  const Vector3 centre{sum(position.x, offset.x), sum(position.y, offset.y),
                       sum(position.z, offset.z)};
  stub::Gizmos_DrawWireCube(f, centre, size);
}

uint32_t FindVolume(Frame& f, uint32_t game_object) {
  return stub::GameObject_GetComponent(f, game_object, SlotClass(f, kClassBoxCollider));
}

}  // namespace

Colour DebugColourFrom(Frame& f, uint32_t first_slot) {
  return Colour{SlotFloat(f, first_slot + 0), SlotFloat(f, first_slot + 1),
                SlotFloat(f, first_slot + 2), SlotFloat(f, first_slot + 3)};
}

void DrawBoxVolume(Frame& f, uint32_t behaviour, const Colour& colour) {
  stub::Gizmos_set_color(f, colour);
  const uint32_t game_object = stub::Component_get_gameObject(f, behaviour);
  DrawFound(f, game_object, FindVolume(f, game_object));
}

void DrawBoxVolume(Frame& f, uint32_t behaviour, const Colour& colour, bref<Object>& volume) {
  stub::Gizmos_set_color(f, colour);
  const uint32_t game_object = stub::Component_get_gameObject(f, behaviour);
  volume = gref<Object>(FindVolume(f, game_object));
  DrawFound(f, game_object, volume.get().address);
}
