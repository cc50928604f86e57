;opt -pZ380 -o -l
 .blkb 2
 JR L1
 .blkb 34
 .org 300
L1:
 .org 1
 .align 32
L5: NOP
