// InputSourceUpdater: each frame, the registry's UpdateSources on its one instance.
#include "input/input_source_updater.h"

#include "input/input_source_registry.h"

void InputSourceUpdater_ctor(Frame&, gref<InputSourceUpdater>) {}

void InputSourceUpdater_Update(Frame& f, gref<InputSourceUpdater>) {
  fn::InputSourceRegistry_UpdateSources(f, stub::InputSourceRegistry_get_Instance(f));
}
