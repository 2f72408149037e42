// ModeMaterialSelector: a mode at or beyond the end of the list (signed) changes nothing; a
// negative mode fails the index check; a null entry is given too (the renderer then has no
// material). A renderer the scene gives is kept; the lookup result is stored.
#include "hud/mode_material_selector.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "match/match_setup.h"
#include "player/managed/exception.h"

void ModeMaterialSelector_ctor(Frame&, gref<ModeMaterialSelector>) {}

void ModeMaterialSelector_Start(Frame& f, gref<ModeMaterialSelector> self) {
  if (!stub::Object_op_Implicit(f, self->targetRenderer.get().address)) {
    self->targetRenderer =
        gref<Object>(stub::Component_GetComponent(f, self.address, SlotClass(f, kClassRenderer)));
  }
  const int32_t mode = stub::CentralManager_GetMode(f, Manager(f));
  const gref<ArrayOf<gref<Object>>> materials = self->modeMaterials;
  if (!materials) managed::ThrowNullReference();
  if (mode < static_cast<int32_t>(materials->length())) {
    stub::Renderer_set_material(f, self->targetRenderer.get().address,
                                materials->at(static_cast<uint32_t>(mode)).address);
  }
}

void ModeMaterialSelector_IdleA(Frame&, gref<ModeMaterialSelector>) {}

void ModeMaterialSelector_IdleB(Frame&, gref<ModeMaterialSelector>) {}
