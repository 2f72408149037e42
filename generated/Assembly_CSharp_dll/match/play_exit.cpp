// PlayExit: no exit asked, never busy; a request and the closings logged.
#include "match/play_exit.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"

// Answers both exit tests and the busy query with a constant false, so a loop waiting on the busy
// query ends at its first check, while the remaining operations just write a log line.
bool PlayExit_FirstExitTest(Frame&, int32_t) { return false; }

bool PlayExit_SecondExitTest(Frame&) { return false; }

bool PlayExit_IsBusy(Frame&) { return false; }

void PlayExit_RequestExit(Frame& f, StringRef text) {
  stub::Debug_Log(f, stub::String_Concat2(f, SlotString(f, kPxRequestLine), text).address);
}

void PlayExit_CloseFirst(Frame& f) { stub::Debug_Log(f, SlotString(f, kPxCloseFirstLine).address); }

void PlayExit_CloseSecond(Frame& f) {
  stub::Debug_Log(f, SlotString(f, kPxCloseSecondLine).address);
}
