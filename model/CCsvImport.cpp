#include "model/CCsvImport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "afx/AfxNumber.h"
#include "afx/AfxUtf.h"
#include "afx/CArchive.h"
#include "afx/CArray.h"
#include "model/CCsvWriter.h"

namespace {

enum Column { colMaterial, colPrice, colQty, colWidth, colHeight, colTotal, colCount };
constexpr const char* kColumnNames[colCount] = {"Material", "Price", "Qty", "Width", "Height", "Total"};
// Every header word of a column, folded as HeaderKey folds them.
constexpr struct {
    const char* key;
    Column column;
} kHeaderWords[] = {{"material", colMaterial}, {"description", colMaterial}, {"item", colMaterial},
                    {"name", colMaterial},     {"price", colPrice},          {"unitprice", colPrice},
                    {"rate", colPrice},        {"qty", colQty},              {"quantity", colQty},
                    {"width", colWidth},       {"height", colHeight},        {"total", colTotal}};
constexpr const char* kColumnsText =
    "the columns are Material (or Description, Item, Name), Price (or Unit price, Rate), Qty (or Quantity), "
    "Width, Height and Total";
constexpr size_t kQuotedValueLimit = 40;

// nLine is the line the field starts on. A quoted field can run over several lines, and an error
// in it is reported at its start.
struct Field {
    std::string strText;
    long long nLine = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only ASCII letters change, whatever the locale; the bytes of a UTF-8 sequence pass through
// untouched.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A header word as the table above holds it: case and spaces ignored, "Unit Price" is "unitprice".
std::string HeaderKey(std::string_view s) {
    std::string key;
    for (char c : Lower(s))
        if (!IsBlank(c)) key += c;
    return key;
}

// CRLF, LF and a lone CR each end a line.
void SkipLineEnd(std::string_view s, size_t& pos, long long& line) {
    // pos must stand on a line end. CRLF is passed as one, so it adds one to the line number, not
    // two.
    if (s[pos] == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n') ++pos;
    ++pos;
    ++line;
}

// Counts as SkipLineEnd does, for text inside quotes. next is the character after s, which decides
// whether a CR at the very end is alone: in a, CR, LF, b, CR with a quote next, the LF and the
// last CR count, giving 2.
long long CountLineEnds(std::string_view s, char next) {
    long long n = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 < s.size() ? s[i + 1] : next) != '\n')) ++n;
    return n;
}

// The value as a message shows it: in quotes, cut short (never inside a UTF-8 sequence).
std::string Quoted(std::string_view value) {
    // The limit counts bytes. If byte 40 continues a sequence, the cut moves back to that
    // sequence's first byte, so the whole character is left out.
    size_t cut = value.size();
    if (cut > kQuotedValueLimit) {
        cut = kQuotedValueLimit;
        while (cut > 0 && AfxIsUtf8Continuation(value[cut])) --cut;
    }
    std::string out(1, '"');
    out.append(value.substr(0, cut));
    if (cut < value.size()) out.append("...");
    out += '"';
    return out;
}

// The separator of the header line: the most frequent of comma, semicolon and tab outside quotes
// (a comma on a tie), or a comma when it has none.
char FindSeparator(std::string_view s, size_t pos) {
    size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (IsLineEnd(c)) break;
        else if (c == ',') ++commas;
        else if (c == ';') ++semicolons;
        else if (c == '\t') ++tabs;
    }
    if (semicolons > commas && semicolons >= tabs) return ';';
    if (tabs > commas && tabs > semicolons) return '\t';
    return ',';
}

// Windows-1252, as the list file's narrow strings are read: what a spreadsheet's "CSV" saves.
std::string Windows1252ToUtf8(std::string_view bytes) {
    std::u16string units(bytes.size(), u'\0');
    CArchive::WidenNarrow(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), units.data());
    return AfxUtf16ToUtf8(units);
}

// Reads records of one separator; every field past the first nKeep of a record is only looked at,
// never kept, so that a line of nothing but separators costs no memory.
class CRecordReader {
public:
    CRecordReader(std::string_view text, char chSeparator) : m_text(text), m_chSeparator(chSeparator) {}

    size_t m_nPos = 0;
    long long m_nLine = 1;
    std::string m_strFault;  // why the last field could not be read
    // The first field past the kept ones that holds more than blanks, if any.
    std::optional<Field> m_extra;
    size_t m_nExtraColumn = 0;
    size_t m_nFieldCount = 0;  // the fields of the last record, kept or not

