// The batch commands, run as the real program in a fresh folder with its own documents folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/CTallivexDoc.h"
#include "tests/support/CArchiveOnFile.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CHostileNames.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

// What one run left behind. The status stays -1 when fork or waitpid fails, a value no exit status
// can have.
struct Outcome {
    int nStatus = -1;  // exit status; 128 + n when signal n ended it
    std::string strOut;
    std::string strErr;
};

// A file that cannot be opened gives an empty string, so a caller that expects text fails on the
// comparison.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes by length, so NUL bytes in the text are kept. The temporary stream closes at the end of
// the statement, and a program started next sees the whole file.
void WriteText(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The program run in m_work, with m_docs as its documents folder; stdout and stderr go to files
// in a folder of their own, so that m_work holds only what the program leaves there.
class BatchCommands : public testing::Test {
protected:
    Outcome Run(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY,
                const char* stdoutPath = nullptr) {
        const std::string out = stdoutPath ? stdoutPath : m_capture.PathOf("out");
        const std::string err = m_capture.PathOf("err");
        std::vector<char*> argv;
        std::string program = m_strProgram;
        argv.push_back(program.data());
        std::vector<std::string> copies(args);
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fdOut < 0 || fdErr < 0 || dup2(fdOut, 1) < 0 || dup2(fdErr, 2) < 0 || chdir(m_work.Path().c_str()) != 0)
                _exit(120);
            setenv("TALLIVEX_DOCUMENTS", m_docs.Path().c_str(), 1);
            if (fileSizeLimit != RLIM_INFINITY) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
            }
            execv(argv[0], argv.data());
            _exit(122);
        }
        Outcome outcome;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid)
            outcome.nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (!stdoutPath) outcome.strOut = ReadText(out);
        outcome.strErr = ReadText(err);
        return outcome;
    }

    // The profile file is two doubles, 16 bytes in all, with the sales tax first. The documents
    // folder starts without one, so a test that skips this call runs the program with no profile.
    void WriteProfile(double dSalesTax, double dProfitMargin) {
        CFileBytes::Write(m_docs.PathOf("TallivexProfile.dat"),
                          CFileBytes::Concat({CFileBytes::Double(dSalesTax), CFileBytes::Double(dProfitMargin)}));
    }

    // The full path, for the test's own reads and writes; the program gets the bare name, which
    // also keeps the expected messages free of folder names.
    std::string Work(const std::string& name) const { return m_work.PathOf(name); }

    CTempFolder m_work;
    CTempFolder m_docs;
    CTempFolder m_capture;
    std::string m_strProgram = TALLIVEX_BINARY;
};

// One record as the list file holds it: the wide string form of the name, then the five doubles.
Bytes Record(std::u16string_view name, double price, double qty, double total) {
    // Written by hand and not through the archive classes, so that the expected bytes do not
    // depend on the code under test. The one-byte length limits names to 254 units. A one-letter
    // name makes a record of 4 + 2 + 40 = 46 bytes, the figure behind the byte offsets expected
    // further down.
    Bytes b = CFileBytes::Hex("FF FE FF");
    b.push_back(static_cast<std::uint8_t>(name.size()));
    for (char16_t u : name) {
        b.push_back(static_cast<std::uint8_t>(u & 0xFF));
        b.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return CFileBytes::Concat({b, CFileBytes::Double(price), CFileBytes::Double(qty), CFileBytes::Double(0.0),
                               CFileBytes::Double(0.0), CFileBytes::Double(total)});
}

// Two records of 46 bytes each, 92 in all; their totals add up to 40.
const Bytes kTwoItems = CFileBytes::Concat({Record(u"A", 10, 3, 30), Record(u"B", 2.5, 4, 10)});

// Just enough of JSON to tell whether a text is one valid value: the grammar, valid UTF-8, no raw controls.
class JsonCheck {
public:
    // Accepts the text only when a single value, with white space around it, uses up all of it: "1
    // 2" stops at the 2 and fails. The private methods advance m_pos over what they accept, and
    // after a failure the position means nothing, as every caller gives up at once.
    static bool Valid(std::string_view s) {
        JsonCheck c{s};
        c.Space();
        if (!c.Value()) return false;
        c.Space();
        return c.m_pos == s.size();
    }

private:
    explicit JsonCheck(std::string_view s) : m_s(s) {}
    // Returns NUL at the end of the text, which matches no token, so the callers need no bounds
    // check. String alone has to tell the end from other bytes and compares m_pos itself.
    char Peek() const { return m_pos < m_s.size() ? m_s[m_pos] : '\0'; }
    void Space() {
        while (Peek() == ' ' || Peek() == '\n' || Peek() == '\r' || Peek() == '\t') ++m_pos;
    }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++m_pos;
        return true;
    }
    // Compares a whole literal and moves only on a match. A cut-off word such as "tru" gives a
    // shorter substring and so differs.
    bool Word(std::string_view w) {
        if (m_s.substr(m_pos, w.size()) != w) return false;
        m_pos += w.size();
        return true;
    }
    // The first character decides the kind of value. Whatever starts no other kind goes to Number,
    // which fails unless it finds a digit, so unknown input is refused there.
    bool Value() {
        switch (Peek()) {
        case '{': return Members('}', true);
        case '[': return Members(']', false);
        case '"': return String();
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default: return Number();
        }
    }
    // Reads an object or an array, whose grammars differ only in the key and colon before each
    // value. The empty form is accepted just once, right after the opening bracket. After a comma
    // another element must follow, so [1,] fails when Value meets the closing bracket.
    bool Members(char close, bool object) {
        // Steps over the opening bracket, which Value has looked at but not consumed.
        ++m_pos;
        Space();
        if (Eat(close)) return true;
        for (;;) {
            Space();
            if (object) {
                if (!String()) return false;
                Space();
                if (!Eat(':')) return false;
                Space();
            }
            if (!Value()) return false;
            Space();
            if (Eat(close)) return true;
            if (!Eat(',')) return false;
        }
    }
    // Reads a string from its opening to its closing quote, checking escapes and UTF-8 on the way.
    bool String() {
        if (!Eat('"')) return false;
        for (;;) {
            const auto c = static_cast<unsigned char>(Peek());
            // Tests for the end first, since Peek gives NUL there. Line breaks are below 0x20 too,
            // so they have to appear as escapes.
            if (m_pos >= m_s.size() || c < 0x20) return false;
            ++m_pos;
            if (c == '"') return true;
            if (c == '\\') {
                const char e = Peek();
                ++m_pos;
                if (e == 'u') {
                    // Takes exactly four hex digits. The position moves after the digit is
                    // checked, so the end of the text stops the loop too.
                    for (int i = 0; i < 4; ++i, ++m_pos)
                        if (!std::isxdigit(static_cast<unsigned char>(Peek()))) return false;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            } else if (c >= 0x80) {
                // The lead byte gives the number of continuation bytes: C2 to DF one, E0 to EF
                // two, F0 and above three. A stray continuation byte, C0 and C1 give -1. For C3 A9
                // (é) one more byte of the form 10xxxxxx must follow.
                const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
                if (more < 0 || c > 0xF4) return false;
                for (int i = 0; i < more; ++i, ++m_pos)
                    if ((static_cast<unsigned char>(Peek()) & 0xC0) != 0x80) return false;
            }
        }
    }
    // Needs at least one digit, which is what refuses "1." and "1e".
    bool Digits() {
        const size_t start = m_pos;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) ++m_pos;
        return m_pos > start;
    }
    bool Number() {
        Eat('-');
        // A leading zero stands alone. For "012" the zero is the whole integer part, and the 1
        // that is left fails in the caller, which expects a separator or the end. "-0" passes, as
        // the import test needs.
        if (!Eat('0') && !Digits()) return false;
        if (Eat('.') && !Digits()) return false;
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            if (!Eat('+')) Eat('-');
            if (!Digits()) return false;
        }
        return true;
    }

    std::string_view m_s;
    size_t m_pos = 0;
};

