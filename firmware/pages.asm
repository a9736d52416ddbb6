; The device pages: the SAA1099 card, the tape, the floppy disk, the serial
; card and the printer. Each has an entry routine (draws the page, starts
; its device), a frame routine and a leave routine, named in main.asm's
; tables.

; ---- SAA1099: a tune on all six channels, with noise and both envelopes

TUNESPEED	equ	12	; frames per tune row
TUNEROWS	equ	8
ROWBYTES	equ	10	; 6 frequencies, 3 octave pairs, noise enable
CHANROW		equ	7	; text row of channel 0

SoundEnter:
	ld	hl,SoundText
	call	PrintList
	ld	hl,SaaSetup
	call	SaaTable
	xor	a
	ld	(tuneStep),a
	ld	(tuneTimer),a
	jr	TuneRow

SoundFrame:
	ld	hl,tuneTimer
	inc	(hl)
	ld	a,(hl)
	cp	TUNESPEED
	ret	c
	ld	(hl),0
	ld	hl,tuneStep
	ld	a,(hl)
	inc	a
	cp	TUNEROWS
	jr	c,SoundNext
	xor	a
SoundNext:
	ld	(hl),a
; Plays tune row tuneStep and shows it.
TuneRow:
	ld	a,(tuneStep)
	ld	l,a
	ld	h,0
	add	hl,hl
	ld	d,h
	ld	e,l
	add	hl,hl
	add	hl,hl
	add	hl,de			; row * 10
	ld	de,Tune
	add	hl,de
	ld	(tunePtr),hl
	ld	c,08h			; frequencies
	ld	b,6
	call	SaaRun
	ld	c,10h			; octaves
	ld	b,3
	call	SaaRun
	ld	c,15h			; noise enable
	ld	b,1
	call	SaaRun
	jr	ShowTune

; Registers C, C+1, ... get B bytes from HL on.
SaaRun:
	ld	a,(hl)
	call	SaaWriteReg
	inc	hl
	inc	c
	djnz	SaaRun
	ret

; SAA1099 register C := A.
SaaWriteReg:
	push	af
	ld	a,c
	out	(P_SAAADDR),a
	pop	af
	out	(P_SAADATA),a
	ret

; Register and value pairs from HL, up to 0FFh.
SaaTable:
	ld	a,(hl)
	cp	0FFh
	ret	z
	ld	c,a
	inc	hl
	ld	a,(hl)
	inc	hl
	call	SaaWriteReg
	jr	SaaTable

SaaOff:
	ld	hl,SaaQuiet
	jr	SaaTable

; Each channel's octave, frequency and noise, and the row number.
ShowTune:
	ld	a,C_LIVE
	ld	(colour),a
	ld	b,0
ShowChan:
	ld	e,8
	call	ChanAt
	ld	hl,(tunePtr)		; octave: nibble b and 1 of byte 6 + b / 2
	ld	a,b
	srl	a
	add	a,6
	call	AddA
	ld	a,(hl)
	bit	0,b
	jr	z,ShowOct
	rrca
	rrca
	rrca
	rrca
ShowOct:
	and	07h
	call	PutDigit
	ld	e,14
	call	ChanAt
	ld	hl,(tunePtr)
	ld	a,b
	call	AddA
	ld	a,(hl)
	call	PutHex2
	ld	e,20
	call	ChanAt
	ld	hl,(tunePtr)
	ld	a,9
	call	AddA
	ld	c,(hl)
	push	bc			; A := 1 << B
	ld	a,01h
	inc	b
	jr	MaskTest
MaskShift:
	rlca
MaskTest:
	djnz	MaskShift
	pop	bc
	ld	hl,TxtNoiseOff
	and	c
	jr	z,ShowNoise
	ld	hl,TxtNoiseOn
