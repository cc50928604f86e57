;opt -pZ86C95 -o -l
 .word 2
 .org 0
 blkb 2
 nop
 .org 0
 nop
