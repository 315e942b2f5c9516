// The plug-in's record handling, through the sensor specification interface:
// a sequence of operations drawn from the fuzz input on a fresh module object,
// with random records, raw images and their lengths, sensor names, keys and
// buffer sizes. Every buffer handed in is a heap block of exactly the size the
// call may touch, and a shadow copy of the OTP record says what each answer
// must be.
//
// Input layout: a sequence of operations, each an operation byte followed by
// its own parameters (see Step); reading past the end gives zeros.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SensorSpecification.h"
#include "camera/plugin_entry.h"
#include "fuzz_reader.h"
#include "hilog_stub.h"
#include "r264kvn_spec.h"

namespace {

using HalCamera::ISensorSpec;
using HalCamera::kOtpChecksummedModuleId;
using HalCamera::kOtpChecksummedSize;
using HalCamera::kOtpChecksumOffset;
using HalCamera::kOtpEepromPresentOffset;
using HalCamera::kOtpFuseIdOffset;
using HalCamera::kOtpFuseIdSize;
using HalCamera::kOtpRawAreaSize;
using HalCamera::kOtpRawSerialOffset;
using HalCamera::kOtpRecordSize;
using HalCamera::kOtpSerialOffset;
using HalCamera::kOtpSerialSize;
using HalCamera::kSpecFailure;
using HalCamera::R264KVNSpec;

// Upper bound on the operations of one run, so a long input cannot stretch it without limit; bytes
// left after the last operation are ignored.
constexpr int kMaxSteps = 48;

// Ends the process through abort, which libFuzzer records as a crash together with the input that
// led to it.
[[noreturn]] void Fail(const char *what, long got, long want)
{
    std::fprintf(stderr, "%s: %ld, expected %ld\n", what, got, want);
    std::abort();
}

// Most checks that combine several conditions leave got and want at 0, so for those the message
// alone tells what went wrong, not the printed numbers.
void Expect(bool ok, const char *what, long got = 0, long want = 0)
{
    if (!ok) {
        Fail(what, got, want);
    }
}

// A heap block of exactly n bytes (a block of 0 bytes may not be touched at all).
struct Buffer {
    explicit Buffer(size_t n) : size(n), bytes(static_cast<uint8_t *>(std::malloc(n)), &std::free)
    {
        // The fill value marks bytes nobody has written. Later checks look for 0x5A to prove that
        // a refused call left its output alone or that a call stopped at its last field.
        std::memset(bytes.get(), 0x5A, n);
    }
    uint8_t *get() const { return bytes.get(); }
    size_t size;
    std::unique_ptr<uint8_t, decltype(&std::free)> bytes;
};

// A record: zeros or a byte pattern, a few patched bytes, optionally module id 0x4E and a valid checksum.
std::vector<uint8_t> Record(FuzzReader &in)
{
    // The low four bits of shape choose pattern, module id, EEPROM flag and checksum
    // independently. The fixed fields are set after the random patches so that a patch cannot undo
    // them, and the checksum comes last because it depends on the bytes before it.
    const uint8_t shape = in.byte();
    std::vector<uint8_t> r(kOtpRecordSize, 0);
    if ((shape & 1) != 0) {
        for (size_t i = 0; i < r.size(); ++i) {
            // The cast wraps modulo 256: with shape 1, byte 0 is 1, byte 1 is 32 and byte 9 is 280
            // - 256 = 24.
            r[i] = static_cast<uint8_t>(i * 31 + shape);
        }
    }
    for (size_t n = in.byte() % 8; n > 0; --n) {
        // The remainder keeps the patch inside the record. Two patches may hit the same byte, in
        // which case the later one stays.
        const size_t at = in.value<uint16_t>() % r.size();
        r[at] = in.byte();
    }
    if ((shape & 2) != 0) {
        r[3] = kOtpChecksummedModuleId;
    }
    if ((shape & 4) != 0) {
        r[kOtpEepromPresentOffset] = 1;
    }
    if ((shape & 8) != 0) {
        uint32_t sum = 0;
        for (size_t i = 0; i < kOtpChecksummedSize; ++i) {
            sum += r[i];
        }
        // Stored high byte first. A sum of 0x12345 leaves 0x2346 modulo 0xFFFF, so the bytes are
        // 0x23 and 0x46; a sum of exactly 0xFFFF is stored as 0.
        r[kOtpChecksumOffset] = static_cast<uint8_t>((sum % 0xFFFF) >> 8);
        r[kOtpChecksumOffset + 1] = static_cast<uint8_t>(sum % 0xFFFF);
    }
    return r;
}

// A length as a host might pass it: small, at the edges of the raw area, negative or extreme.
int Length(FuzzReader &in)
{
    static constexpr int kEdges[] = {0,     1,     36, 37,        38,        57343,        57344,
                                     57345, 57432, -1, INT32_MIN, INT32_MAX, INT32_MIN + 1};
    // Half of the picks give 0 to 79, a quarter an edge value and a quarter any 32-bit number.
    // Past the end of the input the pick is 0 and so is the length.
    const uint8_t pick = in.byte();
    if (pick < 0x80) {
        return static_cast<int>(in.value<uint16_t>() % 80);
    }
    if (pick < 0xC0) {
        // The 64 picks that get here reach all 13 entries; 0x80, for example, is 128 and 128 % 13
        // = 11, which selects INT32_MAX.
        return kEdges[pick % (sizeof kEdges / sizeof kEdges[0])];
    }
    return static_cast<int>(in.value<uint32_t>());
}

// The bytes a call may read at most from a buffer it is told holds len bytes.
size_t Readable(int len, size_t cap)
{
    // A length above cap gets a single byte, because the call has to refuse it without reading
    // that far. With a cap of 100, -5 gives 0, 40 gives 40 and 101 gives 1.
    return len <= 0 ? 0 : static_cast<size_t>(len) <= cap ? static_cast<size_t>(len) : 1;
}

// The first fragment, in byte-wise order, that the name contains gives the maker's code.
int ExpectedSensorType(const std::string &name)
{
    // Table order decides, not the position in the name: "imx_M02_BYD" gives 10 for _BYD, although
    // _M02 stands first. A new fragment must go in at its sorted place or names holding two
    // fragments get the wrong expectation.
    static const std::pair<const char *, int> kTable[] = {
        {"_BYD", 10}, {"_FOXCONN", 6}, {"_LG", 5},    {"_LUXVISIONS", 12}, {"_M01", 3},    {"_M02", 6},
        {"_M03", 12}, {"_M04", 9},     {"_M05", 10},  {"_M06", 2},         {"_M07", 5},    {"_M08", 11},
        {"_M09", 8},  {"_OFILM", 2},   {"_QTECH", 8}, {"_SAMSUNG", 9},     {"_SHARP", 11}, {"_SUNNY", 3},
    };
    for (const auto &[fragment, code] : kTable) {
        if (name.find(fragment) != std::string::npos) {
            return code;
        }
    }
    return -1;
}

// Drives one module through its interface and keeps a model of the record it should hold.
// Operations that change the stored record make the same change to shadow_ after checking the
// result, and reading operations compare their answers with it, so a wrong change may only show up
// several steps later.
class Session {
public:
    // The shadow starts as zeros, so a record read before any SetOTP is expected to be all zeros.
    Session() : module_(std::make_shared<R264KVNSpec>()), spec_(*module_), shadow_(kOtpRecordSize, 0) {}

