;=============================================================================
; QvCompJp.o (and QvCompJpDeb.o, assembled with RAMDEBUG) - the runtime
; object linked last into every module
;
; Qelmo kit stand-in. It gives:
; - the kernel function numbers (F_ names) the modules call;
; - the bank trailer: the code that ends every bank, after which _BANKEND
;   marks the end of the module (qvladder reads _BANKEND - _BANKINI as the
;   module's size);
; - _RAMEND after the data the module and its objects place behind the
;   program's variables (qvladder reads _RAMEND - _RAMINI as the RAM used).
;=============================================================================

        include "QV_Def.inc"
        include "functions.inc"

        PUBLIC  _BANKEND, _RAMEND

        define  cseg
        define  dseg

        segment cseg
BANKRET:
 ifdef RAMDEBUG
        RST     38H                     ; the RAM debugger stops here first
 endif
        JP      RT_BANKRET
_BANKEND:

        segment dseg
_RAMEND:
        DS      2                       ; the runtime's guard word
        END
