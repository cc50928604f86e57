;opt -pZ8+ -o -l
 .def e,k
k .equ 2.
 .globals
h .equ 0.5
