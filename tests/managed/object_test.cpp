// Objects, the heap and the class registry: layouts, slots, type tests.
#include "managed_fixture.h"

namespace managed_test {
namespace {

using managed::ClassDesc;
using managed::ClassKind;
using managed::ExceptionKind;
using managed::VirtualMethod;

// The size 0x24 is not a multiple of 8, so two objects in a row are both aligned only if the
// allocator places them with that in mind. ObjectSize must still report the class's 0x24 and not a
// rounded figure.
TEST_F(ManagedTest, NewObjectsAreZeroFilledAlignedAndCarryTheirClass) {
  ClassHandle cls = PlainClass("Test.Thing", "", 0x24);
  uint32_t a = managed::NewObject(cls);
  uint32_t b = managed::NewObject(cls);
  EXPECT_NE(a, b);
  for (uint32_t o : {a, b}) {
    EXPECT_EQ(o % 8, 0u);
    EXPECT_EQ(managed::ClassOf(o), cls);
    EXPECT_EQ(script::Load<uint32_t>(o + 4), 0u);  // sync word
    // Fields start after the 8-byte header, so this reads the seven words from 8 to 0x20.
    for (uint32_t off = 8; off < 0x24; off += 4) EXPECT_EQ(script::Load<uint32_t>(o + off), 0u);
  }
  EXPECT_GE(b - a, 0x24u);
  EXPECT_EQ(managed::ObjectSize(a), 0x24u);
  EXPECT_EQ(managed::ClassNameOf(a), "Test.Thing");
  EXPECT_EQ(managed::ClassNameOf(0), "");
}

TEST_F(ManagedTest, FreedObjectsComeBackZeroFilled) {
  ClassHandle cls = PlainClass("Test.Freed", "", 0x20);
  uint32_t a = managed::NewObject(cls);
  // Dirties a field first, so that the zero read after reuse shows the block was cleared and not
  // merely left unwritten.
  script::Store<uint32_t>(a + 8, 0xDEADBEEF);
  managed::FreeObject(a);
  uint32_t b = managed::NewObject(cls);
  EXPECT_EQ(b, a);  // the block of the same size is reused
  EXPECT_EQ(script::Load<uint32_t>(b + 8), 0u);
  EXPECT_EQ(managed::GetHeapStats().blocks_freed, 1u);
}

// The engine flag is set on the base alone. PlainClass passes no flags for the derived class, so
// is_engine_object holds there only through inheritance.
TEST_F(ManagedTest, EngineClassesKeepTheEngineHeader) {
  ClassDesc d;
  d.name = "Test.Behaviour";
  d.instance_size = 0x18;
  d.flags = managed::kClassFlagEngineObject;
  ClassHandle behaviour = managed::RegisterClass(d);
  ClassHandle derived = PlainClass("Test.DerivedBehaviour", "Test.Behaviour", 0x20);
  EXPECT_TRUE(managed::ClassInfoOf(derived).is_engine_object());
  auto o = managed::New<managed::EngineObject>(derived);
  o->instanceId = -42;
  // The id is written through the typed reference and read back as a raw guest word, which checks
  // its offset of 8 and its byte order together.
  EXPECT_EQ(script::Load<int32_t>(o.address + 8), -42);
  EXPECT_EQ(managed::ClassOf(o), derived);

  d.name = "Test.TooSmallBehaviour";
  // d still carries the engine flag. A size of 0x0C would cover the 8-byte header and the instance
  // id at 8, yet it is refused, so an engine object's minimum is larger than that.
  d.instance_size = 0x0C;
  EXPECT_THROW(managed::RegisterClass(d), std::invalid_argument);
  (void)behaviour;
}

// A class handle is the guest address of the class's table, so the words are read straight from
// memory at fixed offsets and compared with what the host-side calls report.
TEST_F(ManagedTest, ClassTableHeaderDescribesTheClass) {
  ClassDesc d;
  d.name = "Test.WithStatics";
  d.instance_size = 0x14;
  d.static_size = 0x10;
  // Only the address is recorded. Nothing is bound at Double(0), so this test depends on no step
  // here running the static constructor.
  d.static_ctor = Double(0);
  d.token = 0x02000777;
  ClassHandle cls = managed::RegisterClass(d);
  const managed::ClassInfo& info = managed::ClassInfoOf(cls);
  EXPECT_EQ(script::Load<uint32_t>(cls + managed::kClassIdOffset), info.id);
  EXPECT_EQ(script::Load<uint32_t>(cls + managed::kClassBaseOffset), managed::builtins().object);
  EXPECT_EQ(script::Load<uint32_t>(cls + managed::kClassInstanceSizeOffset), 0x14u);
  uint32_t statics = script::Load<uint32_t>(cls + managed::kClassStaticFieldsOffset);
  EXPECT_NE(statics, 0u);
  EXPECT_EQ(managed::StaticFields(cls), statics);
  for (uint32_t off = 0; off < 0x10; off += 4) EXPECT_EQ(script::Load<uint32_t>(statics + off), 0u);
  // Read after StaticFields was called, so it also shows that fetching the statics block does not
  // start the class's initialization.
  EXPECT_EQ(script::Load<uint32_t>(cls + managed::kClassInitStateOffset), managed::kClassInitNotRun);
  EXPECT_EQ(script::Load<uint32_t>(cls + managed::kClassStaticCtorOffset), Double(0));
  // The class declares no virtuals, so the count is just the four slots inherited from
  // System.Object.
  EXPECT_EQ(script::Load<uint32_t>(cls + managed::kClassSlotCountOffset), 4u);
  EXPECT_EQ(managed::FindClassByToken(0x02000777), cls);
  EXPECT_EQ(managed::FindClass("Test.WithStatics"), cls);
  // An address that is not the start of a class table gives null, even when it lies inside one.
  EXPECT_EQ(managed::GetClassInfo(cls + 4), nullptr);
  EXPECT_EQ(managed::FindClass("Test.Missing"), 0u);
}

// Slots are 4 bytes apart starting at 0x28, so the four root operations end at 0x34. Offset 0x38
// is the first one past System.Object's table and must throw instead of reading what follows.
TEST_F(ManagedTest, RootOperationsTakeTheFirstFourSlotsWithTheTextFormAt0x28) {
  ClassHandle object = managed::builtins().object;
  EXPECT_EQ(managed::VirtualSlot(object, 0x28), managed::entries::kObjectToString);
  EXPECT_EQ(managed::VirtualSlot(object, 0x2C), managed::entries::kObjectGetHashCode);
  EXPECT_EQ(managed::VirtualSlot(object, 0x30), managed::entries::kObjectFinalize);
  EXPECT_EQ(managed::VirtualSlot(object, 0x34), managed::entries::kObjectEquals);
  EXPECT_EQ(managed::SlotOffsetOf(object, "ToString"), managed::kSlotToString);
  EXPECT_EQ(MscorlibAddress("System.Object::ToString"), managed::entries::kObjectToString);
  EXPECT_THROW(managed::VirtualSlot(object, 0x38), std::out_of_range);
}

// A screen class with eleven own operations: the fourth lands at 0x44, where the host's traces
// read the back handler; a derived screen overrides some and keeps their slots.
TEST_F(ManagedTest, OwnOperationsFollowTheBaseAndOverridesKeepTheirSlot) {
  std::vector<VirtualMethod> ops;
  const char* names[] = {"BuildLayoutSlots", "Hide", "Show", "GoBack", "Confirm", "StepItemBack",
                         "StepItemForward", "SelectNext", "SelectPrevious", "LayoutWindow",
                         "LayoutAll"};
  // The fields are name, address, whether it is an override, and slot offset, where 0 leaves the
  // offset to the registry. Own operations start at 0x38 after the root's four, so operation i
  // lands at 0x38 + 4 * i: index 3 at 0x44 and index 10 at 0x60.
  for (uint32_t i = 0; i < 11; ++i) ops.push_back({names[i], Double(i), false, 0});
  ops[3].slot = 0x44;  // required offset, checked
  ClassHandle screen = PlainClass("Test.MenuScreen", "", 0x90, ops);
  EXPECT_EQ(managed::VirtualSlot(screen, 0x38), Double(0));
  EXPECT_EQ(managed::VirtualSlot(screen, 0x44), Double(3));
  EXPECT_EQ(managed::VirtualSlot(screen, 0x60), Double(10));
  EXPECT_EQ(managed::VirtualSlot(screen, 0x28), managed::entries::kObjectToString);

  // Shows the ways to fill a slot. GoBack is matched by name to 0x44, the nameless entry is
  // matched by its offset 0x48, and ToString reaches past the direct base to the root's 0x28.
  // Refresh is no override, so it is appended at 0x64, right after the base's last slot at 0x60.
  ClassHandle derived = PlainClass("Test.SetupScreen", "Test.MenuScreen", 0x90,
                                   {{"GoBack", Double(20), true, 0},
                                    {"", Double(21), true, 0x48},
                                    {"ToString", Double(22), true, 0},
                                    {"Refresh", Double(23), false, 0}});
  EXPECT_EQ(managed::VirtualSlot(derived, 0x44), Double(20));
  EXPECT_EQ(managed::VirtualSlot(derived, 0x48), Double(21));
  EXPECT_EQ(managed::VirtualSlot(derived, 0x28), Double(22));
  // Hide was not overridden, so its slot still holds the base's address.
  EXPECT_EQ(managed::VirtualSlot(derived, 0x3C), Double(1));
  EXPECT_EQ(managed::VirtualSlot(derived, 0x64), Double(23));
  EXPECT_EQ(managed::SlotOffsetOf(derived, "Confirm"), 0x48u);  // named after the base's slot
  // The base's table is untouched.
  EXPECT_EQ(managed::VirtualSlot(screen, 0x44), Double(3));
}

TEST_F(ManagedTest, DescriptionsThatCannotBeHonouredAreRefused) {
  PlainClass("Test.Base");
  struct Case {
    const char* what;
    ClassDesc desc;
  };
  auto desc = [](const char* name, const char* base, std::vector<VirtualMethod> v) {
    ClassDesc d;
    d.name = name;
    d.base_name = base;
    d.instance_size = 0x10;
    d.virtuals = std::move(v);
    return d;
  };
  // Apart from its stated defect each description is meant to be acceptable, and the method
  // address 1 is a dummy that is not called. Test.Base has only the root's slots 0x28 to 0x34, so
  // an override at 0x40 has nothing to replace, and a new operation would land at 0x38, not at the
  // required 0x3C.
  const Case cases[] = {
      {"duplicate name", desc("Test.Base", "", {})},
      {"unknown base", desc("Test.A", "Test.Nowhere", {})},
      {"override of nothing", desc("Test.B", "Test.Base", {{"Nothing", 1, true, 0}})},
      {"override beyond the table", desc("Test.C", "Test.Base", {{"", 1, true, 0x40}})},
      {"required offset missed", desc("Test.D", "Test.Base", {{"New", 1, false, 0x3C}})},
      {"interface as base", desc("Test.E", "System.IDisposable", {})},
      {"no name", desc("", "", {})},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(managed::RegisterClass(c.desc), std::invalid_argument) << c.what;
  }
  ClassDesc small = desc("Test.F", "", {});
  // Four bytes cannot hold even the 8-byte object header.
  small.instance_size = 4;
  EXPECT_THROW(managed::RegisterClass(small), std::invalid_argument);
}

// The chain under test is MoreDerived to Derived to Base. Only Derived names an interface,
// IRoundExtended, which itself extends IRound, so MoreDerived reaches IRound through one base step
// and one interface step.
TEST_F(ManagedTest, TypeTestsFollowBasesInterfacesAndArrayCovariance) {
  ClassDesc iface;
  iface.name = "Test.IRound";
  iface.kind = ClassKind::kInterface;
  iface.operations = {"Reset"};
  ClassHandle round = managed::RegisterClass(iface);
  // The description is reused, so the kind stays kInterface while the name, operations and parent
  // interfaces are replaced.
  iface.name = "Test.IRoundExtended";
  iface.operations = {"Extra"};
  iface.interfaces = {{"Test.IRound", {}}};
  ClassHandle extended = managed::RegisterClass(iface);

  ClassHandle base = PlainClass("Test.Base");
  ClassDesc d;
  d.name = "Test.Derived";
  d.base_name = "Test.Base";
  d.instance_size = 0x10;
  d.interfaces = {{"Test.IRoundExtended", {}}};
  ClassHandle derived = managed::RegisterClass(d);
  ClassHandle more = PlainClass("Test.MoreDerived", "Test.Derived");
  ClassHandle other = PlainClass("Test.Other");
  ClassHandle object = managed::builtins().object;

  struct Case {
    ClassHandle cls, target;
    bool assignable;
  };
  // Arrays follow their elements when these are references: Derived[] fits Base[] but not the
  // reverse. An int32[] does not fit object[], because its elements are values and not references.
  // An interface is not assignable to System.Object here, although a class implementing it is.
  const Case cases[] = {
      {derived, base, true},     {base, derived, false},   {more, base, true},
      {more, round, true},       {more, extended, true},   {base, round, false},
      {other, base, false},      {derived, object, true},  {round, object, false},
      {managed::ArrayClassOf(derived), managed::ArrayClassOf(base), true},
      {managed::ArrayClassOf(base), managed::ArrayClassOf(derived), false},
      {managed::ArrayClassOf(managed::builtins().int32), managed::ArrayClassOf(object), false},
      {managed::ArrayClassOf(base), managed::builtins().array, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(managed::IsAssignableTo(c.cls, c.target), c.assignable)
        << managed::ClassInfoOf(c.cls).name << " -> " << managed::ClassInfoOf(c.target).name;
  }
  EXPECT_TRUE(managed::Implements(more, round));
  EXPECT_FALSE(managed::Implements(other, round));
  EXPECT_TRUE(managed::DerivesFrom(more, base));
  EXPECT_FALSE(managed::DerivesFrom(base, more));

  uint32_t o = managed::NewObject(more);
  EXPECT_EQ(managed::CastClass(o, base), o);
  // Null passes a cast unchanged but is an instance of nothing, not even of System.Object. On a
  // mismatch AsInstance gives 0, where CastClass raises an invalid-cast exception.
  EXPECT_EQ(managed::CastClass(0, base), 0u);
  EXPECT_EQ(managed::AsInstance(o, other), 0u);
  EXPECT_FALSE(managed::IsInstanceOf(0, object));
  EXPECT_EQ(KindRaisedBy([&] { managed::CastClass(o, other); }), ExceptionKind::kInvalidCast);
}

// Array and generic classes need no registration: FindClass takes the name apart and makes the
// class from its element or argument. The name and the typed call must lead to one handle, since
// classes are compared by handle.
TEST_F(ManagedTest, ArrayAndGenericClassesAreMadeByName) {
  ClassHandle thing = PlainClass("Test.Thing");
  ClassHandle array = managed::FindClass("Test.Thing[]");
  ASSERT_NE(array, 0u);
  EXPECT_EQ(array, managed::ArrayClassOf(thing));
  EXPECT_EQ(managed::ClassInfoOf(array).element->handle, thing);
  EXPECT_EQ(managed::FindClass("Test.Thing[][]"), managed::ArrayClassOf(array));
  ClassHandle list = managed::FindClass("System.Collections.Generic.List`1<Test.Thing>");
  ASSERT_NE(list, 0u);
  EXPECT_EQ(list, managed::ListClassOf(thing));
  // The host's List struct is laid over the guest object, so the two sizes must agree.
  EXPECT_EQ(managed::ClassInfoOf(list).instance_size, sizeof(managed::List));
  // An unknown argument or element makes the whole lookup return 0; no class is made for it.
  EXPECT_EQ(managed::FindClass("System.Collections.Generic.List`1<Test.Nothing>"), 0u);
  EXPECT_EQ(managed::FindClass("Test.Nothing[]"), 0u);
  ClassHandle action = managed::FindClass("System.Action`1<System.Single>");
  ASSERT_NE(action, 0u);
  EXPECT_EQ(managed::ClassInfoOf(action).kind, ClassKind::kDelegate);
}

TEST_F(ManagedTest, MessageMethodsAreFoundUpTheBaseChain) {
  ClassDesc d;
  d.name = "Test.Mover";
  d.instance_size = 0x10;
  d.messages = {{"Start", Double(1)}, {"Update", Double(2)}};
  managed::RegisterClass(d);
  // d is reused, so assigning messages replaces the base's entries. FastMover itself lists only
  // Update, and Start is found on Test.Mover.
  d.name = "Test.FastMover";
  d.base_name = "Test.Mover";
  d.messages = {{"Update", Double(3)}};
  ClassHandle fast = managed::RegisterClass(d);
  EXPECT_EQ(managed::MessageMethodOf(fast, "Update"), Double(3));
  EXPECT_EQ(managed::MessageMethodOf(fast, "Start"), Double(1));
  // A message that no class in the chain handles gives 0 and raises nothing.
  EXPECT_EQ(managed::MessageMethodOf(fast, "OnTriggerEnter"), 0u);
}

}  // namespace
}  // namespace managed_test
