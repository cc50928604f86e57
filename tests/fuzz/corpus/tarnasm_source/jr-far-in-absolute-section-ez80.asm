;opt -peZ80 -J -o -l
 .assume adl=1
	.org 0
	jr far
	.blkb 200
far:	nop
