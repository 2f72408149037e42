// Defines the function-list X-macros for one expansion (see script/function_list.h). Include
// after defining exactly one pass macro; end the expansion with script/function_list_end.h. No
// include guard: included once per expansion. A pass defines the pinned forms of a method line and
// a block line (FN_METHOD_AT_, FN_BLOCK_AT_); the line forms FN_METHOD and FN_BLOCK, defined once
// below, pass a line on to them, with the address or base the build assigned where the line
// leaves it out.
//
// Passes of a header (script/fragment.h runs the last three for a fragment of a script library):
//   FN_DECLARE        the entries, bodies and host functions, and the typed methods whose lines
//                     carry a signature
//   FN_DECLARE_NAMES  fn::Id (the callable of a method at its address) and fn_symbol::Id
//   FN_DECLARE_SLOTS  the enumerators of the table slots the lines take (inside an enum)
//   FN_DECLARE_STUBS  stub::Id (the callable of a call stub) and the constants of fixed slots
// Passes of the module image (cmake/module_image.cpp.in):
//   FN_DEFINE_BODIES, FN_TABLE_ENTRIES, FN_STUB_ENTRIES, FN_NAMED_ENTRIES, and, for a script
//   library, FN_CHECK_ENTRIES, FN_ADDRESS_ENTRIES and FN_CHECKS (script/function_list_checks.h).