    bool AtEnd() const { return m_nPos >= m_text.size(); }
    void SkipBlankLines() {
        while (m_nPos < m_text.size() && IsLineEnd(m_text[m_nPos])) SkipLineEnd(m_text, m_nPos, m_nLine);
    }

    // FALSE at a field that cannot be read: that field is the last one in fields then (or the
    // extra one), and m_strFault says what is wrong with it.
    bool Read(std::vector<Field>& fields, size_t nKeep) {
        fields.clear();
        m_extra.reset();
        m_nExtraColumn = 0;
        m_nFieldCount = 0;
        for (;;) {
            Field field;
            field.nLine = m_nLine;
            const bool ok = ReadField(field);
            ++m_nFieldCount;
            if (m_nFieldCount <= nKeep) {
                fields.push_back(std::move(field));
            } else if (!ok || (!m_extra && !Trim(field.strText).empty())) {
                m_nExtraColumn = m_nFieldCount;
                m_extra = std::move(field);
            }
            if (!ok) return false;
            if (m_nPos < m_text.size() && m_text[m_nPos] == m_chSeparator) {
                ++m_nPos;
                continue;
            }
            if (m_nPos < m_text.size()) SkipLineEnd(m_text, m_nPos, m_nLine);
            return true;
        }
    }

private:
    bool ReadField(Field& field) {
        const std::string_view s = m_text;
        if (m_nPos < s.size() && s[m_nPos] == '"') {
            ++m_nPos;
            for (;;) {
                const size_t quote = s.find('"', m_nPos);
                if (quote == std::string_view::npos) {
                    m_strFault = "the quoted field is never closed";
                    return false;
                }
                const std::string_view part = s.substr(m_nPos, quote - m_nPos);
                m_nLine += CountLineEnds(part, '"');
                field.strText.append(part);
                m_nPos = quote + 1;
                if (m_nPos < s.size() && s[m_nPos] == '"') {
                    field.strText += '"';
                    ++m_nPos;
                    continue;
                }
                break;
            }
            if (m_nPos < s.size() && s[m_nPos] != m_chSeparator && !IsLineEnd(s[m_nPos])) {
                m_strFault = "text follows the closing quote";
                return false;
            }
            return true;
        }
        const char stops[] = {m_chSeparator, '\r', '\n', '"', '\0'};
        size_t stop = s.find_first_of(std::string_view(stops, 4), m_nPos);
        if (stop == std::string_view::npos) stop = s.size();
        if (stop < s.size() && s[stop] == '"') {
            m_strFault = "a quote inside a field that does not start with one";
            return false;
        }
        field.strText.assign(s.substr(m_nPos, stop - m_nPos));
        m_nPos = stop;
        return true;
    }

    std::string_view m_text;
    char m_chSeparator;
};

// The text mark of a spreadsheet, and of the export: one apostrophe before a text that would
// otherwise be read as a formula (or that starts with apostrophes and then such a character) is
// taken off.
std::string_view TextOfMaterial(std::string_view field) {
    const size_t marks = field.find_first_not_of('\'');
    if (marks == 0 || marks == std::string_view::npos || !CCsvWriter::IsFormulaStart(field[marks])) return field;
    return field.substr(1);
}

// What to write instead of a text that is not a number, as the end of the message that refuses it.
std::string NumberAdvice(std::string_view text, char chSeparator) {
    const char chDecimal = chSeparator == ',' ? '.' : ',';
    const std::string example = chDecimal == ',' ? "18,75 or 18.75" : "18.75";
    std::string_view t = Trim(text);
    // A currency sign before or after the number: $ and the UTF-8 of £, € and ¥.
    std::string bare;
    bool currency = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '$') {
            currency = true;
            continue;
        }
        if (t.substr(i, 2) == "\xC2\xA3" || t.substr(i, 2) == "\xC2\xA5") {
            currency = true;
            ++i;
            continue;
        }
        if (t.substr(i, 3) == "\xE2\x82\xAC") {
            currency = true;
            i += 2;
            continue;
        }
        bare += t[i];
    }
    double d = 0.0;
    if (currency && CCsvImport::ParseNumber(bare, d, chDecimal) == CCsvImport::numberOk)
        return "; write the number without its currency sign, as " + std::string(Trim(bare));
    // Grouped thousands: "1,250.00", or "1.250,00" where the decimal sign is a comma.
    const char chGroup = chDecimal == ',' ? '.' : ',';
    const size_t lastGroup = bare.rfind(chGroup);
    const size_t decimal = bare.find(chDecimal);
    if (lastGroup != std::string::npos && (decimal == std::string::npos || lastGroup < decimal)) {
        std::string ungrouped;
        for (char c : bare)
            if (c != chGroup) ungrouped += c;
        if (CCsvImport::ParseNumber(ungrouped, d, chDecimal) == CCsvImport::numberOk && decimal != std::string::npos)
            return "; write the number without the thousands separator, as " + std::string(Trim(ungrouped));
    }
    if (chSeparator == ',' && bare.find(',') != std::string::npos)
        return "; in a file separated by commas a number has a decimal point, as 18.75 (a decimal comma needs "
               "semicolons or tabs between the fields)";
    return "; a number is digits with an optional decimal sign, such as " + example;
}

}  // namespace

