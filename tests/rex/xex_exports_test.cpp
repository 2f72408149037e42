// Export kinds and export thunks of stand-in console images: how the writer lays them out, how
// XexModule and XModule decode them, what the loader refuses, and the thunks of the built managed
// modules.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rex/be.h"
#include "rex/memory.h"
#include "rex/runtime/xex_module.h"
#include "rex/system/xmodule.h"
#include "support/log_capture.h"
#include "xex_writer.h"

namespace {

namespace fs = std::filesystem;
namespace xf = rex::runtime::xex_format;
namespace xw = rex::xex_writer;
using rex::runtime::XexModule;

// Small images travel the whole export path here: a description is built and serialised by the
// writer, loaded by XexModule into guest memory, then queried by ordinal, and once more through
// the XModule that takes the loaded module over. Refusals are tested on both sides. A bad
// description must make the writer throw, while a file patched after serialising must make Load
// return false and log a reason. The last test reads module files from the assets folder, so those
// have to be built before it runs.
constexpr uint32_t kBase = 0x8A000000;

// Code range [base + 0x1000, + 0x1000); exports 1 (code), 2, 5, 9 (data); thunks at the end of
// the code range.
xw::ImageDescription Description(bool thunks = true) {
  xw::ImageDescription d;
  d.image_base = kBase;
  d.image_size = 0x3000;
  d.code_base = kBase + 0x1000;
  d.code_size = 0x1000;
  // Export 9 points outside the image on purpose: its address has to come back unchanged, so
  // neither writer nor loader may range-check export addresses.
  d.exports = {{1, kBase + 0x1010}, {2, kBase + 0x2000}, {5, kBase + 0x2100}, {9, 0x12345678}};
  d.data_exports = {2, 5, 9};
  // Three thunks of 16 bytes fill 0x1F00 to 0x1F30, below the code end at 0x2000. Without this
  // line the tests expect a thunk address of 0 for each ordinal.
  if (thunks) d.export_thunks = kBase + 0x1F00;
  d.data.push_back({kBase + 0x2000, {'d', 'a', 't', 'a', 0}});
  return d;
}

// Works out the expected thunk address independently of the loader. The set is walked in ascending
// order, one slot per data export, so ordinal 5 is second and gives 0x8A001F00 + 0x10 =
// 0x8A001F10. Code exports give 0. A description without a thunk area must not be passed in,
// because counting would then start from address 0.
uint32_t ThunkOf(const xw::ImageDescription& d, uint16_t ordinal) {
  uint32_t at = d.export_thunks;
  for (uint16_t data : d.data_exports) {
    if (data == ordinal) return at;
    at += xf::kExportThunkSize;
  }
  return 0;
}

class XexExportsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(memory_.Initialize()); }
  // Guest words are big-endian, so they are converted before being compared with host values.
  uint32_t Word(uint32_t address) const {
    return rex::load_be<uint32_t>(memory_.TranslateVirtual(address));
  }
  // Modules keep a pointer to this memory; as a fixture member it outlives the ones a test body
  // creates.
  rex::memory::Memory memory_;
};

TEST(XexExportThunks, AreCodeThatReturnsTheAddress) {
  // The address is split into halves 0x882C and 0x0140. Since ori does not sign-extend its
  // operand, the high half needs no correction even when the low half is 0x8000 or more.
  const auto words = xf::ExportThunkCode(0x882C0140);
  EXPECT_EQ(words[0], 0x3C60882Cu);  // lis r3, 0x882C
  EXPECT_EQ(words[1], 0x60630140u);  // ori r3, r3, 0x0140
  EXPECT_EQ(words[2], 0x4E800020u);  // blr
  EXPECT_EQ(words[3], 0x60000000u);  // nop
}

TEST(XexExportThunks, TheWriterStoresKindsTheAreaAndOneThunkPerDataExport) {
  const xw::ImageDescription d = Description();
  const xw::Image image = xw::BuildImage(d);
  // The thunks travel as one extra data block at the end, so the file format needs no separate
  // section for their bytes.
  ASSERT_EQ(image.data.size(), d.data.size() + 1);
  const xw::DataBlock& thunks = image.data.back();
  EXPECT_EQ(thunks.address, d.export_thunks);
  // Fatal on mismatch, because the loop below reads this many bytes without checking again.
  ASSERT_EQ(thunks.bytes.size(), 3 * xf::kExportThunkSize);
  size_t offset = 0;
  for (uint16_t ordinal : {2, 5, 9}) {  // ascending ordinals
    for (uint32_t word : xf::ExportThunkCode(d.exports.at(ordinal))) {
      EXPECT_EQ(rex::load_be<uint32_t>(thunks.bytes.data() + offset), word) << ordinal;
      offset += 4;
    }
  }

  const std::vector<uint8_t> file = xw::SerializeImage(image);
  EXPECT_EQ(rex::load_be<uint32_t>(file.data() + offsetof(xf::Header, export_thunks)),
            d.export_thunks);
  // The export table starts straight after the header and the page descriptors. An entry is a
  // 16-bit ordinal, a 16-bit kind and a 32-bit address.
  size_t entry = sizeof(xf::Header) + sizeof(rex::runtime::xex2_page_descriptor) *
                                          image.page_descriptors.size();
  for (const auto& [ordinal, address] : d.exports) {
    EXPECT_EQ(rex::load_be<uint16_t>(file.data() + entry), ordinal);
    EXPECT_EQ(rex::load_be<uint16_t>(file.data() + entry + 2),
              d.data_exports.count(ordinal) ? xf::kExportKindData : xf::kExportKindCode)
        << ordinal;
    EXPECT_EQ(rex::load_be<uint32_t>(file.data() + entry + 4), address);
    entry += sizeof(xf::ExportEntry);
  }
}

