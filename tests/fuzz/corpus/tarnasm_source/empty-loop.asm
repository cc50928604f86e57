 .loop 100000000
 .endloop
 nop
