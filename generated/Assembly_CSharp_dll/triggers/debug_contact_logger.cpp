/*
 * Passes a contact through three early returns and logs only when all of them let it through; no
 * state is kept, so a repeated entry logs again.
 */
#include "triggers/debug_contact_logger.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"

void DebugContactLogger_ctor(Frame&, gref<DebugContactLogger>) {}

// The manager's condition, the tag and the debug switch, in this order.
void DebugContactLogger_HandleContact(Frame& f, gref<DebugContactLogger> self, gref<Object> other) {
  if (!stub::CentralManager_GetSwitchA(f, Manager(f))) return;
  // The contact arrives as a component, so its game object is fetched first.
  const auto tag = stub::GameObject_get_tag(f, stub::Component_get_gameObject(f, other.address));
  if (!stub::String_op_Equality(f, tag, PlayerTag(f))) return;
  if (!stub::Debug_get_isDebugBuild(f)) return;
  stub::Debug_LogWithContext(f, SlotString(f, kDclMessage).address, self.address);
}