    // The remainder must match the number of cases, with 13 falling to default. Changing it, or
    // the order in which an operation reads its parameters, gives existing seeds another meaning.
    void Step(FuzzReader &in)
    {
        switch (in.byte() % 14) {
        case 0:
            SetRecord(in);
            break;
        case 1:
            ReadRecord(in);
            break;
        case 2:
            Expect(CheckVerdict(), "checksum verdict out of range");
            break;
        case 3:
            SerialNumber(in);
            break;
        case 4:
            // Only a flag byte of exactly 1 in a record that was set counts as present; a patched
            // value such as 2 must give status 1, as must a module without a record.
            Expect(spec_.GetE2promStatus() == (initialized_ && shadow_[kOtpEepromPresentOffset] == 1 ? 0 : 1),
                   "EEPROM status differs");
            break;
        case 5:
            SaveRawInfo(in);
            break;
        case 6:
            SaveFuseid(in);
            break;
        case 7:
            FuseidData(in);
            break;
        case 8:
            SensorType(in);
            break;
        case 9:
            OtpValue(in);
            break;
        case 10:
            DebugInfo();
            break;
        case 11:
            Time(in);
            break;
        case 12:
            Index(in);
            break;
        default:
            Locations(in);
            break;
        }
        hilog_stub::TakeRecords();
    }

private:
    void SetRecord(FuzzReader &in)
    {
        // A null record must leave the stored one as it was, so the shadow and initialized_ stay
        // unchanged here.
        if (in.byte() % 16 == 0) {
            Expect(spec_.SetOTP(nullptr) == -1, "SetOTP of null");
            return;
        }
        std::vector<uint8_t> r = Record(in);
        // This block is freed on return, so a module that kept the pointer instead of copying
        // would read freed memory in a later step.
        Buffer otp(r.size());
        std::memcpy(otp.get(), r.data(), r.size());
        Expect(spec_.SetOTP(otp.get()) == 0, "SetOTP");
        shadow_ = r;
        initialized_ = true;
    }

