/*
 * Reads CSV text into a list, all or nothing: rows are gathered in a local array and reach the
 * document only after the last one has been read. The header comes first and fixes which column
 * each field position holds, in any order; each later record is split by ReadRecord, checked
 * against the header's count and turned into an item through ParseNumber and TextOfMaterial.
 * Position and line number advance together through the whole text, so that an error can name its
 * line and column. The first error ends the import with those in the members.
 */
#include "model/CCsvImport.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "afx/AfxUtf.h"
#include "afx/CArray.h"
#include "model/CCsvExport.h"

namespace {

enum Column { colMaterial, colPrice, colQty, colWidth, colHeight, colTotal, colCount };
// Indexed by Column, so the two must keep the same order. The names serve both to match the header
// and to word the messages.
constexpr const char* kColumnNames[colCount] = {"Material", "Price", "Qty", "Width", "Height", "Total"};
// Other header names a spreadsheet's list may give a column.
constexpr struct {
    const char* name;
    Column column;
} kAliases[] = {{"Item", colMaterial}, {"Name", colMaterial}};
constexpr size_t kQuotedValueLimit = 40;

// nLine is the line the field starts on. A quoted field can run over several lines, and an error
// in it is reported at its start.
struct Field {
    std::string strText;
    long long nLine = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

// Reads the record at pos, or its first maxFields fields: a line of nothing but commas must not
// make millions of fields. FALSE at a field that cannot be read: that field is the last one in
// fields then, and fault says what is wrong with it.
bool ReadRecord(std::string_view s, size_t& pos, long long& line, std::vector<Field>& fields, std::string& fault,
                size_t maxFields) {
    fields.clear();
    // Each pass reads one field. A comma after it always starts another, so "A," gives two fields,
    // the second empty; a line end or the end of the text closes the record.
    for (;;) {
        Field field;
        field.nLine = line;
        if (pos < s.size() && s[pos] == '"') {
            ++pos;
            for (;;) {
                const size_t quote = s.find('"', pos);
                if (quote == std::string_view::npos) {
                    // The field is added even though it failed: the callers take the line from the
                    // last field and the column from the number of fields.
                    fields.push_back(std::move(field));
                    fault = "the quoted field is never closed";
                    return false;
                }
                const std::string_view part = s.substr(pos, quote - pos);
                line += CountLineEnds(part, '"');
                field.strText.append(part);
                pos = quote + 1;
                // A doubled quote stands for one and the field goes on. "B,""b""" is read in the
                // parts B, then b, then an empty one, with a quote added after the first two,
                // which gives B,"b".
                if (pos < s.size() && s[pos] == '"') {
                    field.strText += '"';
                    ++pos;
                    continue;
                }
                break;
            }
            // Only a comma, a line end or the end of the text may follow; even a space after the
            // closing quote is an error.
            if (pos < s.size() && s[pos] != ',' && !IsLineEnd(s[pos])) {
                fields.push_back(std::move(field));
                fault = "text follows the closing quote";
                return false;
            }
        } else {
            // The quote is among the stops so that one in the middle of an unquoted field is
            // found. Spaces are kept here, as they belong to a name; header names and numbers are
            // trimmed later.
            size_t stop = s.find_first_of(",\r\n\"", pos);
            if (stop == std::string_view::npos) stop = s.size();
            if (stop < s.size() && s[stop] == '"') {
                fields.push_back(std::move(field));
                fault = "a quote inside a field that does not start with one";
                return false;
            }
            field.strText.assign(s.substr(pos, stop - pos));
            pos = stop;
        }
        fields.push_back(std::move(field));
        // This can leave pos in the middle of a line. That does no harm, as both callers pass one
        // more than they can accept and so fail on a record that reaches the limit.
        if (fields.size() >= maxFields) return true;
        if (pos < s.size() && s[pos] == ',') {
            ++pos;
            continue;
        }
        // The last record may end with the text, without a line end.
        if (pos < s.size()) SkipLineEnd(s, pos, line);
        return true;
    }
}

// The text mark of a spreadsheet, and of the export: one apostrophe before a text that would
// otherwise be read as a formula (or that starts with apostrophes and then such a character) is
// taken off.
std::string_view TextOfMaterial(std::string_view field) {
    // '=1 becomes =1 and ''=1 becomes '=1, while =1, 'Twas and a field of nothing but apostrophes
    // stay as they are. The test mirrors NeedsTextMark, and the two must change together for
    // exported names to come back unchanged.
    const size_t marks = field.find_first_not_of('\'');
    if (marks == 0 || marks == std::string_view::npos || !CCsvExport::IsFormulaStart(field[marks])) return field;
    return field.substr(1);
}

}  // namespace

// Leaves d alone unless it returns numberOk, and tells an empty field from a bad one, since an
// empty one may be allowed.
CCsvImport::NumberResult CCsvImport::ParseNumber(std::string_view text, double& d) {
    text = Trim(text);
    if (text.empty()) return numberMissing;
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a plus. A second sign then
    // fails the digit check below.
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    double value = 0.0;
    // "infinity", the longest word, has eight characters, so a longer text need not be copied.
    const std::string word = text.size() <= 8 ? Lower(text) : std::string();
    if (word == "inf" || word == "infinity") {
        value = std::numeric_limits<double>::infinity();
    } else if (word == "nan") {
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        // from_chars takes more than this grammar (hexadecimal, "nan(...)"): the text is checked first.
        size_t i = 0;
        // Counts digits on both sides of the point together: "5." and ".5" pass, while "." or a
        // sign alone does not.
        size_t digits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
        if (i < text.size() && text[i] == '.')
            for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
        if (digits == 0) return numberInvalid;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
            size_t exponent = 0;
            for (; i < text.size() && IsDigit(text[i]); ++i) ++exponent;
            // An exponent mark needs at least one digit after it, so 1e and 1e+ are invalid.
            if (exponent == 0) return numberInvalid;
        }
        if (i != text.size()) return numberInvalid;
        const char* end = text.data() + text.size();
        const auto r = std::from_chars(text.data(), end, value, std::chars_format::general);
        // A text such as 1e999 has the right form but fits no double, and so gets a result of its
        // own.
        if (r.ec == std::errc::result_out_of_range) return numberOutOfRange;
        if (r.ec != std::errc() || r.ptr != end) return numberInvalid;
    }
    // Negating at the end also keeps the sign of a zero: -0 gives -0.0.
    d = negative ? -value : value;
    return numberOk;
}