// Bytes a terminal could take for a control: C0 other than the line ends, DEL, C1 (as UTF-8 or
// raw), the bidi and other format controls, and anything that is not UTF-8.
std::string RawControlIn(std::string_view out) {
    // Decoding and encoding again gives back the same bytes only for well-formed UTF-8, so a
    // difference means that the output held something else.
    const std::u16string text = CString::FromUtf8(out).Str();
    if (CString(text).ToUtf8() != out) return "bytes that are not UTF-8";
    // Looks at single UTF-16 units. That is enough, since the ranges below lie under U+10000 and
    // hold no surrogates, so characters beyond them pass.
    for (char16_t u : text) {
        const bool control = (u < 0x20 && u != '\n' && u != '\r') || (u >= 0x7F && u < 0xA0);
        const bool format = u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
                            (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029;
        if (control || format) return "U+" + std::to_string(static_cast<unsigned>(u));
    }
    // An empty result means that nothing was found; the tests compare with "" so that a failure
    // prints the culprit.
    return {};
}

}  // namespace

// Both percentages build on the running total: 20 % of 40.00 is 8.00, which makes 48.00, and the
// tax of 8.25 % is taken from that sum, 3.96, which makes 51.96. The tax on the bare 40.00 would
// be 3.30.
TEST_F(BatchCommands, SheetPrintsTheTwoItemExampleWithTheProfileFilesPercentages) {
    CFileBytes::Write(Work("two.tx"), kTwoItems);
    WriteProfile(8.25, 20);
    const Outcome o = Run({"sheet", "two.tx"});
    EXPECT_EQ(o.nStatus, 0) << o.strErr;
    EXPECT_EQ(o.strErr, "");
    EXPECT_EQ(o.strOut,
              "Material                Price   Qty  Total\n"
              "A                       10.00  3.00  30.00\n"
              "B                        2.50  4.00  10.00\n"
              "TOTAL                                40.00\n"
              "PROFIT MARGIN: 20.00 %   8.00        48.00\n"
              "SALES TAX: 8.25 %        3.96        51.96\n");
}

TEST_F(BatchCommands, SheetInCsvAndJson) {
    CFileBytes::Write(Work("two.tx"), kTwoItems);
    // Percentages unlike those of the options, so that a program still using the profile would
    // print different summary rows.
    WriteProfile(1, 2);  // replaced by the options
    // One option with its value as the next argument and one with an equals sign; both spellings
    // have to work. The JSON run below swaps them and puts the file name last.
    const Outcome csv = Run({"sheet", "two.tx", "--format", "csv", "--margin", "20", "--tax=8.25"});
    EXPECT_EQ(csv.nStatus, 0) << csv.strErr;
    EXPECT_EQ(csv.strOut,
              "Material,Price,Qty,Total\r\n"
              "A,10.00,3.00,30.00\r\n"
              "B,2.50,4.00,10.00\r\n"
              "TOTAL,,,40.00\r\n"
              "PROFIT MARGIN: 20.00 %,8.00,,48.00\r\n"
              "SALES TAX: 8.25 %,3.96,,51.96\r\n");

    const Outcome json = Run({"sheet", "--margin=20", "--tax", "8.25", "--format=json", "two.tx"});
    EXPECT_EQ(json.nStatus, 0) << json.strErr;
    // The items carry the stored numbers (2.5), the rows the formatted text of the sheet ("2.50"),
    // and cells that are blank on the sheet are empty strings.
    EXPECT_EQ(json.strOut,
              "{\n"
              "  \"columns\": [\"Material\", \"Price\", \"Qty\", \"Total\"],\n"
              "  \"items\": [\n"
              "    {\"name\": \"A\", \"price\": 10, \"qty\": 3, \"width\": 0, \"height\": 0, \"total\": 30},\n"
              "    {\"name\": \"B\", \"price\": 2.5, \"qty\": 4, \"width\": 0, \"height\": 0, \"total\": 10}\n"
              "  ],\n"
              "  \"profile\": {\"salesTax\": 8.25, \"profitMargin\": 20},\n"
              "  \"rows\": [\n"
              "    [\"A\", \"10.00\", \"3.00\", \"30.00\"],\n"
              "    [\"B\", \"2.50\", \"4.00\", \"10.00\"],\n"
              "    [\"TOTAL\", \"\", \"\", \"40.00\"],\n"
              "    [\"PROFIT MARGIN: 20.00 %\", \"8.00\", \"\", \"48.00\"],\n"
              "    [\"SALES TAX: 8.25 %\", \"3.96\", \"\", \"51.96\"]\n"
              "  ]\n"
              "}\n");
    EXPECT_TRUE(JsonCheck::Valid(json.strOut));

    // The number of threads changes nothing in the output.
    for (const char* jobs : {"1", "3", "64"}) {
        // 1 and 64 are the ends of the accepted range; the usage test below has 0 and 65 refused.
        const Outcome same = Run({"sheet", "--margin=20", "--tax", "8.25", "--format=json", "two.tx", "--jobs", jobs});
        EXPECT_EQ(same.nStatus, 0) << same.strErr;
        EXPECT_EQ(same.strOut, json.strOut) << jobs;
    }
}

TEST_F(BatchCommands, AnEmptyListWithoutAProfileFileShowsTheSummaryRowsAtZero) {
    // A list file has no header and no count, so a file of zero bytes is a valid list without
    // items.
    CFileBytes::Write(Work("empty.tx"), {});
    const Outcome o = Run({"sheet", "empty.tx", "--format", "csv"});
    EXPECT_EQ(o.nStatus, 0) << o.strErr;
    EXPECT_EQ(o.strOut,
              "Material,Price,Qty,Total\r\nTOTAL,,,0.00\r\nPROFIT MARGIN: 0.00 %,0.00,,0.00\r\nSALES TAX: 0.00 %,0.00,,0.00\r\n");
    const Outcome json = Run({"sheet", "empty.tx", "--format", "json"});
    EXPECT_TRUE(JsonCheck::Valid(json.strOut)) << json.strOut;
}

