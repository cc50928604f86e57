;opt -pZ180 -o -l
 .byte 1 2
 .word 1 2
 .ascii "a" "b"
 .extern xa xb
 .blkb 2 3
 .global ga gb
ga: nop
gb: nop
 .byte 1,2
