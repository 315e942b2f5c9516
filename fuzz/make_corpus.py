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


# input: flag byte (bit 0 wide, bit 1 UTF-8 locale), format, zero, one parameter byte per
# destination (0: room for the whole input, 1-0xEF: byte % 64 elements, 0xF0-0xFD: beyond
# the limit, 0xFE-0xFF: null), zero, input text.
def input_seed(fmt, text, params=b'', wide=False, utf8=False):
    flags = (1 if wide else 0) | (2 if utf8 else 0)
    return bytes([flags]) + fmt + b'\0' + params + b'\0' + text


INPUT_CASES = [
    ('s_fits', b'%s', b'ab', b'\x03'),
    ('s_too_long', b'%s', b'abc', b'\x03'),
    ('s_size_one', b'%s', b'abc', b'\x01'),
    ('s_width_split', b'%3s%s', b'hello', b''),
    ('c_one', b'%c', b'abc', b'\x01'),
    ('c_no_room', b'%2c', b'abc', b'\x01'),
    ('c_short_input', b'%3c', b'a', b'\x03'),
    ('c_space', b'%c', b'  x', b''),
    ('c_skip', b' %c', b'  x', b''),
    ('s_null', b'%s', b'x', b'\xfe'),
    ('s_size_zero', b'%s', b'x', b'\x40'),
    ('s_size_limit', b'%s', b'x', b'\xf0'),
    ('set_bracket', b'%[]ab]', b'ab]c', b''),
    ('set_reversed', b'%[z-a]', b'a-z', b''),
    ('set_dash_end', b'%[a-]', b'a-c', b''),
    ('set_negated', b'%[^0-9]', b'xyz1', b''),
    ('set_unterminated', b'%[abc', b'abc', b''),
    ('set_brace', b'%{abc]', b'abc', b''),
    ('set_dash_at_end_of_format', b'%[a-', b'a-', b''),
    ('suppressed_then_eof', b'%*d %d', b'5', b''),
    ('space_only', b'%d', b' ', b''),
    ('percent', b'%%', b'%', b''),
    ('percent_mismatch', b'%%', b'a', b''),
    ('format_ends_in_directive', b'a%', b'ab', b''),
    ('width_zero', b'%0s', b'abc', b''),
    ('width_too_large', b'%214748370d', b'1', b''),
    ('width_largest', b'%214748369d', b'1', b''),
    ('count', b'a%n', b'ab', b''),
    ('count_char', b'a%hhn', b'ab', b''),
    ('count_long_long', b'a%lln', b'ab', b''),
    ('i64_prefix', b'%Iu', b'12', b''),
    ('i32_i64', b'%I32d %I64d', b'1 2', b''),
    ('hex_prefix', b'%x %i', b'0x1A 0x1A', b''),
    ('octal', b'%i %i', b'012 08', b''),
    ('hex_no_digit', b'%x', b'0xg', b''),
    ('hex_prefix_eof', b'%x', b'0x', b''),
    ('hex_width_one', b'%1x', b'0', b''),
    ('pointer', b'%p', b'0x1F', b''),
    ('unsigned_negative', b'%u %llu', b'-1 -1', b''),
    ('int_wrap', b'%d %d %d %d', b'4294967296 -2147483649 99999999999999999999 -99999999999999999999', b''),
    ('long_long_clamp', b'%lld %lld %lld', b'99999999999999999999 -9223372036854775808 -9223372036854775809', b''),
    ('unsigned_64_edge', b'%llu %llu', b'18446744073709551615 18446744073709551616', b''),
    ('short', b'%hd %ld %hhd', b'70000 70000 300', b''),
    ('sign_only', b'%d', b'-', b''),
    ('sign_then_letter', b'%d', b'-x', b''),
    ('floats', b'%f %f %lf %2f %f', b'1e5 1e .5 3.5 inf', b''),
    ('float_long', b'%lf', b'1' * 1000, b''),
    ('float_long_double', b'%Lf %e %g', b'2.5 -1.25e-3 +7', b''),
    ('mixed', b'%d,%[^,],%s %c', b'12,ab cd,ef g', b''),
    ('bom', b'%d', b'\xef\xbb\xbf7 8', b''),
    ('bom_first_byte_only', b'%d', b'\xef\xffA 5', b''),
    ('invalid_multibyte', b'%ls %ls', b'caf\xe9 au lait', b'', False, True),
    ('zero_byte', b'%d%s', b'1\0ab', b''),
    ('empty_input', b'%s', b'', b''),
    ('utf8_wide_dest', b'%ls', 'h\u00e9'.encode(), b'', False, True),
    ('c_locale_wide_dest', b'%ls', 'h\u00e9'.encode(), b''),
    ('wide_s', b'%s', b'abc def', b'', True),
    ('wide_ls', b'%ls %S', b'abc def', b'', True),
    ('wide_c', b'%c%lc%hc', b'abc', b'', True),
    ('wide_set', b'%[a-c]%[^x]', b'abcdefx', b'', True),
    ('wide_beyond_8_bits', b'%ls %s', b'a\xf9b\xfbc \xf8\xfcd', b'', True, True),
    ('wide_numbers', b'%d %x %f', b'12 ff 1.5', b'', True),
    ('wide_mark', b'%ls', b'\xff\xfeab', b'', True),
    ('wide_eof_unit', b'%ls', b'ab\xffcd', b'', True),
]


