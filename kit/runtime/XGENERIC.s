;=============================================================================
; XGENERIC.O - the generic external function
;
; Qelmo kit stand-in: the entry XGENERIC of the externals module's jump
; table, which hands the call to the runtime's generic function.
;=============================================================================

        include "QV_Def.inc"

        PUBLIC  XGENERIC

        define  cseg
        segment cseg
XGENERIC:
        JP      RT_XGENERIC
        END
