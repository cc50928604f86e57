;opt -pZ180 -o -lt.asm
 nop
