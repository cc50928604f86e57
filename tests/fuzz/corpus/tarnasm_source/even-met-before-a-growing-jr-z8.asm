;opt -pZ8 -J -a -o
	JR far
	.even
	.blkb 200
far:	nop
