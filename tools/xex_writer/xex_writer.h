// Writer of stand-in console images ("RXEX", docs/xex-format.md): builds an image from a
// description, serialises it to the file's bytes, and reads descriptions from TOML.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rex/runtime/xex_module.h"

namespace rex::xex_writer {

// A description that cannot be built or parsed; the message says what is wrong.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DataBlock {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
};

struct ImageDescription {
  uint32_t image_base = 0;
  uint32_t image_size = 0;
  uint32_t code_base = 0;
  uint32_t code_size = 0;
  uint32_t entry_point = 0;  // 0 for libraries
  uint32_t page_size = 4096;
  std::map<uint16_t, uint32_t> exports;  // ordinal -> address
  std::set<uint16_t> data_exports;       // ordinals of exports that are data symbols
  // Guest address of the export-thunk area (one thunk per data export, inside the code range);
  // 0 for none.
  uint32_t export_thunks = 0;
  std::vector<DataBlock> data;
};

// A built image, field for field as the file holds it. Serialising does not check it, so a caller
// may change a built image to produce a damaged file on purpose.
struct Image {
  uint32_t magic = runtime::xex_format::kMagic;
  uint32_t version = runtime::xex_format::kVersion;
  uint32_t image_base = 0;
  uint32_t image_size = 0;
  uint32_t entry_point = 0;
  uint32_t code_base = 0;
  uint32_t code_size = 0;
  uint32_t page_size = 0;
  std::vector<runtime::xex2_page_descriptor> page_descriptors;
  std::vector<std::pair<uint16_t, uint32_t>> exports;  // in file order
  std::set<uint16_t> data_exports;                     // entries written with the data kind
  uint32_t export_thunks = 0;
  std::vector<DataBlock> data;                         // in file order (the thunks' block last)
};

// Checks the description and lays out the image: one page descriptor per run of pages of the same
// kind (a page is code when it overlaps the code range), each with the digest of its pages' bytes.
// Throws DescriptionError when the page size is not a power of two of at least 4096, the image
// range is empty, unaligned or leaves the 32-bit space, the code range leaves the image, the entry
// point is neither 0 nor inside the code range, a data block leaves the image or overlaps
// another, a data export is not an export, or the export-thunk area is not word aligned or leaves
// the code range. The export thunks (xex_format::ExportThunkCode of each data export's address,
// in ascending ordinal order) become one more data block at the area's address.
Image BuildImage(const ImageDescription& description);

// The file's bytes.
std::vector<uint8_t> SerializeImage(const Image& image);

// Reads a description from TOML text; "file" data entries are read relative to base_dir. Throws
// DescriptionError on syntax errors, missing or out-of-range values and unreadable files.
ImageDescription ParseDescription(std::string_view toml_text, const std::filesystem::path& base_dir,
                                  std::string_view source_name = "description");
// Reads a description from a TOML file; "file" entries are relative to the file's folder.
ImageDescription LoadDescription(const std::filesystem::path& toml_path);

}  // namespace rex::xex_writer
