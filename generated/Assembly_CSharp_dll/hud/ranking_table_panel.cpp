// RankingTablePanel: the table shows the buffer at showIndex; a completed read is taken over
// into the other buffer (ReceiveRows) by the frame that sees the read finished, right before that
// frame's refresh, so each read is copied once and the refresh shows it. Reload runs when the
// panel is enabled. Divisions by the rows per page are unsigned, and a page size of 0 raises the
// divide-by-zero exception.
#include "hud/ranking_table_panel.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/localized_text.h"
#include "manager/central_manager.h"
#include "menus/state_prompt.h"
#include "player/managed/array.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "services/platform_services.h"
#include "services/status_record.h"

namespace {

// Board ids and titles by board (any other board reads board 13 and keeps its title), view
// titles by view (231 for any other view), the panel's opening titles.
constexpr int32_t kBoardIds[] = {13, 15, 14};
constexpr int32_t kBoardTitles[] = {228, 229, 227};
constexpr int32_t kViewTitles[] = {231, 232, 230};
// Bounds the view titles too: NextView tests its view against the same number.
constexpr uint32_t kBoardCount = 3;
constexpr int32_t kDefaultBoardId = 13;
constexpr int32_t kDefaultViewTitle = 231;

// C++ leaves a division by zero undefined, so the divisor is tested first. The quotient rounds
// down: row 37 at 16 rows per page lies on page 2.
uint32_t Divide(uint32_t a, uint32_t b) {
  if (b == 0) managed::Throw(managed::ExceptionKind::kDivideByZero);
  return a / b;
}

bool Alive(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

template <typename T>
gref<ArrayOf<T>> NonNull(gref<ArrayOf<T>> array) {
  if (!array) managed::ThrowNullReference();
  return array;
}

// The buffer on display. showIndex and fillIndex name different buffers, and ReceiveRows flips
// both together. The element itself may be null, which the callers or EntryOf check.
gref<StatusRecord> Shown(gref<RankingTablePanel> self) {
  return NonNull(self->resultSets.get())->at(static_cast<uint32_t>(self->showIndex.get()));
}

// The index is checked against the length of the entries, not against the number of rows the last
// read delivered. A caller that needs a delivered row has to compare with record->value itself.
gref<StatusEntry> EntryOf(gref<StatusRecord> record, uint32_t i) {
  if (!record) managed::ThrowNullReference();
  return NonNull(record->entries.get())->at(i);
}

// Switches the renderer of every game object of the list.
void SetRenderers(Frame& f, gref<ArrayOf<gref<Object>>> objects, bool on) {
  // Objects are not tested for being alive here, unlike in ShowTableObjects, so the list has to
  // hold usable objects.
  const auto list = NonNull(objects);
  for (uint32_t i = 0; i < list->length(); ++i) {
    stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, list->at(i).address), on);
  }
}

// Gives a text the font set, when its object has a renderer.
void ApplyFontSet(Frame& f, gref<Object> text, float size) {
  const uint32_t renderer =
      stub::GameObject_get_renderer(f, stub::Component_get_gameObject(f, text.address));
  if (!Alive(f, renderer)) return;
  const uint32_t styled =
      stub::Component_GetComponentInChildren(f, text.address, SlotClass(f, kClassTextMesh));
  stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), styled, renderer, size);
}

void SetStyledText(Frame& f, gref<Object> text, int32_t id, float size) {
  stub::TextMesh_set_text(f, text.address, stub::LocalizedText_GetText(f, id));
  ApplyFontSet(f, text, size);
}

void LogWithNumber(Frame& f, uint32_t prefix, uint32_t n) {
  const StringRef number = stub::UInt32_ToString(f, f.AllocValue(be<uint32_t>(n)));
  stub::Debug_Log(f, stub::String_Concat2(f, SlotString(f, prefix), number).address);
}

// Padding adds spaces but does not cut: "ab" at width 5 gets three spaces, while a longer text
// stays whole and pushes the following columns to the right.
StringRef Padded(Frame& f, StringRef text, int32_t width) {
  return stub::String_PadRight(f, text, width);
}

