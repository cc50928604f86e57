;opt -pZ380 -o -l
L1:
 .data
 .org 200
 .blkb 3
 .byte 1,2,3,4
 JR L1
 .align 4
 .byte 1,2,3,4,5,6,7,8
 JR L1
 .align 4
 .align 32
 .byte 82,91
 .text
 .blkb 29
 JR far
 .align 4
 .align 32
L: .byte 1
 .blkb 300
far: nop
