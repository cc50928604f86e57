;=============================================================================
; QvCompV.O - the variables of a program and the runtime's own RAM
;
; Qelmo kit stand-in, linked first into every module. The data section
; starts with the program's variables (VARIAVEIS), which the link command
; file places at the data start; _RAMINI marks the start of the RAM that
; qvladder counts. The runtime's own variables lie below the data start, at
; fixed addresses.
;=============================================================================

        PUBLIC  VARIAVEIS, _RAMINI
        PUBLIC  ARG1LEN, ARG2LEN, ARG3LEN, ARG4LEN, ARG5LEN
        PUBLIC  ARG6LEN, ARG7LEN, ARG8LEN, ARG9LEN, ARG10LEN
        PUBLIC  FUNC_ACUM

RT_RAM          EQU     4700H
FUNC_ACUM       EQU     RT_RAM          ; the value a PID or external function returns
ARG1LEN         EQU     RT_RAM+2        ; lengths of the arguments of a call
ARG2LEN         EQU     RT_RAM+4
ARG3LEN         EQU     RT_RAM+6
ARG4LEN         EQU     RT_RAM+8
ARG5LEN         EQU     RT_RAM+10
ARG6LEN         EQU     RT_RAM+12
ARG7LEN         EQU     RT_RAM+14
ARG8LEN         EQU     RT_RAM+16
ARG9LEN         EQU     RT_RAM+18
ARG10LEN        EQU     RT_RAM+20

        define  dseg
        segment dseg
VARIAVEIS:
_RAMINI:
        END