StringRef UnsignedText(Frame& f, uint32_t value) {
  return stub::UInt32_ToString(f, f.AllocValue(be<uint32_t>(value)));
}

// One table line: prefix, rank, name and value in their columns, the line end.
StringRef WithLine(Frame& f, StringRef text, bool cursor, gref<StatusEntry> row) {
  if (!row) managed::ThrowNullReference();
  // Part 0 is the table built so far, so each call returns the whole text with one line more.
  const auto parts = managed::NewArray<StringRef>(SlotClass(f, kClassString), 6);
  parts->set(0, text);
  parts->set(1, SlotString(f, cursor ? kRtpCursorPrefix : kRtpPlainPrefix));
  parts->set(2, Padded(f, UnsignedText(f, static_cast<uint32_t>(row->rank.get())), kRtpRankWidth));
  parts->set(3, Padded(f, row->name.get(), kRtpNameWidth));
  parts->set(4, Padded(f, UnsignedText(f, static_cast<uint32_t>(row->value.get())), kRtpValueWidth));
  parts->set(5, SlotString(f, kRtpLineEnd));
  return stub::String_ConcatStringArray(f, parts.address);
}

// The window's re-based cursor: the same player's index in the window about to be read.
void RebaseCursor(Frame& f, gref<RankingTablePanel> self) {
  // Callers move windowStart first. The row is still taken from the old buffer, where its rank
  // identifies it. With 16 rows per page, a player of rank 81 in a window moved to 33 gets index
  // 81 - 33 = 48 and page 3. The rank must not be below windowStart, since the subtraction is
  // unsigned.
  const gref<StatusEntry> row = EntryOf(Shown(self), self->cursorRow);
  self->cursorRow = static_cast<uint32_t>(row->rank.get()) - self->windowStart;
  self->page = Divide(self->cursorRow, self->rowsPerPage);
  LogWithNumber(f, kRtpCursorLinePrefix, self->cursorRow);
  // Starts the read of the new window. The refresh after it still draws the old buffer; the new
  // rows replace it once Update sees the read finished.
  fn::RankingTablePanel_RequestRows(f, self, self->windowStart);
  fn::RankingTablePanel_RefreshTable(f, self);
}

// The opening titles: the first board's and the first view's, with the font set.
void ShowOpeningTitles(Frame& f, gref<RankingTablePanel> self) {
  SetStyledText(f, self->titleText, kBoardTitles[0], self->titleCharacterSize);
  SetStyledText(f, self->viewText, kDefaultViewTitle, self->viewCharacterSize);
}

// The board-change steps after the board moved.
void ReadNewBoard(Frame& f, gref<RankingTablePanel> self) {
  // Has Update place the cursor when the read is done. The zeros below hold until then, and in the
  // own-row view the service's row replaces them.
  self->placeCursorAfterRead = true;
  self->cursorRow = 0;
  self->page = 0;
  self->windowStart = 1;
  fn::RankingTablePanel_RequestRows(f, self, 1);
}

}  // namespace

void RankingTablePanel_ctor(Frame& f, gref<RankingTablePanel> self) {
  self->lineStep = SlotFloat(f, kRtpLineStep);
  self->titleCharacterSize = SlotFloat(f, kRtpTitleSize);
  self->viewCharacterSize = SlotFloat(f, kRtpViewSize);
  self->rowsPerPageSetting = 16;
  // fillIndex is not set here and is 0 in a new object, so the two indexes start on different
  // buffers.
  self->showIndex = 1;
  // Holds until Start takes over rowsPerPageSetting.
  self->rowsPerPage = 20;
  // Ranks count from 1, so this is the window that starts at the top of the board.
  self->windowStart = 1;
}

