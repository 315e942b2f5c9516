// File, pipe and standard-input sources: what is read, and where the stream stands afterwards.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "bounded/bounded.h"

namespace {

// A temporary file holding the given bytes, positioned at its start.
class TempFile {
public:
    explicit TempFile(const std::string &bytes) : file_(tmpfile())
    {
        if (file_ != nullptr) {
            fwrite(bytes.data(), 1, bytes.size(), file_);
            rewind(file_);
        }
    }
    ~TempFile()
    {
        if (file_ != nullptr) {
            fclose(file_);
        }
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    FILE *get() const { return file_; }

private:
    FILE *file_;
};

std::string WideBytes(const std::vector<uint32_t> &units)
{
    std::string bytes(units.size() * 4, '\0');
    memcpy(bytes.data(), units.data(), bytes.size());
    return bytes;
}

std::vector<uint32_t> Units(const wchar_t *text)
{
    std::vector<uint32_t> units;
    for (; *text != 0; ++text) {
        units.push_back(static_cast<uint32_t>(*text));
    }
    return units;
}

TEST(FileSource, EachCallLeavesTheFileJustAfterWhatItConsumed)
{
    TempFile f("12 34");
    ASSERT_NE(f.get(), nullptr);
    int x = 0;
    EXPECT_EQ(fscanf_s(f.get(), "%d", &x), 1);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(ftell(f.get()), 2);
    EXPECT_EQ(fscanf_s(f.get(), "%d", &x), 1);
    EXPECT_EQ(x, 34);
    EXPECT_EQ(ftell(f.get()), 5);
    EXPECT_EQ(fscanf_s(f.get(), "%d", &x), -1);
    EXPECT_EQ(ftell(f.get()), 5);
}

TEST(FileSource, ByteOrderMarkIsSkippedOnlyAtTheStart)
{
    TempFile marked("\xEF\xBB\xBF"
                    "7 8");
    int x = 0;
    EXPECT_EQ(fscanf_s(marked.get(), "%d", &x), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(ftell(marked.get()), 4);
    EXPECT_EQ(fscanf_s(marked.get(), "%d", &x), 1);
    EXPECT_EQ(x, 8);

    // Two of the three bytes are data, and so is a file shorter than the mark.
    TempFile unmarked("\xEF\xBBx rest");
    char word[8] = {};
    EXPECT_EQ(fscanf_s(unmarked.get(), "%s", word, 8u), 1);
    EXPECT_STREQ(word, "\xEF\xBBx");
    EXPECT_EQ(ftell(unmarked.get()), 3);
    TempFile tiny("5");
    EXPECT_EQ(fscanf_s(tiny.get(), "%d", &x), 1);
    EXPECT_EQ(x, 5);

    // A mark later in the file is data: the next call starts at position 3.
    TempFile later("ab\xEF\xBB\xBF"
                   "c");
    EXPECT_EQ(fscanf_s(later.get(), "%2c", word, 8u), 1);
    EXPECT_EQ(fscanf_s(later.get(), "%s", word, 8u), 1);
    EXPECT_STREQ(word, "\xEF\xBB\xBF"
                       "c");
}

// A first byte 0xEF that begins no mark is data like any other: the call may push it back, and
// the bytes after it stay in the file.
TEST(FileSource, FirstByteOfNoMarkCanBePushedBack)
{
    for (const char *text : {"\xEF"
                             "A",
                             "\xEF\xBB"
                             "A"}) {
        TempFile f(text);
        int x = 0;
        EXPECT_EQ(fscanf_s(f.get(), "%d", &x), 0);
        EXPECT_EQ(ftell(f.get()), 0);
        EXPECT_EQ(fgetc(f.get()), 0xEF);
        EXPECT_EQ(fgetc(f.get()), static_cast<unsigned char>(text[1]));
    }
}

TEST(FileSource, MarkOnlyFileIsEndOfInput)
{
    TempFile f("\xEF\xBB\xBF");
    int x = 0;
    EXPECT_EQ(fscanf_s(f.get(), "%d", &x), -1);
    EXPECT_EQ(ftell(f.get()), 3);
}

TEST(FileSource, FieldsAcrossTheReadAheadBoundary)
{
    // The first fill holds 3 + 1024 bytes: "123" ends it, and the space after it is the first
    // byte of the next fill, pushed back there.
    TempFile f(std::string(1024, ' ') + "123 456 " + std::string(2000, 'w') + " 9");
    int x = 0;
    EXPECT_EQ(fscanf_s(f.get(), "%d", &x), 1);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(ftell(f.get()), 1027);
    EXPECT_EQ(fscanf_s(f.get(), "%d", &x), 1);
    EXPECT_EQ(x, 456);
    EXPECT_EQ(ftell(f.get()), 1031);
    EXPECT_EQ(fscanf_s(f.get(), " %*[w]"), 0);
    EXPECT_EQ(ftell(f.get()), 3032);
    EXPECT_EQ(fscanf_s(f.get(), "%d", &x), 1);
    EXPECT_EQ(x, 9);
}

// End of file is set only by a read that met it, as the C library's fscanf leaves it: a call that
// stops exactly on the last byte has not read past it.
TEST(FileSource, EndOfFileIsSetOnlyWhenACallReadPastTheLastByte)
{
    struct Row {
        const char *input;
        const char *format;
        bool atEnd;
    };
    const Row rows[] = {
        {"x", "%c", false}, {"12,", "%d,", false}, {"abc", "%3s", false}, {"12", "%d", true}, {"ab ", "%s ", true},
    };
    for (const Row &row : rows) {
        TempFile ours(row.input);
        TempFile theirs(row.input);
        char word[8] = {};
        int x = 0;
        const bool integer = strchr(row.format, 'd') != nullptr;
        EXPECT_EQ(integer ? fscanf_s(ours.get(), row.format, &x) : fscanf_s(ours.get(), row.format, word, 8u), 1);
        EXPECT_EQ(integer ? fscanf(theirs.get(), row.format, &x) : fscanf(theirs.get(), row.format, word), 1);
        EXPECT_EQ(feof(ours.get()) != 0, row.atEnd) << row.format;
        EXPECT_EQ(feof(theirs.get()) != 0, row.atEnd) << row.format;
        EXPECT_EQ(ftell(ours.get()), ftell(theirs.get())) << row.format;
        EXPECT_EQ(ferror(ours.get()), 0);
    }
}

TEST(FileSource, PositionAfterAMismatchKeepsTheMismatchingCharacter)
{
    TempFile f("12abc");
    int x = 0;
    EXPECT_EQ(fscanf_s(f.get(), "%d,", &x), 1);
    EXPECT_EQ(ftell(f.get()), 2);
    EXPECT_EQ(fgetc(f.get()), 'a');
}

// A format that ends in '%' and a width is a format error; the engine stops at the terminator
// even when the input holds a NUL byte. Behind the terminator sits "%d", which a run past it
// would carry out.
TEST(FileSource, FormatEndingInsideADirectiveStopsAtTheTerminator)
{
    TempFile f(std::string("\0"
                           "7",
                           2));
    const char format[] = "%5\0%d";
    int x = -1;
    EXPECT_EQ(fscanf_s(f.get(), format, &x), -1);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(ftell(f.get()), 0);

    // The same format with nothing behind its terminator, so that a sanitizer sees any overread.
    char *exact = static_cast<char *>(malloc(3));
    memcpy(exact, "%5", 3);
    EXPECT_EQ(fscanf_s(f.get(), exact, &x), -1);
    free(exact);

    TempFile wide(WideBytes({0, L'7'}));
    const wchar_t wideFormat[] = L"%5\0%d";
    EXPECT_EQ(fwscanf_s(wide.get(), wideFormat, &x), -1);
    EXPECT_EQ(x, -1);
}

TEST(WideFileSource, UnitsPositionsAndMarks)
{
    TempFile f(WideBytes(Units(L"12 34")));
    int x = 0;
    EXPECT_EQ(fwscanf_s(f.get(), L"%d", &x), 1);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(ftell(f.get()), 8);
    EXPECT_EQ(fwscanf_s(f.get(), L"%d", &x), 1);
    EXPECT_EQ(x, 34);
    EXPECT_EQ(ftell(f.get()), 20);

    // One unit U+FEFF at the start is dropped and the units follow it; a second is data.
    TempFile marked(WideBytes({0xFEFF, L'7', L' ', L'8'}));
    EXPECT_EQ(fwscanf_s(marked.get(), L"%d", &x), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(ftell(marked.get()), 8);
    EXPECT_EQ(fwscanf_s(marked.get(), L"%d", &x), 1);
    EXPECT_EQ(x, 8);
    TempFile twice(WideBytes({0xFEFF, 0xFEFF, L'7'}));
    EXPECT_EQ(fwscanf_s(twice.get(), L"%d", &x), 0);
    EXPECT_EQ(ftell(twice.get()), 4);

    // Away from the start, and in the other byte order, the unit is data.
    TempFile later(WideBytes({L' ', 0xFEFF, L'7'}));
    ASSERT_EQ(fseek(later.get(), 4, SEEK_SET), 0);
    EXPECT_EQ(fwscanf_s(later.get(), L"%d", &x), 0);
    EXPECT_EQ(ftell(later.get()), 4);
    TempFile swapped(WideBytes({0xFFFE0000, L'7'}));
    EXPECT_EQ(fwscanf_s(swapped.get(), L"%d", &x), 0);
    EXPECT_EQ(ftell(swapped.get()), 0);
}

// What the call read past its fields goes back to the stream: the caller's next read sees it.
TEST(WideFileSource, TheUnitReadPastTheFieldIsTheCallersNextRead)
{
    TempFile f(WideBytes(Units(L"12;")));
    int x = 0;
    EXPECT_EQ(fwscanf_s(f.get(), L"%d", &x), 1);
    EXPECT_EQ(ftell(f.get()), 8);
    uint32_t unit = 0;
    ASSERT_EQ(fread(&unit, 1, sizeof unit, f.get()), sizeof unit);
    EXPECT_EQ(unit, static_cast<uint32_t>(L';'));
}

TEST(WideFileSource, AllOnesUnitReadsAsEndAndStaysInTheFile)
{
    TempFile f(WideBytes({L'5', 0xFFFFFFFF, L'6'}));
    int x = 0;
    int y = 0;
    EXPECT_EQ(fwscanf_s(f.get(), L"%d%d", &x, &y), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(ftell(f.get()), 4);
}

TEST(WideStringSource, AllOnesUnitEndsTheInputAsInAFile)
{
    const wchar_t input[] = {L'5', static_cast<wchar_t>(0xFFFFFFFF), L'6', 0};
    int x = 0;
    int y = -1;
    EXPECT_EQ(swscanf_s(input, L"%d%d", &x, &y), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -1);
    // The end met by the white space stays the end for the conversion after it.
    const wchar_t lead[] = {static_cast<wchar_t>(0xFFFFFFFF), L'7', 0};
    EXPECT_EQ(swscanf_s(lead, L" %d", &x), -1);
    EXPECT_EQ(x, 5);
}

TEST(WideFileSource, PartialUnitAtTheEndIsLeftUnread)
{
    TempFile f(WideBytes(Units(L"42")) + "\x01\x02");
    int x = 0;
    EXPECT_EQ(fwscanf_s(f.get(), L"%d", &x), 1);
    EXPECT_EQ(x, 42);
    EXPECT_EQ(ftell(f.get()), 8);
}

TEST(WideFileSource, UnitsAcrossTheReadAheadBoundary)
{
    // 255 spaces fill 1020 bytes; the digits straddle the end of the first piece.
    std::wstring text(255, L' ');
    text += L"6789 5";
    TempFile f(WideBytes(Units(text.c_str())));
    int x = 0;
    EXPECT_EQ(fwscanf_s(f.get(), L"%d", &x), 1);
    EXPECT_EQ(x, 6789);
    EXPECT_EQ(ftell(f.get()), 259 * 4);
    EXPECT_EQ(fwscanf_s(f.get(), L"%d", &x), 1);
    EXPECT_EQ(x, 5);
}

// A pipe: the write end is filled and closed, the read end wrapped as a stream.
FILE *PipeHolding(const std::string &bytes)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return nullptr;
    }
    const ssize_t written = write(fds[1], bytes.data(), bytes.size());
    close(fds[1]);
    if (written != static_cast<ssize_t>(bytes.size())) {
        close(fds[0]);
        return nullptr;
    }
    return fdopen(fds[0], "r");
}

TEST(DirectSource, PipeIsReadCharacterByCharacterWithOnePushedBack)
{
    FILE *p = PipeHolding("12 34x");
    ASSERT_NE(p, nullptr);
    int x = 0;
    EXPECT_EQ(fscanf_s(p, "%d", &x), 1);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(fgetc(p), ' ');
    EXPECT_EQ(fscanf_s(p, "%d", &x), 1);
    EXPECT_EQ(x, 34);
    EXPECT_EQ(fgetc(p), 'x');
    fclose(p);

    FILE *w = PipeHolding(WideBytes({L'9', L';'}));
    ASSERT_NE(w, nullptr);
    // A pipe read by the wide engine goes through fgetwc; in the C locale each byte is a unit.
    wchar_t buf[4] = {};
    EXPECT_EQ(fwscanf_s(w, L"%lc", buf, 1u), 1);
    EXPECT_EQ(buf[0], L'9');
    fclose(w);
}

// Runs body in a child whose standard input reads the given bytes; returns the child's exit
// code, 0 when every check in body held, else the line of the first failed check.
template <typename Body> int WithStdin(const std::string &input, Body body)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[1]);
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        _exit(body());
    }
    close(fds[0]);
    const ssize_t written = write(fds[1], input.data(), input.size());
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (written != static_cast<ssize_t>(input.size()) || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

#define CHILD_CHECK(cond)                                                                                              \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            return __LINE__ % 250 + 1;                                                                                 \
        }                                                                                                              \
    } while (0)

