// Writes the seed corpus of the fuzz targets: list files, profile files, CSV texts, quote settings and print
// rows, valid and damaged. The valid list and profile files are saved by the program itself; the others are
// spelled out byte by byte; the hostile names are the tests' generator's.
// Usage: make_seed_corpus CORPUS_FOLDER (it gets fuzz_list_file/, fuzz_profile_file/,
// fuzz_csv_import/, fuzz_term_input/, fuzz_quote_settings/ and fuzz_print_rows/).
#include <bit>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CArchive.h"
#include "afx/CPrintPage.h"
#include "fuzz/CScratchFolder.h"
#include "model/CTallivexDoc.h"
#include "res/Resources.h"
#include "sheet/CSheetPage.h"
#include "tests/support/CHostileNames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The total is taken as given and never worked out, so that a seed can hold one that differs from
// quantity by price.
CLineItem Item(std::u16string name, double price, double qty, double width, double height, double total) {
    CLineItem item;
    item.m_strName = CString(std::move(name));
    item.m_dPrice = price;
    item.m_dQty = qty;
    item.m_dWidth = width;
    item.m_dHeight = height;
    item.m_dTotal = total;
    return item;
}

// Lists and profiles are both written by their own Serialize. The archive is closed before the
// file, since its last buffer reaches the file only then.
void Save(const std::string& path, CObject& object) {
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite))
        throw std::runtime_error("cannot write " + path);
    CArchive ar(&file, CArchive::store, 4096);
    object.Serialize(ar);
    ar.Close();
    file.Close();
}

void Write(const std::string& path, const Bytes& bytes) { CScratchFolder::WriteFile(path, bytes.data(), bytes.size()); }

