; A minimal CP/M stand-in for running CP/M-80 test programs (the
; instruction exercisers) in the emulator without windows:
;   tvcrun --no-rom --full-z80 --port 2=0xB0 --load cpm.bin@0
;          --load PROGRAM.COM@0x100 --reg PC=0x40 --printer -
; Console output goes to the printer port (OUT (1) then a strobe on
; port 6), which tvcrun --printer - copies to standard output. The warm
; boot at 0000h is the emulator's *BREAK trap, so the run ends there.
; BDOS functions 2 (character in E) and 9 (text at DE up to a "$") are
; served; every other function returns at once. Only A and the flags
; change, as the programs expect.

bdosTop equ     0FE00h          ; the BDOS entry, also the top of the program area

        org     0000h
warm:   defb    0FDh, 0F3h      ; *BREAK: the run ends on a warm boot
        defs    5 - $
        jp      bdos            ; 0006h holds bdosTop, where the programs put SP

        defs    38h - $
; The machine's frame interrupt (IM 1): acknowledged and nothing else, so
; that a program may enable interrupts.
int38:  push    af
        out     (7), a          ; clears the video interrupt line
        pop     af
        ei
        ret

        defs    40h - $
; The entry: interrupt mode 1, a stack with a return to the warm boot,
; then the program at 0100h.
start:  di
        im      1
        ld      sp, bdosTop
        ld      hl, warm
        push    hl
        jp      0100h

        defs    bdosTop - $
bdos:   ld      a, c
        cp      2
        jr      z, conout
        cp      9
        ret     nz
        push    de
string: ld      a, (de)
        cp      '$'
        jr      z, strend
        call    putc
        inc     de
        jr      string
strend: pop     de
        ret
conout: ld      a, e
putc:   out     (1), a          ; the printer's data byte
        ld      a, 7Fh
        out     (6), a          ; strobe (bit 7 low): the byte goes to the printer
        ret
