/* The working set of one formatted-input call and the conversions that use it. */
#ifndef BOUNDED_INPUT_SCAN_CONTEXT_H
#define BOUNDED_INPUT_SCAN_CONTEXT_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scan_state.h"
#include "scan_traits.h"

namespace bounded::scan {

inline constexpr size_t SEC_FLOAT_TEXT_INITIAL = 350;
inline constexpr size_t SEC_FLOAT_TEXT_MAX = 214748360;

/* Text of a floating-point field: the engine's local block, moved to the heap when it fills. */
template <typename Char> struct SecFloatText {
    size_t capacity;
    size_t length;
    Char *text;
    Char *heapText;
};

/* Scanset bit table: in the frame for the narrow engine, one heap block per call for the wide one. */
template <typename Char> struct SecScanSetStore;

template <> struct SecScanSetStore<char> {
    uint8_t bits[SecScanTraits<char>::kScanSetBytes]; /* cleared by each scanset that uses it */
    uint8_t *Acquire() { return bits; }
    void Release() {}
};

template <> struct SecScanSetStore<wchar_t> {
    uint8_t *bits = nullptr;
    uint8_t *Acquire()
    {
        if (bits == nullptr) {
            bits = static_cast<uint8_t *>(malloc(SecScanTraits<wchar_t>::kScanSetBytes));
        }
        return bits;
    }
    void Release()
    {
        free(bits);
        bits = nullptr;
    }
};

template <typename Char> struct SecScanContext {
    SecInputSource *source = nullptr;
    SecDirectiveState state{};
    va_list *args = nullptr;
    int assigned = 0;
    int directivesDone = 0;
    bool formatError = false;
    bool nullDest = false;
    SecFloatText<Char> floatText{};
    bool floatTextUsed = false; /* the local block holds nothing of this call until a float field */
    SecScanSetStore<Char> scanset;

    int Read() { return SecReadChar<Char>(source, &state); }
    void Unread() { SecUnreadChar<Char>(source, &state); }

    /* Next destination pointer; a null one marks the call as failed. */
    void *TakeDest()
    {
        void *dest = va_arg(*args, void *);
        nullDest = nullDest || dest == nullptr;
        return dest;
    }
};

/* How a directive ended: done (counted or not as a completed directive) or the call stops. */
enum class SecStep { kDone, kDoneUncounted, kStop };

/* Integer conversions %d %i %o %u %x %p; the first character has been pushed back. */
template <typename Char> SecStep SecInputNumberDigital(SecScanContext<Char> &ctx);

/* Floating-point conversions %e %f %g; the first character has been pushed back. */
template <typename Char> SecStep SecScanFloatField(SecScanContext<Char> &ctx);

/* %c, %s and %[; *format is at the conversion character and ends at the directive's last one. */
template <typename Char> SecStep SecScanTextField(SecScanContext<Char> &ctx, const Char **format);

/* Grows the text when the last append filled it; -1 when it may not grow or memory is short. */
template <typename Char> int SecExtendFloatLen(SecFloatText<Char> *floatText);

template <typename Char>
int SecInputFloatSign(SecInputSource *source, SecDirectiveState *state, SecFloatText<Char> *floatText);

template <typename Char>
int SecInputFloatDigit(SecInputSource *source, SecDirectiveState *state, SecFloatText<Char> *floatText);

/* Clears the local block and the heap block, and frees the latter. */
template <typename Char> void SecReleaseFloatText(SecFloatText<Char> *floatText, Char *localBlock);

} // namespace bounded::scan

#endif