void WriteText(const std::string& path, std::string_view text) {
    CScratchFolder::WriteFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Writes each double as its eight bytes, lowest first: 2.5 has the bits 0x4004000000000000 and
// becomes six zero bytes, 0x04 and 0x40.
Bytes Doubles(std::initializer_list<double> values) {
    Bytes out;
    for (double d : values) {
        const auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return out;
}

// A script of fuzz_term_input: its settings byte, then each read's length, the time since the read
// before (8 ms steps) and its bytes.
std::string TermInput(bool bUtf8, std::initializer_list<std::pair<int, std::string_view>> reads) {
    std::string out(1, bUtf8 ? '\0' : '\1');
    for (const auto& [gap, bytes] : reads) {
        out += static_cast<char>(bytes.size());
        out += static_cast<char>(gap);
        out += bytes;
    }
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    AfxSetModule(TallivexModule());
    using namespace std::string_view_literals;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string lists = std::string(argv[1]) + "/fuzz_list_file/";
    const std::string profiles = std::string(argv[1]) + "/fuzz_profile_file/";
    const std::string csv = std::string(argv[1]) + "/fuzz_csv_import/";
    const std::string input = std::string(argv[1]) + "/fuzz_term_input/";
    const std::string quote = std::string(argv[1]) + "/fuzz_quote_settings/";
    const std::string rows = std::string(argv[1]) + "/fuzz_print_rows/";
    std::filesystem::create_directories(quote);
    std::filesystem::create_directories(rows);
    std::filesystem::create_directories(lists);
    std::filesystem::create_directories(profiles);
    std::filesystem::create_directories(csv);
    std::filesystem::create_directories(input);

    {
        CTallivexDoc one;
        one.AddItem(Item(u"Tile", 2.5, 4, 0, 0, 10));
        Save(lists + "one-item.tx", one);

        CTallivexDoc several;
        several.AddItem(Item(u"", 0, 0, 0, 0, 0));
        several.AddItem(Item(u"Fliese \u00E9\u4E2D\U0001F600", 10, 3, 1.5, 2, 30));
        several.AddItem(Item(u"stored total 7", 2, 3, 0, 0, 7));
        several.AddItem(Item(std::u16string(255, u'w'), -0.0, 1e308, -1e-308, 0.1, 12.5));
        several.AddItem(Item(u"\xD800 lone", std::bit_cast<double>(0x7FF8DEADBEEF0001ull), 1, 0, 0, 1));
        Save(lists + "several.tx", several);

        CTallivexDoc many;  // more than one archive buffer
        for (int i = 0; i < 200; ++i)
            many.AddItem(Item(std::u16string(static_cast<size_t>(i % 9), static_cast<char16_t>(u'a' + i % 26)), i, 1, 0, 0, i));
        Save(lists + "two-hundred.tx", many);
    }
    const Bytes numbers = Doubles({2.5, 4, 0, 0, 10});
    Write(lists + "empty.tx", {});
    Write(lists + "narrow-names.tx", Join({{4, 'T', 'i', 'l', 0x80}, numbers, {0xFF, 2, 0, 0x9F, 0xE9}, numbers}));
    Write(lists + "long-forms.tx", Join({{0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'A'}, numbers,
                                         {0xFF, 0xFE, 0xFF, 0xFF, 1, 0, 'B', 0}, numbers,
                                         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 'C', 0},
                                         numbers}));
    Write(lists + "cut-in-a-number.tx", Join({{0xFF, 0xFE, 0xFF, 1, 'A', 0}, Doubles({2.5, 4}), {0, 0, 0}}));
    Write(lists + "lying-length.tx", Join({{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, numbers}));
    Write(lists + "huge-64-bit-length.tx", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x40});
    Write(lists + "cut-in-a-length.tx", {0xFF, 0xFE, 0xFF, 0xFF, 0x01});
    {
        // The short hostile names: what they hold matters to the screen, their forms to the reader.
        std::vector<CHostileNames::Name> names;
        for (CHostileNames::Name& name : CHostileNames::Make(false))
            if (name.text.size() <= 40) names.push_back(std::move(name));
        CHostileNames::WriteList(lists + "hostile-names.tx", names);
        CHostileNames::WriteNarrowList(lists + "hostile-names-narrow.tx", names);
    }

    {
        CProfile profile;
        profile.m_dSalesTax = 8.25;
        profile.m_dProfitMargin = 20;
        Save(profiles + "usual.dat", profile);
        profile.m_dSalesTax = -0.0;
        profile.m_dProfitMargin = std::bit_cast<double>(0xFFF8000000000001ull);
        Save(profiles + "odd-values.dat", profile);
    }
    Write(profiles + "longer.dat", Join({Doubles({8.25, 20}), Doubles({1})}));
    Write(profiles + "short.dat", Bytes(15, 0x40));
    Write(profiles + "empty.dat", {});

    WriteText(csv + "sample.csv",
              "Material,Price,Qty,Width,Height\n"
              "Plywood sheet 18 mm,42.50,6,,\n"
              "Wall tiles (m\xC2\xB2),18.75,8.4,2.4,3.5\n"
              "\"Screws, 4 x 40 (box of 200)\",7.80,3,,\n");
    WriteText(csv + "all-columns-crlf.csv",
              "Material,Price,Qty,Width,Height,Total\r\n"
              "\"  two\r\nlines \",2,3,1.5,2,7\r\n"
              ",0,0,0,0,0\r\n"
              "\xE4\xB8\xAD\xF0\x9F\x98\x80,1,1,,,\r\n");
    WriteText(csv + "bom-order-case.csv", "\xEF\xBB\xBF\n qty ,PRICE,material\n\n3,2,A\n\n3,0.1,\"B,\"\"b\"\"\"\n\n");
    WriteText(csv + "lone-cr.csv", "Material,Price,Qty\rA,2,3\r\"B,\"\"b\"\"\",0.1,3\r");
    WriteText(csv + "numbers.csv",
              "Material,Price,Qty,Total\n"
              "a,+.5,5.,1e3\n"
              "b,-0,4.9e-324,1.7976931348623157e308\n"
              "c,INF,-Infinity,nan\n"
              "d,  -2.5  ,1.5E-3,-nan\n");
    WriteText(csv + "hostile-names.csv",
              "Material,Price,Qty\n"
              "\"\x1B]0;title\x07\",1,1\n"
              "\"\x1B]52;c;eA==\x1B\\\",1,1\n"
              "\xE2\x80\xAEgnp.exe,1,1\n"
              "\xC2\x9B" "2J,1,1\n"
              "\"a\x00" "b\tc\",1,1\n"sv);
    WriteText(csv + "header-only.csv", "Material,Price,Qty\n");
    WriteText(csv + "unknown-column.csv", "Material,Price,Qty,Colour\nA,1,2,red\n");
    WriteText(csv + "bad-number.csv", "Material,Price,Qty\nA,1,2\nB,x,2\n");
    WriteText(csv + "short-row.csv", "Material,Price,Qty\nA,1\n");
    WriteText(csv + "long-row.csv", "Material,Price,Qty\nA,1,2,3,4,5,6,7,8\n");
    WriteText(csv + "open-quote.csv", "Material,Price,Qty\n\"A\nB\nC,1,2\n");
    WriteText(csv + "bad-utf8.csv", "Material,Price,Qty\n\xC3(,1,2\n\xED\xA0\x80,1,2\n");
    WriteText(csv + "empty.csv", "");
    WriteText(quote + "every-key.conf",
              "# comment\nname = Acme & Sons\naddress = 12 <Mill> Lane\naddress = Town\nphone = 555\n"
              "email = a@b.example\ntax_number = GB1\nlogo = logo.png\ncurrency = EUR\nvalid_days = 30\nfooter = Thanks\n");
    WriteText(quote + "broken-lines.conf", "name\n= x\ncolour = red\nvalid_days = -1\r\nname = \x1B[31m\xC3(\n");
    WriteText(csv + "other-names-area.csv", "Item,Price,Width,Height\nA,2,1.5,3\nB,1,,\n");
    // The dialects that spreadsheets save.
    WriteText(csv + "semicolon-decimal-comma.csv",
              "\xEF\xBB\xBFMaterial;Price;Qty\r\nFliese;\"18,75\";3\r\nFugenm\xC3\xB6rtel;2,5;4\r\n;;\r\n");
    WriteText(csv + "tab-separated.tsv", "Description\tUnit Price\tQuantity\nTile\t18,75\t3\nGrout\t2.5\t4\n");
    WriteText(csv + "trailing-empty-columns.csv", "Material,Rate,Qty,,,\r\nTile,18.75,3,,,\r\nGrout,2.5,4\r\n,,,,,\r\n");
    WriteText(csv + "windows-1252.csv", "Name;Price;Qty\r\nCarrelage \xE9maill\xE9;18,75;3\r\n\x80 Fugen\x85;2,5;4\r\n");
    WriteText(csv + "thousands-and-currency.csv", "Material,Price,Qty\r\nTile,\"1,250.00\",1\r\nGrout,\xC2\xA3" "18.75,1\r\n");
    WriteText(csv + "text-marks.csv",
              "Name,Price,Qty\n\"'=HYPERLINK(\"\"x\"\")\",1,1\n''@a,1,1\n'Twas,1,1\n\"'\tb\",1,1\n'-2,1,1\n");

    {
        // The costing sheet's rows as the program hands them to the print library, and a page with
        // every part; then the same bytes cut short, with a count that lies, and with a byte changed.
        CTallivexDoc doc;
        doc.AddItem(Item(u"Tile", 2.5, 4, 0, 0, 10));
        doc.AddItem(Item(u"Fliese \u00E9\u4E2D\U0001F600", 10, 3, 1.5, 2, 30));
        doc.AddItem(Item(u"", -0.0, 1e308, 0, 0, 0));
        const std::string sheet = CSheetPage::Page(doc, u"Kitchen", "2026-12-18").Serialize();
        WriteText(rows + "sheet.rows", sheet);
        CPrintPage page;
        page.m_lead = {"Acme & Sons", "12 Mill Lane"};
        page.m_strLogo = "\x89PNG\r\n\x1A\n";
        page.m_strTitle = "Quote";
        page.m_about = {"Mill Lane kitchen", ""};
        page.m_columns = {{"Item", 60, CPrintPage::alignLeft}, {"Amount", 40, CPrintPage::alignRight}};
        page.AddRow({"a", "1.00"});
        page.AddRow({});
        page.AddRow({"TOTAL", "1.00"}, CPrintPage::rowSummary | CPrintPage::rowRuleAbove);
        page.m_foot = {"Thank you"};
        const std::string every = page.Serialize();
        WriteText(rows + "every-part.rows", every);
        WriteText(rows + "cut-short.rows", std::string_view(every).substr(0, every.size() / 2));
        WriteText(rows + "empty.rows", "");
        std::string lying = every;
        lying[lying.size() - 25 + 7] = '\x7F';  // the foot's count of lines, before its one line of 9 bytes
        WriteText(rows + "lying-count.rows", lying);
        std::string flipped = sheet;
        flipped[flipped.size() / 2] ^= 0x40;
        WriteText(rows + "flipped-byte.rows", flipped);
    }

    WriteText(input + "keys.in", TermInput(true, {{0, "ab\x01\x7f\t\r\xc3\xa9\xe6\xbc\xa2"sv},
                                                  {1, "\033[A\033OB\033[1;5C\033[3~\033[15;2~\033[Z\033[[A\033[7$"sv}}));
    WriteText(input + "meta.in", TermInput(true, {{0, "\033x\033\033[A\033"sv}, {1, "\033"sv}, {4, "y\033["sv}}));
    WriteText(input + "mouse.in", TermInput(true, {{0, "\033[M %#\033[M#%#\033[M \xc3\xa9#\033[<0;12;8M"sv},
                                                   {0, "\033[<64;10;4M\033[<0;5;3M\033[<0;5"sv},
                                                   {20, ";3M\033[M \xc3"sv}, {0, "#\033[<0;12345678;3M"sv}}));
    WriteText(input + "paste.in", TermInput(true, {{0, "\033[200~a\033[A\xc3"sv}, {0, "\xa9\033[201~"sv},
                                                   {1, "\r\033[201~y"sv}, {10, "\033[200~lost end\033[20"sv},
                                                   {255, "z"sv}}));
    WriteText(input + "narrow.in", TermInput(false, {{0, "\xe9\033\xe9\033[200~\xff\033[201~"sv}}));
    return 0;
}