    void ReadRecord(FuzzReader &in)
    {
        if (in.byte() % 16 == 0) {
            Expect(spec_.GetOTP(nullptr) == -1, "GetOTP of null");
            return;
        }
        Buffer out(kOtpRecordSize);
        // Success is expected even when no record has been set, unlike GetSN, which then has to
        // fail.
        Expect(spec_.GetOTP(out.get()) == 0, "GetOTP");
        Expect(std::memcmp(out.get(), shadow_.data(), kOtpRecordSize) == 0, "GetOTP returns another record");
    }

    bool CheckVerdict()
    {
        // The verdict is not worked out from the shadow; the check only requires one of the three
        // known values.
        const int v = spec_.GetOTPTestResult();
        return v == -1 || v == 0 || v == 4;
    }

    void SerialNumber(FuzzReader &in)
    {
        const bool null = in.byte() % 8 == 0;
        Buffer sn(sizeof(HalCamera::_CameraSn));
        const int r = spec_.GetSN(null ? nullptr : reinterpret_cast<HalCamera::_CameraSn *>(sn.get()));
        if (!initialized_ || null) {
            Expect(r == -1, "GetSN without a record or buffer", r, -1);
            Expect(sn.get()[0] == 0x5A, "GetSN wrote without a record");
            return;
        }
        // The expected layout is the number at the start, zeros up to byte 40 and the number's
        // length in byte 40.
        Expect(r == 0 && std::memcmp(sn.get(), shadow_.data() + kOtpSerialOffset, kOtpSerialSize) == 0 &&
                   sn.get()[40] == kOtpSerialSize,
               "GetSN differs", r, 0);
        for (size_t i = kOtpSerialSize; i < 40; ++i) {
            Expect(sn.get()[i] == 0, "GetSN leaves bytes after the number");
        }
    }

    void SaveRawInfo(FuzzReader &in)
    {
        const bool null = in.byte() % 16 == 0;
        const int len = Length(in);
        Buffer info(Readable(len, kOtpRawAreaSize));
        for (size_t i = 0; i < info.size; ++i) {
            info.get()[i] = static_cast<uint8_t>(i ^ 0x3C);
        }
        // A length of 0 is valid and changes nothing. A shorter image replaces only its own first
        // len bytes, and the rest of the raw area keeps its earlier contents.
        const int r = spec_.SaveOtpRawInfo(null ? nullptr : info.get(), len);
        if (null) {
            Expect(r == kSpecFailure, "SaveOtpRawInfo of null", r, kSpecFailure);
        } else if (len >= 0 && static_cast<size_t>(len) <= kOtpRawAreaSize) {
            Expect(r == 0, "SaveOtpRawInfo", r, 0);
            std::memcpy(shadow_.data(), info.get(), info.size);
        } else {
            Expect(r == kSpecFailure, "SaveOtpRawInfo of a bad length", r, kSpecFailure);
            // A refused length, negative or too large, is expected to clear the raw area, while a
            // null pointer leaves it alone. Bytes behind the raw area survive both.
            std::memset(shadow_.data(), 0, kOtpRawAreaSize);
        }
    }

