 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 .rept 1
 nop
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
 .endm
