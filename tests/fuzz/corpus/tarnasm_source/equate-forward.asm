;opt -pZ380 -o -l
N .equ X
 .org N
 .rept N
 nop
 .endm
 .if N==3
 nop
 .endif
X .equ 3