def input_corpus():
    for name, fmt, text, params, *rest in INPUT_CASES:
        write('input', name, input_seed(fmt, text, params, *rest))


# output: flag byte (bit 0 wide, bit 1 UTF-8 locale), format, zero, size byte, count byte,
# 4 bytes per '*', then per argument: 8 bytes for an integer or character, the 8 bytes of a
# double for a floating-point value, a length byte and the bytes of a text (0xFF: null).
def output_seed(fmt, args=(), stars=(), wide=False, utf8=False, size=4, count=3):
    flags = (1 if wide else 0) | (2 if utf8 else 0)
    pool = b''.join(u32(v) for v in stars)
    for a in args:
        if isinstance(a, int):
            pool += u64(a)
        elif isinstance(a, float):
            pool += struct.pack('<d', a)
        elif a is None:
            pool += b'\xff'
        else:
            pool += bytes([len(a)]) + a
    return bytes([flags]) + fmt + b'\0' + bytes([size, count]) + pool


OUTPUT_CASES = [
    ('empty', b''),
    ('percent', b'%%'),
    ('count_refused', b'%n'),
    ('unknown_conversion', b'%y'),
    ('ends_in_directive', b'abc%'),
    ('ends_in_length', b'%l'),
    ('cut', b'abcd'),
    ('refused_after_room', b'abcd%y'),
    ('refused_after_cut', b'abcde%y'),
    ('flag_after_width', b'%5-3d', [7]),
    ('left_zero', b'%-05d', [7]),
    ('zero_text', b'%05s', [b'ab']),
    ('star_negative', b'%*d', [7], [-5]),
    ('star_too_wide', b'%*d', [7], [214748361]),
    ('star_precision_negative', b'%.*d', [7], [-1]),
    ('zero_precision', b'%.0d|%+.0d|%#o|%#.0o|%#x', [0, 0, 0, 0, 0]),
    ('alternate_hex', b'%#x %#X %#06x %+05d', [255, 255, 255, 42]),
    ('long_precision', b'%.600d', [1]),
    ('sizes', b'%hhd %hd %d %lld', [200, 70000, -2**31, -2**63]),
    ('i64', b'%Id %I64d %I32d %Iy %I', [2**40, 2**40, 2**40 + 5]),
    ('pointer', b'%p %10p %p %08p %.8p', [0, 0, 4660, 4660, 4660]),
    ('null_text', b'%s %.3s %ls', [None, None, None]),
    ('char_zero', b'%c|', [0]),
    ('texts', b'%s %ls %ws %S %hS %c %lc %C', [b'ab', b'cd', b'ef', b'gh', b'ij', 65, 66, 67]),
    ('width_largest', b'%214748369d', [1]),
    ('width_too_large', b'%2147483690d', [1]),
    ('floats', b'%f %.2f %e %g %E %G %F', [1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5]),
    ('float_cut', b'%f', [1.5], (), False, False, 5),
    ('float_precision', b'%.161f %.162f %600f', [1.0, 1.0, 1.0]),
    ('long_double', b'%Lf %Le', [2.5, 2.5]),
    ('float_star', b'%-*f %*f %.*f', [1.5, 1.5, 1.5], [10, -10, -1]),
    ('float_dropped', b'%.214748012f %.214743389Lf %d', [1.5, 1.5, 7]),
    ('float_long_directive', b'%+-0000000010.3f', [1.5]),
    ('float_special', b'%f %e %g', [float('inf'), float('nan'), -0.0]),
    ('snprintf_count', b'abcdef', (), (), False, False, 10, 3),
    ('snprintf_count_zero', b'abcdef', (), (), False, False, 4, 0),
    ('wide_texts', b'%s %ls %ws %c %hc %C', [b'ab', b'cd', b'ef', 0xE9, 65, 66], (), True),
    ('wide_char_zero', b'%hc', [0], (), True),
    ('wide_float', b'%.2f', [2.5], (), True),
    ('wide_utf8', b'%s|%ls|%lc', [b'h\xc3\xa9', b'\xf8\xf9\xfe', 0x1F600], (), True, True),
    ('narrow_utf8_wide_text', b'%ls %lc', [b'a\xf8\xfd', 0xD800], (), False, True),
    ('wide_format_beyond_7_bits', b'\xf8%d\xfb%\xf9', [5], (), True),
]


def output_corpus():
    for name, fmt, *rest in OUTPUT_CASES:
        write('output', name, output_seed(fmt, *rest))


# camera: a sequence of operations, each an operation byte and its parameters (camera_fuzz.cpp).
CAM_EDGES = [0, 1, 36, 37, 38, 57343, 57344, 57345, 57432, -1, -2**31, 2**31 - 1, -2**31 + 1]
TIME_EDGES = [0, -1, -2**31, 2**31 - 1, 19, 20, 21, 1]


