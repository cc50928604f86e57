;opt -pZ380 -a -o
	jr lx
	.align
	nop
	.blkb 300
lx:	nop
