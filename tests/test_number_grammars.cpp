// The two ways the program reads a number: a dialog's number field (AfxParseDouble) and the CSV
// import with the --margin and --tax options (CCsvImport::ParseNumber). They take the same texts
// except in three places, each on purpose and written in the manual: a number too large or too
// small for a double, a NaN with its payload, and a tab around the number.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "afx/CDataExchange.h"
#include "afx/CString.h"
#include "model/CCsvImport.h"

namespace {

constexpr uint64_t kUntouched = 0x40C81C8000000000;  // 12345.0, the value before the read

uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

}  // namespace

TEST(NumberGrammars, WhereTheFieldsAndTheCsvAgreeAndWhereNot) {
    // field: the bits a number field reads, or nothing when it refuses the text;
    // csv: the importer's result and, when it is numberOk, the bits it reads.
    const struct {
        const char* text;
        std::optional<uint64_t> field;
        CCsvImport::NumberResult csv;
        uint64_t csvBits;
    } cases[] = {
        // Both read these alike.
        {"1.5", 0x3FF8000000000000, CCsvImport::numberOk, 0x3FF8000000000000},
        {"-0", 0x8000000000000000, CCsvImport::numberOk, 0x8000000000000000},
        {"+2", 0x4000000000000000, CCsvImport::numberOk, 0x4000000000000000},
        {".5", 0x3FE0000000000000, CCsvImport::numberOk, 0x3FE0000000000000},
        {"1.", 0x3FF0000000000000, CCsvImport::numberOk, 0x3FF0000000000000},
        {"1.e5", 0x40F86A0000000000, CCsvImport::numberOk, 0x40F86A0000000000},
        {" 7 ", 0x401C000000000000, CCsvImport::numberOk, 0x401C000000000000},
        {"1e-320", 0x00000000000007E8, CCsvImport::numberOk, 0x00000000000007E8},
        {"-Infinity", 0xFFF0000000000000, CCsvImport::numberOk, 0xFFF0000000000000},
        {"INF", 0x7FF0000000000000, CCsvImport::numberOk, 0x7FF0000000000000},
        {"NaN", 0x7FF8000000000000, CCsvImport::numberOk, 0x7FF8000000000000},
        {"-nan", 0xFFF8000000000000, CCsvImport::numberOk, 0xFFF8000000000000},
        {"", std::nullopt, CCsvImport::numberMissing, kUntouched},
        {"0x10", std::nullopt, CCsvImport::numberInvalid, kUntouched},
        {"1e", std::nullopt, CCsvImport::numberInvalid, kUntouched},
        {"++1", std::nullopt, CCsvImport::numberInvalid, kUntouched},
        {"1,5", std::nullopt, CCsvImport::numberInvalid, kUntouched},
        {"1 2", std::nullopt, CCsvImport::numberInvalid, kUntouched},
        {"infinityx", std::nullopt, CCsvImport::numberInvalid, kUntouched},
        {"nan(1)", std::nullopt, CCsvImport::numberInvalid, kUntouched},
        {"nan(0x0)", std::nullopt, CCsvImport::numberInvalid, kUntouched},
        {"\xD9\xA1", std::nullopt, CCsvImport::numberInvalid, kUntouched},  // ARABIC-INDIC DIGIT ONE
        // Past a double's range: a field takes the infinity or the zero, as strtod gives them and
        // as the field then shows; a file or a command line gets the fault reported instead.
        {"1e999", 0x7FF0000000000000, CCsvImport::numberOutOfRange, kUntouched},
        {"-1e999", 0xFFF0000000000000, CCsvImport::numberOutOfRange, kUntouched},
        {"1e-999", 0x0000000000000000, CCsvImport::numberOutOfRange, kUntouched},
        // A NaN's payload: a field shows it, so it reads it back; CSV holds only nan and -nan,
        // which is all that the export writes.
        {"nan(0x1)", 0x7FF0000000000001, CCsvImport::numberInvalid, kUntouched},
        {"-nan(0xfffffffffffff)", 0xFFFFFFFFFFFFFFFF, CCsvImport::numberInvalid, kUntouched},
        {"nan(0x10000000000000)", std::nullopt, CCsvImport::numberInvalid, kUntouched},  // wider than a payload
        // Tabs: CSV fields may be padded with them; a dialog's field never holds one.
        {"\t7", std::nullopt, CCsvImport::numberOk, 0x401C000000000000},
        {"7\t", std::nullopt, CCsvImport::numberOk, 0x401C000000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        double field = 12345.0;
        const BOOL taken = AfxParseDouble(CString::FromUtf8(c.text), field);
        EXPECT_EQ(taken != FALSE, c.field.has_value());
        EXPECT_EQ(Bits(field), c.field.value_or(kUntouched));
        double csv = 12345.0;
        EXPECT_EQ(CCsvImport::ParseNumber(c.text, csv), c.csv);
        EXPECT_EQ(Bits(csv), c.csvBits);
    }
}

// The decimal comma, where the field's locale or the CSV file's separator allows it: both read one
// comma, and no comma beside a point, as the point, and the point as ever.
TEST(NumberGrammars, BothReadADecimalCommaAlike) {
    const struct {
        const char* text;
        std::optional<uint64_t> bits;
    } cases[] = {
        {"11,95", 0x4027E66666666666}, {"-0,5", 0xBFE0000000000000}, {",5", 0x3FE0000000000000},
        {"11.95", 0x4027E66666666666}, {"1,5e3", 0x4097700000000000}, {"1.011,95", std::nullopt},
        {"1,011.95", std::nullopt},    {"1,2,3", std::nullopt},       {",", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double field = 12345.0;
        EXPECT_EQ(AfxParseDouble(CString::FromUtf8(c.text), field, u',') != FALSE, c.bits.has_value());
        EXPECT_EQ(Bits(field), c.bits.value_or(kUntouched));
        double csv = 12345.0;
        EXPECT_EQ(CCsvImport::ParseNumber(c.text, csv, ',') == CCsvImport::numberOk, c.bits.has_value());
        EXPECT_EQ(Bits(csv), c.bits.value_or(kUntouched));
    }
}