ShowNoise:
	call	PrintStr
	ld	a,b
	inc	a
	ld	b,a
	cp	6
	jr	c,ShowChan
	ld	d,CHANROW+7
	ld	e,4
	call	RowCol
	ld	a,(tuneStep)
	inc	a
	jp	PutDigit

; DE := video address of column E on channel B's row.
ChanAt:
	ld	a,b
	add	a,CHANROW
	ld	d,a
	jp	RowCol

; HL := HL + A.
AddA:
	add	a,l
	ld	l,a
	ret	nc
	inc	h
	ret

SaaSetup:
	db	1Ch, 02h		; reset the card
	db	00h, 88h		; amplitudes, right in the high nibble
	db	01h, 0A5h
	db	02h, 0FFh
	db	03h, 5Ah
	db	04h, 0CCh
	db	05h, 0FFh
	db	14h, 3Fh		; all six tones on
	db	16h, 21h		; noise generators: 8 kHz and 5 kHz
	db	18h, 88h		; envelope 0 on (channel 2)
	db	19h, 8Ah		; envelope 1 on (channel 5)
	db	1Ch, 01h		; all outputs on
	db	0FFh
SaaQuiet:
	db	1Ch, 02h, 1Ch, 00h, 0FFh

; Rows of the tune: frequencies of channels 0-5, octaves (channel 0 and 1,
; 2 and 3, 4 and 5, the first in the low nibble), noise enable bits.
; Bass, a three-note chord, a melody and an envelope voice an octave up.
Tune:
	db	19, 18, 89, 154, 18, 18,   12h, 33h, 43h, 02h	; C
	db	205, 205, 18, 89, 89, 89,  21h, 43h, 44h, 10h	; Am
	db	111, 109, 205, 18, 109, 109, 32h, 43h, 44h, 02h	; F
	db	155, 154, 2, 51, 51, 154,  32h, 33h, 44h, 12h	; G
	db	19, 18, 89, 154, 154, 18,  12h, 33h, 43h, 02h	; C
	db	90, 89, 154, 2, 51, 89,    32h, 43h, 44h, 10h	; Em
	db	52, 51, 109, 205, 109, 51, 32h, 33h, 44h, 02h	; Dm
	db	155, 154, 2, 51, 204, 154, 32h, 33h, 44h, 24h	; G
	if	$ - Tune != TUNEROWS * ROWBYTES
	.error	A tune row needs ROWBYTES bytes
	endif

; ---- Tape: a block saved through the output while the motor runs, and the
; levels read from the play file

SHORTDELAY	equ	8	; DJNZ loops of half a 0 bit
LONGDELAY	equ	16	; of half a 1 bit
LEVELROW	equ	11

TapeEnter:
	ld	hl,TapeText
	call	PrintList
	ld	a,MOTOR
	out	(P_TONEHI),a
	ld	hl,0
	ld	(count1),hl
	ld	(count2),hl
	call	SaveBlock
	ld	a,C_LIVE
	ld	(colour),a
	ld	d,6
	ld	e,15
	call	RowCol
	ld	hl,(count1)
	call	PutDec16
	ld	hl,0
	ld	(count1),hl
	ret

MotorOff:
	xor	a
	out	(P_TONEHI),a
	ret

; A leader of 0 bits, then the block's bytes, low bit first: two edges a
; bit, far apart for a 1. count1 counts the edges.
SaveBlock:
	ld	b,32
SaveLeader:
	push	bc
	ld	c,SHORTDELAY
	call	SaveHalves
	pop	bc
	djnz	SaveLeader
	ld	hl,TapeBlock
SaveByte:
	ld	a,(hl)
	or	a
	ret	z
	ld	e,a
	ld	d,8
SaveBit:
	ld	c,SHORTDELAY
	srl	e
	jr	nc,SaveZero
	ld	c,LONGDELAY
SaveZero:
	call	SaveHalves
	dec	d
	jr	nz,SaveBit
	inc	hl
	jr	SaveByte

; Two edges, each followed by C DJNZ loops.
SaveHalves:
	call	SaveEdge
