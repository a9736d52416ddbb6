; The demo firmware's extension ROM, TVC12_D7.rom, seen at E000h when port 2
; maps I/O memory and EXT into page 3. The firmware keeps SYS in page 3 and
; needs nothing from here; the image exists because the reset loads it.

	include	"defs.inc"

	org	0E000h
	db	"KAVRILON2 free demo firmware: extension ROM (empty)", 0
	ds	2000h - ($ - 0E000h)