TEST(StandardInput, ScanfLeavesTheRestOfTheLineWaiting)
{
    EXPECT_EQ(WithStdin("12 34\n",
                        [] {
                            int x = 0;
                            CHILD_CHECK(scanf_s("%d", &x) == 1 && x == 12);
                            CHILD_CHECK(fgetc(stdin) == ' ');
                            CHILD_CHECK(fscanf_s(stdin, "%d", &x) == 1 && x == 34);
                            CHILD_CHECK(scanf_s("%d", &x) == -1);
                            return 0;
                        }),
              0);
}

TEST(StandardInput, WideScanfReadsThroughTheStream)
{
    EXPECT_EQ(WithStdin("ab 7",
                        [] {
                            wchar_t w[4] = {};
                            int x = 0;
                            CHILD_CHECK(wscanf_s(L"%ls", w, 4u) == 1 && wcscmp(w, L"ab") == 0);
                            CHILD_CHECK(fwscanf_s(stdin, L"%d", &x) == 1 && x == 7);
                            return 0;
                        }),
              0);
}

TEST(StandardInput, GetsRemovesLineEndsAndCutsLongLines)
{
    EXPECT_EQ(WithStdin("abc\r\nabcdefghij\n\n",
                        [] {
                            char buf[8];
                            CHILD_CHECK(gets_s(buf, 8) == buf && strcmp(buf, "abc") == 0);
                            CHILD_CHECK(gets_s(buf, 8) == buf && strcmp(buf, "abcdefg") == 0);
                            CHILD_CHECK(gets_s(buf, 8) == buf && strcmp(buf, "hij") == 0);
                            CHILD_CHECK(gets_s(buf, 8) == buf && buf[0] == 0);
                            CHILD_CHECK(gets_s(buf, 8) == nullptr);
                            return 0;
                        }),
              0);
}

