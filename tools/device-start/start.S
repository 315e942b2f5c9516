// The program's entry. The kernel starts a static program here and musl's loader jumps here
// by an indirect branch from any register, so the entry is a landing pad for jumps. sp points
// at argc, then argv, NULL, the environment, NULL and the auxiliary vector.
#include "property-note.s"

.text
.global _start
.type _start, %function
_start:
	bti j
	mov x29, #0 // no caller frame
	mov x30, #0 // no return address
	mov x0, sp
	and sp, x0, #-16
	b _start_c
.size _start, . - _start
