/*
 * Builds the guest environment that the managed tests run in and takes it down again. The mscorlib
 * library is loaded on first use and then shared, and its image info and symbol list feed both the
 * lookup by name and the dispatcher setup. SetUp works from memory to dispatcher to managed
 * runtime, then through the two code ranges and their table words to the guest stack and the
 * caller's frame, because the later steps use the earlier ones.
 */
#include "managed_fixture.h"

#include <mutex>
#include <stdexcept>

namespace managed_test {

namespace {

struct Library {
  void* handle = nullptr;
  const rex::PPCImageInfo* info = nullptr;
  const scripting::ModuleSymbols* symbols = nullptr;
};

// The initializer runs on the first call. If it throws, the static stays uninitialized and the
// next call tries again.
const Library& Mscorlib() {
  static Library library = [] {
    Library l;
    std::string path = std::string(ZANDREL_BIN_DIR) + "/ZandrelRecomp_mscorlib_dll.so";
    l.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!l.handle) throw std::runtime_error(std::string("cannot load mscorlib: ") + dlerror());
    auto info = reinterpret_cast<ReXModuleGetImageInfoFn>(dlsym(l.handle, "ReXModule_GetImageInfo"));
    auto symbols =
        reinterpret_cast<ZandrelModuleGetSymbolsFn>(dlsym(l.handle, "ZandrelModule_GetSymbols"));
    if (!info || !symbols) throw std::runtime_error("mscorlib lacks its exports");
    l.info = info();
    l.symbols = symbols();
    return l;
  }();
  return library;
}

}  // namespace

uint32_t MscorlibAddress(const std::string& name) {
  const scripting::ModuleSymbols* s = Mscorlib().symbols;
  for (size_t i = 0; i < s->function_count; ++i) {
    if (s->functions[i].name == name) return s->functions[i].guest;
  }
  return 0;
}

void ManagedTest::SetUp() {
  ASSERT_TRUE(memory_.Initialize());
  rex::runtime::SetActiveDispatcher(&dispatcher_);
  managed::Initialize(&memory_);

  const rex::PPCImageInfo* info = Mscorlib().info;
  ASSERT_EQ(info->code_base, managed::entries::kCodeBase);
  ASSERT_TRUE(dispatcher_.InitializeFunctionTable(info->code_base, info->code_size, info->image_base,
                                                  info->image_size, true));
  ASSERT_GT(dispatcher_.SetFunctions(info->function_table), 100u);
  // Every module's first code word holds its table address; mscorlib's methods load it.
  ASSERT_TRUE(memory_.LookupHeap(info->code_base)->AllocFixed(info->code_base, 0x1000));
  script::Store<uint32_t>(info->code_base, info->code_base + 0x800);

  ASSERT_TRUE(dispatcher_.InitializeFunctionTable(kTestCodeBase, kTestCodeSize, kTestImageBase,
                                                  kTestImageSize, true));
  ASSERT_TRUE(memory_.LookupHeap(kTestCodeBase)->AllocFixed(kTestCodeBase, 0x2000));
  // The test range gets its own table word, like mscorlib's. kTestGot is kTestCodeBase + 0x1000,
  // so the table lies inside the 0x2000 bytes just allocated.
  script::Store<uint32_t>(kTestCodeBase, kTestGot);

  uint32_t stack = memory_.SystemHeapAlloc(kStackSize);
  ASSERT_NE(stack, 0u);
  // Leaves 0x100 bytes above the starting r1, which is stack + 0x3FF00. r1 must be set before the
  // frame is built from ctx_.
  stack_top_ = stack + kStackSize - 0x100;
  ctx_.r1.u64 = stack_top_;
  frame_ = std::make_unique<script::Frame>(ctx_, memory_.virtual_membase(), kCaller, kTestCodeBase);
}

void ManagedTest::TearDown() {
  // The frame refers to the context and guest memory, so it goes first.
  frame_.reset();
  managed::Shutdown();
  rex::runtime::SetActiveDispatcher(nullptr);
}

ClassHandle ManagedTest::PlainClass(const std::string& name, const std::string& base, uint32_t size,
                                    std::vector<managed::VirtualMethod> virtuals) {
  managed::ClassDesc d;
  d.name = name;
  d.base_name = base;
  d.instance_size = size;
  d.virtuals = std::move(virtuals);
  return managed::RegisterClass(d);
}

}  // namespace managed_test
