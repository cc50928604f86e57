;opt -pZ8 -o -l
 ds 4
 .sect s
 nop
