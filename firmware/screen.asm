; TVC12_D3.rom: the screen. Text drawing with the font that follows it, the
; title page, the live keyboard rows, the clock, the status line and the
; texts of the device pages.
;
; Mode 1 puts four pixels in a byte: pixel k takes bit 7-k as the low and
; bit 3-k as the high bit of its palette number. A glyph row of eight pixels
; therefore becomes two video bytes, each a glyph nibble written into both
; halves of the byte and masked with the colour (see C_TEXT and friends).

; Draws the whole title page and the nine keyboard rows.
DrawScreen:
	ld	hl,ScreenText
	call	PrintList
	ld	b,0
DrawRows:
	push	bc
	call	DrawKeyRow
	pop	bc
	inc	b
	ld	a,b
	cp	ROWS
	jr	c,DrawRows
	jp	ShowStatus

; DE := video address of text row D, column E.
RowCol:
	ld	a,d
	add	a,a
	add	a,VIDEO / 256
	ld	d,a
	ld	a,e
	add	a,a
	ld	e,a
	ret

; Draws character A at video address DE in the current colour; DE moves on
; to the next character cell. Codes outside 32-127 show as '?'.
PutChar:
	push	bc
	push	de
	push	hl
	cp	32
	jr	c,PutBad
	cp	128
	jr	c,PutGood
PutBad:
	ld	a,'?'
PutGood:
	sub	32
	ld	l,a
	ld	h,0
	add	hl,hl
	add	hl,hl
	add	hl,hl
	ld	bc,Font
	add	hl,bc
	ld	a,(colour)
	ld	c,a
	ld	b,8
PutRow:
	ld	a,(hl)			; left four pixels
	and	0F0h
	push	bc
	ld	b,a
	rrca
	rrca
	rrca
	rrca
	or	b
	pop	bc
	and	c
	ld	(de),a
	inc	de
	ld	a,(hl)			; right four pixels
	and	0Fh
	push	bc
	ld	b,a
	rlca
	rlca
	rlca
	rlca
	or	b
	pop	bc
	and	c
	ld	(de),a
	ld	a,e			; next line: 64 bytes on, one byte back
	add	a,63
	ld	e,a
	jr	nc,PutSamePage
	inc	d
PutSamePage:
	inc	hl
	djnz	PutRow
	pop	hl
	pop	de
	pop	bc
	inc	de
	inc	de
	ret

; Draws the 0-terminated text at HL from video address DE; HL ends on the 0.
PrintStr:
	ld	a,(hl)
	or	a
	ret	z
	call	PutChar
	inc	hl
	jr	PrintStr

; Draws a list of texts: row, column, colour mask, text, 0; ends with 0FFh.
PrintList:
	ld	a,(hl)
	cp	0FFh
	ret	z
	ld	d,a
	inc	hl
	ld	e,(hl)
	inc	hl
	ld	a,(hl)
	ld	(colour),a
	inc	hl
	call	RowCol
	call	PrintStr
	inc	hl
	jr	PrintList

; Two decimal digits of the BCD byte A.
PutBcd:
	push	af
	rrca
	rrca
	rrca
	rrca
	call	PutDigit
	pop	af
PutDigit:
	and	0Fh
	add	a,'0'
	cp	'9'+1
	jr	c,PutDigitChar
	add	a,'A'-'9'-1
PutDigitChar:
	jp	PutChar

; Two hexadecimal digits of A (PutDigit above does the lower one).
PutHex2	equ	PutBcd

; Keyboard row B: its number, its eight keys (bit 7 first) as a block when
; held and a dot when not, then the names of the held keys.
DrawKeyRow:
	ld	a,b
	ld	(curRow),a
	add	a,KEYTOP
	ld	d,a
	ld	e,0
	call	RowCol
	ld	a,C_TEXT
	ld	(colour),a
	ld	hl,TxtRow
	call	PrintStr
	ld	a,(curRow)
	call	PutDigit
	ld	a,(curRow)
	add	a,KEYTOP
	ld	d,a
	ld	e,BITCOL
	call	RowCol
	call	CurKeys
	ld	c,a
	ld	b,8
DrawBit:
	sla	c
	ld	a,C_HEAD
	ld	(colour),a
	ld	a,7Fh
	jr	c,DrawBitChar
	ld	a,C_TEXT
	ld	(colour),a
	ld	a,'.'
DrawBitChar:
	call	PutChar
	djnz	DrawBit

	ld	hl,nameBuf		; the names, blank-padded to NAMEW
	ld	b,NAMEW
