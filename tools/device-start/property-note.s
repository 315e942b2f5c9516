// The GNU property that marks an object as built for branch protection: BTI landing pads
// (bit 0) and return addresses signed with PAC (bit 1). A linked program or library keeps
// it only when every object it is made of has it.
.pushsection .note.gnu.property, "a"
.balign 8
.long 4          // name size
.long 16         // descriptor size
.long 5          // NT_GNU_PROPERTY_TYPE_0
.asciz "GNU"
.long 0xc0000000 // GNU_PROPERTY_AARCH64_FEATURE_1_AND
.long 4
.long 3          // BTI | PAC
.long 0
.popsection
