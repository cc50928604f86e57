;opt -pZ380 -o -l
x: JR far
y: .byte [y-x] 1
 .blkb y-x
 .align
z: .blkb 200
far: nop