def cam_length(v):
    if v in CAM_EDGES:
        index = CAM_EDGES.index(v)
        return bytes([next(p for p in range(0x80, 0xC0) if p % len(CAM_EDGES) == index)])
    if 0 <= v < 80:
        return b'\x00' + u16(v)
    return b'\xc0' + u32(v)


def cam_record(valid=True, patches=()):
    shape = 0x0E if valid else 0x01
    body = bytes([shape, len(patches)])
    for at, value in patches:
        body += u16(at) + bytes([value])
    return body


def cam_time(size):
    index = TIME_EDGES.index(size)
    return bytes([next(p for p in range(0x80, 0xFF) if p % 8 == index)])


def camera_corpus():
    write('camera', 'record_round_trip', b'\x00\x01' + cam_record() + b'\x01\x01\x02\x03\x01\x04\x0a')
    write('camera', 'checksum_retest', b'\x00\x01' + cam_record(True, [(100, 7)]) + b'\x02\x02\x02\x0c' + u32(2))
    write('camera', 'no_record_yet', b'\x03\x01\x04\x02\x01\x01\x09\x00\x09\x01')
    write('camera', 'null_arguments', b'\x00\x00\x01\x00\x03\x00\x05\x00\x00\x05\x06\x00\x00\x05\x07\x00' +
          cam_record() + b'\x0d\x07')
    for n in (0, 37, 57344, 57345, -1, -2**31):
        write('camera', 'raw_info_%d' % n, b'\x05\x01' + cam_length(n) + b'\x01\x01\x03\x01')
    for n in (36, 37, 38, 2**31 - 1):
        write('camera', 'fuseid_%d' % n, b'\x00\x01' + cam_record() + b'\x06\x01' + cam_length(n) +
              b'\x09\x00\x03\x01')
    write('camera', 'fuseid_data', b'\x07\x01' + cam_record(False, [(16381, 0xAB), (16410, 0xCD)]))
    for name in (b'imx_SUNNY_M03', b'x_LG_LUXVISIONS', b'x_LUXVISIONS', b'imx_sunny', b'default'):
        write('camera', 'sensor_type_' + name.decode(), b'\x08' + name + b'\x00')
    write('camera', 'otp_values', b'\x09\x00\x09\x01\x09\x02FuseId\x00\x09\x02fuseid \x00\x09\x03\x00')
    write('camera', 'times', b''.join(b'\x0b' + cam_time(n) for n in TIME_EDGES) + b'\x0b\xff')
    write('camera', 'locations', b'\x0d\x00\x0d\x01\x0d\x02\x0d\x04')


# float_output: flag byte (bits 0-4 '-' '+' ' ' '#' '0', bit 5 text around, bit 6 'l', bit 7 a
# decimal comma), width byte, precision byte, conversion (e E f F g G), rounding mode, capacity,
# the 8 bytes of the double.
FLOAT_FLAGS = {'-': 1, '+': 2, ' ': 4, '#': 8, '0': 16}
NO_PRECISION = 0xFF


def float_output_seed(conversion, value, flags='', width=0, precision=NO_PRECISION, around=False,
                      mode=0, capacity=255, comma=False):
    bits = sum(FLOAT_FLAGS[f] for f in flags) | (0x20 if around else 0) | (0x80 if comma else 0)
    return (bytes([bits, width, precision, 'eEfFgG'.index(conversion), mode, capacity - 1]) +
            struct.pack('<d', value))


def float_output_corpus():
    cases = [
        ('ties_f', 'f', 2.5, '', 0, 0),
        ('ties_e', 'e', 0.125, '', 0, 1),
        ('power_of_ten', 'e', 1e22),
        ('carry_to_next_power', 'g', 999999.5),
        ('alternate_carry', 'g', 999999.95, '#'),
        ('alternate_zero_precision', 'e', 2.0, '#', 0, 0),
        ('subnormal', 'e', 5e-324),
        ('largest', 'f', 1.7976931348623157e308),
        ('general_small', 'G', 0.00001),
        ('flags_width', 'f', -3.25, '+0', 12, 2),
        ('left_star', 'E', 1.5, '-', 0x80 | 0x7c, 0x80 | 11),
        ('precision_beyond', 'f', 0.1, '', 0, 40),
        ('infinity_zero_pad', 'F', float('inf'), '0+', 9),
        ('nan', 'g', float('nan'), ' ', 6),
    ]
    for name, *fields in cases:
        write('float_output', name, float_output_seed(*fields))
    write('float_output', 'framed_cut', float_output_seed('f', 3.14159, '', 0, 3, around=True, capacity=4))
    write('float_output', 'rounding_upward', float_output_seed('f', 0.5, '', 0, 0, mode=4))
    write('float_output', 'rounding_toward_zero', float_output_seed('e', -2.0 / 3, '', 0, 2, mode=6))
    write('float_output', 'decimal_comma', float_output_seed('g', 0.0001, '#', 0, NO_PRECISION, comma=True))


if __name__ == '__main__':
    memory()
    string()
    input_corpus()
    output_corpus()
    float_output_corpus()
    camera_corpus()
