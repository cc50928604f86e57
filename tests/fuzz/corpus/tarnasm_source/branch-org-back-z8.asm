;opt -pZ8 -J -o -l
 JR 1234h
 .org 0
 nop
