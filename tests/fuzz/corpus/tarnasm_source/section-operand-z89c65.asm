;opt -pZ89C65 -o -l
 .sect other
 NOP
