;opt -pZ380 -o -l
 .org X
 .byte 1
 .space Y
 .byte [Z] 1
 .rept Z
 nop
 .endm
X .equ 100h
Y .equ 10h
Z .equ 3