    void SaveFuseid(FuzzReader &in)
    {
        const bool null = in.byte() % 16 == 0;
        const int len = Length(in);
        // However long the stated image, only the serial number at its offset is read.
        const size_t serialEnd = kOtpRawSerialOffset + kOtpSerialSize;
        // The test for len <= 0 has to come before the cast, since -1 as size_t would be huge and
        // give a full block. The cap also keeps a length such as INT32_MAX from allocating that
        // much.
        Buffer raw(len <= 0 ? 0 : std::min(static_cast<size_t>(len), serialEnd));
        for (size_t i = 0; i < raw.size; ++i) {
            raw.get()[i] = static_cast<uint8_t>(i * 7 + 1);
        }
        const int r = spec_.SaveOtpFuseid(null ? nullptr : raw.get(), len);
        // The sum is cast to int to keep the comparison signed; against a size_t, a negative len
        // would count as long enough.
        if (!null && len >= static_cast<int>(kOtpRawSerialOffset + kOtpSerialSize)) {
            Expect(r == 0, "SaveOtpFuseid", r, 0);
            // The number sits at one offset in the raw image and at another in the record, so the
            // two constants must not be swapped.
            std::memcpy(shadow_.data() + kOtpSerialOffset, raw.get() + kOtpRawSerialOffset, kOtpSerialSize);
        } else {
            Expect(r == kSpecFailure, "SaveOtpFuseid refused", r, kSpecFailure);
        }
    }

    void FuseidData(FuzzReader &in)
    {
        const bool null = in.byte() % 16 == 0;
        std::vector<uint8_t> image = Record(in);
        Buffer otp(image.size());
        std::memcpy(otp.get(), image.data(), image.size());
        Buffer record(sizeof(camerafuseid_t));
        auto &fuseid = *reinterpret_cast<camerafuseid_t *>(record.get());
        // The answer comes from the record passed in, not the stored one, so it is compared with
        // image and the shadow plays no part.
        const int r = spec_.GetFuseidData(null ? nullptr : otp.get(), fuseid);
        if (null) {
            Expect(r == kSpecFailure && record.get()[0] == 0x5A, "GetFuseidData of null");
            return;
        }
        Expect(r == 0 && fuseid.fuseIdLen == kOtpFuseIdSize &&
                   std::memcmp(fuseid.fuseId, image.data() + kOtpFuseIdOffset, kOtpFuseIdSize) == 0,
               "GetFuseidData differs", r, 0);
        for (size_t i = kOtpFuseIdSize; i < sizeof fuseid.fuseId; ++i) {
            Expect(fuseid.fuseId[i] == 0, "GetFuseidData leaves bytes after the fuse ID");
        }
    }

    void SensorType(FuzzReader &in)
    {
        std::string name(in.text());
        // Random bytes rarely spell a fragment, so names whose length is a multiple of 3, the
        // empty one included, get a prefix. The text "2xy" can become "imx_M02xy", which must give
        // 6.
        if (name.size() % 3 == 0) {
            name = "imx" + std::string(in.byte() % 2 == 0 ? "_M0" : "_S") + name; // near the fragments
        }
        spec_.SetSensorName(name);
        const int code = spec_.GetSensorType();
        Expect(code == ExpectedSensorType(name), "sensor type differs", code, ExpectedSensorType(name));
    }

    void OtpValue(FuzzReader &in)
    {
        const uint8_t pick = in.byte();
        const std::string key = pick % 4 == 0 ? "fuseid" : pick % 4 == 1 ? "awb" : std::string(in.text());
        // The vectors start with up to four and two junk elements, so an answer that appends
        // instead of replacing, or leaves them for an unknown key, is noticed.
        std::vector<unsigned char> bytes(pick % 5, 0xEE);
        std::vector<char> chars(pick % 3, 'x');
        spec_.GetOtpValue(bytes, key);
        spec_.GetOtpValue(chars, key);
        const uint8_t *sn = shadow_.data() + kOtpSerialOffset;
        const uint8_t *awb = shadow_.data() + HalCamera::kOtpAwbOffset;
        // Both overloads get the same key, but the byte vector answers only "fuseid" and the char
        // vector only "awb"; otherwise the vector must come back empty.
        Expect(key == "fuseid" ? bytes == std::vector<unsigned char>(sn, sn + kOtpSerialSize) : bytes.empty(),
               "GetOtpValue bytes differ", static_cast<long>(bytes.size()));
        Expect(key == "awb" ? chars == std::vector<char>(awb, awb + HalCamera::kOtpAwbSize) : chars.empty(),
               "GetOtpValue chars differ", static_cast<long>(chars.size()));
    }