TEST(StandardInput, GetsRefusesUnusableDestinations)
{
    char buf[8] = "keep";
    EXPECT_EQ(gets_s(nullptr, 8), nullptr);
    EXPECT_EQ(gets_s(buf, 0), nullptr);
    EXPECT_EQ(gets_s(buf, 0x80000000u), nullptr);
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(WithStdin("line\n",
                        [] {
                            // The line is read first, so that the writer never meets a closed pipe.
                            char dest[8] = "keep";
                            char line[8];
                            CHILD_CHECK(fgets(line, 8, stdin) != nullptr);
                            // glibc lets a program replace its standard input, musl's is a constant:
                            // where it can be null gets_s refuses it, else the drained stream
                            // gives no line. Either way the destination is kept.
                            const auto clear = [](auto &stream) {
                                if constexpr (requires { stream = nullptr; }) {
                                    stream = nullptr;
                                }
                            };
                            clear(stdin);
                            CHILD_CHECK(gets_s(dest, 8) == nullptr && strcmp(dest, "keep") == 0);
                            return 0;
                        }),
              0);
}

// The source as a caller outside the library lays it out: its seven fields in their order,
// followed here by guard bytes that the engines must neither read nor write.
struct CallerSource {
    uint32_t sourceFlags;
    unsigned char *blockStart;
    const unsigned char *cursor;
    size_t remaining;
    FILE *file;
    size_t consumed;
    long startPos;
};