SaveEdge:
	out	(P_TAPEOUT),a
	push	hl
	ld	hl,(count1)
	inc	hl
	ld	(count1),hl
	pop	hl
	ld	b,c
SaveWait:
	djnz	SaveWait
	ret

; 256 reads of the tape input a frame; every eighth level is shown, the
; high ones counted (count1), the frames too (count2).
TapeFrame:
	ld	a,C_LIVE
	ld	(colour),a
	ld	d,LEVELROW
	ld	e,0
	call	RowCol
	ld	c,32
TapeCell:
	ld	b,8
TapeRead:
	in	a,(P_STATUS)
	and	20h
	jr	z,TapeLow
	ld	hl,(count1)
	inc	hl
	ld	(count1),hl
TapeLow:
	djnz	TapeRead
	or	a
	ld	a,'#'
	jr	nz,TapeMark
	ld	a,'.'
TapeMark:
	call	PutChar
	dec	c
	jr	nz,TapeCell
	ld	hl,(count2)
	inc	hl
	ld	(count2),hl
	ld	d,LEVELROW+2
	ld	e,15
	call	RowCol
	ld	hl,(count1)
	call	PutDec16
	ld	d,LEVELROW+3
	ld	e,15
	call	RowCol
	ld	hl,(count2)
	jp	PutDec16

TapeBlock:
	db	"KAVRILON2 TAPE", 0

; ---- Disk: the boot sector of drive A, read through the FD1793

DiskEnter:
	ld	hl,DiskText
	call	PrintList
	in	a,(P_CARDS)
	and	03h
	cp	02h			; slot 0: the floppy interface
	jr	z,DiskRead
	ld	hl,NoFloppyText
	jp	PrintList
DiskRead:
	ld	a,01h			; drive A, side 0
	out	(P_FDCPARAM),a
	xor	a
	out	(P_FDCCMD),a		; restore: track 0
	ld	a,1
	out	(P_FDCSECTOR),a
	ld	a,80h
	out	(P_FDCCMD),a		; read sector 1
	ld	hl,diskBuf
	ld	b,BOOTBYTES
	ld	c,P_FDCDATA
	inir
	ld	de,512-BOOTBYTES
DiskSkip:
	in	a,(c)
	dec	de
	ld	a,d
	or	e
	jr	nz,DiskSkip
	ld	hl,DiskReadText
	call	PrintList
	ld	a,C_LIVE
	ld	(colour),a
	ld	d,5
	ld	e,7
	call	RowCol
	in	a,(P_FDCCMD)
	call	PutHex2
	ld	d,5
	ld	e,21
	call	RowCol
	in	a,(P_FDCPARAM)
	call	PutHex2
	ld	hl,diskBuf		; a boot sector of zeros is no disk
	ld	b,BOOTBYTES
	xor	a
DiskBlank:
	or	(hl)
	inc	hl
	djnz	DiskBlank
	or	a
	jr	nz,DiskFields
	ld	hl,BlankDiskText
	jp	PrintList
DiskFields:
	ld	hl,DiskFieldText
	call	PrintList
	ld	a,C_LIVE
	ld	(colour),a
	ld	d,7			; Creator: bytes 3-9
	ld	e,13
	call	RowCol
	ld	hl,diskBuf+3
	ld	b,7
DiskCreator:
	ld	a,(hl)
	call	PutChar
	inc	hl
	djnz	DiskCreator
	ld	hl,(diskBuf+11)
	ld	d,8
	call	DiskNumber
	ld	hl,(diskBuf+34)		; TotalSector: 32 bits at 32
	ld	a,h
	or	l
	ld	hl,(diskBuf+32)
	ld	d,9
	jr	z,DiskTotal
	ld	hl,TxtOver
	ld	e,13
	call	RowCol
	call	PrintStr
	jr	DiskMedia
DiskTotal:
	call	DiskNumber
