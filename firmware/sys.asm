; The demo firmware's system ROM: 16 KB at 0000h-3FFFh, written out as the
; two 8 KB images TVC12_D4.rom (0000h) and TVC12_D3.rom (2000h).
; It is our own small program, not the machine's BASIC.

	include	"defs.inc"

	org	0000h
	include	"main.asm"
	if	$ > 2000h
	.error	The first system image (TVC12_D4.rom) is over 8192 bytes
	endif
	ds	2000h - $

	org	2000h
	include	"screen.asm"
	if	$ > 4000h
	.error	The second system image (TVC12_D3.rom) is over 8192 bytes
	endif
	ds	4000h - $
