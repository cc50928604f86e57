;opt -pZ8 -o -l
 blkb 2
 .text
 DD 1
