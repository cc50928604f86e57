;opt -pZ380 -a -o
	nop
	nop
	jr lx
	.align 4
	nop
	.blkb 300
lx:	nop
