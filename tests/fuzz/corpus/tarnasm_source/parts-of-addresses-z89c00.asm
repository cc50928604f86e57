;opt -pZ89C00 -o -l
 .extern ext
la: .word 0
 .word HIGH la, LOW16 ext, LOW ext
 .long HIGH16 ext, LOW16 la, LOW ext
 .word 10-(10-ext)
