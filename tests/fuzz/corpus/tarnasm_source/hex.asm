;opt -pZ180 -a -o -g -l
 .org 100h
 ld hl, msg
 jp 0
msg: .ascii "hello"
 .blkb 4
 .align 8
 .word 1234h