ClearNames:
	ld	(hl),' '
	inc	hl
	djnz	ClearNames
	ld	(hl),0
	ld	a,(curRow)		; HL := KeyNames + row * 48
	ld	l,a
	ld	h,0
	add	hl,hl
	add	hl,hl
	add	hl,hl
	add	hl,hl
	ld	d,h
	ld	e,l
	add	hl,hl
	add	hl,de
	ld	de,KeyNames
	add	hl,de
	ld	de,nameBuf
	call	CurKeys
	ld	c,a
	ld	b,8
NameBit:
	srl	c
	jr	nc,NameNext
	push	hl
NameCopy:
	ld	a,(hl)
	or	a
	jr	z,NameEnd
	call	PutName
	inc	hl
	jr	NameCopy
NameEnd:
	ld	a,' '
	call	PutName
	pop	hl
NameNext:
	ld	a,l
	add	a,KEYNAMEW
	ld	l,a
	jr	nc,NameSamePage
	inc	h
NameSamePage:
	djnz	NameBit
	ld	a,(curRow)
	add	a,KEYTOP
	ld	d,a
	ld	e,NAMECOL
	call	RowCol
	ld	a,C_LIVE
	ld	(colour),a
	ld	hl,nameBuf
	jp	PrintStr

; A := the held keys of the row being drawn.
CurKeys:
	push	hl
	push	de
	ld	a,(curRow)
	ld	e,a
	ld	d,0
	ld	hl,keys
	add	hl,de
	ld	a,(hl)
	pop	de
	pop	hl
	ret

; Stores A at DE and moves on, unless the name buffer is full.
PutName:
	push	af
	ld	a,e
	cp	(nameBuf + NAMEW) and 0FFh
	jr	z,PutNameFull
	pop	af
	ld	(de),a
	inc	de
	ret
PutNameFull:
	pop	af
	ret

; The clock, the frame counter, the beep pitch and the border value.
ShowStatus:
	ld	a,C_LIVE
	ld	(colour),a
	ld	d,CLOCKROW
	ld	e,CLOCKCOL
	call	RowCol
	ld	a,(hourBcd)
	call	PutBcd
	ld	a,':'
	call	PutChar
	ld	a,(minBcd)
	call	PutBcd
	ld	a,':'
	call	PutChar
	ld	a,(secBcd)
	call	PutBcd
	ld	d,CLOCKROW
	ld	e,FRAMECOL
	call	RowCol
	ld	a,(frameBcd+2)
	call	PutBcd
	ld	a,(frameBcd+1)
	call	PutBcd
	ld	a,(frameBcd)
	call	PutBcd
	ld	d,STATROW
	ld	e,BEEPCOL
	call	RowCol
	ld	hl,(tonePitch)
	ld	a,h
	or	l
	jr	nz,ShowPitch
	ld	hl,TxtOff
	call	PrintStr
	jr	ShowBorder
ShowPitch:
	ld	a,h
	call	PutDigit
	ld	a,l
	call	PutHex2
ShowBorder:
	ld	d,STATROW
	ld	e,BORDCOL
	call	RowCol
	call	BorderValue
	jp	PutHex2

TxtRow:	db	"Row ", 0
TxtOff:	db	"off", 0

; The title page: row, column, colour, text.
ScreenText:
	db	0, 1, C_HEAD, "KAVRILON2 - free demo firmware", 0
	db	1, 0, C_TEXT, "Not BASIC: for BASIC, start in a", 0
	db	2, 0, C_TEXT, "folder holding TVC12_D4.rom,", 0
	db	3, 0, C_TEXT, "TVC12_D3.rom and TVC12_D7.rom", 0
	db	4, 0, C_TEXT, "(not build/demo: it is rebuilt).", 0
	db	5, 0, C_HEAD, "Keys", 0
	db	6, 0, C_TEXT, "End=ESC F5=ALT Backspace=DEL", 0
	db	7, 0, C_TEXT, "F6=[ F7=] F8=< Cursor,F1: joy", 0
	db	8, 0, C_TEXT, "Hold a key: beep. Space: border", 0
	db	9, 0, C_HEAD, "Pages: F5 (ALT) with", 0
	db	10, 0, C_TEXT, "1 SAA1099  2 Tape  3 Disk", 0
	db	11, 0, C_TEXT, "4 Serial   5 Printer", 0
	db	12, 0, C_TEXT, "R: run the program at 19EFh", 0
	db	13, 0, C_TEXT, "End: back to this page", 0
	db	CLOCKROW, 0, C_HEAD, "Clock", 0
	db	CLOCKROW, FRAMECOL-6, C_HEAD, "Frame", 0
	db	KEYTOP-1, 0, C_HEAD, "Row", 0
	db	KEYTOP-1, BITCOL, C_HEAD, "76543210", 0
	db	KEYTOP-1, NAMECOL, C_HEAD, "Held keys", 0
	db	STATROW, 0, C_HEAD, "Beep", 0
	db	STATROW, BORDCOL-7, C_HEAD, "Border", 0
	db	0FFh