void RankingTablePanel_Start(Frame& f, gref<RankingTablePanel> self) {
  const auto sets = managed::NewArray<gref<StatusRecord>>(SlotClass(f, kClassStatusRecord), 2);
  self->resultSets = sets;
  // Each buffer is built for as many rows as RequestRows asks for, so a full read fits into it.
  for (uint32_t i = 0; i < 2; ++i) {
    const auto record = managed::New<StatusRecord>(SlotClass(f, kClassStatusRecord));
    fn::StatusRecord_ctor(f, record, kRtpWindowRows);
    sets->set(i, record);
  }
  // The marker's place is kept once, and RefreshTable computes each position from it, so the moves
  // don't add up.
  self->markerBasePosition = stub::Transform_get_position(
      f, stub::GameObject_get_transform(f, self->cursorMarker.get().address));
  ShowOpeningTitles(f, self);
  self->rowsPerPage = static_cast<uint32_t>(self->rowsPerPageSetting.get());
  SetRenderers(f, self->hiddenAtStart, false);
}

// Called by nothing of the game: the titles as Start sets them.
void RankingTablePanel_ResetTitles(Frame& f, gref<RankingTablePanel> self) {
  ShowOpeningTitles(f, self);
}

void RankingTablePanel_Update(Frame& f, gref<RankingTablePanel> self) {
  // Losing the online service or the sign-in leaves through the exit prompt, if that is alive, and
  // shows a notice. The rest of the frame still runs.
  if (!stub::ConsolePlayers_get_IsOnlineServiceAvailable(f) ||
      !stub::ConsolePlayers_IsSignedInOnline(f, FirstPlayerController(f))) {
    const gref<StatePrompt> prompt = self->exitPrompt;
    if (Alive(f, prompt.address)) fn::StatePrompt_Leave(f, prompt);
    stub::ConsolePlayers_ShowPrompt(f, kRtpOnlineNotice, FirstPlayerController(f));
  }
  // The order matters: the cursor is placed and the buffers are swapped before the refresh, which
  // draws the shown buffer with that cursor. Clearing readPending keeps the next frame from
  // receiving the same read again, and it lets the step buttons below work in this same frame.
  if (self->readPending && fn::RankingTablePanel_IsReadFinished(f, self)) {
    if (self->placeCursorAfterRead) fn::RankingTablePanel_PlaceCursorFromService(f, self);
    fn::RankingTablePanel_ShowLoading(f, self, false);
    fn::RankingTablePanel_ReceiveRows(f, self);
    fn::RankingTablePanel_RefreshTable(f, self);
    self->readPending = false;
  }
  const int32_t buttons = FirstPlayerButtons(f);
  // A button acts only after a frame without buttons, so holding one gives a single action. In the
  // chain below the first match wins: down before up, then the board, card and view buttons.
  if (self->previousButtons == 0) {
    // The two step masks are ignored while a read is pending. The two held masks and the other
    // buttons are not.
    const bool free = !self->readPending;
    if ((buttons & kRtpDownHeld) != 0 || ((buttons & kRtpDownStep) != 0 && free)) {
      fn::RankingTablePanel_CursorDown(f, self);
    } else if ((buttons & kRtpUpHeld) != 0 || ((buttons & kRtpUpStep) != 0 && free)) {
      fn::RankingTablePanel_CursorUp(f, self);
    } else if ((buttons & kRtpPreviousBoardButton) != 0) {
      fn::RankingTablePanel_PreviousBoard(f, self);
    } else if ((buttons & kRtpNextBoardButton) != 0) {
      fn::RankingTablePanel_NextBoard(f, self);
    } else if ((buttons & kRtpCardButton) != 0) {
      fn::RankingTablePanel_ShowPlayerCard(f, self);
    } else if ((buttons & kRtpNextViewButton) != 0) {
      fn::RankingTablePanel_NextView(f, self);
    }
  }
  self->previousButtons = buttons;
}

// Runs when a read has finished and the board or view was changed before it. In the own-row view
// the service names the row to stand on; other views start at the top. Row 37 at 16 rows per page
// gives page 2.
void RankingTablePanel_PlaceCursorFromService(Frame& f, gref<RankingTablePanel> self) {
  if (self->view == kRtpOwnRowView) {
    self->cursorRow = static_cast<uint32_t>(
        fn::PlatformServices_GetOwnRankingRow(f, stub::PlatformServices_get_Instance(f)));
    self->page = Divide(self->cursorRow, self->rowsPerPage);
  } else {
    self->cursorRow = 0;
    self->page = 0;
  }
}

