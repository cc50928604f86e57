 .org 0FFFFFFFFh
 .byte 1, 2