TEST_F(XexExportsTest, TheLoaderKnowsKindsAndThunksAndTheKernelModuleHandsThemOn) {
  // Both rounds load at the same base address, which works because the first round's module has
  // unloaded its image by the end of the loop body.
  for (bool with_thunks : {true, false}) {
    SCOPED_TRACE(with_thunks ? "with thunks" : "without thunks");
    const xw::ImageDescription d = Description(with_thunks);
    const auto file = xw::SerializeImage(xw::BuildImage(d));
    auto xex = std::make_unique<XexModule>(&memory_);
    ASSERT_TRUE(xex->Load("kinds.xex", "", file.data(), file.size()));
    for (const auto& [ordinal, address] : d.exports) {
      SCOPED_TRACE(ordinal);
      EXPECT_EQ(xex->GetProcAddressByOrdinal(ordinal), address);
      EXPECT_EQ(xex->IsDataExport(ordinal), d.data_exports.count(ordinal) != 0);
      const uint32_t thunk = with_thunks ? ThunkOf(d, ordinal) : 0;
      EXPECT_EQ(xex->GetExportThunk(ordinal), thunk);
      // Reading the thunk back from guest memory shows that its code was really placed there, not
      // just that its address was computed.
      if (thunk) {
        const auto words = xf::ExportThunkCode(address);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Word(thunk + 4 * i), words[i]);
      }
    }
    // Ordinal 3 is not exported at all, and the answer is 0 rather than an error.
    EXPECT_EQ(xex->GetExportThunk(3), 0u);

    rex::system::XModule module(nullptr, rex::system::XModule::ModuleType::kUserModule,
                                "kinds.xex", "");
    // From here on xex is empty, so the checks below go through the owning module.
    module.set_xex_module(std::move(xex));  // the module unloads the image when it goes
    for (const auto& [ordinal, address] : d.exports) {
      EXPECT_EQ(module.GetProcAddressByOrdinal(ordinal), address);
      EXPECT_EQ(module.GetExportThunkByOrdinal(ordinal), with_thunks ? ThunkOf(d, ordinal) : 0);
    }
  }
}

