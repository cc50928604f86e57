;opt -pZ380 -o -l
 JR 1234h
 .org 2
 nop
x: NOP
 .blkb 200
 JR x
 .org 203
 NOP
