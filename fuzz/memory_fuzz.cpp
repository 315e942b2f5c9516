// Memory functions on random sizes, counts, null pointers and overlaps inside
// one guarded arena. Each call is compared, result and every byte of the arena,
// with a model of the functions' rules; the inline-copy variants must also
// agree with the plain functions they stand in for. Copy, Move and Set go through
// the header's inline path, the *Exported ops to the exported functions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bounded/bounded.h"
#include "fuzz_reader.h"
#include "guarded_arena.h"

namespace {

constexpr size_t kMaxArena = 600;

enum class Op {
    Copy,
    Move,
    Set,
    WideCopy,
    WideMove,
    CopyAsm,
    CopyTc,
    SetAsm,
    SetTc,
    CopyExported,
    MoveExported,
    SetExported,
    Count
};

struct Call {
    Op op;
    uint8_t *dest;
    size_t destSize; // in the function's own units
    const uint8_t *src;
    int fill;
    size_t count;
};

// Regions [a, a + n) and [b, b + n) as the copy's success test sees them.
bool Apart(const uint8_t *a, const uint8_t *b, size_t n)
{
    return (b < a && b + n <= a) || (a < b && a + n <= b);
}

constexpr int kArgsUsable = -1;

// The checks that copies and moves share, in their order; a reset goes to the image dest.
int CheckCopyArgs(const Call &c, uint8_t *dest)
{
    if (c.destSize == 0 || c.destSize > SEC_MEM_MAX_LEN) {
        return SEC_ERANGE;
    }
    if (c.dest == nullptr) {
        return SEC_EINVAL;
    }
    if (c.src == nullptr || c.count > c.destSize) {
        std::memset(dest, 0, c.destSize);
        return c.src == nullptr ? SEC_EINVAL_CLEARED : SEC_ERANGE_CLEARED;
    }
    return kArgsUsable;
}

int ModelCopy(const Call &c, bool limitChecked, uint8_t *dest)
{
    const bool sizeOk = !limitChecked || c.destSize <= SEC_MEM_MAX_LEN;
    if (c.count != 0 && sizeOk && c.src != nullptr && c.dest != nullptr && c.count <= c.destSize &&
        Apart(c.dest, c.src, c.count)) {
        std::memcpy(dest, c.src, c.count);
        return SEC_OK;
    }
    int result = CheckCopyArgs(c, dest);
    if (result != kArgsUsable) {
        return result;
    }
    if (c.dest == c.src || c.count == 0) {
        return SEC_OK;
    }
    std::memset(dest, 0, c.destSize);
    return SEC_EOVERLAP_CLEARED;
}

int ModelMove(const Call &c, uint8_t *dest, const uint8_t *src)
{
    int result = CheckCopyArgs(c, dest);
    if (result != kArgsUsable) {
        return result;
    }
    std::memmove(dest, src, c.count);
    return SEC_OK;
}

int ModelSet(const Call &c, bool limitChecked, uint8_t *dest)
{
    const bool sizeOk = !limitChecked || c.destSize <= SEC_MEM_MAX_LEN;
    if (c.dest != nullptr && sizeOk && c.count <= c.destSize) {
        std::memset(dest, c.fill, c.count);
        return SEC_OK;
    }
    if (c.destSize == 0 || c.destSize > SEC_MEM_MAX_LEN) {
        return SEC_ERANGE;
    }
    if (c.dest == nullptr) {
        return SEC_EINVAL;
    }
    std::memset(dest, c.fill, c.destSize);
    return SEC_ERANGE_CLEARED;
}

// Wide copies: the range checks in wide characters, the rest done in bytes.
int ModelWide(const Call &c, bool move, uint8_t *dest, const uint8_t *src)
{
    if (c.destSize == 0 || c.destSize > SEC_WIDE_MAX_LEN) {
        return SEC_ERANGE;
    }
    if (c.count > c.destSize) {
        if (c.dest == nullptr) {
            return SEC_ERANGE;
        }
        std::memset(dest, 0, c.destSize * 4);
        return SEC_ERANGE_CLEARED;
    }
    Call bytes = c;
    bytes.destSize *= 4;
    bytes.count *= 4;
    return move ? ModelMove(bytes, dest, src) : ModelCopy(bytes, true, dest);
}

// Runs the model on the arena's expected image; dest and src are mapped into it.
int Model(const Call &c, GuardedArena<uint8_t> &arena)
{
    auto image = [&](const uint8_t *p) {
        return p == nullptr ? nullptr : &arena.expected(static_cast<size_t>(p - arena.data()));
    };
    uint8_t *dest = image(c.dest);
    switch (c.op) {
    case Op::Copy:
    case Op::CopyAsm:
    case Op::CopyExported:
        return ModelCopy(c, true, dest);
    case Op::CopyTc:
        return ModelCopy(c, false, dest);
    case Op::Move:
    case Op::MoveExported:
        return ModelMove(c, dest, image(c.src));
    case Op::Set:
    case Op::SetAsm:
    case Op::SetExported:
        return ModelSet(c, true, dest);
    case Op::SetTc:
        return ModelSet(c, false, dest);
    case Op::WideCopy:
        return ModelWide(c, false, dest, image(c.src));
    case Op::WideMove:
        return ModelWide(c, true, dest, image(c.src));
    case Op::Count:
        break;
    }
    return -1;
}

int Run(const Call &c)
{
    auto *wd = reinterpret_cast<wchar_t *>(c.dest);
    const auto *ws = reinterpret_cast<const wchar_t *>(c.src);
    switch (c.op) {
    case Op::Copy:
        return memcpy_s(c.dest, c.destSize, c.src, c.count);
    case Op::Move:
        return memmove_s(c.dest, c.destSize, c.src, c.count);
    case Op::Set:
        return memset_s(c.dest, c.destSize, c.fill, c.count);
    case Op::WideCopy:
        return wmemcpy_s(wd, c.destSize, ws, c.count);
    case Op::WideMove:
        return wmemmove_s(wd, c.destSize, ws, c.count);
    case Op::CopyAsm:
        return memcpy_sOptAsm(c.dest, c.destSize, c.src, c.count);
    case Op::CopyTc:
        return memcpy_sOptTc(c.dest, c.destSize, c.src, c.count);
    case Op::SetAsm:
        return memset_sOptAsm(c.dest, c.destSize, c.fill, c.count);
    case Op::SetTc:
        return memset_sOptTc(c.dest, c.destSize, c.fill, c.count);
    case Op::CopyExported:
        return (memcpy_s)(c.dest, c.destSize, c.src, c.count);
    case Op::MoveExported:
        return (memmove_s)(c.dest, c.destSize, c.src, c.count);
    case Op::SetExported:
        return (memset_s)(c.dest, c.destSize, c.fill, c.count);
    case Op::Count:
        break;
    }
    return -1;
}

bool IsWide(Op op)
{
    return op == Op::WideCopy || op == Op::WideMove;
}

bool IsSet(Op op)
{
    return op == Op::Set || op == Op::SetAsm || op == Op::SetTc || op == Op::SetExported;
}

[[noreturn]] void Fail(const char *what, const Call &c, int got, int want)
{
    std::fprintf(stderr, "%s: op %d destSize %zu count %zu fill %d: result %d, model %d\n", what,
                 static_cast<int>(c.op), c.destSize, c.count, c.fill, got, want);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader in(data, size);
    Call c{};
    c.op = static_cast<Op>(in.byte() % static_cast<int>(Op::Count));
    const size_t unit = IsWide(c.op) ? 4 : 1;
    GuardedArena<uint8_t> arena(unit * (1 + in.upTo(kMaxArena / unit)));
    const size_t cells = arena.size() / unit;
    const size_t destAt = in.upTo(cells - 1);
    const size_t srcAt = in.upTo(cells - 1);
    const uint8_t pointers = in.byte();
    c.fill = static_cast<int>(in.value<uint16_t>()) - 0x100;
    c.dest = pointers % 7 == 0 ? nullptr : arena.data() + destAt * unit;
    c.src = pointers % 11 == 0 ? nullptr : arena.data() + srcAt * unit;
    const size_t limit = IsWide(c.op) ? SEC_WIDE_MAX_LEN : SEC_MEM_MAX_LEN;
    c.destSize = in.statedSize(cells - destAt, limit);
    c.count = in.upTo(cells + 2);
    // A stated size beyond the limit still lets the Tc variants write count bytes, which must then fit.
    if (c.count > cells - destAt && c.count <= c.destSize) {
        c.count = cells - destAt;
    }
    // A copy that proceeds reads count units of src, which the arena must hold.
    if (!IsSet(c.op) && c.count <= c.destSize && c.count > cells - srcAt) {
        c.count = cells - srcAt;
    }
    std::string_view bytes = in.rest();
    for (size_t i = 0; i < arena.size() && !bytes.empty(); ++i) {
        arena.data()[i] = static_cast<uint8_t>(bytes[i % bytes.size()]);
    }
    arena.settle();

    const int want = Model(c, arena);
    const int got = Run(c);
    if (got != want) {
        Fail("result differs", c, got, want);
    }
    if (!arena.matches()) {
        Fail("memory differs", c, got, want);
    }
    return 0;
}
