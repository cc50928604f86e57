;=============================================================================
; CLPMATH.O - the PID step of the externals module
;
; Qelmo kit stand-in, linked into the externals module when the program
; calls PID functions. PID_RUN takes the block of the PID in HL (QVPID.INC)
; and hands it to the runtime, which runs the command the call loaded and
; leaves its result in FUNC_ACUM.
;=============================================================================

        include "QV_Def.inc"

        PUBLIC  PID_RUN

        define  cseg
        define  dseg

        segment dseg
PID_CURRENT:
        DS      2                       ; the block of the PID being run

        segment cseg
PID_RUN:
        LD      (PID_CURRENT),HL
        JP      RT_PIDSTEP
        END