    void DebugInfo()
    {
        Buffer info(sizeof(HalCamera::_OtpDebugInfo));
        Expect(spec_.GetOtpDebugInfo(*reinterpret_cast<HalCamera::_OtpDebugInfo *>(info.get())) == 0,
               "GetOtpDebugInfo");
        Expect(std::memcmp(info.get(), shadow_.data(), 5) == 0, "debug header differs");
        for (size_t at = 5; at < 13; at += 2) {
            uint16_t word;
            // The words start at odd offsets, so they are copied out rather than read through a
            // pointer. The record holds them high byte first: 0x12, 0x34 must arrive as the number
            // 0x1234.
            std::memcpy(&word, info.get() + at, 2);
            Expect(word == ((shadow_[at] << 8) | shadow_[at + 1]), "debug word differs", word);
        }
        for (size_t at = 13; at < info.size; ++at) {
            Expect(info.get()[at] == 0x5A, "debug record written past its fields");
        }
    }

    void Time(FuzzReader &in)
    {
        static constexpr int kEdges[] = {0, -1, INT32_MIN, INT32_MAX, 19, 20, 21, 1};
        const uint8_t pick = in.byte();
        const int size = pick < 0x80 ? pick % 48 : kEdges[pick % 8];
        // Pick 0xFF also selects the last edge, 255 % 8 = 7, so the null pointer is passed with a
        // size of 1.
        const bool null = pick == 0xFF;
        // A size above what is real is a caller's mistake; the buffer then holds 64 bytes.
        Buffer buffer(size > 0 ? std::min(size, 64) : 1);
        const int r = spec_.GetTime(null ? nullptr : reinterpret_cast<char *>(buffer.get()), size);
        // The text has 19 characters, so 20 bytes with the terminating zero is the smallest size
        // that may succeed.
        if (null || size < 20) {
            Expect(r == -1, "GetTime with a short or no buffer", r, -1);
            // For sizes 1 to 19 the call may write within the block before it fails; only at 0 or
            // below must it stay untouched.
            if (size <= 0) {
                Expect(buffer.get()[0] == 0x5A, "GetTime wrote into a buffer of size 0 or below");
            }
            return;
        }
        Expect(r == 0 && std::strlen(reinterpret_cast<char *>(buffer.get())) == 19, "GetTime", r, 0);
    }

    void Index(FuzzReader &in)
    {
        const auto index = static_cast<int>(in.value<uint32_t>());
        spec_.SetSensorIndex(index);
        Expect(spec_.GetSensorIndex() == index, "sensor index differs");
    }

    void Locations(FuzzReader &in)
    {
        const uint8_t pick = in.byte();
        unsigned int offset = 1, length = 2;
        unsigned char snOffset = 3;
        // The starting values 1, 2 and 3 show whether a refused call wrote anything: with only
        // offset null, length must still be 2.
        const int r = spec_.GetFuseIdInfo((pick & 1) != 0 ? nullptr : &offset, (pick & 2) != 0 ? nullptr : &length);
        Expect((pick & 3) != 0 ? r == HalCamera::kSpecNullArgument && offset == 1 && length == 2
                               : r == 0 && offset == kOtpFuseIdOffset && length == kOtpFuseIdSize,
               "GetFuseIdInfo differs", r);
        const int s = spec_.GetSnOffset((pick & 4) != 0 ? nullptr : &snOffset);
        Expect((pick & 4) != 0 ? s == HalCamera::kSpecNullArgument && snOffset == 3
                               : s == 0 && snOffset == kOtpRawSerialOffset,
               "GetSnOffset differs", s);
    }

    // Must stay declared before spec_, which is bound to the object it owns when the members are
    // initialized in this order.
    std::shared_ptr<R264KVNSpec> module_;
    ISensorSpec &spec_;
    std::vector<uint8_t> shadow_;
    // Set by a successful SetOTP alone and never cleared. Saving raw info or a fuse ID changes the
    // shadow but does not count as setting a record.
    bool initialized_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The singleton the host would get is the same kind of object; each run takes a fresh one.
    std::shared_ptr<ISensorSpec> hosted;
    GetSpec(hosted);
    Expect(hosted != nullptr, "GetSpec gave no object");
    FuzzReader in(data, size);
    // A new session per run keeps state from leaking between inputs, so a failure can be repeated
    // from its input alone.
    Session session;
    for (int step = 0; step < kMaxSteps && !in.empty(); ++step) {
        session.Step(in);
    }
    return 0;
}
