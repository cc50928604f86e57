;opt -pZ180
	.frame fa,fr1,rom
	.text
	.frame fa,fr1,rom
	nop
