;opt -pZ380 -o -l
 .extern ext
 .org 0
 .blkb 4
 .byte 1
 .org 0
 JR ext
 .sect other
 JR ext
 .org 2
 nop
