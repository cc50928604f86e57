;opt -pZ380 -o -l
 .extern ext
 .org 4
 JR ext
 .org 0
 .blkb 6
 .byte 1
 .sect other
 .org 0
 .blkb 4
 .byte 1
 .org 0
 JR ext