void RankingTablePanel_RefreshTable(Frame& f, gref<RankingTablePanel> self) {
  stub::Debug_Log(f, SlotString(f, kRtpRefreshLine).address);
  // Done before the status test, so the objects hidden by Reload come back even when the buffer on
  // display holds no rows yet.
  fn::RankingTablePanel_ShowTableObjects(f, self);
  const gref<StatusRecord> shown = Shown(self);
  if (!shown) managed::ThrowNullReference();
  // A buffer not yet marked as filled leaves the text, the title and the marker as they are.
  if (shown->status != kStatusFilled) return;
  StringRef text = managed::EmptyString();
  stub::Debug_Log(f, SlotString(f, kRtpBuildLine).address);
  const uint32_t count = shown->value;
  // With no rows the loop is skipped and the empty text clears the table.
  if (count > 0) {
    const uint32_t per_page = self->rowsPerPage;
    // Page 2 at 16 rows per page covers rows 32 to 47. If the read delivered 40 rows, 40 to 47 are
    // skipped and the page shows eight lines.
    const uint32_t end = (self->page + 1) * per_page;
    for (uint32_t i = self->page * per_page; i < end; ++i) {
      if (i >= count) continue;
      text = WithLine(f, text, i == self->cursorRow, EntryOf(shown, i));
    }
  }
  stub::TextMesh_set_text(f, self->tableText.get().address, text);
  // As an unsigned number a negative board is out of range as well, so one comparison covers both
  // ends.
  const auto board = static_cast<uint32_t>(self->board.get());
  if (board < kBoardCount) {
    stub::TextMesh_set_text(f, self->titleText.get().address,
                            stub::LocalizedText_GetText(f, kBoardTitles[board]));
  }
  ApplyFontSet(f, self->titleText, self->titleCharacterSize);
  const uint32_t cursor = self->cursorRow;
  const uint32_t line = cursor - Divide(cursor, self->rowsPerPage) * self->rowsPerPage;
  const Vector3 base = self->markerBasePosition;
  const float down = static_cast<float>(-static_cast<int32_t>(line));
  const Vector3 at{base.x,
                   script::ToSingle(script::Widen(base.y) +
                                    script::Widen(down) * script::Widen(self->lineStep)),
                   base.z};
  stub::Transform_set_position(
      f, stub::GameObject_get_transform(f, self->cursorMarker.get().address), at);
}

// Reads the current window again and hides the table until RefreshTable shows it. The cursor, the
// page and placeCursorAfterRead stay as they were, so that flag still decides where the cursor
// goes after the read.
void RankingTablePanel_Reload(Frame& f, gref<RankingTablePanel> self) {
  stub::TextMesh_set_text(f, self->tableText.get().address, SlotString(f, kRtpPlaceholderText));
  fn::RankingTablePanel_RequestRows(f, self, self->windowStart);
  SetRenderers(f, self->tableObjects, false);
  SetRenderers(f, self->loadingObjects, true);
}

void RankingTablePanel_ShowTableObjects(Frame& f, gref<RankingTablePanel> self) {
  const auto objects = NonNull(self->tableObjects.get());
  for (uint32_t i = 0; i < objects->length(); ++i) {
    const uint32_t object = objects->at(i).address;
    // Destroyed objects and objects without a renderer are passed over, so one of them does not
    // stop the others from being shown.
    if (!Alive(f, object)) continue;
    const uint32_t renderer = stub::GameObject_get_renderer(f, object);
    if (Alive(f, renderer)) stub::Renderer_set_enabled(f, renderer, true);
  }
}

void RankingTablePanel_ShowPlayerCard(Frame& f, gref<RankingTablePanel> self) {
  const gref<StatusRecord> shown = Shown(self);
  if (!shown) managed::ThrowNullReference();
  // Without delivered rows there is no player under the cursor, so no card is opened.
  if (shown->value == 0) return;
  const gref<StatusEntry> row = EntryOf(shown, self->cursorRow);
  if (!row) managed::ThrowNullReference();
  stub::ConsolePlayers_ShowProfileCard(f, FirstPlayerController(f), PlayerIdOf(*row));
}

