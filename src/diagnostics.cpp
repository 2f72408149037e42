/*
 * Looks into guest memory for the log and for offline analysis. Reads go through ReadGuestBytes,
 * which reports how many bytes it got, so callers can handle an unreadable address as a short
 * read. DumpGuestMemory writes ranges to the analysis folder, and the decode-all mode uses it on
 * one managed module after another before ending the process. The hooks run in place of translated
 * guest functions: they log what the registers point at and call the translation themselves, so
 * the guest's work still gets done.
 */
#include "diagnostics.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <vector>

#include "material_visibility.h"
#include "player/console_functions.h"
#include "rex/filesystem.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/os.h"
#include "rex/runtime.h"
#include "rex/runtime/xex_module.h"

namespace {

// Both the write unit and the boundary at which a dump resumes after an unreadable byte; a larger
// value would make one bad byte cost more of the dump.
constexpr uint32_t kDumpChunk = 4096;
// Longer text is cut here without a mark.
constexpr size_t kCStringLimit = 1024;
// Return address inside the scripting runtime's AOT loader from which it logs a GUID mismatch
// between a module's export table and its managed image.
constexpr uint32_t kAotGuidLogReturn = 0x824F48C4;

// Guest registers are 64 bits wide, but a guest address is the low half.
uint32_t Low32(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }
uint32_t Low32(uint64_t v) { return static_cast<uint32_t>(v); }

// Ends the decode-all mode: the process ends at once, without the framework's tear-down.
[[noreturn]] void FinishAnalysis(int code) {
  rex::FlushLogs();
  // The code is 0 when the modules were dumped and 2 when the listing or a decode failed.
  rex::os::ExitProcessNow(code);
}

// Lets a hook skip guest reads whose result would not be logged. A missing logger accepts nothing.
bool CoreAccepts(spdlog::level::level_enum level) {
  auto* logger = rex::GetLoggerRaw(rex::CoreLogCategory());
  return logger && logger->should_log(level);
}

}  // namespace

std::filesystem::path AnalysisFolder() {
  return rex::filesystem::GetExecutableFolder().parent_path() / "analysis";
}

// Returns the length of the unbroken run copied from the start; a result below `size` means the
// read stopped at address + result. A read of 0x2000 bytes from kHighRangeStart - 0x1000 is made
// as two pieces of 0x1000.
size_t ReadGuestBytes(uint8_t* membase, uint32_t address, void* out, size_t size) {
  auto* dst = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < size) {
    uint32_t at = address + static_cast<uint32_t>(done);  // guest addresses wrap at 32 bits
    // A piece may not cross the start of the high range (its host address jumps by 0x1000 there)
    // nor the end of the guest space.
    uint64_t limit = at < rex::memory::kHighRangeStart ? rex::memory::kHighRangeStart
                                                       : rex::memory::kGuestSpaceSize;
    size_t piece = static_cast<size_t>(std::min<uint64_t>(size - done, limit - at));
    size_t got = rex::os::ReadOwnMemory(rex::memory::TranslateVirtual(membase, at), dst + done, piece);
    done += got;
    // Without this stop, a piece that yields nothing would be tried again forever.
    if (got < piece) break;
  }
  return done;
}

// Zero stands for a failed or partial read as well as for a stored zero. Passed on to
// ReadGuestCString, it prints as "<null>".
uint32_t ReadGuestU32(uint8_t* membase, uint32_t address) {
  uint8_t bytes[4];
  if (ReadGuestBytes(membase, address, bytes, sizeof(bytes)) != sizeof(bytes)) return 0;
  return rex::load_be<uint32_t>(bytes);
}

