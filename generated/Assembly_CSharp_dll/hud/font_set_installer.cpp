// FontSetInstaller: the size first, then the font (third asset), the primary material (first)
// and the secondary material (second), the font set fetched again before each call.
#include "hud/font_set_installer.h"

#include "hud/font_set.h"

void FontSetInstaller_ctor(Frame& f, gref<FontSetInstaller> self) {
  self->characterSize = SlotFloat(f, kFsiCharacterSize);
}

void FontSetInstaller_Install(Frame& f, gref<FontSetInstaller> self) {
  stub::FontSet_SetCharacterSize(f, stub::FontSet_get_Instance(f), self->characterSize);
  stub::FontSet_SetFont(f, stub::FontSet_get_Instance(f), self->thirdAsset.get().address);
  stub::FontSet_SetPrimaryMaterial(f, stub::FontSet_get_Instance(f),
                                   self->firstAsset.get().address);
  stub::FontSet_SetSecondaryMaterial(f, stub::FontSet_get_Instance(f),
                                     self->secondAsset.get().address);
}
