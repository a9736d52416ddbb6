; TVC12_D4.rom: power-on code, the frame interrupt, the per-frame work of
; the title page (keyboard scan, border key, beep) and the page keys.
; Drawing lives in the second image.

; The processor starts here with this image in page 0 and interrupts off.
; Until the switch below only position-free code runs: every address it
; uses is the page 0 one (label - ROMBASE).
Reset:
	di
	jp	Boot - ROMBASE
	db	"KAVRILON2 free demo firmware, not BASIC", 0

; The switch to the final page map cannot run from page 0, which it takes
; away: it is copied into video RAM (page 2 at reset) and jumps from there
; to the same code in page 3.
Boot:
	ld	hl,Switch - ROMBASE
	ld	de,SWITCHRAM
	ld	bc,SwitchEnd - Switch
	ldir
	ld	a,PAGING
	jp	SWITCHRAM
Switch:
	out	(P_PAGING),a
	jp	Start
SwitchEnd:

; Mode 1 interrupt: the end of every frame. Acknowledge it, count the frame.
Isr:
	push	af
	push	bc
	push	hl
	out	(P_ACK),a
	ld	hl,ticks
	inc	(hl)
	call	CountFrame
	pop	hl
	pop	bc
	pop	af
	ei
	reti

Start:
	ld	sp,STACKTOP
	; Page 0 is RAM now: the restart, interrupt and NMI entries go there.
	ld	a,0C3h			; jp
	ld	(0000h),a
	ld	hl,Start
	ld	(0001h),hl
	ld	(0038h),a
	ld	hl,Isr
	ld	(0039h),hl
	ld	hl,45EDh		; retn
	ld	(0066h),hl
	xor	a
	out	(P_KEYROW),a
	out	(P_TONELO),a
	out	(P_TONEHI),a		; oscillator, sound interrupt and motor off
	call	VideoInit

	; RAM survives a reset, so every variable starts from zero here.
	ld	hl,RAM
	ld	de,RAM+1
	ld	bc,RAMSIZE-1
	ld	(hl),0
	ldir
	call	SetBorder
	call	SaaOff
	call	ClearScreen
	call	DrawScreen

	im	1
	ei
MainLoop:
	halt				; wait for the end of the frame
	call	ScanKeys
	call	Commands
	call	PageFrame
	jr	MainLoop

; Screen mode, palette and video controller as the pages draw on them.
VideoInit:
	xor	a
	out	(P_VBANK),a		; bank 0 in page 2 and on the screen
	ld	a,MODE_BITS
	out	(P_MODE),a
	ld	hl,Palette
	ld	c,P_PALETTE
SetPalette:
	ld	a,(hl)
	out	(c),a
	inc	hl
	inc	c
	ld	a,c
	cp	P_PALETTE+4
	jr	nz,SetPalette
	ld	hl,CrtcTable
SetCrtc:
	ld	a,(hl)
	cp	0FFh
	ret	z
	out	(P_CRTCSEL),a
	inc	hl
	ld	a,(hl)
	out	(P_CRTCDAT),a
	inc	hl
	jr	SetCrtc

; Clears the 240 lines of the picture.
ClearScreen:
	ld	hl,VIDEO
	ld	de,VIDEO+1
	ld	bc,VIDEOEND-VIDEO-1
	ld	(hl),0
	ldir
	ret

; ALT (F5) with 1-5 opens a page, ALT with R runs the program at 19EFh,
; ESC (End) goes back to the title page. Each acts once per press.
Commands:
	call	CommandKey
	ld	hl,lastCmd
	cp	(hl)
	ld	(hl),a
	ret	z
	or	a
	ret	z
	cp	'R'
	jp	z,RunUser
	sub	'0'
GoPage:
	ld	b,a
	ld	a,(page)
	or	b
	ret	z			; the title page again: nothing to do
	push	bc
	call	LeavePage
	pop	bc
	ld	a,b
	ld	(page),a
	call	ClearScreen
	ld	a,(page)
	or	a
	jr	z,GoEnter
	ld	hl,FootText
	call	PrintList
GoEnter:
	ld	a,(page)
	ld	hl,EnterTable
	jr	Dispatch

PageFrame:
	ld	a,(page)
	ld	hl,FrameTable
	jr	Dispatch

LeavePage:
	ld	a,(page)
	ld	hl,LeaveTable
; Jumps to entry A of the address table at HL.
Dispatch:
	add	a,a
	ld	e,a
	ld	d,0
	add	hl,de
	ld	a,(hl)
	inc	hl
	ld	h,(hl)
	ld	l,a
	jp	(hl)

EnterTable:	dw	DrawScreen, SoundEnter, TapeEnter, DiskEnter, SerialEnter, PrinterEnter
FrameTable:	dw	TitleFrame, SoundFrame, TapeFrame, Nothing, SerialFrame, Nothing
LeaveTable:	dw	ToneOff, SaaOff, MotorOff, Nothing, Nothing, Nothing
	if	$ - EnterTable != 3 * 2 * PAGES
	.error	Each page needs an entry in the three tables
	endif

Nothing:
	ret

; A := the command of the held keys, 0 when none.
CommandKey:
	ld	hl,CommandTable
CmdNext:
	ld	a,(hl)
	cp	0FFh
	jr	z,CmdNone
	ld	e,a
	ld	d,0
	inc	hl
	ld	b,(hl)
	inc	hl
	ld	c,(hl)
	inc	hl
	push	hl
	ld	hl,keys
	add	hl,de
	ld	a,(hl)
	pop	hl
	and	b
	jr	z,CmdNext
	ld	a,c
	cp	'0'			; ESC needs no ALT
	ret	z
	ld	a,(keys+7)
	and	01h			; ALT
	jr	z,CmdNext
	ld	a,c
	ret
