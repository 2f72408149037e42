// Defines the function-list X-macros for one expansion (see script/function_list.h). Include
// after defining exactly one of FN_DECLARE, FN_DEFINE_BODIES, FN_TABLE_ENTRIES, FN_STUB_ENTRIES,
// FN_NAMED_ENTRIES; end the expansion with script/function_list_end.h. No include guard: included
// once per expansion.

#if defined(FN_DECLARE)
#define FN_METHOD(a, fn, name) \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base); \
  void sub_##a(PPCContext& ctx, uint8_t* base);
#define FN_PATCHED(a, fn, name, patch) \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base); \
  void patch(PPCContext& ctx, uint8_t* base);
#define FN_TWIN(a, fn, name) void sub_##a(PPCContext& ctx, uint8_t* base);
#define FN_REPLACED(a, fn, name) \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base); \
  void fn(PPCContext& ctx, uint8_t* base);
#define FN_STUB(a, slot, symbol) \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base); \
  void sub_##a(PPCContext& ctx, uint8_t* base);
#define FN_PATCHED_STUB(a, slot, symbol, patch) \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base); \
  void patch(PPCContext& ctx, uint8_t* base);
#define FN_RAW(a, fn, name) void fn(PPCContext& ctx, uint8_t* base);
#define FN_SLOT(slot, symbol)

#elif defined(FN_DEFINE_BODIES)
#define FN_METHOD(a, fn, name)                                                     \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) {                            \
    script::Method<kCodeBase, 0x##a##u, &fn>::Entry(ctx, base);                    \
  }                                                                                \
  void sub_##a(PPCContext& ctx, uint8_t* base) { __imp__sub_##a(ctx, base); }
#define FN_PATCHED(a, fn, name, patch)                                             \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) {                            \
    script::Method<kCodeBase, 0x##a##u, &fn>::Entry(ctx, base);                    \
  }
#define FN_TWIN(a, fn, name)                                                       \
  void sub_##a(PPCContext& ctx, uint8_t* base) {                                   \
    script::Method<kCodeBase, 0x##a##u, &fn>::Entry(ctx, base);                    \
  }
#define FN_REPLACED(a, fn, name) \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) { fn(ctx, base); }
#define FN_STUB(a, slot, symbol)                                                   \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) { script::CallStub<slot>(ctx, base); } \
  void sub_##a(PPCContext& ctx, uint8_t* base) { __imp__sub_##a(ctx, base); }
#define FN_PATCHED_STUB(a, slot, symbol, patch) \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) { script::CallStub<slot>(ctx, base); }
#define FN_RAW(a, fn, name)
#define FN_SLOT(slot, symbol)

#elif defined(FN_TABLE_ENTRIES)
#define FN_METHOD(a, fn, name) {0x##a##u, &sub_##a, name},
#define FN_PATCHED(a, fn, name, patch) {0x##a##u, &patch, name},
#define FN_TWIN(a, fn, name) {0x##a##u, &sub_##a, name},
#define FN_REPLACED(a, fn, name) {0x##a##u, &fn, name},
#define FN_STUB(a, slot, symbol) {0x##a##u, &sub_##a, symbol},
#define FN_PATCHED_STUB(a, slot, symbol, patch) {0x##a##u, &patch, symbol},
#define FN_RAW(a, fn, name) {0x##a##u, &fn, name},
#define FN_SLOT(slot, symbol)

#elif defined(FN_STUB_ENTRIES)
#define FN_METHOD(a, fn, name)
#define FN_PATCHED(a, fn, name, patch)
#define FN_TWIN(a, fn, name)
#define FN_REPLACED(a, fn, name)
#define FN_STUB(a, slot, symbol) {0x##a##u, slot, symbol},
#define FN_PATCHED_STUB(a, slot, symbol, patch) {0x##a##u, slot, symbol},
#define FN_RAW(a, fn, name)
#define FN_SLOT(slot, symbol) {0, slot, symbol},

#elif defined(FN_NAMED_ENTRIES)
#define FN_METHOD(a, fn, name) {0x##a##u, name},
#define FN_PATCHED(a, fn, name, patch) {0x##a##u, name},
#define FN_TWIN(a, fn, name)
#define FN_REPLACED(a, fn, name) {0x##a##u, name},
#define FN_STUB(a, slot, symbol)
#define FN_PATCHED_STUB(a, slot, symbol, patch)
#define FN_RAW(a, fn, name) {0x##a##u, name},
#define FN_SLOT(slot, symbol)

#else
#error "define one of FN_DECLARE, FN_DEFINE_BODIES, FN_TABLE_ENTRIES, FN_STUB_ENTRIES, FN_NAMED_ENTRIES"
#endif
