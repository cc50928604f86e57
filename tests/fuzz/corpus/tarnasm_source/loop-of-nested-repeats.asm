 .loop {.rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 0
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .ept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .r
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
.rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .reept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .reppt 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .re100000000
 /.endloop
 nop
