/*
 * Turns a TOML description into the bytes of an image file in three stages. Parsing checks each
 * entry by itself (keys, types, single-value ranges) and yields an ImageDescription; BuildImage
 * then checks how the addresses and ranges fit together, adds the export thunks and digests the
 * pages; SerializeImage writes the result out without further checks. Every rejected description
 * surfaces as a DescriptionError. The stages share no state, so a description can also be filled
 * in by code and handed straight to BuildImage.
 */
#include "xex_writer.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace rex::xex_writer {

namespace xf = runtime::xex_format;

namespace {

// A power of two has one bit set, and subtracting 1 clears it while setting those below: 0x1000 &
// 0xFFF is 0, but 0x1800 & 0x17FF leaves 0x1000. Zero would pass that test, hence the separate
// check.
bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Copies the object's bytes as they lie in memory, so T must be plain data whose layout and byte
// order are already those of the file.
template <typename T>
void Append(std::vector<uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

}  // namespace

// All checks on ranges come before the page loop, which relies on them to index the byte buffer
// without further tests.
Image BuildImage(const ImageDescription& d) {
  if (!IsPowerOfTwo(d.page_size) || d.page_size < 4096) {
    throw DescriptionError(
        fmt::format("page size {:#x} is not a power of two of at least 0x1000", d.page_size));
  }
  if (d.image_size == 0) throw DescriptionError("image size is 0");
  if (d.image_base % d.page_size != 0 || d.image_size % d.page_size != 0) {
    throw DescriptionError(
        fmt::format("image base {:#x} and size {:#x} must be multiples of the "
                    "page size {:#x}",
                    d.image_base, d.image_size, d.page_size));
  }
  // Ends are exclusive and held in 64 bits, so the sums cannot wrap. An image at 0xFFFFF000 of
  // size 0x1000 ends at exactly 0x100000000 and is accepted.
  const uint64_t image_end = uint64_t{d.image_base} + d.image_size;
  if (image_end > 0x100000000ull) throw DescriptionError("image range leaves the 32-bit space");
  const uint64_t code_end = uint64_t{d.code_base} + d.code_size;
  if (d.code_base < d.image_base || code_end > image_end) {
    throw DescriptionError(fmt::format("code range {:#x}+{:#x} is not inside the image range",
                                       d.code_base, d.code_size));
  }
  // An entry point of 0 means none. With an empty code range any other value fails, since code_end
  // then equals code_base.
  if (d.entry_point != 0 && (d.entry_point < d.code_base || d.entry_point >= code_end)) {
    throw DescriptionError(
        fmt::format("entry point {:#x} is not inside the code range", d.entry_point));
  }

  // Export thunks: one per data export, as one more data block inside the code range.
  std::vector<DataBlock> data = d.data;
  // Checked even when there is no thunk area, and it guarantees that the exports.at() lookup below
  // finds its ordinal.
  for (uint16_t ordinal : d.data_exports) {
    if (!d.exports.count(ordinal)) {
      throw DescriptionError(fmt::format("data export {} is not an export", ordinal));
    }
  }
  if (d.export_thunks != 0) {
    const uint64_t thunks_end =
        uint64_t{d.export_thunks} + uint64_t{xf::kExportThunkSize} * d.data_exports.size();
    if (d.export_thunks % 4 != 0 || d.export_thunks < d.code_base || thunks_end > code_end) {
      throw DescriptionError(fmt::format(
          "export thunks at {:#x} ({} of them) are not word aligned inside the code range",
          d.export_thunks, d.data_exports.size()));
    }
    // Without data exports the area's address is still kept in the image, but no empty block is
    // added for it.
    if (!d.data_exports.empty()) {
      DataBlock thunks{d.export_thunks, {}};
      for (uint16_t ordinal : d.data_exports) {
        for (uint32_t word : xf::ExportThunkCode(d.exports.at(ordinal))) {
          // Emits each instruction word most significant byte first, whatever the byte order of
          // the host.
          for (int shift = 24; shift >= 0; shift -= 8) {
            thunks.bytes.push_back(static_cast<uint8_t>(word >> shift));
          }
        }
      }
      data.push_back(std::move(thunks));
    }
  }

  // Data blocks: inside the image, no two overlapping.
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  // Runs over the copy that includes the thunks, so a described block that collides with the thunk
  // area is reported as an overlap too.
  for (const auto& block : data) {
    const uint64_t end = uint64_t{block.address} + block.bytes.size();
    if (block.address < d.image_base || end > image_end) {
      throw DescriptionError(
          fmt::format("data block at {:#x} ({:#x} bytes) is not inside the image", block.address,
                      block.bytes.size()));
    }
    ranges.emplace_back(block.address, end);
  }
  std::sort(ranges.begin(), ranges.end());
  // Once sorted by start, comparing neighbours is enough: if each block begins at or after the
  // previous end, none can reach a later one. Blocks that merely touch are allowed.
  for (size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].first < ranges[i - 1].second) {
      throw DescriptionError(fmt::format("data blocks at {:#x} and {:#x} overlap",
                                         ranges[i - 1].first, ranges[i].first));
    }
  }

  Image image;
  image.image_base = d.image_base;
  image.image_size = d.image_size;
  image.entry_point = d.entry_point;
  image.code_base = d.code_base;
  image.code_size = d.code_size;
  image.page_size = d.page_size;
  image.exports.assign(d.exports.begin(), d.exports.end());
  image.data_exports = d.data_exports;
  image.export_thunks = d.export_thunks;
  // The local vector is emptied by this move; everything below must read image.data.
  image.data = std::move(data);

  // The image's bytes, to digest page runs.
  std::vector<uint8_t> bytes(d.image_size, 0);
  // Bytes no block covers stay zero and count towards the digests as zeros.
  for (const auto& block : image.data) {
    std::copy(block.bytes.begin(), block.bytes.end(),
              bytes.begin() + (block.address - d.image_base));
  }
  // Half-open overlap test. The size check matters for an empty code range: with code_base
  // 0x11800, page 0x11000..0x12000 would otherwise pass both comparisons and be called code.
  auto page_kind = [&](uint64_t page_start) {
    const uint64_t page_end = page_start + d.page_size;
    const bool code = d.code_size != 0 && page_start < code_end && d.code_base < page_end;
    return code ? xf::kPageKindCode : xf::kPageKindData;
  };
  const uint32_t page_count = d.image_size / d.page_size;
  uint32_t first = 0;
  // Greedily extends each run while the kind stays the same, then starts the next where it
  // stopped, so the descriptors cover every page once and in order. With base 0x10000, four 0x1000
  // pages and code at 0x11000+0x1800, the runs are one data page, two code pages and one data
  // page.
  while (first < page_count) {
    const uint32_t kind = page_kind(uint64_t{d.image_base} + uint64_t{first} * d.page_size);
    uint32_t last = first + 1;
    // A run longer than kMaxDescriptorPages is split into several descriptors of the same kind.
    while (last < page_count && last - first < xf::kMaxDescriptorPages &&
           page_kind(uint64_t{d.image_base} + uint64_t{last} * d.page_size) == kind) {
      ++last;
    }
    runtime::xex2_page_descriptor descriptor;
    // The page count sits above the low four bits, which hold the kind; a run of two pages gives
    // 0x20 | kind.
    descriptor.value = ((last - first) << 4) | kind;
    xf::PageDigest(bytes.data() + size_t{first} * d.page_size, size_t{last - first} * d.page_size,
                   descriptor.data_digest);
    image.page_descriptors.push_back(descriptor);
    first = last;
  }
  return image;
}