#ifndef FN_PICK_
// The line forms FN_METHOD and FN_BLOCK: a line that gives its address (eight hexadecimal digits)
// or its base is pinned there; one that leaves it out takes the value the layout rule assigned,
// which the fragment's layout file defines (FN_ASSIGNED_MARK_<id>, FN_ASSIGNED_AT_<id>,
// FN_ASSIGNED_BASE_<tag>; cmake/ZandrelLayout.cmake).
#define FN_SECOND_(a, b, ...) b
// Picks an item by position. The callers append filler items, so that what lands in the third
// place depends on how many items the line itself gave.
#define FN_THIRD_(a, b, c, ...) c
// Yields 1 for a defined mark and 0 for an undefined one. An undefined mark stays a single item,
// so the appended 0 is second. A defined mark must expand to a list with 1 as its second item, for
// example ~, 1, which pushes the 0 to third place.
#define FN_PROBE_(...) FN_SECOND_(__VA_ARGS__, 0, ~)
// The extra step lets the flag expand to 1 or 0 before FN_PICK_I_ pastes it. Pasting directly
// would join FN_PICK_ to the unexpanded text of the probe.
#define FN_PICK_(flag, yes, no) FN_PICK_I_(flag, yes, no)
#define FN_PICK_I_(flag, yes, no) FN_PICK_##flag(yes, no)
// The two choices are bare macro names. The argument list written after FN_PICK_ turns the chosen
// one into a call when the result is scanned again.
#define FN_PICK_1(yes, no) yes
#define FN_PICK_0(yes, no) no
// The first item is either an id or an address, and the probe tells them apart. For
// TwoStateTrigger_Update with a mark, the line goes through FN_METHOD_ASSIGNED_ and arrives as
// FN_METHOD_AT_(88076280, TwoStateTrigger_Update, ...) if that is its assigned address. For
// 880A1C60 no mark exists, so the line passes on unchanged. An id without a mark would be taken
// for an address, so the layout definitions must come before the line.
#define FN_METHOD(first, ...) \
  FN_PICK_(FN_PROBE_(FN_ASSIGNED_MARK_##first), FN_METHOD_ASSIGNED_, FN_METHOD_AT_)(first, __VA_ARGS__)
#define FN_METHOD_ASSIGNED_(id, ...) FN_METHOD_ASSIGNED_I_(FN_ASSIGNED_AT_##id, id, __VA_ARGS__)
// Receives the address already expanded. FN_METHOD_AT_ pastes its first argument into names such
// as sub_88076280, and without this step it would paste the name of the FN_ASSIGNED_AT_ macro
// instead.
#define FN_METHOD_ASSIGNED_I_(a, ...) FN_METHOD_AT_(a, __VA_ARGS__)
// Tells the two forms apart by counting items. With 0x40 alone, the third item of 0x40, 1, 0 is 0,
// and the assigned base is used. With 0x300, 0x40 the third item of 0x300, 0x40, 1, 0 is 1, and
// the line is pinned.
#define FN_BLOCK(tag, ...) \
  FN_PICK_(FN_THIRD_(__VA_ARGS__, 1, 0, ~), FN_BLOCK_AT_, FN_BLOCK_ASSIGNED_)(tag, __VA_ARGS__)
#define FN_BLOCK_ASSIGNED_(tag, size) FN_BLOCK_ASSIGNED_I_(tag, FN_ASSIGNED_BASE_##tag, size)
#define FN_BLOCK_ASSIGNED_I_(tag, base, size) FN_BLOCK_AT_(tag, base, size)
#endif

#define FN_ENTRY_DECL_(a) void sub_##a(PPCContext& ctx, uint8_t* base);
#define FN_BODY_DECL_(a) void __imp__sub_##a(PPCContext& ctx, uint8_t* base);
#define FN_HOST_DECL_(f) void f(PPCContext& ctx, uint8_t* base);
// Defines the entry as a plain forward to the body. This is a non-inline definition, so it belongs
// in the bodies pass, which must run in a single translation unit.
#define FN_ENTRY_CALLS_BODY_(a) \
  void sub_##a(PPCContext& ctx, uint8_t* base) { __imp__sub_##a(ctx, base); }

#if defined(FN_DECLARE)
// The typed method is declared just when the line has a signature. Passing the signature as
// variadic arguments keeps it whole even if its return type contains a comma between template
// arguments.
#define FN_METHOD_AT_(a, id, name, ...) \
  FN_BODY_DECL_(a) FN_ENTRY_DECL_(a) __VA_OPT__(script::MethodType<__VA_ARGS__> id;)
// Declares the patch in place of the entry, since the patch is what gets registered at this
// address.
#define FN_PATCHED(a, id, name, patch, ...) \
  FN_BODY_DECL_(a) FN_HOST_DECL_(patch) __VA_OPT__(script::MethodType<__VA_ARGS__> id;)
#define FN_TWIN(a, id, name) FN_ENTRY_DECL_(a)
// Declares no typed method even if a signature is given. The later passes therefore cannot use
// decltype on this id.
#define FN_REPLACED(a, id, name, host, ...) FN_BODY_DECL_(a) FN_HOST_DECL_(host)
#define FN_RAW(a, host, name) FN_HOST_DECL_(host)
#define FN_STUB_AT(a, id, symbol, signature) FN_BODY_DECL_(a) FN_ENTRY_DECL_(a)
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch) FN_BODY_DECL_(a) FN_HOST_DECL_(patch)
#define FN_STUB_IN(a, slot, symbol, ...) FN_BODY_DECL_(a) FN_ENTRY_DECL_(a)

#elif defined(FN_DECLARE_NAMES)
// Takes the callable's type from the global function, which must be declared before this pass
// runs. The leading :: names that function and not the constant of the same name in fn. The
// address 88076280 is pasted into the literal 0x88076280u, and the name kept in fn_symbol serves
// the FN_STUB_OF lines.
#define FN_METHOD_AT_(a, id, name, ...)                                                  \
  namespace fn {                                                                     \
  inline constexpr script::FnOf<decltype(::id)> id{0x##a##u};                        \
  }                                                                                  \
  namespace fn_symbol {                                                              \
  inline constexpr char id[] = name;                                                 \
  }
#define FN_PATCHED(a, id, name, patch, ...) FN_METHOD_AT_(a, id, name)
// Takes its type from the method it copies and adds no fn_symbol entry, since the method's own
// line already defines one under that id.
#define FN_TWIN(a, id, name)                                                         \
  namespace fn {                                                                     \
  inline constexpr script::FnOf<decltype(::id)> id##_Twin{0x##a##u};                 \
  }
// Has no declared method to take a type from, so the signature itself is passed on. The leading
// void keeps the template argument list valid when the line has no signature.
#define FN_REPLACED(a, id, name, host, ...)                                          \
  namespace fn {                                                                     \
  inline constexpr script::FnOrAddress<void __VA_OPT__(, __VA_ARGS__)> id{0x##a##u}; \
  }
#define FN_RAW(a, host, name) \
  namespace fn {              \
  inline constexpr uint32_t host = 0x##a##u; \
  }

#elif defined(FN_DECLARE_SLOTS)
// Sets the counter one below the base, so that the next enumerator gets the base itself. For base
// 0x300 the marker is 0x2FF and the following lines take 0x300, 0x301 and so on. The order of the
// lines in a block thus decides their slot numbers.
#define FN_BLOCK_AT_(tag, base, size) fn_block_##tag = (base) - 1,
#define FN_STUB(id, symbol, signature) fn_stub_##id,
#define FN_STUB_OF(id) fn_stub_##id,
// A fixed address does not fix the slot: this stub still takes the next one of the block.
#define FN_STUB_AT(a, id, symbol, signature) fn_stub_##id,
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch) fn_stub_##id,
#define FN_SLOT(id, symbol) id,
// The second enumerator moves the counter to the end of the run. Fifteen slots from 0x310 end at
// 0x31E, and the next line takes 0x31F. The count must be at least 1, or the next line would take
// the first slot again.
#define FN_SLOTS(id, count) id, id##_fn_last = id + (count) - 1,

#elif defined(FN_DECLARE_STUBS)
// Expanded after the slots pass, because the slot enumerator must exist. FN_LIBRARY is looked up
// where the line expands, so it must still be defined there.
#define FN_STUB_OBJECT_(id, address, slot, symbol, signature)                        \
  namespace stub {                                                                   \
  inline constexpr script::Stub<signature> id{{address}, slot, symbol, &FN_LIBRARY}; \
  }
#define FN_STUB(id, symbol, signature) \
  FN_STUB_OBJECT_(id, FN_LIBRARY.StubAddress(fn_stub_##id), fn_stub_##id, symbol, signature)
// Borrows both name and type from the method, so the method's line must have gone through the
// declaration and names passes first, in this fragment or an earlier one.
#define FN_STUB_OF(id)                                                                   \
  FN_STUB_OBJECT_(id, FN_LIBRARY.StubAddress(fn_stub_##id), fn_stub_##id, fn_symbol::id, \
                  script::SignatureOf<decltype(::id)>)
#define FN_STUB_AT(a, id, symbol, signature) \
  FN_STUB_OBJECT_(id, 0x##a##u, fn_stub_##id, symbol, signature)
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch) \
  FN_STUB_OBJECT_(id, 0x##a##u, fn_stub_##id, symbol, signature)
// Makes a callable just for a line that ends in an id and a signature; the two must be given
// together. Without them the stub still gets its body and table entry.
#define FN_STUB_IN(a, slot, symbol, ...) \
  __VA_OPT__(FN_STUB_IN_OBJECT_(a, slot, symbol, __VA_ARGS__))
#define FN_STUB_IN_OBJECT_(a, slot, symbol, id, signature) \
  FN_STUB_OBJECT_(id, 0x##a##u, slot, symbol, signature)
// The optional trailing argument is the name of the constant. A line without it declares nothing
// here but keeps its symbol entry.
#define FN_SLOT_AT(slot, symbol, ...) __VA_OPT__(inline constexpr uint32_t __VA_ARGS__ = (slot);)

#elif defined(FN_DEFINE_BODIES)
// Instantiates the adapter with the method's address and function, then adds the entry that
// forwards to it. The including module must have kCodeBase in scope.
#define FN_METHOD_AT_(a, id, name, ...)                                                \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) {                            \
    script::Method<kCodeBase, 0x##a##u, &id>::Entry(ctx, base);                    \
  }                                                                                \
  FN_ENTRY_CALLS_BODY_(a)
// Defines no entry: the registered function is the patch, and when the patch is named sub_ plus
// this address a second definition would clash with it. The method stays reachable through the
// __imp__ name.
#define FN_PATCHED(a, id, name, patch, ...)                                        \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) {                            \
    script::Method<kCodeBase, 0x##a##u, &id>::Entry(ctx, base);                    \
  }
// Runs the same method under its own address, and does so directly in the entry, without a
// separate __imp__ body.
#define FN_TWIN(a, id, name)                                                       \
  void sub_##a(PPCContext& ctx, uint8_t* base) {                                   \
    script::Method<kCodeBase, 0x##a##u, &id>::Entry(ctx, base);                    \
  }
#define FN_REPLACED(a, id, name, host, ...) \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) { host(ctx, base); }
#define FN_STUB_AT(a, id, symbol, signature)                                       \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) {                            \
    script::StubBody<fn_stub_##id, signature>(ctx, base);                          \
  }                                                                                \
  FN_ENTRY_CALLS_BODY_(a)
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch)                        \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) {                            \
    script::StubBody<fn_stub_##id, signature>(ctx, base);                          \
  }
// The slot comes straight from the line and is parenthesised so that an expression stays one
// template argument. The signature is void if the line gives none.
#define FN_STUB_IN(a, slot, symbol, ...)                                           \
  void __imp__sub_##a(PPCContext& ctx, uint8_t* base) {                            \
    script::StubBody<(slot), FN_STUB_IN_SIGNATURE_(__VA_ARGS__)>(ctx, base);        \
  }                                                                                \
  FN_ENTRY_CALLS_BODY_(a)

