;opt -pZ180 -J -a -o
	JR far
	.align 2
	.blkb 200
far:	nop