// The order is fixed: header, page descriptors, export entries, then each block's header followed
// by its bytes. The counts come from the vectors themselves, so they match what is written even if
// a caller has altered the image.
std::vector<uint8_t> SerializeImage(const Image& image) {
  std::vector<uint8_t> out;
  xf::Header header{};
  header.magic = image.magic;
  header.version = image.version;
  header.image_base = image.image_base;
  header.image_size = image.image_size;
  header.entry_point = image.entry_point;
  header.code_base = image.code_base;
  header.code_size = image.code_size;
  header.page_size = image.page_size;
  header.descriptor_count = static_cast<uint32_t>(image.page_descriptors.size());
  header.export_count = static_cast<uint32_t>(image.exports.size());
  header.block_count = static_cast<uint32_t>(image.data.size());
  header.export_thunks = image.export_thunks;
  Append(out, header);
  for (const auto& descriptor : image.page_descriptors) Append(out, descriptor);
  for (const auto& [ordinal, address] : image.exports) {
    xf::ExportEntry entry{};
    entry.ordinal = ordinal;
    // The kind is not stored with the export pair; it is looked up by ordinal in data_exports.
    entry.kind = image.data_exports.count(ordinal) ? xf::kExportKindData : xf::kExportKindCode;
    entry.address = address;
    Append(out, entry);
  }
  for (const auto& block : image.data) {
    xf::BlockHeader block_header{};
    block_header.address = block.address;
    block_header.size = static_cast<uint32_t>(block.bytes.size());
    Append(out, block_header);
    out.insert(out.end(), block.bytes.begin(), block.bytes.end());
    // Pads with zeros to the next multiple of 4 in the file, so 5 bytes of output become 8. The
    // block header keeps the unpadded size, so whoever reads the file must skip the padding
    // itself.
    out.resize((out.size() + 3) & ~size_t{3}, 0);
  }
  return out;
}