#elif defined(FN_TABLE_ENTRIES)
#define FN_METHOD_AT_(a, id, name, ...) {0x##a##u, &sub_##a, name},
// Registers the patch, so calls through the table reach it and not the method's own body.
#define FN_PATCHED(a, id, name, patch, ...) {0x##a##u, &patch, name},
#define FN_TWIN(a, id, name) {0x##a##u, &sub_##a, name},
#define FN_REPLACED(a, id, name, host, ...) {0x##a##u, &host, name},
#define FN_RAW(a, host, name) {0x##a##u, &host, name},
// Stubs at computed addresses have no sub_ function; the table points at the StubBody
// instantiation for the slot. The address must come from stub::id, because the preprocessor cannot
// paste a computed value into a name.
#define FN_STUB(id, symbol, signature) \
  {stub::id.address, &script::StubBody<fn_stub_##id, signature>, symbol},
#define FN_STUB_OF(id)                                                                   \
  {stub::id.address, &script::StubBody<fn_stub_##id, script::SignatureOf<decltype(::id)>>, \
   fn_symbol::id},
#define FN_STUB_AT(a, id, symbol, signature) {0x##a##u, &sub_##a, symbol},
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch) {0x##a##u, &patch, symbol},
#define FN_STUB_IN(a, slot, symbol, ...) {0x##a##u, &sub_##a, symbol},

#elif defined(FN_STUB_ENTRIES)
#define FN_STUB(id, symbol, signature) {stub::id.address, fn_stub_##id, symbol},
#define FN_STUB_OF(id) {stub::id.address, fn_stub_##id, fn_symbol::id},
#define FN_STUB_AT(a, id, symbol, signature) {0x##a##u, fn_stub_##id, symbol},
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch) {0x##a##u, fn_stub_##id, symbol},
#define FN_STUB_IN(a, slot, symbol, ...) {0x##a##u, (slot), symbol},
// Address 0 marks a slot without a stub.
#define FN_SLOT(id, symbol) {0, id, symbol},
// Gives the symbol of a single slot in a reserved run: index 3 of a run that starts at 0x310 is
// slot 0x313. FN_SLOTS itself adds no entry in this pass.
#define FN_SLOT_ITEM(id, index, symbol) {0, id + (index), symbol},
#define FN_SLOT_AT(slot, symbol, ...) {0, (slot), symbol},

#elif defined(FN_NAMED_ENTRIES)
#define FN_METHOD_AT_(a, id, name, ...) {0x##a##u, name},
#define FN_PATCHED(a, id, name, patch, ...) {0x##a##u, name},
#define FN_REPLACED(a, id, name, host, ...) {0x##a##u, name},
// Twins and call stubs have no form in this pass, which keeps their addresses out of the names
// other modules bind to.
#define FN_RAW(a, host, name) {0x##a##u, name},

#elif defined(FN_CHECK_ENTRIES)
// Order matters in this array: SortedTakenSlots measures the automatic entries that follow against
// the latest block entry.
#define FN_BLOCK_AT_(tag, base, size) {script::TableEntryKind::kBlock, (base), (size), #tag},
#define FN_STUB(id, symbol, signature) {script::TableEntryKind::kAuto, fn_stub_##id, 1, #id},
#define FN_STUB_OF(id) {script::TableEntryKind::kAuto, fn_stub_##id, 1, #id},
#define FN_STUB_AT(a, id, symbol, signature) {script::TableEntryKind::kAuto, fn_stub_##id, 1, #id},
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch) \
  {script::TableEntryKind::kAuto, fn_stub_##id, 1, #id},
// Stores the symbol as the entry's name where automatic lines store the id. TimesTaken compares
// these names, which is how two fixed lines with the same slot and symbol count as one.
#define FN_STUB_IN(a, slot, symbol, ...) {script::TableEntryKind::kFixed, (slot), 1, symbol},
#define FN_SLOT(id, symbol) {script::TableEntryKind::kAuto, id, 1, #id},
// One entry stands for the whole run; SortedTakenSlots spreads it into count separate slots.
#define FN_SLOTS(id, count) {script::TableEntryKind::kAuto, id, (count), #id},
#define FN_SLOT_AT(slot, symbol, ...) {script::TableEntryKind::kFixed, (slot), 1, symbol},

#elif defined(FN_ADDRESS_ENTRIES)
#define FN_METHOD_AT_(a, id, name, ...) 0x##a##u,
#define FN_PATCHED(a, id, name, patch, ...) 0x##a##u,
#define FN_TWIN(a, id, name) 0x##a##u,
#define FN_REPLACED(a, id, name, host, ...) 0x##a##u,
#define FN_RAW(a, host, name) 0x##a##u,
// Computed stub addresses join the same list as the pinned ones, so a stub that lands on a listed
// function shows up as a duplicate.
#define FN_STUB(id, symbol, signature) stub::id.address,
#define FN_STUB_OF(id) stub::id.address,
#define FN_STUB_AT(a, id, symbol, signature) 0x##a##u,
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch) 0x##a##u,
#define FN_STUB_IN(a, slot, symbol, ...) 0x##a##u,