NothingText:
	db	FOOTROW, 0, C_HEAD, "Nothing at 19EFh: load a program", 0
	db	0FFh
FootText:
	db	FOOTROW, 0, C_HEAD, "End: title   F5+1-5: pages", 0
	db	0FFh

SoundText:
	db	0, 0, C_HEAD, "SAA1099 sound card", 0
	db	2, 0, C_TEXT, "A tune on all six channels, with", 0
	db	3, 0, C_TEXT, "noise and the two envelopes", 0
	db	4, 0, C_TEXT, "(channels 2 and 5).", 0
	db	CHANROW-1, 0, C_HEAD, "Chan  Octave Freq  Noise", 0
	db	CHANROW, 1, C_TEXT, "0", 0
	db	CHANROW+1, 1, C_TEXT, "1", 0
	db	CHANROW+2, 1, C_TEXT, "2 env", 0
	db	CHANROW+3, 1, C_TEXT, "3", 0
	db	CHANROW+4, 1, C_TEXT, "4", 0
	db	CHANROW+5, 1, C_TEXT, "5 env", 0
	db	CHANROW+7, 0, C_HEAD, "Row", 0
	db	CHANROW+7, 6, C_TEXT, "of 8", 0
	db	0FFh
TxtNoiseOn:	db	"on ", 0
TxtNoiseOff:	db	"-- ", 0

TapeText:
	db	0, 0, C_HEAD, "Tape", 0
	db	2, 0, C_TEXT, "The motor runs (port 5, bit 6).", 0
	db	3, 0, C_TEXT, "Saved through port 50h:", 0
	db	4, 2, C_LIVE, "KAVRILON2 TAPE", 0
	db	6, 0, C_TEXT, "Edges written", 0
	db	LEVELROW-2, 0, C_TEXT, "The play file's levels, 1 of 8", 0
	db	LEVELROW-1, 0, C_TEXT, "of 256 reads a frame (#: high):", 0
	db	LEVELROW+2, 0, C_TEXT, "High samples", 0
	db	LEVELROW+3, 0, C_TEXT, "Frames", 0
	db	0FFh

DiskText:
	db	0, 0, C_HEAD, "Disk: drive A's boot sector", 0
	db	0FFh
NoFloppyText:
	db	2, 0, C_TEXT, "No floppy interface: turn on", 0
	db	3, 0, C_TEXT, "Options / Floppy (it needs", 0
	db	4, 0, C_TEXT, "hbf.rom) and put in a disk.", 0
	db	0FFh
DiskReadText:
	db	2, 0, C_TEXT, "Read track 0, sector 1 through", 0
	db	3, 0, C_TEXT, "the FD1793 (ports 10h-14h).", 0
	db	5, 0, C_TEXT, "Status", 0
	db	5, 11, C_TEXT, "Interface", 0
	db	0FFh
DiskFieldText:
	db	7, 0, C_TEXT, "Creator", 0
	db	8, 0, C_TEXT, "Sector Size", 0
	db	9, 0, C_TEXT, "TotalSector", 0
	db	10, 0, C_TEXT, "Media", 0
	db	11, 0, C_TEXT, "SecPerTrack", 0
	db	12, 0, C_TEXT, "Heads", 0
	db	0FFh
BlankDiskText:
	db	7, 0, C_HEAD, "Drive A holds no boot sector", 0
	db	8, 0, C_TEXT, "(no disk, or a blank one).", 0
	db	0FFh
TxtOver:	db	"over 65535", 0

SerialText:
	db	0, 0, C_HEAD, "Serial terminal (RS-232 card)", 0
	db	2, 0, C_TEXT, "Keys go out through the card;", 0
	db	3, 0, C_TEXT, "what comes in is shown below.", 0
	db	5, 0, C_TEXT, "Sent", 0
	db	5, 13, C_TEXT, "Received", 0
	db	TERMTOP-1, 0, C_HEAD, "--------------------------------", 0
	db	0FFh

PrinterText:
	db	0, 0, C_HEAD, "Printer", 0
	db	2, 0, C_TEXT, "Sent to the printer:", 0
	db	4, 0, C_LIVE, "KAVRILON2 demo printer test", 0
	db	5, 0, C_LIVE, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0
	db	6, 0, C_LIVE, "abcdefghijklmnopqrstuvwxyz", 0
	db	7, 0, C_LIVE, "0123456789 !?.,:;()+-*/=", 0
	db	9, 0, C_TEXT, "View / Printer shows it.", 0
	db	10, 0, C_TEXT, "F5+5 prints it again.", 0
	db	0FFh

