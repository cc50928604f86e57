;opt -pZ180 -J -o -l
x: NOP
 .blkb 200
 JR x
 .org 203
 NOP