#elif defined(FN_CHECKS)
// The list contains the checked address itself, so a count of 1 means no other line has it. The
// text passed as what must be a string literal, as it is joined into the assertion message.
#define FN_ADDRESS_CHECK_(a, what)                                                   \
  static_assert(script::CountOf(kSortedAddresses, a) == 1, what " is listed twice"); \
  static_assert(script::InCode(kLibraryChecked, a), what " lies outside the code range");
#define FN_SLOT_CHECK_(slot, what)                                                    \
  static_assert(script::TimesTaken(kTakenSlots, slot) == 1,                           \
                "the slot of " what " is taken twice");                               \
  static_assert((slot) < kLibraryChecked.table_slots,                                 \
                "the slot of " what " lies outside the table");
// Adds the block check, which applies to slots given out by the enumerator counter. It catches a
// block with more lines than slots: a ninth line in a block of 8 lies one past its end.
#define FN_AUTO_SLOT_CHECK_(slot, what)                                               \
  FN_SLOT_CHECK_(slot, what)                                                          \
  static_assert(script::InOwnBlock(kTakenSlots, slot),                                \
                "the slot of " what " lies outside its FN_BLOCK");
#define FN_METHOD_AT_(a, id, name, ...) FN_ADDRESS_CHECK_(0x##a##u, "the address of " #id)
#define FN_PATCHED(a, id, name, patch, ...) FN_ADDRESS_CHECK_(0x##a##u, "the address of " #id)
#define FN_TWIN(a, id, name) FN_ADDRESS_CHECK_(0x##a##u, "the address of the twin of " #id)
#define FN_REPLACED(a, id, name, host, ...) FN_ADDRESS_CHECK_(0x##a##u, "the address of " #id)
#define FN_RAW(a, host, name) FN_ADDRESS_CHECK_(0x##a##u, "the address of " #host)
// The overlap count includes the block itself, hence the comparison with 1. In a table of 0x400
// slots, base 0x3C0 with size 0x40 ends exactly at the limit and passes, while base 0x3D0 fails.
#define FN_BLOCK_AT_(tag, base, size)                                                          \
  static_assert((base) > 0 && (base) + (size) <= kLibraryChecked.table_slots,             \
                "block " #tag " lies outside the table (slot 0 is never given)");          \
  static_assert(script::BlocksOverlapping(kTableEntries, base, size) == 1,                 \
                "block " #tag " overlaps another block");
// Beyond slot and address, this checks the stub's code span. For a stub at 0x88100100, a function
// listed at 0x88100104 or 0x8810010C fails; one at 0x88100110 does not.
#define FN_STUB(id, symbol, signature)                                                \
  FN_AUTO_SLOT_CHECK_(fn_stub_##id, "stub " #id)                                      \
  FN_ADDRESS_CHECK_(stub::id.address, "the address of stub " #id)                     \
  static_assert(script::WithinStub(kSortedAddresses, stub::id.address) == 0,          \
                "the code of stub " #id " covers another listed function");
// The check ignores symbol and signature, so placeholders stand in for them.
#define FN_STUB_OF(id) FN_STUB(id, "", void)
#define FN_STUB_AT(a, id, symbol, signature) \
  FN_AUTO_SLOT_CHECK_(fn_stub_##id, "stub " #id) \
  FN_ADDRESS_CHECK_(0x##a##u, "the address of stub " #id)
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch) FN_STUB_AT(a, id, symbol, signature)
#define FN_STUB_IN(a, slot, symbol, ...) \
  FN_SLOT_CHECK_(slot, "stub " symbol) FN_ADDRESS_CHECK_(0x##a##u, "the address of stub " symbol)
#define FN_SLOT(id, symbol) FN_AUTO_SLOT_CHECK_(id, #id)
// Checks the first slot fully and the last one for its block; as the run is contiguous, the slots
// between lie in the block too. A fixed line that hits a middle slot fails in its own check, where
// the slot counts as taken twice.
#define FN_SLOTS(id, count)                                        \
  FN_AUTO_SLOT_CHECK_(id, #id)                                     \
  static_assert(script::InOwnBlock(kTakenSlots, id + (count) - 1), \
                "the slots of " #id " reach beyond its FN_BLOCK");
// The last enumerator minus the first plus 1 is the reserved count: of fifteen slots, index 14
// passes and 15 fails.
#define FN_SLOT_ITEM(id, index, symbol) \
  static_assert((index) < id##_fn_last - id + 1, "item " #index " of " #id " is not reserved");
#define FN_SLOT_AT(slot, symbol, ...) FN_SLOT_CHECK_(slot, symbol)

#else
#error "define one function-list pass before including script/function_list_expand.h"
#endif

// The signature of an FN_STUB_IN line's optional trailing (Id, Signature); void when absent.
#define FN_STUB_IN_SIGNATURE_(...) FN_STUB_IN_SIGNATURE_I_(__VA_ARGS__ __VA_OPT__(, ) void, void)
#define FN_STUB_IN_SIGNATURE_I_(...) FN_STUB_IN_SIGNATURE_II_(__VA_ARGS__)
// With an id and a signature the items are Id, Signature, void, void and the second is the
// signature. With neither, they are void, void and the second is void.
#define FN_STUB_IN_SIGNATURE_II_(first, second, ...) second

// Lines a pass does not expand expand to nothing.
#ifndef FN_METHOD_AT_
#define FN_METHOD_AT_(a, id, name, ...)
#endif
#ifndef FN_PATCHED
// Method lines vanish in the slots pass, so one standing between two stubs leaves no gap in their
// slot numbers.
#define FN_PATCHED(a, id, name, patch, ...)
#endif
#ifndef FN_TWIN
#define FN_TWIN(a, id, name)
#endif
#ifndef FN_REPLACED
#define FN_REPLACED(a, id, name, host, ...)
#endif
#ifndef FN_RAW
#define FN_RAW(a, host, name)
#endif
#ifndef FN_BLOCK_AT_
#define FN_BLOCK_AT_(tag, base, size)
#endif
#ifndef FN_STUB
// No body or entry is declared for this form, since the table takes the address of the StubBody
// instantiation itself.
#define FN_STUB(id, symbol, signature)
#endif
#ifndef FN_STUB_OF
#define FN_STUB_OF(id)
#endif
#ifndef FN_STUB_AT
#define FN_STUB_AT(a, id, symbol, signature)
#endif
#ifndef FN_PATCHED_STUB_AT
#define FN_PATCHED_STUB_AT(a, id, symbol, signature, patch)
#endif
#ifndef FN_STUB_IN
// The slots pass has no form for this line because its slot is given; it must not advance the
// block's counter.
#define FN_STUB_IN(a, slot, symbol, ...)
#endif
#ifndef FN_SLOT
#define FN_SLOT(id, symbol)
#endif
#ifndef FN_SLOTS
#define FN_SLOTS(id, count)
#endif
#ifndef FN_SLOT_ITEM
// Just the symbol entries and the checks give this form a meaning. It labels a slot that FN_SLOTS
// has already taken, so counting it among the taken slots would report a duplicate.
#define FN_SLOT_ITEM(id, index, symbol)
#endif
#ifndef FN_SLOT_AT
#define FN_SLOT_AT(slot, symbol, ...)
#endif
