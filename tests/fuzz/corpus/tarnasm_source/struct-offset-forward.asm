;opt -pZ8+ -o -l
 .struct fwd
 nop
 .endstruct
fwd:
