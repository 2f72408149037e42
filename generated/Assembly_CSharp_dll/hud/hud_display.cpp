// HudDisplay: the set-up leaves scoreTemplate and hudCamera as the scene gave them; the host's
// wide-screen fix, which runs after it, relies on that.
#include "hud/hud_display.h"

#include "engine_stubs.h"
#include "hud/font_set_installer.h"
#include "hud/player_status_panel.h"
#include "manager/central_manager.h"
#include "player/managed/array.h"
#include "player/managed/object.h"

void HudDisplay_ctor(Frame& f, gref<HudDisplay> self) {
  self->playerAnchors = managed::NewArray<gref<Object>>(SlotClass(f, kClassGameObject), kHudSlots);
  self->playerColours = managed::NewArray<Colour>(SlotClass(f, kClassColour), kHudSlots);
}

// HudDisplay::SetUp: the start target installed, then per player a copy of the template at the
// anchor's x and z, beside the anchor, its panel running with the player's number, and every
// renderer's first material tinted with the player colour (the material's own alpha kept), a
// second material with that tint times the second tint.
void HudDisplay_SetUp(Frame& f, gref<HudDisplay> self) {
  if (stub::Object_op_Implicit(f, self->startTarget.get().address)) {
    fn::FontSetInstaller_Install(f, gref<FontSetInstaller>(self->startTarget.get().address));
  }
  self->layoutMargin = SlotFloat(f, kHudLayoutMargin);
  const int32_t players = stub::CentralManager_GetPlayerCount(f, Manager(f));
  const StringRef property = SlotString(f, kHudColourProperty);
  const auto anchor = [&](int32_t i) {
    const gref<ArrayOf<gref<Object>>> anchors = self->playerAnchors;
    if (!anchors) managed::ThrowNullReference();
    return anchors->at(static_cast<uint32_t>(i)).address;
  };
  const auto colour = [&](int32_t i) {
    const gref<ArrayOf<Colour>> colours = self->playerColours;
    if (!colours) managed::ThrowNullReference();
    return colours->at(static_cast<uint32_t>(i));
  };
  for (int32_t i = 0; i < players; ++i) {
    const Vector3 at = stub::Transform_get_position(f, stub::GameObject_get_transform(f, anchor(i)));
    const Vector3 place{at.x, SlotFloat(f, kHudCopyHeight), at.z};
    const uint32_t copy = managed::CastClass(
        stub::Object_InstantiateAt(f, self->scoreTemplate.get().address, place,
                                   stub::Quaternion_get_identity(f)),
        SlotClass(f, kClassGameObject));
    const ClassHandle panel_class = SlotClass(f, kClassPlayerStatusPanel);
    const uint32_t panel = stub::GameObject_GetComponent(f, copy, panel_class);
    stub::Behaviour_set_enabled(f, panel, true);
    stub::Transform_set_parent(
        f, stub::Component_get_transform(f, panel),
        stub::Transform_get_parent(f, stub::GameObject_get_transform(f, anchor(i))));
    gref<PlayerStatusPanel>(stub::GameObject_GetComponent(f, copy, panel_class))->playerNumber =
        i + 1;

    const gref<ArrayOf<gref<Object>>> renderers(
        stub::GameObject_GetComponentsInChildren(f, copy, SlotClass(f, kClassRenderer)));
    if (!renderers) managed::ThrowNullReference();
    for (uint32_t k = 0; k < renderers->length(); ++k) {
      const uint32_t renderer = renderers->at(k).address;
      const uint32_t material = stub::Renderer_get_material(f, renderer);
      if (!stub::Material_HasProperty(f, material, property)) continue;
      const Colour own = stub::Material_GetColor(f, material, property);
      const Colour tint{colour(i).r, colour(i).g, colour(i).b, own.a};
      stub::Material_SetColor(f, stub::Renderer_get_material(f, renderer), property, tint);
      const auto materials = [&] {
        const gref<ArrayOf<gref<Object>>> m(stub::Renderer_get_materials(f, renderer));
        if (!m) managed::ThrowNullReference();
        return m;
      };
      if (materials()->length() < 2) continue;
      const Colour second{SlotFloat(f, kHudSecondTint), SlotFloat(f, kHudSecondTint + 1),
                          SlotFloat(f, kHudSecondTint + 2), SlotFloat(f, kHudSecondTint + 3)};
      stub::Material_SetColor(f, materials()->at(1).address, property,
                              stub::Color_op_Multiply(f, tint, second));
    }
  }
}