struct GuardedSource {
    static constexpr unsigned char kGuard = 0xA5;
    CallerSource source{};
    unsigned char guard[16];

    explicit GuardedSource(FILE *file)
    {
        memset(guard, kGuard, sizeof guard);
        source.sourceFlags = 2; // a file read through the engine's own buffering
        source.file = file;
    }
    bool GuardsIntact() const
    {
        for (unsigned char g : guard) {
            if (g != kGuard) {
                return false;
            }
        }
        return true;
    }
    SecInputSource *get() { return reinterpret_cast<SecInputSource *>(&source); }
};

// The engine of the format's width, called with a list of arguments.
template <typename Char> int CallEngine(SecInputSource *source, const Char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result;
    if constexpr (sizeof(Char) == 1) {
        result = SecInputS(source, format, args);
    } else {
        result = SecInputSW(source, format, args);
    }
    va_end(args);
    return result;
}

TEST(CallerBuiltSource, EnginesKeepToTheSevenFields)
{
    TempFile plain("12 34");
    int x = 0;
    for (const int expected : {12, 34}) {
        GuardedSource s(plain.get());
        EXPECT_EQ(CallEngine(s.get(), "%d", &x), 1);
        EXPECT_EQ(x, expected);
        EXPECT_TRUE(s.GuardsIntact());
        EXPECT_EQ(ftell(plain.get()), expected == 12 ? 2 : 5);
    }

    TempFile marked("\xEF\xBB\xBF"
                    "7 8");
    GuardedSource narrow(marked.get());
    EXPECT_EQ(CallEngine(narrow.get(), "%d", &x), 1);
    EXPECT_EQ(x, 7);
    EXPECT_TRUE(narrow.GuardsIntact());
    EXPECT_EQ(ftell(marked.get()), 4);

    TempFile wideMarked(WideBytes({0xFEFF, L'7', L' ', L'8'}));
    GuardedSource wide(wideMarked.get());
    EXPECT_EQ(CallEngine(wide.get(), L"%d", &x), 1);
    EXPECT_EQ(x, 7);
    EXPECT_TRUE(wide.GuardsIntact());
    EXPECT_EQ(ftell(wideMarked.get()), 8);
}

} // namespace