// Every field through import and back out of the sheet: columns in any order and case, a byte
// order mark, CRLF, quoting, defaults, and numbers that only the exact text gives back.
TEST_F(BatchCommands, ImportThenSheetGivesBackEveryValue) {
    // The header comes with a byte order mark, spaces around TOTAL, mixed case and an order of its
    // own. A blank total is worked out as price times quantity: 10 * 3 = 30, and 3 * 0.1 =
    // 0.30000000000000004 in doubles. A given one is kept, as the 7 beside -0 * 1e308 shows. Blank
    // width and height become 0. In the last row the first nan is the material's name and the
    // second a price.
    WriteText(Work("items.csv"),
              "\xEF\xBB\xBFqty, TOTAL ,Material,price,Height,width\r\n"
              "3,,\"Board, 2\"\" pine\",10,,\r\n"
              "0.1,,Glue,3,2,0.5\r\n"
              "-0,7,\"caf\xC3\xA9\r\nline\",1e308,,\r\n"
              "inf,-INF,nan,NaN,+1.5E-3,.25\r\n");
    const Outcome import = Run({"import", "items.csv", "list.tx"});
    ASSERT_EQ(import.nStatus, 0) << import.strErr;
    EXPECT_EQ(import.strOut + import.strErr, "");

    const Outcome json = Run({"sheet", "list.tx", "--format", "json"});
    EXPECT_EQ(json.nStatus, 0) << json.strErr;
    EXPECT_TRUE(JsonCheck::Valid(json.strOut)) << json.strOut;
    // Cuts off the profile and the rows, leaving the stored values. In these, infinities and NaN
    // are quoted, since JSON has no numbers for them, while -0 keeps its sign.
    const std::string items = json.strOut.substr(0, json.strOut.find("  \"profile\""));
    EXPECT_EQ(items,
              "{\n"
              "  \"columns\": [\"Material\", \"Price\", \"Qty\", \"Total\"],\n"
              "  \"items\": [\n"
              "    {\"name\": \"Board, 2\\\" pine\", \"price\": 10, \"qty\": 3, \"width\": 0, \"height\": 0, \"total\": 30},\n"
              "    {\"name\": \"Glue\", \"price\": 3, \"qty\": 0.1, \"width\": 0.5, \"height\": 2, \"total\": 0.30000000000000004},\n"
              "    {\"name\": \"caf\xC3\xA9\\r\\nline\", \"price\": 1e+308, \"qty\": -0, \"width\": 0, \"height\": 0, \"total\": 7},\n"
              "    {\"name\": \"nan\", \"price\": \"nan\", \"qty\": \"inf\", \"width\": 0.25, \"height\": 0.0015, \"total\": \"-inf\"}\n"
              "  ],\n");

    const Outcome text = Run({"sheet", "list.tx"});
    EXPECT_EQ(text.nStatus, 0) << text.strErr;
    // In the text sheet the CR and LF inside the name are shown as the symbols U+240D and U+240A,
    // so one item stays on one line.
    EXPECT_NE(text.strOut.find("caf\xC3\xA9\xE2\x90\x8D\xE2\x90\x8Aline"), std::string::npos) << text.strOut;
    EXPECT_EQ(RawControlIn(text.strOut), "");
}

TEST_F(BatchCommands, ABadRowStopsTheImportAndWritesNothing) {
    WriteText(Work("bad.csv"), "Material,Price,Qty\nA,1,2\nB,1,2\nC,one,2\nD,1,2\n");
    const Outcome o = Run({"import", "bad.csv", "list.tx"});
    EXPECT_EQ(o.nStatus, 1);
    EXPECT_EQ(o.strErr, "tallivex: bad.csv: line 4, column 2 (Price): \"one\" is not a number; a number is digits with an "
                          "optional decimal sign, such as 18.75\n");
    EXPECT_EQ(m_work.Listing(), "bad.csv");

    CFileBytes::Write(Work("old.tx"), kTwoItems);
    EXPECT_EQ(Run({"import", "bad.csv", "old.tx", "--force"}).nStatus, 1);
    EXPECT_EQ(CFileBytes::Read(Work("old.tx")), kTwoItems);
    EXPECT_EQ(m_work.Listing(), "bad.csv old.tx");
}

TEST_F(BatchCommands, AnExistingListIsReplacedOnlyWithForce) {
    WriteText(Work("items.csv"), "Material,Price,Qty\nA,10,3\nB,2.5,4\n");
    // Not a valid list file, which makes it easy to see whether a single byte has changed.
    WriteText(Work("list.tx"), "old");
    const Outcome refused = Run({"import", "items.csv", "list.tx"});
    EXPECT_EQ(refused.nStatus, 1);
    EXPECT_EQ(refused.strErr, "tallivex: list.tx: the file exists; give --force to replace it\n");
    EXPECT_EQ(ReadText(Work("list.tx")), "old");

    const Outcome forced = Run({"import", "--force", "items.csv", "list.tx"});
    EXPECT_EQ(forced.nStatus, 0) << forced.strErr;
    // Equal to the records built by hand, so this also checks the import's file layout, including
    // the totals 30 and 10 that the CSV leaves out.
    EXPECT_EQ(CFileBytes::Read(Work("list.tx")), kTwoItems);
    EXPECT_EQ(m_work.Listing(), "items.csv list.tx");
}

// Escape sequences, C1 controls, bidi overrides and lone surrogates in names: what reaches the
// terminal is visible symbols (text, CSV) or escapes (JSON), in every form.
TEST_F(BatchCommands, HostileNamesNeverReachTheTerminalRaw) {
    // The literals are split after some escapes because \x takes every hex digit that follows:
    // without the split, the 31 after 009B would become part of the number. Names with a NUL or
    // lone surrogates are given their length explicitly.
    const std::u16string names[] = {
        u"\x1B]0;owned\x07\x1B[2J",     u"a\x009B" u"31mb\x0085",          u"\x202E" u"fdp.exe\x2066\x2069",
        std::u16string(u"x\xD800y", 3), std::u16string(u"\xDC00\xD83D", 2), std::u16string(u"nul\0del\x7F\n", 9),
    };
    Bytes file;
    for (const auto& name : names) file = CFileBytes::Concat({file, Record(name, 1, 1, 1)});
    CFileBytes::Write(Work("hostile.tx"), file);
    for (const char* format : {"text", "csv", "json"}) {
        const Outcome o = Run({"sheet", "hostile.tx", "--format", format});
        EXPECT_EQ(o.nStatus, 0) << format << o.strErr;
        // RawControlIn lets CR and LF pass, because the output's own line ends use them; the other
        // controls must be gone, whatever the format.
        EXPECT_EQ(RawControlIn(o.strOut), "") << format;
        if (std::string_view(format) == "json") {
            EXPECT_TRUE(JsonCheck::Valid(o.strOut)) << o.strOut;
            // The raw names are kept exactly, lone surrogates included.
            EXPECT_NE(o.strOut.find("\"x\\ud800y\""), std::string::npos) << o.strOut;
            // Two low and high surrogates in the wrong order do not form a pair, so each has to
            // come out as an escape of its own.
            EXPECT_NE(o.strOut.find("\"\\udc00\\ud83d\""), std::string::npos) << o.strOut;
            EXPECT_NE(o.strOut.find("\"\\u001b]0;owned\\u0007\\u001b[2J\""), std::string::npos) << o.strOut;
        }
    }
    // A file name is as hostile as a name inside the file.
    const Outcome missing = Run({"sheet", "\x1B[2J\n.tx"});
    // No such file exists, so the name comes back inside the error message, which is what gets
    // checked.
    EXPECT_EQ(missing.nStatus, 1);
    EXPECT_EQ(RawControlIn(missing.strErr.substr(0, missing.strErr.size() - 1)), "") << missing.strErr;
}

