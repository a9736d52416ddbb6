; The demo firmware's extension ROM, TVC12_D7.rom, seen at E000h when port 2
; maps I/O memory and EXT into page 3: the font the screen is drawn with.

	include	"defs.inc"

	org	FONT
	include	"font.asm"
	db	"KAVRILON2 free demo firmware: font", 0
	if	$ - FONT > 2000h
	.error	The extension image (TVC12_D7.rom) is over 8192 bytes
	endif
	ds	2000h - ($ - FONT)
