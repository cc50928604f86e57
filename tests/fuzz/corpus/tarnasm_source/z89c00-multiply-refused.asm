;opt -pZ89C00 -o -l
 MLD D1:0,@P1:0
 MLD @D1:0,@P1:0
 MLD P1:0,@P1:0
after: NOP