namespace {

// Reading of one description, with error messages that name the source and the offending entry.
class DescriptionReader {
 public:
  DescriptionReader(std::string_view source, std::filesystem::path base_dir)
      : source_(source), base_dir_(std::move(base_dir)) {}

  // Being noreturn, it lets callers use a pointer or optional right after the check that calls it.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw DescriptionError(fmt::format("{}: {}: {}", source_, where, what));
  }

  // Rejecting unknown keys turns a misspelt optional key into an error instead of a silent
  // default.
  void CheckKeys(const toml::table& table, const std::set<std::string_view>& allowed,
                 const std::string& where) const {
    for (const auto& [key, node] : table) {
      if (!allowed.count(key.str())) Fail(where, fmt::format("unknown key '{}'", key.str()));
    }
  }

  // An integer in [0, max]; nullopt when absent.
  std::optional<uint32_t> Integer(const toml::table& table, std::string_view key,
                                  const std::string& where, uint32_t max = 0xFFFFFFFFu) const {
    const toml::node* node = table.get(key);
    // Only an absent key gives nullopt; a key of the wrong type is an error, so defaults never
    // hide a mistake.
    if (!node) return std::nullopt;
    const auto* value = node->as_integer();
    if (!value) Fail(where, fmt::format("'{}' must be an integer", key));
    return Checked(value->get(), max, where, key);
  }
  uint32_t RequiredInteger(const toml::table& table, std::string_view key, const std::string& where,
                           uint32_t max = 0xFFFFFFFFu) const {
    auto value = Integer(table, key, where, max);
    if (!value) Fail(where, fmt::format("'{}' is missing", key));
    return *value;
  }
  // Compares in 64 bits before narrowing, because the cast alone would turn 0x100000000 into 0.
  // The maximum itself is allowed.
  uint32_t Checked(int64_t value, uint32_t max, const std::string& where,
                   std::string_view key) const {
    if (value < 0 || value > int64_t{max}) {
      Fail(where, fmt::format("'{}' = {} is outside 0..{:#x}", key, value, max));
    }
    return static_cast<uint32_t>(value);
  }

  // Returns null for an absent key. The type check here is what lets callers dereference
  // as_table() on each element; an empty array is let through separately because it does not count
  // as an array of tables.
  const toml::array* TableArray(const toml::table& table, std::string_view key) const {
    const toml::node* node = table.get(key);
    if (!node) return nullptr;
    const auto* array = node->as_array();
    if (!array || (!array->empty() && !array->is_array_of_tables())) {
      Fail(std::string(key), "must be an array of tables ([[" + std::string(key) + "]])");
    }
    return array;
  }

  // Fills in the defaults and leaves the relations between fields, such as code lying inside the
  // image, to BuildImage.
  ImageDescription Read(const toml::table& root) const {
    CheckKeys(root,
              {"image_base", "image_size", "code_base", "code_size", "entry", "page_size",
               "export_thunks", "exports", "data"},
              "top level");
    ImageDescription d;
    d.image_base = RequiredInteger(root, "image_base", "top level");
    d.image_size = RequiredInteger(root, "image_size", "top level");
    d.code_base = RequiredInteger(root, "code_base", "top level");
    d.code_size = RequiredInteger(root, "code_size", "top level");
    d.entry_point = Integer(root, "entry", "top level").value_or(0);
    d.page_size = Integer(root, "page_size", "top level").value_or(4096);
    d.export_thunks = Integer(root, "export_thunks", "top level").value_or(0);

    if (const auto* exports = TableArray(root, "exports")) {
      for (size_t i = 0; i < exports->size(); ++i) {
        const auto& entry = *exports->get(i)->as_table();
        const std::string where = fmt::format("exports[{}]", i);
        CheckKeys(entry, {"ordinal", "address", "kind"}, where);
        const uint32_t ordinal = RequiredInteger(entry, "ordinal", where, 0xFFFF);
        const uint32_t address = RequiredInteger(entry, "address", where);
        // emplace keeps the first entry and reports false for a repeated ordinal. The 0xFFFF limit
        // above makes the narrowing cast lossless.
        if (!d.exports.emplace(static_cast<uint16_t>(ordinal), address).second) {
          Fail(where, fmt::format("ordinal {} is given twice", ordinal));
        }
        // Without a 'kind' the export counts as code.
        if (const toml::node* kind = entry.get("kind")) {
          const auto* text = kind->as_string();
          if (!text || (text->get() != "code" && text->get() != "data")) {
            Fail(where, "'kind' must be \"code\" or \"data\"");
          }
          if (text->get() == "data") d.data_exports.insert(static_cast<uint16_t>(ordinal));
        }
      }
    }

    if (const auto* data = TableArray(root, "data")) {
      for (size_t i = 0; i < data->size(); ++i) {
        d.data.push_back(ReadBlock(*data->get(i)->as_table(), fmt::format("data[{}]", i)));
      }
    }
    return d;
  }