CmdNone:
	xor	a
	ret

; Keyboard row, bit mask, command.
CommandTable:
	db	7, 08h, '0'		; ESC
	db	0, 40h, '1'
	db	0, 04h, '2'
	db	0, 02h, '3'
	db	0, 80h, '4'
	db	0, 01h, '5'
	db	2, 80h, 'R'
	db	0FFh

; Calls the program at 19EFh (a cassette's, or one assembled there) with
; the screen cleared; when it returns the title page comes back. An empty
; 19EFh is only reported.
RunUser:
	ld	a,(RUNADDR)
	or	a
	jr	z,RunNothing
	call	LeavePage
	call	ClearScreen
	call	RUNADDR
	call	VideoInit
	xor	a
	ld	(page),a
	call	ClearScreen
	jp	DrawScreen
RunNothing:
	ld	hl,NothingText
	jp	PrintList

; The title page's frame: border key, beep, clock and status line.
TitleFrame:
	call	BorderKey
	call	Tone
	jp	ShowStatus

; Frame counter and clock, called by the interrupt with the counters in a row.
CountFrame:
	ld	hl,frameBcd
	ld	b,3
	scf
CountDigits:
	ld	a,(hl)
	adc	a,0
	daa
	ld	(hl),a
	inc	hl
	djnz	CountDigits
	inc	(hl)			; subsec
	ld	a,(hl)
	cp	50
	ret	c
	ld	(hl),0
	inc	hl
	ld	c,60h			; seconds wrap at 60
	call	CountBcd
	ret	c
	inc	hl
	call	CountBcd		; minutes
	ret	c
	inc	hl
	ld	c,24h			; hours wrap at 24
	jr	CountBcd

; (HL) := (HL) + 1 in BCD; past C it wraps to 0 with carry clear, else carry set.
CountBcd:
	ld	a,(hl)
	add	a,1
	daa
	ld	(hl),a
	cp	c
	ret	c
	ld	(hl),0
	or	a
	ret

; Reads every keyboard row and notes the keys that went down; on the
; title page a row that changed is redrawn.
ScanKeys:
	ld	b,0
ScanRow:
	ld	a,b
	out	(P_KEYROW),a
	in	a,(P_KEYS)
	cpl
	ld	c,a
	ld	e,b
	ld	d,0
	ld	hl,keys
	add	hl,de
	ld	a,(hl)
	ld	(hl),c
	cp	c
	push	af
	cpl
	and	c
	ld	hl,pressed
	add	hl,de
	ld	(hl),a
	pop	af
	jr	z,ScanSame
	ld	a,(page)
	or	a
	jr	nz,ScanSame
	push	bc
	call	DrawKeyRow
	pop	bc
ScanSame:
	inc	b
	ld	a,b
	cp	ROWS
	jr	c,ScanRow
	ret

; Space (row 7, bit 5) steps the border colour once per press.
BorderKey:
	ld	a,(keys+7)
	and	20h
	ld	hl,spaceWas
	ld	b,(hl)
	ld	(hl),a
	ret	z
	ld	a,b
	or	a
	ret	nz
	ld	a,(borderIx)
	inc	a
	cp	BORDERS
	jr	c,BorderNext
	xor	a
BorderNext:
	ld	(borderIx),a
SetBorder:
	call	BorderValue
	out	(P_BORDER),a
	ret

; A := the border value of the current index; other registers kept.
BorderValue:
	push	de
	push	hl
	ld	a,(borderIx)
	ld	e,a
	ld	d,0
	ld	hl,BorderTable
	add	hl,de
	ld	a,(hl)
	pop	hl
	pop	de
	ret

; While a key is held the oscillator beeps at a pitch of the first held key
; (lowest row, then lowest bit); with no key it is off and silent.
Tone:
	ld	hl,keys
	ld	c,0
	ld	b,ROWS
ToneRow:
	ld	a,(hl)
	or	a
	jr	nz,ToneBit
	inc	hl
	ld	a,c
	add	a,8
	ld	c,a
	djnz	ToneRow
; The oscillator off and silent.
ToneOff:
	xor	a
	out	(P_TONEHI),a
	ld	a,MODE_BITS
	out	(P_MODE),a
	ld	hl,0
	ld	(tonePitch),hl
	ret
ToneBit:
	rrca
	jr	c,ToneOn
	inc	c
	jr	ToneBit
ToneOn:
	ld	l,c
	ld	h,0
	add	hl,hl
	add	hl,hl
	add	hl,hl
	ld	de,TONE_BASE
	add	hl,de
	ld	(tonePitch),hl
	ld	a,l
	out	(P_TONELO),a
	ld	a,h
	or	10h
	out	(P_TONEHI),a
	ld	a,MODE_BITS + TONE_AMP * 4
	out	(P_MODE),a
	ret

; Dark blue background, white, yellow and cyan (bit 6 bright, 4 green, 2 red, 0 blue).
Palette:
	db	01h, 55h, 54h, 51h

; Video controller: 60 character rows (a 240-line picture), shown from video byte 0.
CrtcTable:
	db	6, 60
	db	12, 0
	db	13, 0
	db	0FFh

BorderTable:
	db	80h, 02h, 08h, 0Ah, 20h, 22h, 28h, 2Ah, 0AAh, 00h
BORDERS	equ	$ - BorderTable
