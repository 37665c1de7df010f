#include "afx/CPrintPage.h"

namespace {

constexpr std::string_view kMagic = "AFXPAGE1";

// Every number as eight bytes, least significant first; every text as its length, then its bytes.
class CPageWriter {
public:
    void Number(std::uint64_t n) {
        for (int i = 0; i < 8; ++i) m_out += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    void Text(std::string_view s) {
        Number(s.size());
        m_out += s;
    }
    void Texts(const std::vector<std::string>& texts) {
        Number(texts.size());
        for (const std::string& s : texts) Text(s);
    }
    std::string m_out;
};

class CPageReader {
public:
    explicit CPageReader(std::string_view bytes) : m_in(bytes) {}
    bool Number(std::uint64_t& n) {
        if (m_in.size() < 8) return false;
        n = Decode(m_in.data());
        m_in.remove_prefix(8);
        return true;
    }
    static std::uint64_t Decode(const char* p) {
        std::uint64_t n = 0;
        for (int i = 0; i < 8; ++i) n |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        return n;
    }
    const char* Here() const { return m_in.data(); }
    // A count of things that each take at least nEach bytes: never more than the bytes left hold.
    bool Count(size_t nEach, size_t& n) {
        std::uint64_t v = 0;
        if (!Number(v) || v > m_in.size() / nEach) return false;
        n = static_cast<size_t>(v);
        return true;
    }
    bool Text(std::string& s) {
        size_t n = 0;
        return Count(1, n) && Bytes(n, s);
    }
    bool Bytes(size_t n, std::string& s) {
        std::string_view v;
        if (!View(n, v)) return false;
        s.assign(v);
        return true;
    }
    bool View(size_t n, std::string_view& v) {
        if (n > m_in.size()) return false;
        v = m_in.substr(0, n);
        m_in.remove_prefix(n);
        return true;
    }
    bool Texts(std::vector<std::string>& texts) {
        size_t n = 0;
        if (!Count(8, n)) return false;
        texts.resize(n);
        for (std::string& s : texts)
            if (!Text(s)) return false;
        return true;
    }
    bool Magic() {
        if (m_in.substr(0, kMagic.size()) != kMagic) return false;
        m_in.remove_prefix(kMagic.size());
        return true;
    }
    bool AtEnd() const { return m_in.empty(); }

private:
    std::string_view m_in;
};

}  // namespace

void CPrintPage::AddRow(std::initializer_list<std::string_view> cells, std::uint8_t nFlags) {
    m_rowFlags.push_back(nFlags);
    auto cell = cells.begin();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (cell != cells.end()) m_strCells += *cell++;
        m_cellEnds.push_back(m_strCells.size());
    }
}

size_t CPrintPage::CellEnd(size_t nCell) const {
    return m_pViewEnds ? static_cast<size_t>(CPageReader::Decode(m_pViewEnds + 8 * nCell)) : m_cellEnds[nCell];
}

std::string_view CPrintPage::GetCell(size_t nRow, size_t nColumn) const {
    const size_t i = nRow * m_columns.size() + nColumn;
    const size_t start = i == 0 ? 0 : CellEnd(i - 1);
    return CellText().substr(start, CellEnd(i) - start);
}

void CPrintPage::ReserveRows(size_t nRows, size_t nTextBytes) {
    m_rowFlags.reserve(nRows);
    m_cellEnds.reserve(nRows * m_columns.size());
    m_strCells.reserve(nTextBytes);
}

std::string CPrintPage::Serialize() const {
    CPageWriter w;
    w.m_out.reserve(m_strCells.size() + 8 * m_cellEnds.size() + m_rowFlags.size() + m_strLogo.size() + 1024);
    w.m_out += kMagic;
    w.Texts(m_lead);
    w.Text(m_strLogo);
    w.Text(m_strTitle);
    w.Texts(m_about);
    w.Number(m_columns.size());
    for (const Column& c : m_columns) {
        w.Text(c.strHead);
        w.Number(static_cast<std::uint64_t>(c.nWidthPercent));
        w.Number(c.align);
    }
    w.Number(m_rowFlags.size());
    w.m_out.append(m_rowFlags.begin(), m_rowFlags.end());
    for (size_t i = 0; i < m_rowFlags.size() * m_columns.size(); ++i) w.Number(CellEnd(i));
    w.Text(CellText());
    w.Texts(m_foot);
    return std::move(w.m_out);
}

bool CPrintPage::Deserialize(std::string_view bytes, CPrintPage& page) { return Read(bytes, page, false); }

bool CPrintPage::DeserializeView(std::string_view bytes, CPrintPage& page) { return Read(bytes, page, true); }

bool CPrintPage::Read(std::string_view bytes, CPrintPage& page, bool bView) {
    page = CPrintPage();
    CPageReader r(bytes);
    CPrintPage read;
    size_t nColumns = 0, nRows = 0;
    bool ok = r.Magic() && r.Texts(read.m_lead) && r.Text(read.m_strLogo) && r.Text(read.m_strTitle) &&
              r.Texts(read.m_about) && r.Count(24, nColumns) && nColumns > 0;
    if (ok) read.m_columns.resize(nColumns);
    for (size_t c = 0; ok && c < nColumns; ++c) {
        std::uint64_t width = 0, align = 0;
        ok = r.Text(read.m_columns[c].strHead) && r.Number(width) && width <= 100 && r.Number(align) && align <= alignRight;
        read.m_columns[c].nWidthPercent = static_cast<int>(width);
        read.m_columns[c].align = static_cast<Align>(align);
    }
    ok = ok && r.Count(1 + 8 * nColumns, nRows);
    std::string flags;
    ok = ok && r.Bytes(nRows, flags);
    if (ok) read.m_rowFlags.assign(flags.begin(), flags.end());
    for (std::uint8_t f : read.m_rowFlags) ok = ok && f <= (rowSummary | rowRuleAbove);
    const size_t nCells = ok ? nRows * nColumns : 0;
    if (ok && bView) read.m_pViewEnds = r.Here();
    else read.m_cellEnds.resize(nCells);
    size_t last = 0;
    for (size_t i = 0; ok && i < nCells; ++i) {
        std::uint64_t v = 0;
        ok = r.Number(v) && v >= last;
        last = static_cast<size_t>(v);
        if (!bView) read.m_cellEnds[i] = last;
    }
    size_t nText = 0;
    ok = ok && r.Count(1, nText) && nText == last &&
         (bView ? r.View(nText, read.m_viewCells) : r.Bytes(nText, read.m_strCells)) && r.Texts(read.m_foot) && r.AtEnd();
    if (ok) page = std::move(read);
    return ok;
}
