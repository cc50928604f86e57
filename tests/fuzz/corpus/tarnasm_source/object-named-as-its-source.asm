;opt -pZ180 -ot.asm
 nop
