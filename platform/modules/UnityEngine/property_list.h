// Expands the property table (properties.inc) for one use. Define exactly one of
// PROPERTY_FUNCTION_LIST (the function-list lines: inside functions.inc), PROPERTY_DECLARE (the
// declarations: the module header) or PROPERTY_DEFINE (the definitions: properties.cpp), then
// include this file; it includes the table and ends the expansion. No include guard.
//
// A getter returns property::Out<GuestType>(field), a setter does property::Assign(field, value):
// the same type passes as it is, numbers and enums are cast, engine values and texts convert
// with ToGuest / FromGuest (unity_engine.h).

#if defined(PROPERTY_FUNCTION_LIST)
#define ENGINE_PROPERTY(get, set, Class, name, lookup, member, Type)       \
  FN_METHOD(get, Class##_get_##name, "UnityEngine." #Class "::get_" #name) \
  FN_METHOD(set, Class##_set_##name, "UnityEngine." #Class "::set_" #name)
#define ENGINE_GETTER(get, Class, name, lookup, member, Type) \
  FN_METHOD(get, Class##_get_##name, "UnityEngine." #Class "::get_" #name)
#define ENGINE_STATIC_PROPERTY ENGINE_PROPERTY
#define ENGINE_STATIC_GETTER ENGINE_GETTER

#elif defined(PROPERTY_DECLARE)
#define ENGINE_PROPERTY(get, set, Class, name, lookup, member, Type) \
  Type Class##_get_##name(Frame& f, uint32_t self);                  \
  void Class##_set_##name(Frame& f, uint32_t self, Type value);
#define ENGINE_GETTER(get, Class, name, lookup, member, Type) \
  Type Class##_get_##name(Frame& f, uint32_t self);
#define ENGINE_STATIC_PROPERTY(get, set, Class, name, lookup, member, Type) \
  Type Class##_get_##name(Frame& f);                                        \
  void Class##_set_##name(Frame& f, Type value);
#define ENGINE_STATIC_GETTER(get, Class, name, lookup, member, Type) \
  Type Class##_get_##name(Frame& f);

#elif defined(PROPERTY_DEFINE)
#define ENGINE_PROPERTY(get, set, Class, name, lookup, member, Type) \
  Type Class##_get_##name(Frame&, uint32_t self) {                   \
    return property::Out<Type>(lookup(self).member);                 \
  }                                                                  \
  void Class##_set_##name(Frame&, uint32_t self, Type value) {       \
    property::Assign(lookup(self).member, value);                    \
  }
#define ENGINE_GETTER(get, Class, name, lookup, member, Type) \
  Type Class##_get_##name(Frame&, uint32_t self) {            \
    return property::Out<Type>(lookup(self).member);          \
  }
#define ENGINE_STATIC_PROPERTY(get, set, Class, name, lookup, member, Type)        \
  Type Class##_get_##name(Frame&) { return property::Out<Type>(lookup().member); } \
  void Class##_set_##name(Frame&, Type value) { property::Assign(lookup().member, value); }
#define ENGINE_STATIC_GETTER(get, Class, name, lookup, member, Type) \
  Type Class##_get_##name(Frame&) { return property::Out<Type>(lookup().member); }

#else
#error "define one of PROPERTY_FUNCTION_LIST, PROPERTY_DECLARE, PROPERTY_DEFINE"
#endif

#include "properties.inc"

#undef ENGINE_PROPERTY
#undef ENGINE_GETTER
#undef ENGINE_STATIC_PROPERTY
#undef ENGINE_STATIC_GETTER
#undef PROPERTY_FUNCTION_LIST
#undef PROPERTY_DECLARE
#undef PROPERTY_DEFINE