BOOL CCsvImport::Import(std::string_view text, CTallivexList& doc) {
    m_nErrorLine = 0;
    m_nErrorColumn = 0;
    m_strError.Empty();

    // Grows as header names are recognised, so fail can add a column's name only from then on;
    // positionOf below is the inverse.
    std::vector<int> columnOf;  // header position -> Column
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

    size_t pos = 0;
    long long line = 1;
    // The byte order mark is passed over, or it would become part of the first column's name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    auto skipBlankLines = [&] {
        while (pos < text.size() && IsLineEnd(text[pos])) SkipLineEnd(text, pos, line);
    };

    std::vector<Field> fields;
    std::string fault;
    // Only empty lines are skipped. A line of spaces is a record with one field.
    skipBlankLines();
    if (pos >= text.size()) return fail(line, 0, "there is no header row naming the columns");
    // Seven names are enough to tell an unknown or a repeated one.
    if (!ReadRecord(text, pos, line, fields, fault, static_cast<size_t>(colCount) + 1))
        return fail(fields.back().nLine, static_cast<int>(fields.size()), fault);

    const long long headerLine = fields.front().nLine;
    // -1 stands for a column that the header does not name.
    int positionOf[colCount];
    for (int& p : positionOf) p = -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string name = Lower(Trim(fields[i].strText));
        int found = -1;
        for (int c = 0; c < colCount; ++c)
            if (name == Lower(kColumnNames[c])) found = c;
        for (const auto& alias : kAliases)
            if (name == Lower(alias.name)) found = alias.column;
        const int column = static_cast<int>(i) + 1;
        if (found < 0)
            return fail(fields[i].nLine, column,
                        "unknown column " + Quoted(fields[i].strText) +
                            "; the columns are Material (or Item, or Name), Price, Qty, Width, Height and Total");
        // Also catches two names for one column, such as Item and Name. Both are quoted in the
        // message when they differ by more than case.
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
        skipBlankLines();
        if (pos >= text.size()) break;
        // One field more than the header names is enough to tell that the row is too long.
        if (!ReadRecord(text, pos, line, fields, fault, columns + 1))
            return fail(fields.back().nLine, static_cast<int>(fields.size()), fault);
        const long long rowLine = fields.front().nLine;
        // The column reported is the first missing one: with three columns and the row A,1 that is
        // column 3.
        if (fields.size() < columns)
            return fail(fields.back().nLine, static_cast<int>(fields.size()) + 1,
                        "the row ends here; the header names " + std::to_string(columns) + " columns");
        if (fields.size() > columns)
            return fail(fields[columns].nLine, static_cast<int>(columns) + 1,
                        "the row has more fields than the header's " + std::to_string(columns) + " columns");
        if (items.GetSize() == INT_MAX) return fail(rowLine, 0, "the list cannot hold more items");

        CLineItem item;
        // The flags tell an empty field from a written zero: a Qty of 0 is not replaced by the
        // area, nor a Total of 0 by the product.
        bool hasTotal = false;
        bool hasQty = false;
        bool hasWidth = false;
        bool hasHeight = false;
        for (size_t i = 0; i < columns; ++i) {
            const Field& field = fields[i];
            const int column = static_cast<int>(i) + 1;
            if (columnOf[i] == colMaterial) {
                // Checked before the conversion, so that damaged bytes are reported and not turned
                // into some other name.
                if (!AfxIsValidUtf8(field.strText)) return fail(field.nLine, column, "the text is not valid UTF-8");
                item.m_strName = CString::FromUtf8(TextOfMaterial(field.strText));
                continue;
            }
            double value = 0.0;
            const NumberResult result = ParseNumber(field.strText, value);
            // Price is always needed. Qty may be empty only when the header has both Width and
            // Height, and the row must then fill those two.
            const bool optional = columnOf[i] != colPrice && (columnOf[i] != colQty || qtyFromArea);
            if (result == numberMissing && optional) continue;
            if (result == numberMissing) return fail(field.nLine, column, "the number is missing");
            if (result == numberInvalid) return fail(field.nLine, column, Quoted(field.strText) + " is not a number");
            if (result == numberOutOfRange) return fail(field.nLine, column, Quoted(field.strText) + " is out of range");
            switch (columnOf[i]) {
            case colPrice: item.m_dPrice = value; break;
            case colQty: item.m_dQty = value; hasQty = true; break;
            case colWidth: item.m_dWidth = value; hasWidth = true; break;
            case colHeight: item.m_dHeight = value; hasHeight = true; break;
            default: item.m_dTotal = value; hasTotal = true; break;
            }
        }
        // Reached only when the header has both Width and Height, since an empty Qty has failed
        // above otherwise. The quantity must be settled before the total, which is worked out from
        // it.
        if (!hasQty) {
            if (!hasWidth || !hasHeight) {
                // Points at Qty if the header has it, otherwise at the first empty one of Width
                // and Height. For Item,Price,Width,Height and the row B,1,, that is Width, column
                // 3. The chosen column is always in the header, so its position is never -1.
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

    // Nothing can be refused for its content any more. The items are added in row order, and the
    // document is not emptied first.
    for (int i = 0; i < items.GetSize(); ++i) doc.AddItem(std::move(items[i]));
    return TRUE;
}
