; The demo firmware's system ROM: 16 KB written out as the two 8 KB images
; TVC12_D4.rom and TVC12_D3.rom. The reset runs it from page 0; its start-up
; moves it to page 3 (C000h-FFFFh), the address it is assembled for.
; It is our own small program, not the machine's BASIC.

	include	"defs.inc"

	org	ROMBASE
	include	"main.asm"
	include	"pages.asm"
	if	$ - ROMBASE > 2000h
	.error	The first system image (TVC12_D4.rom) is over 8192 bytes
	endif
	ds	2000h - ($ - ROMBASE)

	include	"screen.asm"
Font:
	include	"font.asm"
	if	$ - ROMBASE > 4000h
	.error	The second system image (TVC12_D3.rom) is over 8192 bytes
	endif
	ds	4000h - ($ - ROMBASE)