; Draws HL (0-65535) in decimal, without leading zeros, at DE.
PutDec16:
	push	bc
	push	hl
	push	ix
	push	de
	ld	ix,numBuf
	ld	c,0
	ld	de,10000
	call	DecDigit
	ld	de,1000
	call	DecDigit
	ld	de,100
	call	DecDigit
	ld	de,10
	call	DecDigit
	ld	c,1			; the last digit is always drawn
	ld	de,1
	call	DecDigit
	ld	(ix+0),0
	pop	de
	ld	hl,numBuf
	call	PrintStr
	pop	ix
	pop	hl
	pop	bc
	ret

; The digit of HL for the power DE into (IX); HL keeps the remainder.
; C is set once a digit has been written, so leading zeros are left out.
DecDigit:
	ld	a,'0'-1
DecSub:
	inc	a
	or	a
	sbc	hl,de
	jr	nc,DecSub
	add	hl,de
	cp	'0'
	jr	nz,DecPut
	bit	0,c
	ret	z
DecPut:
	ld	c,1
	ld	(ix+0),a
	inc	ix
	ret

; The character each key sends on the serial page, by row and bit; 0 for
; keys that send nothing (ESC leaves the page).
KeyAscii:
	db	"5", "3", "2", 0, "6", 0, "1", "4"		; row 0
	db	0, "8", "9", 0, "*", 0, 0, "7"			; row 1
	db	"T", "E", "W", 0, "Y", 0, "Q", "R"		; row 2
	db	"]", "I", "O", "0", "[", 0, "P", "U"		; row 3
	db	"G", "D", "S", 0, "H", "<", "A", "F"		; row 4
	db	08h, "K", "L", 0, 0Dh, 0, 0, "J"		; row 5
	db	"B", "C", "X", 0, "N", 0, "Z", "V"		; row 6
	db	0, ",", ".", 0, 0, " ", "-", "M"		; row 7
	db	0, 0, 0, 0, 0, 0, 0, 0				; row 8
	if	$ - KeyAscii != ROWS * 8
	.error	KeyAscii needs one entry per key
	endif

; The name of each key, by row and bit; empty where the machine key has
; no plain name in this font.
KEYNAMEW	equ	6
KEY	macro	text
	local	here
here:
	db	text
	if	$ - here > KEYNAMEW - 1
	.error	Key name too long
	endif
	ds	here + KEYNAMEW - $
	endm
NOKEY	macro
	ds	KEYNAMEW
	endm

KeyNames:
	KEY	"5"		; row 0
	KEY	"3"
	KEY	"2"
	NOKEY
	KEY	"6"
	NOKEY
	KEY	"1"
	KEY	"4"
	NOKEY			; row 1
	KEY	"8"
	KEY	"9"
	NOKEY
	KEY	"*"
	NOKEY
	NOKEY
	KEY	"7"
	KEY	"T"		; row 2
	KEY	"E"
	KEY	"W"
	NOKEY
	KEY	"Y"
	NOKEY
	KEY	"Q"
	KEY	"R"
	KEY	"]"		; row 3
	KEY	"I"
	KEY	"O"
	KEY	"0"
	KEY	"["
	NOKEY
	KEY	"P"
	KEY	"U"
	KEY	"G"		; row 4
	KEY	"D"
	KEY	"S"
	NOKEY
	KEY	"H"
	KEY	"<"
	KEY	"A"
	KEY	"F"
	KEY	"DEL"		; row 5
	KEY	"K"
	KEY	"L"
	NOKEY
	KEY	"RET"
	NOKEY
	NOKEY
	KEY	"J"
	KEY	"B"		; row 6
	KEY	"C"
	KEY	"X"
	KEY	"SHIFT"
	KEY	"N"
	KEY	"LOCK"
	KEY	"Z"
	KEY	"V"
	KEY	"ALT"		; row 7
	KEY	","
	KEY	"."
	KEY	"ESC"
	KEY	"CTRL"
	KEY	"SPACE"
	KEY	"-"
	KEY	"M"
	KEY	"INS"		; row 8, the joystick
	KEY	"UP"
	KEY	"DOWN"
	KEY	"FIRE"
	NOKEY
	KEY	"RIGHT"
	KEY	"LEFT"
	NOKEY
	if	$ - KeyNames != ROWS * 8 * KEYNAMEW
	.error	KeyNames needs one entry per key
	endif
