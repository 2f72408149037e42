// File-system helpers of the runtime.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace rex::filesystem {

// Folder of the running executable.
std::filesystem::path GetExecutableFolder();
// Overrides the executable folder (tests that run in another binary's place).
void SetExecutableFolderOverride(const std::filesystem::path& folder);
// Resolves a relative path below root component by component, matching each component without
// regard to case when the exact name is absent. Nullopt when nothing matches.
std::optional<std::filesystem::path> ResolveCaseInsensitive(const std::filesystem::path& root,
                                                            std::string_view relative);
// The user's home folder (HOME, else the current folder).
std::filesystem::path GetUserFolder();
// The whole contents of a regular file. False (out unchanged) for anything else: a missing path,
// a folder, a device, or a file that cannot be read.
bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>* out);

}  // namespace rex::filesystem