// A list file that ends inside a record, or whose string length claims more than the file holds:
// status 1 and one line that names the file, the record and the byte offset.
TEST_F(BatchCommands, TruncatedOrLyingListFilesAreRefusedWithRecordAndOffset) {
    // The first record fills bytes 0 to 45, so the second starts at 46. Cut by three bytes, the
    // second record breaks in its last double, which starts at 46 + 6 + 4 * 8 = 84. A length that
    // claims too much is reported at the start of its string, 46. The stray 00 is a complete empty
    // narrow name, so the file ends where the price should begin, at 47.
    const Bytes one = Record(u"A", 10, 3, 30);
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"cut in a double", Bytes(kTwoItems.begin(), kTwoItems.end() - 3),
         "record 2, byte offset 84: the file ends inside a record"},
        {"cut in the name", CFileBytes::Concat({one, CFileBytes::Hex("FF FE FF 05 41 00")}),
         "record 2, byte offset 46: a string length that cannot be right"},
        {"a name of 4G units", CFileBytes::Concat({one, CFileBytes::Hex("FF FE FF FF FF FF FE FF FF FF 41 00")}),
         "record 2, byte offset 46: a string length that cannot be right"},
        {"a name of 2^64 units", CFileBytes::Concat({CFileBytes::Hex("FF FE FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"), one}),
         "record 1, byte offset 0: a string length that cannot be right"},
        {"a stray byte", CFileBytes::Concat({one, CFileBytes::Hex("00")}),
         "record 2, byte offset 47: the file ends inside a record"},
    };
    for (const auto& c : cases) {
        CFileBytes::Write(Work("bad.tx"), c.bytes);
        // The formats differ in how they are produced, yet a damaged list must be refused before
        // any output: half a page or a PDF header on standard output would fail here.
        for (const char* format : {"text", "html", "pdf"}) {
            SCOPED_TRACE(format);
            const Outcome o = Run({"sheet", "bad.tx", "--format", format});
            EXPECT_EQ(o.nStatus, 1) << c.name;
            EXPECT_EQ(o.strOut, "") << c.name;
            EXPECT_EQ(o.strErr, std::string("tallivex: bad.tx: ") + c.message + "\n") << c.name;
        }
    }
}

TEST_F(BatchCommands, FilesThatCannotBeReadOrWrittenGiveStatusOne) {
    mkdir(Work("folder").c_str(), 0755);
    WriteText(Work("items.csv"), "Material,Price,Qty\nA,1,1\n");
    // The messages end in the system's own error text, and the name is printed just as it was
    // given on the command line.
    const struct {
        std::vector<std::string> args;
        const char* stderrStart;
    } cases[] = {
        {{"sheet", "missing.tx"}, "tallivex: missing.tx: No such file or directory"},
        {{"sheet", "folder"}, "tallivex: folder: Is a directory"},
        {{"import", "missing.csv", "out.tx"}, "tallivex: missing.csv: No such file or directory"},
        {{"import", "items.csv", "folder", "--force"}, "tallivex: folder: Is a directory"},
        {{"import", "items.csv", "nowhere/out.tx"}, "tallivex: nowhere/out.tx: No such file or directory"},
    };
    for (const auto& c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.nStatus, 1) << c.args[1];
        EXPECT_EQ(o.strErr, std::string(c.stderrStart) + "\n") << c.args[1];
    }
    CFileBytes::Write(Work("two.tx"), kTwoItems);
    // With a profile in place there is no warning about a missing one, so the write error is the
    // sole line on standard error.
    WriteProfile(0, 0);
    // /dev/full can be opened, but each write to it fails with ENOSPC. The program therefore has
    // to notice a failed write of its output and may not report success.
    const Outcome full = Run({"sheet", "two.tx"}, RLIM_INFINITY, "/dev/full");
    EXPECT_EQ(full.nStatus, 1);
    EXPECT_EQ(full.strErr, "tallivex: standard output: write failed: No space left on device\n");
}

TEST_F(BatchCommands, UsageErrorsGiveStatusTwoAndTheUsage) {
    // None of the files named here exists. Status 2, where a missing file gives 1, shows that the
    // arguments are judged before a file is opened. Several cases are right but for one detail: a
    // paper size with the text or CSV format, or an option that belongs to another command.
    const std::vector<std::string> cases[] = {
        {"sheet"},
        {"sheet", "a.tx", "b.tx"},
        {"sheet", "a.tx", "--format", "xml"},
        {"sheet", "a.tx", "--format", "pdf", "--paper", "a5"},
        {"sheet", "a.tx", "--paper=", "--format=html"},
        {"sheet", "a.tx", "--paper", "letter"},
        {"sheet", "a.tx", "--format", "csv", "--paper", "a4"},
        {"sheet", "a.tx", "--paper"},
        {"sheet", "a.tx", "--margin", "ten"},
        {"sheet", "a.tx", "--tax"},
        {"sheet", "a.tx", "--force"},
        {"sheet", "a.tx", "--jobs", "0"},
        {"sheet", "a.tx", "--jobs", "65"},
        {"sheet", "a.tx", "--jobs=2x"},
        {"sheet", "a.tx", "--jobs"},
        {"import", "a.csv"},
        {"import", "a.csv", "b.tx", "c.tx"},
        {"import", "a.csv", "b.tx", "--format", "csv"},
        {"export", "a.tx"},
        {"export", "a.tx", "b.csv", "--margin", "5"},
        {"--frobnicate"},
    };
    for (const auto& args : cases) {
        const Outcome o = Run(args);
        EXPECT_EQ(o.nStatus, 2) << args.back();
        EXPECT_EQ(o.strOut, "") << args.back();
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the program's name.
        EXPECT_EQ(o.strErr.rfind("tallivex: ", 0), 0u) << o.strErr;
        EXPECT_NE(o.strErr.find("       tallivex sheet FILE.tx"), std::string::npos) << o.strErr;
    }
    EXPECT_EQ(m_work.Listing(), "");
    const std::string badPaper = "tallivex: --paper: \"Legal\" is not a4 or letter\nUsage";
    // Only the beginning is compared, as the usage text follows. The value is quoted as it was
    // typed, capital included.
    EXPECT_EQ(Run({"sheet", "a.tx", "--paper", "Legal", "--format", "pdf"}).strErr.substr(0, badPaper.size()), badPaper);
    const std::string noPaper = "tallivex: --paper: only --format html and pdf have a paper size\nUsage";
    // A4 in capitals is a known size, so the complaint has to be about the missing --format and
    // not about the value.
    EXPECT_EQ(Run({"sheet", "a.tx", "--paper", "A4"}).strErr.substr(0, noPaper.size()), noPaper);
}

TEST_F(BatchCommands, HelpAndVersion) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.nStatus, 0);
    EXPECT_NE(help.strOut.find("       tallivex sheet FILE.tx"), std::string::npos);
    EXPECT_NE(help.strOut.find("       tallivex export FILE.tx ITEMS.csv [--separator ,|;|tab] [--force]"), std::string::npos);
    EXPECT_NE(help.strOut.find("\"inf\", \"-inf\", \"nan\""), std::string::npos);
    EXPECT_EQ(Run({"sheet", "--help"}).strOut, help.strOut);
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.nStatus, 0);
    EXPECT_EQ(version.strOut, "tallivex " TALLIVEX_VERSION "\n");
}

