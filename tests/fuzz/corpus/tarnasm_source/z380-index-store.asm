;opt -pZ380 -o -l
 LD (IX+5),IY
 LD (IY+5),IX
 LD (IX),IY
