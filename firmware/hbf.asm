; The demo's floppy-interface ROM, hbf.rom: four 4 KB pages seen at C000h in
; slot 0. It holds no disk operating system; it is there so that Options /
; Floppy works in the demo folder, whose disk page talks to the controller
; itself.

	org	0C000h
	db	"KAVRILON2 demo floppy interface ROM: no disk operating system", 0
	ds	4000h - ($ - 0C000h)
