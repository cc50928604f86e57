;opt -pZ89462 -o -l
 .word STA.my,1
var .tag STA
STA .struct
my .word
 .endstruct
