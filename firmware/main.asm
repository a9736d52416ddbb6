; TVC12_D4.rom: power-on code, the frame interrupt and the per-frame work
; (keyboard scan, border key, beep). Drawing lives in the second image.

; The processor starts here with SYS in page 0 and interrupts off.
Reset:
	di
	jp	Start
	db	"KAVRILON2 free demo firmware, not BASIC", 0
	if	$ > 0038h
	.error	The reset header runs into the interrupt entry
	endif
	ds	0038h - $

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
	if	$ > 0066h
	.error	The interrupt handler runs into the NMI entry
	endif
	ds	0066h - $

Nmi:
	retn

Start:
	ld	sp,STACKTOP
	ld	a,PAGING
	out	(P_PAGING),a
	xor	a
	out	(P_VBANK),a		; bank 0 in page 2 and on the screen
	out	(P_KEYROW),a
	out	(P_TONELO),a
	out	(P_TONEHI),a		; oscillator and sound interrupt off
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
	jr	z,CrtcDone
	out	(P_CRTCSEL),a
	inc	hl
	ld	a,(hl)
	out	(P_CRTCDAT),a
	inc	hl
	jr	SetCrtc
CrtcDone:

	; RAM survives a reset, so every variable starts from zero here.
	ld	hl,RAM
	ld	de,RAM+1
	ld	bc,RAMSIZE-1
	ld	(hl),0
	ldir
	call	SetBorder

	ld	hl,VIDEO
	ld	de,VIDEO+1
	ld	bc,3FFFh
	ld	(hl),0
	ldir

	call	DrawScreen

	im	1
	ei
MainLoop:
	halt				; wait for the end of the frame
	call	ScanKeys
	call	BorderKey
	call	Tone
	call	ShowStatus
	jr	MainLoop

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

; Reads every keyboard row; redraws a row on the screen when it changed.
ScanKeys:
	ld	b,0
ScanRow:
	ld	a,b
	out	(P_KEYROW),a
	in	a,(P_KEYS)
	cpl
	ld	e,b
	ld	d,0
	ld	hl,keys
	add	hl,de
	ld	(hl),a
	ld	hl,prevKeys
	add	hl,de
	cp	(hl)
	jr	z,ScanSame
	ld	(hl),a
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
