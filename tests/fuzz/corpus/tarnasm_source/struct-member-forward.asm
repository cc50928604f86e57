;opt -pZ89C25 -o -l
 .byte STA.my,1
STA .struct
my .word
 .endstruct