void RankingTablePanel_NextView(Frame& f, gref<RankingTablePanel> self) {
  // The view runs 0, 1, 2 and back to 0. It has to change before the request, because RequestRows
  // hands the current view to the service.
  self->view = self->view == 2 ? 0 : self->view + 1;
  self->windowStart = 1;
  // The cursor row is not reset here; Update places it for the new view when the read is done.
  self->placeCursorAfterRead = true;
  fn::RankingTablePanel_RequestRows(f, self, 1);
  const auto view = static_cast<uint32_t>(self->view.get());
  SetStyledText(f, self->viewText, view < kBoardCount ? kViewTitles[view] : kDefaultViewTitle,
                self->viewCharacterSize);
}

void RankingTablePanel_CursorDown(Frame& f, gref<RankingTablePanel> self) {
  const gref<StatusRecord> shown = Shown(self);
  if (!shown) managed::ThrowNullReference();
  // Stops on the last delivered row. Adding 1 to the cursor instead of subtracting it from the
  // count also covers a count of 0, where the unsigned subtraction would wrap.
  if (self->cursorRow + 1 >= shown->value) return;
  self->cursorRow = self->cursorRow + 1;
  // Still on the same page, so redrawing moves the prefix and the marker. No read is needed.
  if (Divide(self->cursorRow, self->rowsPerPage) <= self->page) {
    fn::RankingTablePanel_RefreshTable(f, self);
    return;
  }
  self->page = self->page + 1;
  // The own-row view keeps its window and pages within the rows it has. Other views move the
  // window once the cursor has passed the limit.
  if (self->view == kRtpOwnRowView || !fn::RankingTablePanel_NeedsMoreRows(f, self, true)) {
    fn::RankingTablePanel_RefreshTable(f, self);
    return;
  }
  // RebaseCursor gives the cursor its row in the new window. With the flag still set, the end of
  // the read would send it back to row 0.
  self->placeCursorAfterRead = false;
  // The window moves on by two pages: at 16 rows per page, from rank 1 to rank 33.
  self->windowStart = self->windowStart + 2 * self->rowsPerPage;
  LogWithNumber(f, kRtpWindowPrefix, self->windowStart);
  RebaseCursor(f, self);
}

void RankingTablePanel_CursorUp(Frame& f, gref<RankingTablePanel> self) {
  // The row is unsigned, so stepping up from 0 would wrap to a huge number.
  if (self->cursorRow == 0) return;
  self->cursorRow = self->cursorRow - 1;
  // The mirror of CursorDown: a step within the page only redraws, and leaving it upwards may move
  // the window back.
  if (Divide(self->cursorRow, self->rowsPerPage) >= self->page) {
    fn::RankingTablePanel_RefreshTable(f, self);
    return;
  }
  self->page = self->page - 1;
  if (self->view == kRtpOwnRowView || !fn::RankingTablePanel_NeedsMoreRows(f, self, false)) {
    fn::RankingTablePanel_RefreshTable(f, self);
    return;
  }
  self->placeCursorAfterRead = false;
  const uint32_t back = 2 * self->rowsPerPage;
  // At 16 rows per page, 65 goes back to 33 and 33 to 1. A start below 32 becomes 1, since the
  // unsigned subtraction would wrap. After a move from 33 to 1, the row at index 15, rank 48, is
  // found again at index 47.
  self->windowStart = self->windowStart >= back ? self->windowStart - back : 1;
  LogWithNumber(f, kRtpWindowPrefix, self->windowStart);
  RebaseCursor(f, self);
}

void RankingTablePanel_NextBoard(Frame& f, gref<RankingTablePanel> self) {
  // Boards run 0, 1, 2 and back to 0; PreviousBoard goes the other way round.
  self->board = self->board == 2 ? 0 : self->board + 1;
  ReadNewBoard(f, self);
}

void RankingTablePanel_PreviousBoard(Frame& f, gref<RankingTablePanel> self) {
  self->board = self->board == 0 ? 2 : self->board - 1;
  ReadNewBoard(f, self);
}

