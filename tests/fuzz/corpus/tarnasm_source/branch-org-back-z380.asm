;opt -pZ380 -o -l
 JR 1234h
 .org 0
 nop
 DJNZ 1234h
 .org 0
 nop
 CALR 1234h
 .org 0
 nop
