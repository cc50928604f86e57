;=============================================================================
; QVK09HZ.BIN, QVK18HZ.BIN, QVK33HZ.BIN - kernel image stand-ins
;
; Qelmo kit stand-in, assembled once per clock (CLOCK = 9, 18 or 33) into
; the first 64 KB of the program image. It is no kernel: it holds the reset
; entry, the runtime's jump table at RT_BASE (QV_Def.inc), whose entries all
; stop the processor, and a text that says what it is. The real kernel
; images go into the program folder in place of these files.
;=============================================================================

        include "QV_Def.inc"

        org     0
        DI
        JP      STOPPED

        org     RT_BASE
        .rept   RT_COUNT
        JP      STOPPED
        .endm

        org     RT_BASE+3*RT_COUNT
STOPPED:
        HALT
        JR      STOPPED

IDENT:
        DB      "Qelmo kernel stand-in for QV controllers at "
 if CLOCK == 9
        DB      "9"
 elseif CLOCK == 18
        DB      "18"
 else
        DB      "33"
 endif
        DB      " MHz. It runs no program: put the controller kernel's "
        DB      "image in the program folder in its place.",0
        END
