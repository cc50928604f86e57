;opt -pZ180 -o -l -t -x -r -g
 .include "lib.inc"
 .include "part.inc"
 .text
start: push2 hl, de
 table 3
 .irp r, "bc,de,hl"
 push r
 .endm
 .irpc c, "AB"
 .byte &c
 .endm
l?: djnz l?
 .if 1
 ld a, (ix+5)
 .else
 nop
 .endif
 .data
v: .word start, v
 .end
#=== part.inc
 .extern ext
 call ext
 .global start
