;opt -pZ380 -a -o
	.sect s0
L0:	jr L11
L1:	jr L0
	.blkb 30
L2:	jr L37
	.blkb 60
L3:	jr L26
	.blkb 90
L4:	jr L15
	.blkb 120
L5:	jr L4
L6:	jr L41
	.blkb 30
L7:	jr L30
	.blkb 60
L8:	jr L19
	.blkb 90
L9:	jr L8
	.blkb 120
L10:	jr L45
L11:	jr L34
	.blkb 30
L12:	jr L23
	.blkb 60
L13:	jr L12
	.blkb 90
L14:	jr L1
	.blkb 120
L15:	jr L38
	.sect s1
L16:	jr L27
	.blkb 30
L17:	jr L16
	.blkb 60
L18:	jr L5
	.blkb 90
L19:	jr L42
	.blkb 120
L20:	jr L31
L21:	jr L20
	.blkb 30
L22:	jr L9
	.blkb 60
L23:	jr L46
	.blkb 90
L24:	jr L35
	.blkb 120
L25:	jr L24
L26:	jr L13
	.blkb 30
L27:	jr L2
	.blkb 60
L28:	jr L39
	.blkb 90
L29:	jr L28
	.blkb 120
L30:	jr L17
L31:	jr L6
	.blkb 30
	.sect s0
L32:	jr L43
	.blkb 60
L33:	jr L32
	.blkb 90
L34:	jr L21
	.blkb 120
L35:	jr L10
L36:	jr L47
	.blkb 30
L37:	jr L36
	.blkb 60
L38:	jr L25
	.blkb 90
L39:	jr L14
	.blkb 120
L40:	jr L3
L41:	jr L40
	.blkb 30
L42:	jr L29
	.blkb 60
L43:	jr L18
	.blkb 90
L44:	jr L7
	.blkb 120
L45:	jr L44
L46:	jr L33
	.blkb 30
L47:	jr L22
	.blkb 60
Q	.equ L3+1
	jr Q
