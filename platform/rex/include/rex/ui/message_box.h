// Simple error message boxes. A box blocks until it is dismissed, so none is shown headless; every
// request is recorded either way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rex::ui {

struct MessageBoxRecord {
  std::string title;
  std::string message;
  bool shown = false;  // false: skipped (headless) or SDL could not show it
};

void ShowErrorMessageBox(std::string_view title, std::string_view message);

// The requests made so far in this process, oldest first.
std::vector<MessageBoxRecord> MessageBoxHistory();
void ClearMessageBoxHistory();

}  // namespace rex::ui
