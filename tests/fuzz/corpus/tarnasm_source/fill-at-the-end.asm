;opt -pZ380 -o -l
 .org 0FFFFFFF1h
 .align
