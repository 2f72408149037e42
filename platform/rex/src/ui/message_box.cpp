/*
 * Shows a blocking error box unless the program runs headless, and records the request either way
 * in a list guarded by one mutex, so that what was reported can be read back even when nothing
 * appeared on screen.
 */
#include "rex/ui/message_box.h"

#include <SDL.h>

#include <mutex>

#include "rex/logging.h"
#include "rex/ui/windowed_app_context.h"

namespace rex::ui {

namespace {
std::mutex g_history_mutex;
std::vector<MessageBoxRecord> g_history;
}  // namespace

void ShowErrorMessageBox(std::string_view title, std::string_view message) {
  MessageBoxRecord record{std::string(title), std::string(message), false};
  // A box waits for the user; headless there is nobody to dismiss it.
  if (!IsHeadless()) {
    record.shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, record.title.c_str(),
                                            record.message.c_str(), nullptr) == 0;
    if (!record.shown) REX_CORE_DEBUG("Message box could not be shown: {}", SDL_GetError());
  }
  // Locked only after the box is dismissed, so an open box does not block threads that read the
  // history.
  std::lock_guard lock(g_history_mutex);
  g_history.push_back(std::move(record));
}

std::vector<MessageBoxRecord> MessageBoxHistory() {
  std::lock_guard lock(g_history_mutex);
  return g_history;
}

void ClearMessageBoxHistory() {
  std::lock_guard lock(g_history_mutex);
  g_history.clear();
}

}  // namespace rex::ui
