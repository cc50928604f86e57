;opt -pZ188 -J -a -o
	.org 0
	jr nz,far
	.blkb 200,0
far:	nop
 JR 1234h
