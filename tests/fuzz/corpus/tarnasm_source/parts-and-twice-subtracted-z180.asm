;opt -pZ180 -o -l
 .extern ext
 .byte 0
la: .byte 0
 .word HIGH16 la, HIGH16 ext, HIGH la, LOW16 ext
 .long HIGH16 ext, LOW16 la, LOW ext
 .byte HIGH16 ext
 .word 10-(10-la), 10-(10-ext), 10-(la-ext), 10-($-ext)