// The safe save under a file size limit: the write fails with EFBIG (not SIGXFSZ), the old list is
// left byte for byte, and no hidden file is left beside it.
TEST_F(BatchCommands, AnImportThatHitsTheFileSizeLimitLeavesTheOldListWhole) {
    std::string csv = "Material,Price,Qty\n";
    // Each item takes at least 70 bytes in the list file (4 + 2 * 13 + 40), so 200 of them go far
    // past the limit of 1024 and the write must fail part-way.
    for (int i = 0; i < 200; ++i) csv += "Item number " + std::to_string(i) + "," + std::to_string(i) + ".5,2\n";
    WriteText(Work("items.csv"), csv);
    Bytes old;
    for (int i = 0; i < 40; ++i) old = CFileBytes::Concat({old, Record(u"Old", i, 1, i)});
    CFileBytes::Write(Work("list.tx"), old);
    // The old list is 40 * 50 = 2000 bytes, itself above the limit. A save that wrote over it in
    // place could not restore it, so finding it whole shows that the new data went elsewhere
    // first.
    ASSERT_GT(old.size(), 1024u);

    // The limit is set in the child alone, so the test could write both input files at full size.
    const Outcome o = Run({"import", "items.csv", "list.tx", "--force"}, 1024);
    EXPECT_EQ(o.nStatus, 1);
    EXPECT_EQ(o.strErr, "tallivex: list.tx: write failed: File too large\n");
    EXPECT_EQ(CFileBytes::Read(Work("list.tx")), old);
    EXPECT_EQ(m_work.Listing(), "items.csv list.tx");
}

TEST_F(BatchCommands, TheShippedSampleIsTheImportOfItsCsv) {
    const std::string samples = std::string(TALLIVEX_SOURCE_DIR) + "/samples";
    // The samples are named by full path because the program runs in m_work. Its output goes there
    // too, so the source folder is not written to.
    const Outcome o = Run({"import", samples + "/Sample.csv", "Sample.tx"});
    ASSERT_EQ(o.nStatus, 0) << o.strErr;
    // When the import's arithmetic or the file layout changes, the shipped list has to be made
    // again from its CSV, or this fails.
    EXPECT_EQ(CFileBytes::Read(Work("Sample.tx")), CFileBytes::Read(samples + "/Sample.tx"));
    EXPECT_EQ(Run({"sheet", samples + "/Sample.tx"}).nStatus, 0);
}

namespace {

// Sets all five numbers as given and works out no total, so a test can store one that disagrees
// with price times quantity.
CLineItem Item(std::u16string_view name, double price, double qty, double width, double height, double total) {
    CLineItem item;
    item.m_strName = CString(name);
    item.m_dPrice = price;
    item.m_dQty = qty;
    item.m_dWidth = width;
    item.m_dHeight = height;
    item.m_dTotal = total;
    return item;
}

// The list file of the items, as the list screen saves it.
Bytes ListFileOf(const std::vector<CLineItem>& items) {
    // Saves through the real document and archive, so names may have any length, unlike in Record,
    // which writes a one-byte length.
    CTallivexDoc doc;
    for (const CLineItem& item : items) doc.AddItem(item);
    CArchiveOnFile file;
    return file.Store([&](CArchive& ar) { doc.Serialize(ar); });
}

const double kInf = std::numeric_limits<double>::infinity();
// A quiet NaN without a payload; it and its negative are the two NaNs that the CSV can name.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST_F(BatchCommands, ExportWritesAllSixFieldsAndMarksFormulaLikeNames) {
    // One item for each rule of the CSV. The name starting with = gets an apostrophe in front;
    // 'Twas already has one, but no formula follows it, so it stays as it is. Quotes, commas and
    // line breaks put a field in quotes, with the quotes inside doubled. Numbers are written so
    // that they read back exactly: 0.1 * 3 is 0.30000000000000004, not 0.3, and the signs of -0
    // and -nan are kept.
    CFileBytes::Write(Work("list.tx"), ListFileOf({
                                           Item(u"Board, 2\" pine", 10, 3, 0, 0, 30),
                                           Item(u"=HYPERLINK(\"http://x\",\"y\")", 0.1, 3, 1.5, 2, 0.1 * 3),
                                           Item(u"'Twas", -0.0, kInf, -kInf, kNaN, -kNaN),
                                           Item(u"line\r\nbreak; and more", 1e308, 5e-324, -2.5, 1e-7, 123456789.125),
                                           Item(u"", 0, 0, 0, 0, 0),
                                       }));
    const Outcome o = Run({"export", "list.tx", "items.csv"});
    EXPECT_EQ(o.nStatus, 0) << o.strErr;
    EXPECT_EQ(o.strOut + o.strErr, "");
    EXPECT_EQ(ReadText(Work("items.csv")),
              "Material,Price,Qty,Width,Height,Total\r\n"
              "\"Board, 2\"\" pine\",10,3,0,0,30\r\n"
              "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",0.1,3,1.5,2,0.30000000000000004\r\n"
              "'Twas,-0,inf,-inf,nan,-nan\r\n"
              "\"line\r\nbreak; and more\",1e+308,5e-324,-2.5,1e-07,123456789.125\r\n"
              ",0,0,0,0,0\r\n");
    EXPECT_EQ(m_work.Listing(), "items.csv list.tx");
}

// export, then import of its CSV: the same list file, byte for byte. The names are of every kind a
// list can hold as text (controls, line ends, quotes, separators, formula starts with and without
// apostrophes, spaces at the ends, bidi, zero-width, wide and combining characters, names of
// 65,534 units and more), the numbers those that only their exact text gives back.
TEST_F(BatchCommands, ExportThenImportGivesBackTheSameListFile) {
    std::vector<std::u16string> names = {
        u"", u"=1+1", u"+cmd|' /C calc'!A0", u"-2+3", u"@SUM(A1)", u"\tTab first", u"\rCR first", u"'=marked already",
        u"''@two marks", u"'", u"''", u"'Twas", u"  spaces at both ends  ", u"a;b", u"a,b", u"\"quoted\"", u"\"",
        u"line\r\nbreak", u"lone\rcr", u"lone\nlf", std::u16string(u"nul\0in it", 10), u"\uFEFFbyte order mark",
        u"caf\u00E9 \U0001F600 e\u0301 \u4E2D", u"\x1B[2J\x07\x7F\x85\x9B", u"\u202Efdp.exe\u2066", u"\uFFFD\uFFFF"};
    for (const CHostileNames::Name& name : CHostileNames::Make())
        if (CString(name.text).ToUtf8() == CHostileNames::LooseUtf8(name.text)) names.push_back(name.text);
    ASSERT_GT(names.size(), 60u);
    const double numbers[] = {0.0, -0.0, 0.1, 0.1 + 0.2, 1.0 / 3, -2.5, 1e308, -1.7976931348623157e308, 5e-324,
                              2.2250738585072014e-308, 123456789.125, 9007199254740993.0, kInf, -kInf, kNaN, -kNaN};
    std::vector<CLineItem> items;
    size_t n = 0;
    for (const std::u16string& name : names) {
        double v[5];
        for (double& d : v) d = numbers[n++ % std::size(numbers)];
        items.push_back(Item(name, v[0], v[1], v[2], v[3], v[4]));
    }
    const Bytes list = ListFileOf(items);
    CFileBytes::Write(Work("list.tx"), list);

    // The default comma, and the semicolon and the tab that write decimal commas.
    for (const char* separator : {",", ";", "tab"}) {
        SCOPED_TRACE(separator);
        const Outcome exported = Run({"export", "list.tx", "items.csv", "--separator", separator, "--force"});
        ASSERT_EQ(exported.nStatus, 0) << exported.strErr;
        const Outcome imported = Run({"import", "items.csv", "back.tx", "--force"});
        ASSERT_EQ(imported.nStatus, 0) << imported.strErr;
        EXPECT_EQ(imported.strErr, "");
        EXPECT_TRUE(CFileBytes::Read(Work("back.tx")) == list);
        EXPECT_EQ(m_work.Listing(), "back.tx items.csv list.tx");
    }
}

