/*
 * The exported entry of rex::runtime::FunctionDispatcher::InitializeFunctionTable.
 *
 * Its first 19 bytes are a fixed prologue of whole, position-independent instructions, so that a
 * host may copy them elsewhere and redirect the entry with a 14-byte absolute jump followed by
 * five one-byte no-ops. The body is FunctionDispatcher::InitializeFunctionTableImpl, which takes
 * the same arguments in the same registers; the entry ends in a tail jump to it.
 *
 *   offset  0: f3 0f 1e fa                     endbr64
 *   offset  4: 55                              push %rbp
 *   offset  5: 48 89 e5                        mov  %rsp,%rbp
 *   offset  8: 5d                              pop  %rbp
 *   offset  9: 66 2e 0f 1f 84 00 00 00 00 00   10-byte no-op
 *   offset 19: e9 rel32                        jmp  InitializeFunctionTableImpl@PLT
 */

#define ENTRY _ZN3rex7runtime18FunctionDispatcher23InitializeFunctionTableEjjjjb
#define BODY _ZN3rex7runtime18FunctionDispatcher27InitializeFunctionTableImplEjjjjb

        .text
        .p2align 4
        .globl  ENTRY
        .type   ENTRY, @function
ENTRY:
        .cfi_startproc
        endbr64
        pushq   %rbp
        .cfi_def_cfa_offset 16
        .cfi_offset %rbp, -16
        movq    %rsp, %rbp
        popq    %rbp
        .cfi_def_cfa_offset 8
        .cfi_restore %rbp
        .byte   0x66, 0x2e, 0x0f, 0x1f, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00
        /* The patch area must be exactly 19 bytes; the assembler refuses otherwise. */
        .if (. - ENTRY) - 19
        .error "InitializeFunctionTable prologue is not 19 bytes"
        .endif
        jmp     BODY@PLT
        .cfi_endproc
        .size   ENTRY, . - ENTRY

        .section .note.GNU-stack, "", @progbits
