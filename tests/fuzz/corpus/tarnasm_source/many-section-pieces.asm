;opt -pZ180 -a -o -g
 .rept 3000
 nop
 .blkb 1
 .endm
 .loop 1000
 nop
 .blkb 4
 .align 16
 .byte 1,2
 .blkw 1
 ld a,5
 .endloop
