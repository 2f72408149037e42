// The registry of component kinds (player/engine/component_kinds.h).
#include "player/engine/component_kinds.h"

#include <algorithm>
#include <list>
#include <stdexcept>

#include "player/managed/class.h"

namespace engine {

namespace {

// Kinds in the order they were registered; a list keeps their addresses.
std::list<ComponentKind>& Registry() {
  // Built on the first call, so a kind registered by another source's static initialiser finds the
  // list ready, whatever order the sources initialise in.
  static std::list<ComponentKind> kinds;
  return kinds;
}

// How many classes lie above cls (0 for System.Object).
int Depth(const managed::ClassInfo* info) {
  // Counts the steps up to the class with no base, so a null info also gives 0.
  int depth = 0;
  for (; info && info->base; info = info->base) ++depth;
  return depth;
}

}  // namespace

const ComponentProperty* ComponentKind::FindProperty(std::string_view property) const {
  for (const ComponentProperty& p : properties) {
    if (p.name == property) return &p;
  }
  return nullptr;
}

// The name must be new; a repeat throws before the list changes, and a throw from a static
// initialiser ends the program. The reference returned holds until UnregisterComponentKind.
const ComponentKind& RegisterComponentKind(ComponentKind kind) {
  if (FindComponentKind(kind.name)) {
    throw std::invalid_argument("component kind registered twice: " + kind.name);
  }
  Registry().push_back(std::move(kind));
  return Registry().back();
}

// Matches by address, so a copy of a kind removes nothing.
void UnregisterComponentKind(const ComponentKind& kind) {
  Registry().remove_if([&kind](const ComponentKind& k) { return &k == &kind; });
}

const ComponentKind* FindComponentKind(std::string_view name) {
  for (const ComponentKind& k : Registry()) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

// The most derived match wins: with kinds matching at depths 2 and 4, the one at 4 is returned.
// Equal depths keep the kind registered first.
const ComponentKind* ComponentKindForClass(ClassHandle cls) {
  const ComponentKind* best = nullptr;
  int best_depth = -1;
  for (const ComponentKind& k : Registry()) {
    const ClassHandle kind_class = managed::FindClass(k.class_name);
    if (!kind_class || !managed::DerivesFrom(cls, kind_class)) continue;
    const int depth = Depth(managed::GetClassInfo(kind_class));
    if (depth > best_depth) {
      best = &k;
      best_depth = depth;
    }
  }
  return best;
}

// Null also when two kinds share the type, since the type alone can't choose between them.
const ComponentKind* ComponentKindOfType(std::type_index type) {
  const ComponentKind* found = nullptr;
  for (const ComponentKind& k : Registry()) {
    if (k.type != type) continue;
    if (found) return nullptr;
    found = &k;
  }
  return found;
}

std::vector<const ComponentKind*> ComponentKinds() {
  std::vector<const ComponentKind*> out;
  for (const ComponentKind& k : Registry()) out.push_back(&k);
  return out;
}

}  // namespace engine