TEST_F(BatchCommands, ExportWithASemicolonOrTabWritesDecimalCommas) {
    CFileBytes::Write(Work("list.tx"), ListFileOf({Item(u"Fliese; 30x30", 18.75, 3, 0.5, 1.5, 56.25),
                                                   Item(u"Tab\there, comma", -0.1, 1e21, 0, 0, kNaN)}));
    const struct {
        const char* separator;
        const char* csv;
    } cases[] = {
        {";", "Material;Price;Qty;Width;Height;Total\r\n"
              "\"Fliese; 30x30\";18,75;3;0,5;1,5;56,25\r\n"
              "\"Tab\there, comma\";-0,1;1e+21;0;0;nan\r\n"},
        {"tab", "Material\tPrice\tQty\tWidth\tHeight\tTotal\r\n"
                "\"Fliese; 30x30\"\t18,75\t3\t0,5\t1,5\t56,25\r\n"
                "\"Tab\there, comma\"\t-0,1\t1e+21\t0\t0\tnan\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separator);
        const Outcome o = Run({"export", "list.tx", "items.csv", "--force", "--separator", c.separator});
        EXPECT_EQ(o.nStatus, 0) << o.strErr;
        EXPECT_EQ(ReadText(Work("items.csv")), c.csv);
    }
    const Outcome refused = Run({"export", "list.tx", "other.csv", "--separator", "|"});
    EXPECT_EQ(refused.nStatus, 2);
    EXPECT_EQ(refused.strErr.substr(0, refused.strErr.find('\n')),
              "tallivex: --separator: \"|\" is not \",\", \";\" or tab");
    EXPECT_EQ(m_work.Listing(), "items.csv list.tx");
}

// A spreadsheet's file in Windows-1252 imports with a warning that says how it was read.
TEST_F(BatchCommands, ImportWarnsWhenItReadsWindows1252) {
    WriteText(Work("items.csv"), "Material;Price;Qty\r\nCarrelage \xE9maill\xE9;18,75;3\r\n");
    const Outcome o = Run({"import", "items.csv", "list.tx"});
    EXPECT_EQ(o.nStatus, 0);
    EXPECT_EQ(o.strErr, "tallivex: items.csv: the file is not UTF-8, so its text was read as Windows-1252; if a name "
                        "looks wrong, save the file as \"CSV UTF-8\" and import it again\n");
    EXPECT_EQ(CFileBytes::Read(Work("list.tx")), ListFileOf({Item(u"Carrelage \u00E9maill\u00E9", 18.75, 3, 0, 0, 56.25)}));
}

// An output name without an extension gets ".tx", so that the document list shows the list; a
// name with one, or one that is there already, is written as given.
TEST_F(BatchCommands, ImportGivesANameWithoutAnExtensionTx) {
    WriteText(Work("items.csv"), "Material,Price,Qty\nA,10,3\nB,2.5,4\n");
    std::filesystem::create_directory(Work("sub"));
    const struct {
        const char* out;
        const char* written;
    } cases[] = {
        {"Kitchen", "Kitchen.tx"},
        {"sub/Bath", "sub/Bath.tx"},
        {"Smith v2.1", "Smith v2.1"},
        {"Hall.TX", "Hall.TX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const Outcome o = Run({"import", "items.csv", c.out});
        EXPECT_EQ(o.nStatus, 0) << o.strErr;
        EXPECT_EQ(CFileBytes::Read(Work(c.written)), kTwoItems);
    }
    EXPECT_EQ(m_work.Listing(), "Hall.TX Kitchen.tx Smith v2.1 items.csv sub");
    // Again: Kitchen.tx is there now, and is replaced only with --force.
    EXPECT_EQ(Run({"import", "items.csv", "Kitchen"}).strErr, "tallivex: Kitchen.tx: the file exists; give --force to replace it\n");
}

// A CSV (or any text) given where a list file belongs: what it is and how to make a list of it.
TEST_F(BatchCommands, SheetAndExportOfATextFileSayItIsNoList) {
    WriteText(Work("items.csv"), "Material,Price,Qty\r\nTile,18.75,3\r\nGrout,2.5,4\r\n");
    const std::string message =
        "tallivex: items.csv is not a Tallivex list; to make one from a CSV file: tallivex import ITEMS.csv LIST.tx\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"sheet", "items.csv"}, {"sheet", "items.csv", "--format", "html"},
          {"export", "items.csv", "out.csv"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome o = Run(args);
        EXPECT_EQ(o.nStatus, 1);
        EXPECT_EQ(o.strOut, "");
        EXPECT_EQ(o.strErr, message);
    }
    EXPECT_EQ(m_work.Listing(), "items.csv");
}

// What CSV cannot hold exactly is refused, and so is what cannot be read: status 1, one line that
// names the file and the record, and no CSV file.
TEST_F(BatchCommands, ExportRefusesWhatCsvCannotHoldAndWritesNothing) {
    // Built from its bits, as no arithmetic gives a chosen payload. The CSV's nan stands for the
    // plain NaN alone, so writing this one as nan would lose bits on the way back.
    const double payload = std::bit_cast<double>(std::uint64_t{0x7FF0000000000001});
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"a lone surrogate", ListFileOf({Item(u"A", 1, 1, 0, 0, 1), Item(std::u16string(u"x\xD800y", 3), 1, 1, 0, 0, 1)}),
         "record 2 (Material): the name holds a lone UTF-16 surrogate (U+D800), which CSV in UTF-8 cannot hold"},
        {"a NaN with a payload", ListFileOf({Item(u"A", 1, 1, payload, 0, 1)}),
         "record 1 (Width): a NaN with a payload, which CSV cannot hold (only nan and -nan)"},
        {"a damaged list file", Bytes(kTwoItems.begin(), kTwoItems.end() - 3),
         "record 2, byte offset 84: the file ends inside a record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFileBytes::Write(Work("bad.tx"), c.bytes);
        const Outcome o = Run({"export", "bad.tx", "items.csv"});
        EXPECT_EQ(o.nStatus, 1);
        EXPECT_EQ(o.strErr, std::string("tallivex: bad.tx: ") + c.message + "\n");
        // The same folder serves all cases, so a CSV left by one of them would be found here.
        EXPECT_EQ(m_work.Listing(), "bad.tx");
    }
}

TEST_F(BatchCommands, AnExistingCsvFileIsReplacedOnlyWithForce) {
    CFileBytes::Write(Work("two.tx"), kTwoItems);
    WriteText(Work("items.csv"), "old");
    const Outcome refused = Run({"export", "two.tx", "items.csv"});
    EXPECT_EQ(refused.nStatus, 1);
    EXPECT_EQ(refused.strErr, "tallivex: items.csv: the file exists; give --force to replace it\n");
    EXPECT_EQ(ReadText(Work("items.csv")), "old");

    const Outcome forced = Run({"export", "--force", "two.tx", "items.csv"});
    EXPECT_EQ(forced.nStatus, 0) << forced.strErr;
    // The export gives the stored numbers (10, 2.5) and all six fields, where the sheet's CSV
    // gives four columns with two decimals.
    EXPECT_EQ(ReadText(Work("items.csv")), "Material,Price,Qty,Width,Height,Total\r\nA,10,3,0,0,30\r\nB,2.5,4,0,0,10\r\n");
    EXPECT_EQ(m_work.Listing(), "items.csv two.tx");
}

// Without a profile to read, sheet says so on standard error, unless both percentages are given;
// the sheet is printed all the same and the status stays 0.
TEST_F(BatchCommands, SheetWarnsWhenThereIsNoProfileToRead) {
    CFileBytes::Write(Work("two.tx"), kTwoItems);
    const std::string path = m_docs.PathOf("TallivexProfile.dat");
    // The message names the full path in the documents folder. What follows the semicolon depends
    // on which percentages the options leave open.
    const std::string warning = "tallivex: no pricing profile at " + path + "; ";
    const struct {
        // Each case first puts something, or nothing, at the profile's path. Eight bytes are half
        // a profile, and a folder cannot be read as one; both count as no profile. The last case
        // holds two zeros and must stay silent: what matters is whether the file can be read, not
        // its percentages.
        const char* name;
        std::function<void()> prepare;
        std::vector<std::string> options;
        std::string strErr;
    } cases[] = {
        {"no profile file", [] {}, {}, warning + "margin and tax are 0 %\n"},
        {"no profile file, --margin", [] {}, {"--margin", "20"}, warning + "tax is 0 %\n"},
        {"no profile file, --tax", [] {}, {"--tax=8.25"}, warning + "margin is 0 %\n"},
        {"no profile file, both given", [] {}, {"--margin", "20", "--tax", "8.25"}, ""},
        {"a profile of 8 bytes", [&] { CFileBytes::Write(path, CFileBytes::Double(8.25)); }, {}, warning + "margin and tax are 0 %\n"},
        {"a folder in its place", [&] { mkdir(path.c_str(), 0755); }, {}, warning + "margin and tax are 0 %\n"},
        {"a profile", [this] { WriteProfile(0, 0); }, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left there, a file or a folder; remove_all accepts a path
        // that does not exist.
        std::filesystem::remove_all(path);
        c.prepare();
        std::vector<std::string> args = {"sheet", "two.tx", "--format", "csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome o = Run(args);
        EXPECT_EQ(o.nStatus, 0);
        EXPECT_EQ(o.strErr, c.strErr);
        // Stops before the summary rows, which change with the options. The item rows must be the
        // same in all cases.
        EXPECT_EQ(o.strOut.substr(0, o.strOut.find("TOTAL")), "Material,Price,Qty,Total\r\nA,10.00,3.00,30.00\r\nB,2.50,4.00,10.00\r\n");
    }
}

namespace {

// Lines of text laid out in columns, a row for each line that holds anything, a cell for each run
// of text between gaps of two spaces or more.
using Rows = std::vector<std::vector<std::string>>;

// Blank cells leave no trace: a sheet line with TOTAL and 40.00 gives two cells, not four. Single
// spaces do not split, so "PROFIT MARGIN: 20.00 %" stays one cell. Widths of gaps are forgotten,
// which is what makes the text sheet and the PDF comparable.
Rows ColumnRows(std::string_view text) {
    Rows rows;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        size_t at = line.find_first_not_of(' ');
        while (at != std::string::npos) {
            size_t end = line.find("  ", at);
            cells.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            // Skips the whole gap, however wide. When only spaces are left, the search gives npos
            // and the line is done.
            at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
        }
        if (!cells.empty()) rows.push_back(cells);
    }
    return rows;
}

// The pages of a PDF file as pdftotext lays their text out.
std::vector<Rows> PdfPages(const std::string& path) {
    const std::string text = CChildProcess::Output("pdftotext -layout '" + path + "' -");
    std::vector<Rows> pages;
    for (size_t at = 0; at < text.size();) {
        // A form feed ends a page. With none left, find gives npos and min turns that into the end
        // of the text.
        const size_t end = std::min(text.find('\f', at), text.size());
        pages.push_back(ColumnRows(std::string_view(text).substr(at, end - at)));
        at = end + 1;
    }
    // Text after the last form feed that holds nothing but blanks is no page and would spoil the
    // page count.
    if (!pages.empty() && pages.back().empty()) pages.pop_back();
    return pages;
}

// The date in the form 2000-01-31, without the line end that the command prints.
std::string Today() {
    const std::string date = CChildProcess::Output("date +%F");
    return date.substr(0, date.find('\n'));
}

}  // namespace

// The PDF holds the text sheet's rows, cell for cell, under the list's name and the date; a name
// that looks like markup is printed as it is.
TEST_F(BatchCommands, ThePdfSheetHoldsEveryCellOfTheTextSheet) {
    // The file name has a space and the last item has markup, an ampersand and both kinds of
    // quotes: a PDF built from HTML without escaping would show that name in bold or lose parts of
    // it.
    CFileBytes::Write(Work("Bath room.tx"),
                      CFileBytes::Concat({kTwoItems, Record(u"<b>Tiles</b> & \"grout\" 'white'", 18.75, 8.4, 157.5)}));
    WriteProfile(8.25, 20);
    // Lets Qt run without a display. The child process inherits it, and it lasts until the end of
    // the test.
    const CScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    // The date is taken before the run and again after it, as midnight may fall in between; either
    // one is right.
    const std::string before = Today();
    const Outcome pdf = Run({"sheet", "Bath room.tx", "--format", "pdf"});
    ASSERT_EQ(pdf.nStatus, 0) << pdf.strErr;
    EXPECT_EQ(pdf.strErr, "");
    EXPECT_EQ(pdf.strOut.rfind("%PDF-", 0), 0u);
    // Kept in the capture folder, so m_work still holds nothing but the program's input.
    WriteText(m_capture.PathOf("quote.pdf"), pdf.strOut);

    const std::vector<Rows> pages = PdfPages(m_capture.PathOf("quote.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    // The lines below index into the page, so a short one has to stop the test here. Each row has
    // at least one cell, as ColumnRows drops empty ones.
    ASSERT_GT(pages[0].size(), 2u);
    const std::string date = pages[0][1][0];
    EXPECT_TRUE(date == before || date == Today()) << date;
    Rows expected = {{"Bath room"}, {date}};
    // The expected rows come from the text format of the same list, so the two formats check each
    // other and no figures are repeated here.
    for (const auto& row : ColumnRows(Run({"sheet", "Bath room.tx"}).strOut)) expected.push_back(row);
    expected.push_back({"Page 1 of 1"});
    EXPECT_EQ(pages[0], expected);
    // Row 5 counts from the list's name: name, date, column titles, A, B, then this item.
    EXPECT_EQ(pages[0][5][0], "<b>Tiles</b> & \"grout\" 'white'");
}

// The terminal build links no Qt: the print library, and Qt with it, is loaded for a PDF alone.
TEST_F(BatchCommands, OnlyAPdfLoadsThePrintLibrary) {
    CFileBytes::Write(Work("two.tx"), kTwoItems);
    const CScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    const CScopedEnv trace("LD_DEBUG", "files");
    for (const char* format : {"text", "html", "pdf"}) {
        const Outcome run = Run({"sheet", "two.tx", "--format", format});
        EXPECT_EQ(run.nStatus, 0) << format;
        const bool pdf = std::string(format) == "pdf";
        EXPECT_EQ(run.strErr.find("libafx_qtprint.so") != std::string::npos, pdf) << format;
        EXPECT_EQ(run.strErr.find("libQt6Gui") != std::string::npos, pdf) << format;
    }
}

// Where the print library is not beside the program, nor in its lib folder, a PDF is refused with
// the places looked in, and nothing is written.
TEST_F(BatchCommands, APdfWithoutThePrintLibrarySaysWhereItLooked) {
    CFileBytes::Write(Work("two.tx"), kTwoItems);
    std::filesystem::create_directories(Work("bin"));
    std::filesystem::copy_file(TALLIVEX_BINARY, Work("bin/tallivex"));
    std::filesystem::permissions(Work("bin/tallivex"), std::filesystem::perms::owner_all);
    m_strProgram = Work("bin/tallivex");
    const Outcome run = Run({"sheet", "two.tx", "--format", "pdf"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(run.strErr, "tallivex: --format pdf: the print library libafx_qtprint.so is not installed (looked for " +
                              Work("bin/libafx_qtprint.so") + " or " + Work("lib/tallivex/libafx_qtprint.so") + ")\n");
}

// A list of many pages: every page numbered, with the column titles at its head, and the rows in
// order across the pages, each once; the PDF, over 1 MB, comes from the print library in several
// blocks, joined in order.
TEST_F(BatchCommands, ALongPdfSheetHasPageNumbers) {
    Bytes file;
    for (int i = 1; i <= 20000; ++i) {
        const Bytes record = Record(u"Item " + CString::FromUtf8(std::to_string(i)).Str(), i, 1, i);
        file.insert(file.end(), record.begin(), record.end());
    }
    CFileBytes::Write(Work("long.tx"), file);
    WriteProfile(0, 10);
    const CScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    const Outcome pdf = Run({"sheet", "long.tx", "--format", "pdf", "--paper", "letter"});
    ASSERT_EQ(pdf.nStatus, 0) << pdf.strErr;
    EXPECT_GT(pdf.strOut.size(), size_t{1} << 20);
    WriteText(m_capture.PathOf("long.pdf"), pdf.strOut);

    const std::vector<Rows> pages = PdfPages(m_capture.PathOf("long.pdf"));
    ASSERT_GE(pages.size(), 3u);
    const std::string count = std::to_string(pages.size());
    Rows rows;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        Rows page = pages[p];
        if (p == 0) page.erase(page.begin(), page.begin() + 2);  // the name and the date
        ASSERT_GE(page.size(), 2u);
        EXPECT_EQ(page.front(), (std::vector<std::string>{"Material", "Price", "Qty", "Total"}));
        EXPECT_EQ(page.back(), std::vector<std::string>{"Page " + std::to_string(p + 1) + " of " + count});
        rows.insert(rows.end(), page.begin() + 1, page.end() - 1);
    }
    Rows expected = ColumnRows(Run({"sheet", "long.tx"}).strOut);
    expected.erase(expected.begin());
    EXPECT_EQ(rows, expected);
}

// The paper: --paper, else the locale's (LC_PAPER, under LC_ALL): Letter where the locale's paper
// is 216 mm wide, as in the United States, else A4.
TEST_F(BatchCommands, ThePaperComesFromTheOptionElseFromTheLocale) {
    CFileBytes::Write(Work("two.tx"), kTwoItems);
    WriteProfile(0, 0);
    // LC_ALL overrides the single categories, so while it is set the LC_PAPER of the cases would
    // have no effect.
    const CScopedEnv all("LC_ALL", nullptr);
    const CScopedEnv lang("LANG", "C.UTF-8");
    // A locale of Letter paper, made for the test where the system has the locale sources.
    const std::string locales = m_capture.PathOf("locales");
    std::filesystem::create_directories(locales);
    // Fails where localedef or its sources are not installed. The cases that need this locale are
    // then passed over and the others still run.
    const bool haveLetterLocale =
        std::system(("localedef -i en_US -f UTF-8 '" + locales + "/en_US.UTF-8' >/dev/null 2>&1").c_str()) == 0;
    // Makes glibc look for locales in this folder, where the one just made lies; the child process
    // inherits it.
    const CScopedEnv path("LOCPATH", locales.c_str());
    const struct {
        const char* paper;  // LC_PAPER
        std::vector<std::string> options;
        const char* size;
    } cases[] = {
        {"C", {}, "size: A4;"},
        {"xx_NOWHERE.UTF-8", {}, "size: A4;"},
        {"C", {"--paper", "letter"}, "size: letter;"},
        {"en_US.UTF-8", {}, "size: letter;"},
        {"en_US.UTF-8", {"--paper=A4"}, "size: A4;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + (c.options.empty() ? "" : " " + c.options.back()));
        if (std::string_view(c.paper) == "en_US.UTF-8" && !haveLetterLocale) continue;
        // Lives for one turn of the loop, so a case does not see the paper of the one before.
        const CScopedEnv paper("LC_PAPER", c.paper);
        std::vector<std::string> args = {"sheet", "two.tx", "--format", "html"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome o = Run(args);
        EXPECT_EQ(o.nStatus, 0) << o.strErr;
        EXPECT_NE(o.strOut.find(c.size), std::string::npos);
        // The title is the file's name without its extension.
        EXPECT_NE(o.strOut.find("<title>two</title>"), std::string::npos);
    }
    const CScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    // Letter is 8.5 by 11 inches, at 72 points to the inch 612 by 792. For A4 only the name that
    // pdfinfo prints is compared.
    for (const auto& [paper, size] : {std::pair{"a4", "pts (A4)"}, std::pair{"letter", "612 x 792 pts (letter)"}}) {
        const Outcome pdf = Run({"sheet", "two.tx", "--format", "pdf", "--paper", paper});
        WriteText(m_capture.PathOf("paper.pdf"), pdf.strOut);
        EXPECT_NE(CChildProcess::Output("pdfinfo " + m_capture.PathOf("paper.pdf")).find(size), std::string::npos) << paper;
    }
    // Stands last because GTEST_SKIP returns from the test: the checks above have run by now, and
    // a failure among them still counts.
    if (!haveLetterLocale) GTEST_SKIP() << "no locale sources for en_US: the locale's Letter paper is not tried";
}
