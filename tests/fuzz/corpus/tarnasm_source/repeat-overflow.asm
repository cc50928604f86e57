 .org 0FFFFFFF0h
 .rept 100000000
 .byte 0
 .endm
