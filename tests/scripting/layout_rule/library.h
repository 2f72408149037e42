// The library of the layout rule's test (tests/scripting/layout_rule/check_layout.cmake): only its
// place is read.
#pragma once

inline constexpr script::Library kLayoutRule{.name = "layout_rule",
                                             .image = {.code_base = 0x89A00000,
                                                       .code_size = 0x10000,
                                                       .image_base = 0x899F0000,
                                                       .image_size = 0x20000},
                                             .table = 0x899F1000,
                                             .table_slots = 0x100,
                                             .stub_base = 0x89A0F000};
