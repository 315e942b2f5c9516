// The working set of one formatted-input call and the conversions that use it.
#ifndef BOUNDED_INPUT_SCAN_CONTEXT_H
#define BOUNDED_INPUT_SCAN_CONTEXT_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scan_state.h"
#include "scan_traits.h"

namespace bounded::scan {

inline constexpr size_t SEC_FLOAT_TEXT_INITIAL = 350;
inline constexpr size_t SEC_FLOAT_TEXT_MAX = 214748360;

// Text of a floating-point field: the engine's local block, moved to the heap when it fills.
template <typename Char> struct SecFloatText {
    size_t capacity;
    size_t length;
    Char *text;
    Char *heapText;
};

// Scanset bit table: in the frame for the narrow engine, one heap block per call for the wide one.
template <typename Char> struct SecScanSetStore;

template <> struct SecScanSetStore<char> {
    uint8_t bits[SecScanTraits<char>::kScanSetBytes]; // cleared by each scanset that uses it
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

// Clears the local block and the heap block, and frees the latter.
template <typename Char> void SecReleaseFloatText(SecFloatText<Char> *floatText, Char *localBlock);

// How a directive ended: done (counted or not as a completed directive) or the call stops.
enum class SecStep { kDone, kDoneUncounted, kStop };

// Stores value in the width of sizeClass: 64 bits from kSecLong up, 32 for int, 16 for short, 8 for char.
inline void SecStoreBySize(void *dest, uint64_t value, int sizeClass)
{
    if (sizeClass >= kSecLong) {
        memcpy(dest, &value, sizeof value);
    } else if (sizeClass == kSecInt) {
        const auto word = static_cast<uint32_t>(value);
        memcpy(dest, &word, sizeof word);
    } else if (sizeClass == kSecShort) {
        const auto half = static_cast<uint16_t>(value);
        memcpy(dest, &half, sizeof half);
    } else {
        *static_cast<uint8_t *>(dest) = static_cast<uint8_t>(value);
    }
}

// The working set of one call. It releases the blocks it took (wide scanset table, grown float
// text) when it ends, however the call ended.
template <typename Char> struct SecScanContext {
    SecScanContext(SecInputSource *from, va_list *list) : source(from), args(list) {}
    ~SecScanContext()
    {
        scanset.Release();
        if (floatTextUsed) {
            SecReleaseFloatText(&floatText, localText);
        }
    }
    SecScanContext(const SecScanContext &) = delete;
    SecScanContext &operator=(const SecScanContext &) = delete;

    SecInputSource *source;
    SecDirectiveState state{};
    va_list *args;
    int assigned = 0;
    int directivesDone = 0;
    bool formatError = false;
    bool nullDest = false;
    bool floatTextUsed = false; // the local block holds nothing of this call until a float field
    Char localText[SEC_FLOAT_TEXT_INITIAL];
    SecFloatText<Char> floatText{SEC_FLOAT_TEXT_INITIAL, 0, localText, nullptr};
    SecScanSetStore<Char> scanset;

    // Every single read and push-back of the engine goes through the source's reader.
    int Read()
    {
        SecSourceReader<Char> reader(source);
        return SecReadCharWith(reader, &state);
    }
    void Unread()
    {
        SecSourceReader<Char> reader(source);
        SecUnreadCharWith(reader, &state);
    }

    // Ends a converting directive: a suppressed one is done without an argument; otherwise the
    // next destination is taken (null: the call stops) and store(dest) writes it, false when it
    // cannot (the call stops). A stored field counts as assigned when counted.
    template <typename Store> SecStep Deliver(bool counted, Store &&store)
    {
        if (state.suppress != 0) {
            return SecStep::kDone;
        }
        void *dest = TakeDest();
        if (dest == nullptr || !store(dest)) {
            return SecStep::kStop;
        }
        assigned += counted ? 1 : 0;
        return SecStep::kDone;
    }

    // Next destination pointer; a null one marks the call as failed.
    void *TakeDest()
    {
        void *dest = va_arg(*args, void *);
        nullDest = nullDest || dest == nullptr;
        return dest;
    }
};

// Integer conversions %d %i %o %u %x %p; the first character has been pushed back.
template <typename Char> SecStep SecInputNumberDigital(SecScanContext<Char> &ctx);

// Floating-point conversions %e %f %g; the first character has been pushed back.
template <typename Char> SecStep SecScanFloatField(SecScanContext<Char> &ctx);

// %c, %s and %[; *format is at the conversion character and ends at the directive's last one.
template <typename Char> SecStep SecScanTextField(SecScanContext<Char> &ctx, const Char **format);

// Grows the text when the last append filled it; -1 when it may not grow or memory is short.
template <typename Char> int SecExtendFloatLen(SecFloatText<Char> *floatText);

} // namespace bounded::scan

#endif
