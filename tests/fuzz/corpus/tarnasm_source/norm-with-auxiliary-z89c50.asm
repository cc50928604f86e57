;opt -pZ89C50 -o -l
 NORM *+,AR1
 NORM *BR0-,AR2
 NORM *0+,7
 NORM *+,8
 NORM