  // Content comes from at most one of three forms, and 'size' may extend it; 'size' alone yields a
  // block of zeros.
  DataBlock ReadBlock(const toml::table& entry, const std::string& where) const {
    CheckKeys(entry, {"address", "words", "text", "file", "size"}, where);
    DataBlock block;
    block.address = RequiredInteger(entry, "address", where);
    const int forms =
        int(entry.contains("words")) + int(entry.contains("text")) + int(entry.contains("file"));
    const std::optional<uint32_t> size = Integer(entry, "size", where);
    if (forms > 1) Fail(where, "give only one of 'words', 'text' and 'file'");
    if (forms == 0 && !size) Fail(where, "give one of 'words', 'text', 'file' or 'size'");

    if (const toml::node* words = entry.get("words")) {
      const auto* array = words->as_array();
      if (!array) Fail(where, "'words' must be an array of integers");
      for (size_t i = 0; i < array->size(); ++i) {
        const auto* word = array->get(i)->as_integer();
        if (!word) Fail(where, "'words' must be an array of integers");
        const uint32_t value = Checked(word->get(), 0xFFFFFFFFu, where, "words");
        // Words are stored big-endian: 0x12345678 becomes 12 34 56 78.
        for (int shift = 24; shift >= 0; shift -= 8) {
          block.bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
      }
    } else if (const toml::node* text = entry.get("text")) {
      const auto* string = text->as_string();
      if (!string) Fail(where, "'text' must be a string");
      const std::string& value = string->get();
      block.bytes.assign(value.begin(), value.end());
      // The terminating zero is part of the content and counts against 'size', so "abc" needs at
      // least 4.
      block.bytes.push_back(0);
    } else if (const toml::node* file = entry.get("file")) {
      const auto* string = file->as_string();
      if (!string) Fail(where, "'file' must be a string");
      // An absolute path replaces base_dir altogether, as the path operator/ defines.
      const std::filesystem::path path = base_dir_ / string->get();
      std::ifstream in(path, std::ios::binary);
      if (!in) Fail(where, fmt::format("cannot read '{}'", path.string()));
      block.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (in.bad()) Fail(where, fmt::format("cannot read '{}'", path.string()));
    }

    // 'size' sets the exact length: shorter content is padded with zeros, longer content is
    // refused rather than cut.
    if (size) {
      if (block.bytes.size() > *size) {
        Fail(where, fmt::format("content of {} bytes is longer than 'size' = {}",
                                block.bytes.size(), *size));
      }
      block.bytes.resize(*size, 0);
    }
    return block;
  }

 private:
  std::string source_;
  std::filesystem::path base_dir_;
};

}  // namespace

ImageDescription ParseDescription(std::string_view toml_text, const std::filesystem::path& base_dir,
                                  std::string_view source_name) {
  toml::table root;
  try {
    root = toml::parse(toml_text, source_name);
  } catch (const toml::parse_error& e) {
    // Converts the library's exception, so callers handle one error type, and puts source, line
    // and column in front of the message.
    throw DescriptionError(fmt::format("{}:{}:{}: {}", source_name, e.source().begin.line,
                                       e.source().begin.column, e.description()));
  }
  return DescriptionReader(source_name, base_dir).Read(root);
}

ImageDescription LoadDescription(const std::filesystem::path& toml_path) {
  std::ifstream in(toml_path, std::ios::binary);
  if (!in) throw DescriptionError(fmt::format("cannot read '{}'", toml_path.string()));
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // For a bare file name the parent path is empty, so "file" entries then resolve against the
  // working directory.
  return ParseDescription(text, toml_path.parent_path(), toml_path.string());
}

}  // namespace rex::xex_writer