bool RankingTablePanel_IsReadFinished(Frame& f, gref<RankingTablePanel>) {
  return fn::PlatformServices_IsRankingReadFinished(f, stub::PlatformServices_get_Instance(f));
}

void RankingTablePanel_ShowLoading(Frame& f, gref<RankingTablePanel> self, bool show) {
  SetRenderers(f, self->loadingObjects, show);
}

// Starts a read and returns at once. readPending makes Update ask each frame whether it has
// finished; without it the rows would not be taken over. The buffer on display is untouched until
// then.
void RankingTablePanel_RequestRows(Frame& f, gref<RankingTablePanel> self, uint32_t first) {
  const gref<PlatformServices> services = stub::PlatformServices_get_Instance(f);
  if (!services) managed::ThrowNullReference();
  // The view is not an argument of ReadRanking but a field of the service, so it is set before the
  // call.
  services->rankingView = self->view.get();
  fn::PlatformServices_ReadRanking(f, stub::PlatformServices_get_Instance(f),
                                   fn::RankingTablePanel_GetBoardId(f, self), 0, first,
                                   kRtpWindowRows);
  fn::RankingTablePanel_ShowLoading(f, self, true);
  self->readPending = true;
}

// Compares the cursor with a limit computed from library constants, not from the number of rows
// delivered. Going down, the cursor must be above its limit; going up, below the other one.
// Equality asks for nothing: if the lower limit were 80, row 80 would stay in the window and row
// 81 would move it.
bool RankingTablePanel_NeedsMoreRows(Frame& f, gref<RankingTablePanel> self, bool down) {
  const double fraction = script::Widen(SlotFloat(f, kRtpLimitFraction));
  if (down) {
    // RoundToInt takes a half to the even neighbour, so 10.5 gives 10 and 11.5 gives 12.
    const auto limit = static_cast<uint32_t>(stub::Mathf_RoundToInt(
        f, script::ToSingle(script::Widen(SlotFloat(f, kRtpLimitScaleA)) * fraction)));
    return limit < self->cursorRow;
  }
  const auto limit = static_cast<uint32_t>(stub::Mathf_RoundToInt(
      f, script::ToSingle(script::Widen(SlotFloat(f, kRtpLimitScaleD)) *
                          (script::Widen(SlotFloat(f, kRtpLimitScaleC)) - fraction))));
  return limit > self->cursorRow;
}

bool RankingTablePanel_IsGreater(Frame&, gref<RankingTablePanel>, uint32_t a, uint32_t b) {
  return a > b;
}

bool RankingTablePanel_IsLess(Frame&, gref<RankingTablePanel>, uint32_t a, uint32_t b) {
  return a < b;
}

// Copies the finished read into the hidden buffer and then swaps the two. It must run once per
// read, as a second call would fill and show the other buffer.
void RankingTablePanel_ReceiveRows(Frame& f, gref<RankingTablePanel> self) {
  const gref<StatusRecord> filled =
      NonNull(self->resultSets.get())->at(static_cast<uint32_t>(self->fillIndex.get()));
  if (!filled) managed::ThrowNullReference();
  const int32_t count = fn::PlatformServices_CopyRankingRows(
      f, stub::PlatformServices_get_Instance(f), filled->entries.get());
  stub::Debug_Log(f, SlotString(f, kRtpRowsLine).address);
  // The count bounds what RefreshTable draws and how far CursorDown goes. Entries beyond it are
  // not part of this read.
  filled->value = static_cast<uint32_t>(count);
  filled->status = kStatusFilled;
  // Indexes 0 and 1 change places: 1 - 0 = 1 and 1 - 1 = 0. Flipping one alone would make the next
  // read overwrite the buffer on display.
  self->fillIndex = 1 - self->fillIndex;
  self->showIndex = 1 - self->showIndex;
}

int32_t RankingTablePanel_GetBoardId(Frame&, gref<RankingTablePanel> self) {
  // The unsigned cast sends a negative board to the default id too, not just one above 2.
  const auto board = static_cast<uint32_t>(self->board.get());
  return board < kBoardCount ? kBoardIds[board] : kDefaultBoardId;
}
