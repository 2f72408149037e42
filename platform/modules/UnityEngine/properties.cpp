// The plain field properties of properties.inc (see property_list.h).
#include <type_traits>

#include "unity_engine.h"

namespace unity::property {

// The guest's value of an engine field.
template <typename G, typename E>
G Out(const E& value) {
  if constexpr (std::is_same_v<G, E>) {
    return value;
  } else if constexpr (std::is_pointer_v<E>) {
    return ToGuest(value);
  } else if constexpr (std::is_arithmetic_v<G> && (std::is_arithmetic_v<E> || std::is_enum_v<E>)) {
    return static_cast<G>(value);
  } else {
    return ToGuest(value);
  }
}

// Sets an engine field from the guest's value.
template <typename E, typename G>
void Assign(E& field, const G& value) {
  if constexpr (std::is_same_v<E, G>) {
    field = value;
  } else if constexpr ((std::is_arithmetic_v<E> || std::is_enum_v<E>) && std::is_arithmetic_v<G>) {
    field = static_cast<E>(value);
  } else {
    field = FromGuest(value);
  }
}

}  // namespace unity::property

#define PROPERTY_DEFINE
#include "property_list.h"