// Unreadable bytes are written as zeros rather than left out, so byte n of the file belongs to
// guest address + n.
void DumpGuestMemory(uint8_t* membase, uint32_t address, uint32_t size, const std::string& file_name) {
  std::filesystem::path folder = AnalysisFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    REX_CORE_WARN("Cannot create dump folder {}: {}", folder.string(), ec.message());
    return;
  }
  std::ofstream out(folder / file_name, std::ios::binary | std::ios::trunc);
  if (!out) return;

  std::array<uint8_t, kDumpChunk> buffer;
  // The offset is 64-bit because a size such as 0xFFFFF001 would make a 32-bit one wrap from
  // 0xFFFFF000 to 0 and never finish.
  for (uint64_t offset = 0; offset < size; offset += kDumpChunk) {
    // The buffer is reused, so without clearing, a gap would show bytes of the chunk before.
    buffer.fill(0);
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(size - offset, kDumpChunk));
    const uint32_t chunk = address + static_cast<uint32_t>(offset);
    // Read what is readable; past an unreadable byte go on at the next page boundary, so one
    // unreadable page costs only its own bytes.
    uint32_t done = 0;
    while (done < count) {
      const uint32_t at = chunk + done;
      done += static_cast<uint32_t>(ReadGuestBytes(membase, at, buffer.data() + done, count - done));
      if (done >= count) break;
      const uint32_t fault = chunk + done;
      // For a fault at 0x82003010 this is 0x1000 - 0x10 = 0xFF0, and reading resumes at
      // 0x82004000. A fault exactly on a boundary gives 0x1000, never 0, so the loop always
      // advances.
      const uint32_t to_boundary = kDumpChunk - (fault % kDumpChunk);
      done = std::min(count, done + to_boundary);
    }
    out.write(reinterpret_cast<const char*>(buffer.data()), count);
  }
}

// Does not return: each path ends in FinishAnalysis, and the first module that fails stops the
// run.
void DumpGuestModulesForAnalysis(rex::Runtime* runtime, const std::filesystem::path& game_data_root) {
  std::filesystem::path folder = game_data_root / "Media" / "Managed";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    if (auto resolved = rex::filesystem::ResolveCaseInsensitive(game_data_root, "Media/Managed")) {
      folder = *resolved;
    }
  }

  // The folder is listed completely before the first module is decoded; a listing that fails
  // leaves nothing to dump.
  std::vector<std::filesystem::path> files;
  // The constructor sets `ec` afresh, so an error left by the folder check does not count as a
  // listing failure.
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".xex") files.push_back(it->path());
  }
  if (ec) {
    REX_CORE_ERROR("Analysis cannot list {}: {}", folder.string(), ec.message());
    FinishAnalysis(2);
  }
  // Directory order is unspecified; sorting makes runs over the same files go in the same order.
  std::sort(files.begin(), files.end());

  uint8_t* membase = runtime->virtual_membase();
  rex::memory::Memory* memory = runtime->memory();
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    std::vector<uint8_t> bytes;
    rex::runtime::XexModule module(runtime->function_dispatcher(), runtime->kernel_state());
    rex::memory::Heap* heap = nullptr;
    if (rex::filesystem::ReadFile(path, &bytes) &&
        module.Load(name, path.string(), bytes.data(), bytes.size())) {
      heap = memory->LookupHeap(module.base_address());
    }
    // A null heap means the file could not be read or decoded, or no heap holds its base address.
    // Only a module that did load needs unloading.
    if (!heap) {
      if (module.loaded()) module.Unload();
      REX_CORE_ERROR("Analysis could not decode {}", name);
      FinishAnalysis(2);
    }

    // Descriptors count pages, so 2, 1 and 5 pages of 0x10000 bytes make 0x80000.
    uint32_t image_size = 0;
    for (const auto& descriptor : module.page_descriptors()) {
      image_size += descriptor.page_count() * heap->page_size();
    }
    DumpGuestMemory(membase, module.base_address(), image_size, name + ".memory.bin");
    REX_CORE_INFO("Decoded {} for local analysis", name);
    module.Unload();
  }
  FinishAnalysis(0);
}

// The result is never empty. Text ends at a zero byte, at unreadable memory or at the limit, so no
// terminator is required.
std::string ReadGuestCString(uint8_t* membase, uint32_t address) {
  if (address == 0) return "<null>";
  std::array<uint8_t, kCStringLimit> bytes;
  const size_t count = ReadGuestBytes(membase, address, bytes.data(), bytes.size());
  std::string text;
  for (size_t i = 0; i < count && bytes[i] != 0; ++i) {
    const uint8_t c = bytes[i];
    // Bytes from 128 up are kept, so UTF-8 text survives; the unsigned type matters, as negative
    // values would fail the comparison and become dots.
    text.push_back(c == '\t' || c == '\n' || c >= 32 ? static_cast<char>(c) : '.');
  }
  if (text.empty()) return "<empty or non-text>";
  return text;
}