TEST_F(XexExportsTest, TheLoaderRefusesUnknownKindsAndMisplacedThunks) {
  const xw::ImageDescription d = Description();
  const xw::Image image = xw::BuildImage(d);
  const size_t first_entry = sizeof(xf::Header) + sizeof(rex::runtime::xex2_page_descriptor) *
                                                      image.page_descriptors.size();
  // The thunk area is 0x30 bytes long, so starting 0x20 before the code end overshoots by 0x10.
  // The other placements start 0x10 too early or 2 bytes off alignment.
  const struct {
    const char* label;
    uint32_t kind_of_first_entry;  // 0xFFFFFFFF: unchanged
    uint32_t export_thunks;
    const char* reason;
  } cases[] = {
      {"kind 2", 2, d.export_thunks, "export of unknown kind"},
      {"thunks running past the code range", 0xFFFFFFFF, d.code_base + d.code_size - 0x20,
       "export thunks outside the code range"},
      {"thunks before the code range", 0xFFFFFFFF, d.code_base - 0x10,
       "export thunks outside the code range"},
      {"unaligned thunks", 0xFFFFFFFF, d.export_thunks + 2, "export thunks outside the code range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh copy for each case, so that patches do not add up.
    std::vector<uint8_t> file = xw::SerializeImage(image);
    if (c.kind_of_first_entry != 0xFFFFFFFF) {
      rex::store_be<uint16_t>(file.data() + first_entry + 2,
                              static_cast<uint16_t>(c.kind_of_first_entry));
    }
    // Patching the serialised header gets past the writer's own checks. The page bytes stay as
    // they were, so their digests still match.
    rex::store_be<uint32_t>(file.data() + offsetof(xf::Header, export_thunks), c.export_thunks);
    testing_support::LogCapture log;
    XexModule module(&memory_);
    EXPECT_FALSE(module.Load("bad.xex", "", file.data(), file.size()));
    EXPECT_TRUE(log.contains(std::string("bad.xex rejected: ") + c.reason))
        << testing::PrintToString(log.lines());
  }
}

TEST(XexExportThunks, TheWriterRefusesBadDataExportsAndThunkAreas) {
  const struct {
    const char* label;
    // Lambdas without captures convert to this plain function pointer; their auto parameter
    // becomes ImageDescription.
    void (*change)(xw::ImageDescription&);
    const char* message;
  } cases[] = {
      {"a data export that is not an export", [](auto& d) { d.data_exports.insert(4); },
       "data export 4 is not an export"},
      {"thunks past the code range", [](auto& d) { d.export_thunks = d.code_base + 0xFE0; },
       "export thunks"},
      {"unaligned thunks", [](auto& d) { d.export_thunks += 1; }, "export thunks"},
      {"thunks over a data block", [](auto& d) { d.data.push_back({d.export_thunks + 8, {1}}); },
       "overlap"},
  };
  for (const auto& c : cases) {
    xw::ImageDescription d = Description();
    c.change(d);
    // A try block instead of EXPECT_THROW, because the message has to be checked as well as the
    // type.
    try {
      xw::BuildImage(d);
      ADD_FAILURE() << c.label << ": accepted";
    } catch (const xw::DescriptionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.label << ": " << e.what();
    }
  }
}

TEST(XexExportThunks, DescriptionsGiveKindsAndTheThunkArea) {
  // The code range ends at 0x8A001100, which leaves room for the one thunk at 0x8A001080.
  const std::string head =
      "image_base = 0x8A000000\nimage_size = 0x2000\ncode_base = 0x8A001000\ncode_size = 0x100\n";
  const auto d = xw::ParseDescription(head + "export_thunks = 0x8A001080\n"
                                             "[[exports]]\nordinal = 1\naddress = 0x8A001000\n"
                                             "[[exports]]\nordinal = 2\naddress = 0x8A000000\n"
                                             "kind = \"data\"\n"
                                             "[[exports]]\nordinal = 3\naddress = 0x8A001010\n"
                                             "kind = \"code\"\n",
                                      ".");
  EXPECT_EQ(d.export_thunks, 0x8A001080u);
  // Ordinal 1 names no kind and ordinal 3 says "code"; both stay out of the set, so code is the
  // default.
  EXPECT_EQ(d.data_exports, (std::set<uint16_t>{2}));
  EXPECT_EQ(d.exports.size(), 3u);
  EXPECT_EQ(xw::ParseDescription(head, ".").export_thunks, 0u);

  // The kind is matched exactly: a capital letter is enough for a refusal, and so is an integer.
  for (const char* kind : {"\"Data\"", "1", "\"\""}) {
    EXPECT_THROW(xw::ParseDescription(head + "[[exports]]\nordinal = 1\naddress = 0\nkind = " +
                                          kind + "\n",
                                      "."),
                 xw::DescriptionError)
        << kind;
  }
}

// Every managed module of the game data carries its AOT data exports with thunks at the end of
// its code range: file info (3), GUID (4), version (5), two tables (6, 7) and a pointer (8).
TEST_F(XexExportsTest, TheBuiltManagedModulesCarryTheirDataExportThunks) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(ZANDREL_ASSETS_DIR) / "Media" / "Managed")) {
    if (entry.path().extension() != ".xex") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    XexModule module(&memory_);
    ASSERT_TRUE(module.Load(entry.path().filename().string(), "", bytes.data(), bytes.size()));
    // The thunks start 0x100 bytes before the code end; the six of them use the first 0x60 bytes.
    const uint32_t thunks = module.code_base() + module.code_size() - 0x100;
    uint32_t at = thunks;
    for (uint16_t ordinal = 1; ordinal <= 8; ++ordinal) {
      const bool data = ordinal >= 3;
      EXPECT_EQ(module.IsDataExport(ordinal), data) << ordinal;
      EXPECT_NE(module.GetProcAddressByOrdinal(ordinal), 0u) << ordinal;
      EXPECT_EQ(module.GetExportThunk(ordinal), data ? at : 0u) << ordinal;
      // Code exports take no slot, so ordinal 3 sits at the start of the area and ordinal 8 at +
      // 0x50.
      if (data) at += xf::kExportThunkSize;
    }
    EXPECT_EQ(Word(module.GetProcAddressByOrdinal(3)), 0x5A414F54u);  // "ZAOT"
    EXPECT_EQ(Word(module.GetExportThunk(3)), xf::ExportThunkCode(module.GetProcAddressByOrdinal(3))[0]);
    ++count;
  }
  // Without this count an empty folder would pass with nothing checked.
  EXPECT_EQ(count, 13u);
}

}  // namespace
