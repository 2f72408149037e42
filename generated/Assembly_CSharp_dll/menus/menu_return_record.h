// MenuReturnRecord: the one record of two menu screens that outlives a scene load: the screen
// that started the load and the screen it led to. It shows either of them on request.
#pragma once

#include "library.h"

struct MenuScreen;

struct MenuReturnRecord {
  Object header;
  bref<MenuScreen> first;   // 0x08
  bref<MenuScreen> second;  // 0x0C
};
GUEST_FIELD(MenuReturnRecord, first, 0x08);
GUEST_FIELD(MenuReturnRecord, second, 0x0C);
GUEST_SIZE(MenuReturnRecord, 0x10);

struct MenuReturnRecordStatics {
  bref<MenuReturnRecord> instance;  // 0x00: made by the class initialiser
};
GUEST_FIELD(MenuReturnRecordStatics, instance, 0x00);
GUEST_SIZE(MenuReturnRecordStatics, 0x04);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/menu_return_record.functions.inc"
#include "script/fragment.h"
