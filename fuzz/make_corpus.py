#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/ from the runtime's and the plug-in's
test cases, in the input layout each target reads (see the target's source).
Run it from anywhere after changing a layout or adding a case; it replaces the
seed files it owns and leaves the rest alone."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u16(v):
    return struct.pack('<H', v & 0xFFFF)


def u32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def u64(v):
    return struct.pack('<Q', v & 0xFFFFFFFFFFFFFFFF)


def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


# memory: op, arena cells - 1, dest cell, src cell, pointer selector, fill + 0x100,
# size selector (4 and up: a size within the room, from two bytes), count, arena bytes.
MEM_OPS = dict(copy=0, move=1, set=2, wcopy=3, wmove=4, copy_asm=5, copy_tc=6, set_asm=7, set_tc=8)


def memory_seed(op, cells, dest, src, size, count, fill=0x41, pointers=1, size_selector=4):
    size_part = bytes([size_selector]) + (u16(size) if size_selector >= 4 else b'')
    return (bytes([MEM_OPS[op]]) + u16(cells - 1) + u16(dest) + u16(src) + bytes([pointers]) +
            u16(fill + 0x100) + size_part + u16(count) + bytes(range(1, 65)))


def memory():
    write('memory', 'copy_zero_size', memory_seed('copy', 32, 0, 16, 0, 0, size_selector=0))
    write('memory', 'copy_null_src', memory_seed('copy', 32, 0, 16, 16, 0, pointers=11))
    write('memory', 'copy_too_long', memory_seed('copy', 32, 0, 16, 8, 9))
    write('memory', 'copy_same', memory_seed('copy', 32, 4, 4, 16, 8))
    write('memory', 'copy_overlap', memory_seed('copy', 32, 0, 4, 16, 8))
    write('memory', 'copy_adjacent', memory_seed('copy', 32, 8, 0, 8, 8))
    write('memory', 'copy_size_limit', memory_seed('copy', 32, 0, 16, 0, 1, size_selector=1))
    write('memory', 'move_overlap', memory_seed('move', 32, 4, 0, 12, 8))
    write('memory', 'set_too_long', memory_seed('set', 32, 0, 0, 4, 5, fill=ord('x')))
    write('memory', 'set_wide_fill', memory_seed('set', 32, 0, 0, 4, 4, fill=0x141))
    write('memory', 'wcopy_null_src', memory_seed('wcopy', 16, 0, 8, 4, 5, pointers=11))
    write('memory', 'wmove', memory_seed('wmove', 16, 0, 8, 4, 4))
    for count in (1, 7, 8, 9, 16, 17, 33, 64, 65):
        write('memory', 'copy_asm_%d' % count, memory_seed('copy_asm', 160, 8, 80, 72, count))
    write('memory', 'copy_tc_beyond_limit', memory_seed('copy_tc', 32, 0, 16, 0, 8, size_selector=1))
    for fill in (0, 255, -1):
        write('memory', 'set_asm_fill_%d' % fill, memory_seed('set_asm', 64, 8, 0, 40, 31, fill=fill))
    write('memory', 'set_tc_beyond_limit', memory_seed('set_tc', 32, 0, 0, 0, 16, fill=0, size_selector=1))


# string: op (0 copy, 1 ncopy, 2 cat, 3 ncat, 4 token; bit 7 wide), arena cells - 1, dest cell,
# src cell, pointer selector, size selector and size, count selector and count, for a token op
# the delimiter count, the delimiters and a null selector, then cell bytes
# (0x00-0xEF map to "\0abc,;-" by value mod 7: 0 NUL, 1 'a', 2 'b', 3 'c', 4 ',', 5 ';', 6 '-').
CELL = {'\0': 0, 'a': 1, 'b': 2, 'c': 3, ',': 4, ';': 5, '-': 6}


def cells(text):
    return bytes(CELL[c] for c in text)


def string_seed(op, arena, dest, src, size, count, text, wide=False, delimiters=None):
    tokens = b'' if delimiters is None else bytes([len(delimiters)]) + cells(delimiters) + b'\x01'
    return (bytes([op | (0x80 if wide else 0)]) + u16(arena - 1) + u16(dest) + u16(src) + b'\x01' +
            b'\x04' + u16(size) + b'\x02' + u16(count) + tokens + cells(text))


def string():
    write('string', 'copy_fits', string_seed(0, 24, 0, 8, 4, 0, '\0' * 8 + 'abc\0'))
    write('string', 'copy_too_long', string_seed(0, 24, 0, 8, 3, 0, '\0' * 8 + 'abc\0'))
    write('string', 'copy_overlap', string_seed(0, 24, 0, 2, 8, 0, 'aabcab\0'))
    write('string', 'ncopy_cut', string_seed(1, 24, 0, 12, 10, 3, '\0' * 12 + 'abcabc\0'))
    write('string', 'ncopy_self', string_seed(1, 24, 0, 0, 10, 2, 'abcabc\0'))
    write('string', 'cat_fits', string_seed(2, 24, 0, 8, 5, 0, 'ab\0\0\0\0\0\0cb\0'))
    write('string', 'cat_unterminated', string_seed(2, 24, 0, 8, 4, 0, 'abab\0\0\0\0cb\0'))
    write('string', 'ncat_count', string_seed(3, 24, 0, 8, 5, 2, 'ab\0\0\0\0\0\0cbab\0'))
    write('string', 'token_commas', string_seed(4, 24, 0, 0, 0, 0, ',,a,b\0', delimiters=','))
    write('string', 'token_no_delimiters', string_seed(4, 24, 0, 0, 0, 0, 'ab,c\0', delimiters=''))
    write('string', 'wide_copy', string_seed(0, 24, 0, 8, 4, 0, '\0' * 8 + 'abc\0', wide=True))
    write('string', 'wide_ncopy_self', string_seed(1, 24, 0, 0, 10, 2, 'abcabc\0', wide=True))
    write('string', 'wide_token', string_seed(4, 24, 0, 0, 0, 0, ';a;b-c\0', wide=True, delimiters=';-'))


if __name__ == '__main__':
    memory()
    string()