DiskMedia:
	ld	a,(diskBuf+21)
	ld	l,a
	ld	h,0
	ld	d,10
	call	DiskNumber
	ld	hl,(diskBuf+24)
	ld	d,11
	call	DiskNumber
	ld	hl,(diskBuf+26)
	ld	d,12
; HL in decimal at row D, column 13.
DiskNumber:
	ld	e,13
	call	RowCol
	jp	PutDec16

; ---- Serial terminal: what the card receives is shown, keys are sent

TERMTOP		equ	8
TERMROWS	equ	20

SerialEnter:
	ld	hl,SerialText
	call	PrintList
	ld	a,TERMTOP
	ld	(termRow),a
	xor	a
	ld	(termCol),a
	ld	hl,0
	ld	(count1),hl
	ld	(count2),hl
	jr	ShowSerial

SerialFrame:
	in	a,(P_UARTSTATE)
	and	02h
	jr	z,SerialKeys
	in	a,(P_UARTDATA)
	call	TermPut
	ld	hl,(count2)
	inc	hl
	ld	(count2),hl
	jr	SerialFrame
SerialKeys:
	ld	hl,pressed
	ld	de,KeyAscii
	ld	b,ROWS
SerialRow:
	ld	c,(hl)
	push	bc
	ld	b,8
SerialBit:
	srl	c
	jr	nc,SerialNext
	ld	a,(de)
	or	a
	jr	z,SerialNext
	out	(P_UARTDATA),a
	push	hl
	ld	hl,(count1)
	inc	hl
	ld	(count1),hl
	pop	hl
SerialNext:
	inc	de
	djnz	SerialBit
	pop	bc
	inc	hl
	djnz	SerialRow
; Bytes sent (count1) and received (count2).
ShowSerial:
	ld	a,C_LIVE
	ld	(colour),a
	ld	d,5
	ld	e,6
	call	RowCol
	ld	hl,(count1)
	call	PutDec16
	ld	d,5
	ld	e,22
	call	RowCol
	ld	hl,(count2)
	jp	PutDec16

; A received byte on the terminal: CR to the line's start, LF to the next
; line (past the last one back to the first), control codes ignored.
TermPut:
	cp	13
	jr	z,TermCR
	cp	10
	jr	z,TermLF
	cp	32
	ret	c
	push	af
	ld	a,(termRow)
	ld	d,a
	ld	a,(termCol)
	ld	e,a
	call	RowCol
	ld	a,C_TEXT
	ld	(colour),a
	pop	af
	call	PutChar
	ld	hl,termCol
	inc	(hl)
	ld	a,(hl)
	cp	32
	ret	c
	xor	a			; a full line goes on at the next
	ld	(termCol),a
	jr	TermLF
TermCR:
	xor	a
	ld	(termCol),a
	ret
TermLF:
	ld	hl,termRow
	inc	(hl)
	ld	a,(hl)
	cp	TERMTOP+TERMROWS
	jr	c,TermClear
	ld	(hl),TERMTOP
TermClear:
	ld	d,(hl)
	ld	e,0
	call	RowCol
	ld	b,32
TermSpace:
	ld	a,' '
	call	PutChar
	djnz	TermSpace
	ret

; ---- Printer: a test text through the data latch and the port 6 strobe

PrinterEnter:
	ld	hl,PrinterText
	call	PrintList
	ld	hl,PrintTest
PrintNext:
	ld	a,(hl)
	or	a
	ret	z
	out	(P_PRINTDATA),a
	ld	a,MODE_BITS and 7Fh	; strobe low
	out	(P_MODE),a
	ld	a,MODE_BITS
	out	(P_MODE),a
	inc	hl
	jr	PrintNext

PrintTest:
	db	"KAVRILON2 demo printer test", 10
	db	"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10
	db	"abcdefghijklmnopqrstuvwxyz", 10
	db	"0123456789 !?.,:;()+-*/=", 10, 0