CCsvImport::NumberResult CCsvImport::ParseNumber(std::string_view text, double& d, char chDecimal) {
    text = Trim(text);
    if (text.empty()) return numberMissing;
    // One decimal comma, and no point beside it, is the decimal point.
    std::string withPoint;
    if (chDecimal == ',' && text.find('.') == std::string_view::npos && std::count(text.begin(), text.end(), ',') == 1) {
        withPoint.assign(text);
        withPoint[withPoint.find(',')] = '.';
        text = withPoint;
    }
    switch (AfxScanNumber(text, d)) {
    case AfxNumberScan::ok:
        return numberOk;
    case AfxNumberScan::outOfRange:
        return numberOutOfRange;
    case AfxNumberScan::invalid:
        break;
    }
    return numberInvalid;
}

BOOL CCsvImport::Import(std::string_view input, CTallivexList& doc) {
    m_nErrorLine = 0;
    m_nErrorColumn = 0;
    m_strError.Empty();
    m_strWarning.Empty();

    std::vector<int> columnOf;  // header position -> Column, for the named columns
    auto fail = [&](long long line, int column, const std::string& reason) {
        m_nErrorLine = line;
        m_nErrorColumn = column;
        std::string message = "line " + std::to_string(line);
        if (column > 0) {
            message += ", column " + std::to_string(column);
            if (static_cast<size_t>(column) <= columnOf.size())
                message += std::string(" (") + kColumnNames[columnOf[static_cast<size_t>(column - 1)]] + ")";
        }
        m_strError = CString::FromUtf8(message + ": " + reason);
        return FALSE;
    };

    if (input.substr(0, 3) == "\xEF\xBB\xBF") input.remove_prefix(3);
    std::string decoded;
    if (!AfxIsValidUtf8(input)) {
        decoded = Windows1252ToUtf8(input);
        input = decoded;
        m_strWarning = u"the file is not UTF-8, so its text was read as Windows-1252; if a name looks wrong, save "
                       u"the file as \"CSV UTF-8\" and import it again";
    }
    const std::string_view text = input;

    std::vector<Field> fields;
    CRecordReader reader(text, ',');
    reader.SkipBlankLines();
    if (reader.AtEnd()) return fail(reader.m_nLine, 0, "there is no header row naming the columns");
    m_chSeparator = FindSeparator(text, reader.m_nPos);
    reader = CRecordReader(text, m_chSeparator);
    reader.SkipBlankLines();
    const char chDecimal = m_chSeparator == ',' ? '.' : ',';
    const long long headerLine = reader.m_nLine;
    // Seven names are enough to tell an unknown or a repeated one; empty ones after them are looked at only.
    if (!reader.Read(fields, static_cast<size_t>(colCount) + 1)) {
        if (reader.m_extra) return fail(reader.m_extra->nLine, static_cast<int>(reader.m_nExtraColumn), reader.m_strFault);
        return fail(fields.back().nLine, static_cast<int>(fields.size()), reader.m_strFault);
    }
    // Empty columns after the last named one are a spreadsheet's, and stand for nothing. (With a
    // name after the seventh, one of the seven is already unknown, repeated or empty.)
    if (!reader.m_extra)
        while (!fields.empty() && Trim(fields.back().strText).empty()) fields.pop_back();

    int positionOf[colCount];
    for (int& p : positionOf) p = -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string key = HeaderKey(fields[i].strText);
        int found = -1;
        for (const auto& word : kHeaderWords)
            if (key == word.key) found = word.column;
        const int column = static_cast<int>(i) + 1;
        if (found < 0)
            return fail(fields[i].nLine, column,
                        (key.empty() ? std::string("a column without a name") : "unknown column " + Quoted(fields[i].strText)) +
                            "; " + kColumnsText);
        if (positionOf[found] >= 0) {
            const std::string first = Quoted(Trim(fields[static_cast<size_t>(positionOf[found])].strText));
            const std::string again = Quoted(Trim(fields[i].strText));
            return fail(fields[i].nLine, column,
                        std::string("the column ") + kColumnNames[found] + " is named twice" +
                            (Lower(first) == Lower(again) ? "" : " (" + first + " and " + again + ")"));
        }
        positionOf[found] = static_cast<int>(i);
        columnOf.push_back(found);
    }
    // Without Qty, Width and Height give it, as the item dialog's Calc does.
    const bool qtyFromArea = positionOf[colWidth] >= 0 && positionOf[colHeight] >= 0;
    for (int c : {colMaterial, colPrice, colQty})
        if (positionOf[c] < 0 && !(c == colQty && qtyFromArea))
            return fail(headerLine, 0, std::string("the header has no ") + kColumnNames[c] + " column");

    CArray<CLineItem, const CLineItem&> items;
    const size_t columns = columnOf.size();
    for (;;) {
        reader.SkipBlankLines();
        if (reader.AtEnd()) break;
        if (!reader.Read(fields, columns)) {
            if (reader.m_extra) return fail(reader.m_extra->nLine, static_cast<int>(reader.m_nExtraColumn), reader.m_strFault);
            return fail(fields.back().nLine, static_cast<int>(fields.size()), reader.m_strFault);
        }
        // A row of nothing but separators, as a spreadsheet saves an empty row, is an empty line.
        if (!reader.m_extra &&
            std::all_of(fields.begin(), fields.end(), [](const Field& f) { return Trim(f.strText).empty(); }))
            continue;
        const long long rowLine = fields.front().nLine;
        if (fields.size() < columns)
            return fail(fields.back().nLine, static_cast<int>(fields.size()) + 1,
                        "the row ends here; the header names " + std::to_string(columns) + " columns");
        if (reader.m_extra)
            return fail(reader.m_extra->nLine, static_cast<int>(reader.m_nExtraColumn),
                        Quoted(reader.m_extra->strText) + " stands after the header's " + std::to_string(columns) +
                            " named columns; name its column in the header, or leave the field empty");
        if (items.GetSize() == INT_MAX) return fail(rowLine, 0, "the list cannot hold more items");

        CLineItem item;
        bool hasTotal = false;
        bool hasQty = false;
        bool hasWidth = false;
        bool hasHeight = false;
        for (size_t i = 0; i < columns; ++i) {
            const Field& field = fields[i];
            const int column = static_cast<int>(i) + 1;
            if (columnOf[i] == colMaterial) {
                item.m_strName = CString::FromUtf8(TextOfMaterial(field.strText));
                continue;
            }
            double value = 0.0;
            const NumberResult result = ParseNumber(field.strText, value, chDecimal);
            const bool optional = columnOf[i] != colPrice && (columnOf[i] != colQty || qtyFromArea);
            if (result == numberMissing && optional) continue;
            if (result == numberMissing) return fail(field.nLine, column, "the number is missing");
            if (result == numberInvalid)
                return fail(field.nLine, column,
                            Quoted(field.strText) + " is not a number" + NumberAdvice(field.strText, m_chSeparator));
            if (result == numberOutOfRange) return fail(field.nLine, column, Quoted(field.strText) + " is out of range");
            switch (columnOf[i]) {
            case colPrice: item.m_dPrice = value; break;
            case colQty: item.m_dQty = value; hasQty = true; break;
            case colWidth: item.m_dWidth = value; hasWidth = true; break;
            case colHeight: item.m_dHeight = value; hasHeight = true; break;
            default: item.m_dTotal = value; hasTotal = true; break;
            }
        }
        if (!hasQty) {
            if (!hasWidth || !hasHeight) {
                const Column needed = positionOf[colQty] >= 0 ? colQty : hasWidth ? colHeight : colWidth;
                const size_t at = static_cast<size_t>(positionOf[needed]);
                return fail(fields[at].nLine, static_cast<int>(at) + 1,
                            "the number is missing; give Qty, or Width and Height");
            }
            // As the item dialog's Calc sets it: height by width.
            item.m_dQty = CLineItem::AreaQty(item.m_dWidth, item.m_dHeight);
        }
        // As the list view sets it: one multiplication, quantity by price.
        if (!hasTotal) item.m_dTotal = CLineItem::LineTotal(item.m_dQty, item.m_dPrice);
        items.Add(std::move(item));
    }

    for (int i = 0; i < items.GetSize(); ++i) doc.AddItem(std::move(items[i]));
    return TRUE;
}
