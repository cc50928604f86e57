;opt -pZ8 -o -l
 ld r1
 add
 ld r1,
 add 20h
 ld @r1
 bset 3
