;opt -pEZ80 -o -l
 .adl 1
 ld hl, 123456h
 lea ix, iy+4