void MonoLogHook(PPCContext& ctx, uint8_t* base) {
  const uint32_t lr = Low32(ctx.lr);
  REX_CORE_INFO("MONO log lr={:08X} flags={:X}/{:X} format={} arg={}", lr, Low32(ctx.r3),
                Low32(ctx.r4), ReadGuestCString(base, Low32(ctx.r5)),
                ReadGuestCString(base, Low32(ctx.r6)));
  // The stack word and r21 belong to the caller's frame, so they have this meaning only at that
  // one call site.
  if (lr == kAotGuidLogReturn && CoreAccepts(spdlog::level::err)) {
    const uint32_t export_text = ReadGuestU32(base, Low32(ctx.r1) + 0x60);
    const uint32_t image = ReadGuestU32(base, Low32(ctx.r21) + 0x40);
    const uint32_t managed_text = ReadGuestU32(base, image + 0x28);
    REX_CORE_ERROR("AOT GUID export={:08X} '{}' managed={:08X} '{}'", export_text,
                   ReadGuestCString(base, export_text), managed_text,
                   ReadGuestCString(base, managed_text));
  }
  __imp__sub_824A6678(ctx, base);
}

void AotExportLookupHook(PPCContext& ctx, uint8_t* base) {
  const bool logging = CoreAccepts(spdlog::level::debug);
  const uint32_t out = Low32(ctx.r6);
  std::string name;
  // Name and result pointer are taken before the call, because the callee may overwrite r5 and r6;
  // afterwards r3 holds the status.
  if (logging) name = ReadGuestCString(base, Low32(ctx.r5));
  __imp__sub_824F4600(ctx, base);
  if (logging) {
    REX_CORE_DEBUG("AOT export '{}' status={:08X} address={:08X}", name, Low32(ctx.r3),
                   out != 0 ? ReadGuestU32(base, out) : 0u);
  }
}

void CodeMetadataLookupHook(PPCContext& ctx, uint8_t* base) {
  REX_CORE_INFO("Mono code metadata lookup lr={:08X} r3={:08X} address={:08X}", Low32(ctx.lr),
                Low32(ctx.r3), Low32(ctx.r4));
  __imp__sub_824F7658(ctx, base);
}

void GuestAssertionHook(PPCContext& ctx, uint8_t* base) {
  REX_CORE_ERROR("Guest assertion lr={:08X} level={} domain={} file={} line={} expression={}",
                 Low32(ctx.lr), Low32(ctx.r4), ReadGuestCString(base, Low32(ctx.r5)),
                 ReadGuestCString(base, Low32(ctx.r6)), Low32(ctx.r7),
                 ReadGuestCString(base, Low32(ctx.r8)));
  __imp__sub_8297B450(ctx, base);
}

void GuestExitHook(PPCContext& ctx, uint8_t* base) {
  // r22 and r29 are not argument registers but still hold the caller's values on entry. With r29
  // at 0x82010000 the format is read from 0x8200FDD4.
  REX_CORE_ERROR("Guest exit lr={:08X} code={} r22={} format={}", Low32(ctx.lr), Low32(ctx.r3),
                 ReadGuestCString(base, Low32(ctx.r22)),
                 ReadGuestCString(base, Low32(ctx.r29) - 0x22Cu));
  __imp__sub_82966B68(ctx, base);
}

// ConsoleFunctionTable puts these over the translations at the same addresses, so a hook added
// here must call its own translation. The array is static, which keeps the returned span valid.
std::span<const rex::ModuleFunction> DiagnosticHooks() {
  static constexpr rex::ModuleFunction kHooks[] = {
      {0x824A6678, &MonoLogHook, "MonoLogHook"},
      {0x824F4600, &AotExportLookupHook, "AotExportLookupHook"},
      {0x824F7658, &CodeMetadataLookupHook, "CodeMetadataLookupHook"},
      {0x8297B450, &GuestAssertionHook, "GuestAssertionHook"},
      {0x82966B68, &GuestExitHook, "GuestExitHook"},
      {0x823C1D88, &MaterialColorTrace, "MaterialColorTrace"},
  };
  return kHooks;
}
