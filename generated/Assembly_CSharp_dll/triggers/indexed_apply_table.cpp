// IndexedApplyTable: two tables of looks (materials) that the two-state triggers of a level apply
// to their target renderers, the first for the off state and the second for the on state,
// indexed by a variant number. An index past the end of a table, or a negative one, selects
// entry 0.
#include "triggers/indexed_apply_table.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

namespace {

void Apply(Frame& f, gref<ArrayOf<gref<Object>>> table, gref<Renderer> target, int32_t index) {
  if (!stub::Object_op_Implicit(f, target)) return;
  uint32_t i = static_cast<uint32_t>(index);
  if (i > table->length() - 1u) i = 0;  // unsigned: negative indices are past the end too
  const gref<Object> look = table->at(i);  // fails only for an empty table
  stub::Renderer_set_sharedMaterial(f, target, look);
}

}  // namespace

// IndexedApplyTable::.ctor: the behaviour base only.
void IndexedApplyTable_ctor(Frame&, gref<IndexedApplyTable>) {}

// IndexedApplyTable::ApplyFirst / ApplySecond.
void IndexedApplyTable_ApplyFirst(Frame& f, gref<IndexedApplyTable> self, gref<Renderer> target,
                                  int32_t index) {
  Apply(f, self->firstTable.get(), target, index);
}
void IndexedApplyTable_ApplySecond(Frame& f, gref<IndexedApplyTable> self, gref<Renderer> target,
                                   int32_t index) {
  Apply(f, self->secondTable.get(), target, index);
}

// IndexedApplyTable::Register (the start hook): the manager notifies the table from now on.
void IndexedApplyTable_Register(Frame& f, gref<IndexedApplyTable> self) {
  const auto manager = Manager(f);
  stub::CentralManager_RegisterRoundObject(f, manager, self);
}

// The manager's round notifications: the table has nothing to do in any of them.
void IndexedApplyTable_RoundReset(Frame&, gref<IndexedApplyTable>) {}
void IndexedApplyTable_GameOver(Frame&, gref<IndexedApplyTable>) {}
void IndexedApplyTable_Restart(Frame&, gref<IndexedApplyTable>) {}
void IndexedApplyTable_RoundComplete(Frame&, gref<IndexedApplyTable>) {}
void IndexedApplyTable_NextRound(Frame&, gref<IndexedApplyTable>) {}
void IndexedApplyTable_PlayStart(Frame&, gref<IndexedApplyTable>) {}
