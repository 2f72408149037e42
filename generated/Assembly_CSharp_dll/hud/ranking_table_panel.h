// RankingTablePanel: the screen of the online ranking boards. It reads windows of 80 rows of the
// chosen board and view from the platform services, keeps them in two row buffers (one shown,
// one filled by the next read), shows the window page by page as one text of fixed-width columns
// with a cursor row and its marker, moves the window when the cursor nears its end, and shows
// the platform's profile card of the cursor row's player on confirm. Only the first player's
// controller works it; while the online service is away the panel leaves through its exit prompt
// and asks the platform's online notice every frame.
#pragma once

#include "library.h"

struct StatePrompt;
struct StatusRecord;

struct RankingTablePanel {
  managed::EngineObject header;
  bref<StatePrompt> exitPrompt;                 // 0x10
  bref<Object> titleText;                       // 0x14: text component: the board title
  bref<Object> viewText;                        // 0x18: text component: the view title
  bref<Object> tableText;                       // 0x1C: text component: the shown rows
  bref<Object> cursorMarker;                    // 0x20: game object beside the cursor row
  bref<ArrayOf<gref<Object>>> loadingObjects;   // 0x24: game objects shown during a read
  bref<ArrayOf<gref<Object>>> tableObjects;     // 0x28: game objects hidden by Reload
  bref<ArrayOf<gref<Object>>> hiddenAtStart;    // 0x2C: game objects hidden by Start
  bref<Object> sceneReference;                  // 0x30: given by the scene, never read
  bref<ArrayOf<gref<StatusRecord>>> resultSets; // 0x34: the two row buffers
  be<float> lineStep;                           // 0x38: marker distance between two lines
  be<int32_t> rowsPerPageSetting;               // 0x3C
  be<float> titleCharacterSize;                 // 0x40
  be<float> viewCharacterSize;                  // 0x44
  Vector3 markerBasePosition;                   // 0x48: the marker on the first line
  be<int32_t> fillIndex;                        // 0x54: the buffer the next read fills
  be<int32_t> showIndex;                        // 0x58: the buffer shown
  be<int32_t> board;                            // 0x5C: 0..2
  be<int32_t> view;                             // 0x60: 0..2
  be<uint32_t> cursorRow;                       // 0x64: index in the loaded window
  be<uint32_t> page;                            // 0x68
  bbool placeCursorAfterRead;                   // 0x6C
  uint8_t pad6D[3];                             // 0x6D
  be<uint32_t> rowsPerPage;                     // 0x70
  bbool readPending;                            // 0x74
  uint8_t pad75[3];                             // 0x75
  be<uint32_t> windowStart;                     // 0x78: rank of the window's first row
  be<int32_t> previousButtons;                  // 0x7C: the first player's word of last frame
};
GUEST_FIELD(RankingTablePanel, exitPrompt, 16);
GUEST_FIELD(RankingTablePanel, titleText, 20);
GUEST_FIELD(RankingTablePanel, viewText, 24);
GUEST_FIELD(RankingTablePanel, tableText, 28);
GUEST_FIELD(RankingTablePanel, cursorMarker, 32);
GUEST_FIELD(RankingTablePanel, loadingObjects, 36);
GUEST_FIELD(RankingTablePanel, tableObjects, 40);
GUEST_FIELD(RankingTablePanel, hiddenAtStart, 44);
GUEST_FIELD(RankingTablePanel, sceneReference, 48);
GUEST_FIELD(RankingTablePanel, resultSets, 52);
GUEST_FIELD(RankingTablePanel, lineStep, 56);
GUEST_FIELD(RankingTablePanel, rowsPerPageSetting, 60);
GUEST_FIELD(RankingTablePanel, titleCharacterSize, 64);
GUEST_FIELD(RankingTablePanel, viewCharacterSize, 68);
GUEST_FIELD(RankingTablePanel, markerBasePosition, 72);
GUEST_FIELD(RankingTablePanel, fillIndex, 84);
GUEST_FIELD(RankingTablePanel, showIndex, 88);
GUEST_FIELD(RankingTablePanel, board, 92);
GUEST_FIELD(RankingTablePanel, view, 96);
GUEST_FIELD(RankingTablePanel, cursorRow, 100);
GUEST_FIELD(RankingTablePanel, page, 104);
GUEST_FIELD(RankingTablePanel, placeCursorAfterRead, 108);
GUEST_FIELD(RankingTablePanel, rowsPerPage, 112);
GUEST_FIELD(RankingTablePanel, readPending, 116);
GUEST_FIELD(RankingTablePanel, windowStart, 120);
GUEST_FIELD(RankingTablePanel, previousButtons, 124);
GUEST_SIZE(RankingTablePanel, 128);

// The panel's numbers: rows per read and buffer, column widths, the buttons of its actions, the
// status of a filled buffer, the view that the service places the cursor in, the notice code.
inline constexpr int32_t kRtpWindowRows = 80;
inline constexpr int32_t kRtpRankWidth = 8;
inline constexpr int32_t kRtpNameWidth = 34;
inline constexpr int32_t kRtpValueWidth = 10;
inline constexpr int32_t kRtpDownHeld = 0x100;
inline constexpr int32_t kRtpDownStep = 0x1000;
inline constexpr int32_t kRtpUpHeld = 0x200;
inline constexpr int32_t kRtpUpStep = 0x2000;
inline constexpr int32_t kRtpPreviousBoardButton = 0x10;
inline constexpr int32_t kRtpNextBoardButton = 0x20;
inline constexpr int32_t kRtpCardButton = 0x02;
inline constexpr int32_t kRtpNextViewButton = 0x01;
inline constexpr int32_t kRtpOwnRowView = 1;
inline constexpr int32_t kRtpOnlineNotice = 7;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/ranking_table_panel.functions.inc"
#include "script/fragment.h"
