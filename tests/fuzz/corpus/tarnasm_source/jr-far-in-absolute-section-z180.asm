;opt -pZ180 -J -a -o
	.org 0
	jr far
	.blkb 200,0
far:	nop
