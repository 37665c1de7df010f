#include "app/CQuoteCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "afx/AfxPrint.h"
#include "afx/CArchive.h"
#include "afx/CDocument.h"
#include "afx/CFile.h"
#include "app/CBatchIo.h"
#include "app/CCommandLine.h"
#include "model/CCsvImport.h"
#include "model/CProfile.h"
#include "model/CTallivexList.h"
#include "sheet/CQuote.h"
#include "sheet/CQuotePage.h"
#include "sheet/CQuoteSettings.h"
#include "sheet/CSheetPage.h"

namespace {

enum Format { formatText, formatCsv, formatHtml, formatPdf };

constexpr size_t kMaxAnswer = 4096;

CString Text(std::string_view utf8) { return CString::FromUtf8(utf8); }

bool ParseFormat(std::string_view value, Format& format) {
    constexpr std::pair<std::string_view, Format> kFormats[] = {
        {"text", formatText}, {"csv", formatCsv}, {"html", formatHtml}, {"pdf", formatPdf}};
    for (const auto& [name, f] : kFormats)
        if (name == value) {
            format = f;
            return true;
        }
    return false;
}

}  // namespace

CQuoteCommand::CQuoteCommand(Writer output, Reporter warning, UsageReporter usage)
    : m_output(std::move(output)), m_warning(std::move(warning)), m_usage(std::move(usage)) {}

bool CQuoteCommand::AsksForHelp(const std::vector<std::string_view>& args) {
    bool help = false;
    CCommandLine::Walk(args, {}, [&help](const CCommandLine::Word& word) {
        help |= !word.bOperand && (word.text == "--help" || word.text == "-h");
    });
    return help;
}

int CQuoteCommand::Run(const std::vector<std::string_view>& args) {
    CCommandLine::Split line;
    std::string error;
    if (!CCommandLine::SplitCommand(args, {"--format", "--margin", "--tax", "--paper", "--customer", "--number"}, {"--setup"},
                                    line, error))
        return m_usage(Text(error));
    const bool setup = std::erase_if(line.options, [](const auto& option) { return option.first == "--setup"; }) > 0;
    const std::vector<std::string_view>& operands = line.operands;
    const auto& options = line.options;
    if (setup) {
        if (!operands.empty() || !options.empty()) return m_usage(u"quote --setup takes no list file and no other option");
        return Setup();
    }

    Format format = formatText;
    bool paperGiven = false;
    short paper = AfxGetDefaultPaper();
    std::optional<double> margin, tax;
    CQuotePage::Heading heading;
    for (const auto& [name, value] : options) {
        if (name == "--format") {
            if (!ParseFormat(value, format))
                return m_usage(Text("--format: \"" + std::string(value) + "\" is not text, csv, html or pdf"));
        } else if (name == "--paper") {
            if (!CBatchIo::ParsePaper(value, paper))
                return m_usage(Text("--paper: \"" + std::string(value) + "\" is not a4 or letter"));
            paperGiven = true;
        } else if (name == "--customer") {
            heading.strCustomer = value;
        } else if (name == "--number") {
            heading.strNumber = value;
        } else {
            double d = 0.0;
            if (CCsvImport::ParseNumber(value, d) != CCsvImport::numberOk)
                return m_usage(Text(std::string(name) + ": \"" + std::string(value) + "\" is not a number"));
            (name == "--margin" ? margin : tax) = d;
        }
    }
    if (operands.size() != 1) return m_usage(operands.empty() ? u"quote: which list file?" : u"quote: one list file at a time");
    if (paperGiven && format != formatHtml && format != formatPdf)
        return m_usage(u"--paper: only --format html and pdf have a paper size");
    if (format == formatPdf && isatty(STDOUT_FILENO))
        return m_usage(u"--format pdf: standard output is a terminal; send the PDF to a file (> quote.pdf)");

    const CString path = CString::FromPathBytes(operands[0]);
    CTallivexList list;
    CFile file;
    CFileException openError;
    if (!CArchive::SerializeFile(file, path, CFile::modeRead, [&list](CArchive& ar) { list.Serialize(ar); }, &openError))
        throw openError;

    CProfile profile;
    const bool haveProfile = profile.Load();
    if (margin) profile.m_dProfitMargin = *margin;
    if (tax) profile.m_dSalesTax = *tax;
    if (!(margin && tax) && !haveProfile) {
        const char* zero = margin ? "tax is 0 %" : tax ? "margin is 0 %" : "margin and tax are 0 %";
        m_warning(u"no pricing profile at " + CProfile::GetProfilePath() + u"; " + Text(zero));
    }

    CQuotePage::Parts parts;
    parts.heading = heading;
    std::vector<CString> warnings;
    if (!CQuotePage::Prepare(list, profile.m_dProfitMargin, profile.m_dSalesTax, CDocument::GetTitleOf(path).View(), parts,
                             warnings)) {
        m_warning(path + u": " + parts.quote.m_strError + u"; no quote written");
        return 1;
    }
    for (const CString& w : warnings) m_warning(w);
    const CQuote& quote = parts.quote;
    switch (format) {
    case formatText: m_output(CQuotePage::Text(quote, parts.settings, parts.heading, parts.style)); break;
    case formatCsv: m_output(CQuotePage::Csv(quote)); break;
    case formatHtml: m_output(CQuotePage::Html(quote, parts.settings, parts.heading, parts.style, paper)); break;
    case formatPdf: {
        std::string pdf;
        CString why;
        if (!AfxPageToPdf(CQuotePage::Page(quote, parts.settings, parts.heading, parts.style), paper, pdf, why)) {
            m_warning(u"--format pdf: " + why);
            return 1;
        }
        m_output(pdf);
        break;
    }
    }
    return 0;
}

void CQuoteCommand::Prompt(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::optional<std::string> CQuoteCommand::ReadAnswer() {
    for (;;) {
        if (const size_t end = m_strPending.find('\n'); end != std::string::npos) {
            std::string line = m_strPending.substr(0, end);
            m_strPending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        if (m_bInputEnded) {
            if (m_strPending.empty()) return std::nullopt;
            return std::exchange(m_strPending, std::string());
        }
        if (m_strPending.size() > kMaxAnswer) throw CFileException(CFileException::genericException, 0, u"standard input", u"an answer longer than 4096 bytes");
        char buf[512];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) m_bInputEnded = true;
        else m_strPending.append(buf, static_cast<size_t>(n));
    }
}

std::optional<std::string> CQuoteCommand::Ask(std::string_view question, const std::string& current) {
    Prompt(std::string(question) + (current.empty() ? "" : " [" + current + "]") + ": ");
    std::optional<std::string> answer = ReadAnswer();
    if (!answer) return std::nullopt;
    const size_t first = answer->find_first_not_of(" \t");
    const size_t last = answer->find_last_not_of(" \t");
    const std::string trimmed = first == std::string::npos ? "" : answer->substr(first, last - first + 1);
    if (trimmed.empty()) return current;
    if (trimmed == "-") return std::string();
    return trimmed;
}

int CQuoteCommand::Setup() {
    const CString path = CQuoteSettings::GetPath();
    CQuoteSettings settings;
    std::vector<CString> warnings;
    if (access(path.ToPathBytes().c_str(), F_OK) == 0) settings.Load(path, warnings);
    for (const CString& w : warnings) m_warning(w);
    Prompt("The business on top of every quote, for " + path.ToUtf8() +
           ".\nEnter keeps the value in [ ], - clears it.\n");
    auto ended = [this] {
        m_warning(u"quote --setup: the input ended before the last question; nothing written");
        return 1;
    };
    auto askInto = [this](std::string_view question, std::string& value) {
        const std::optional<std::string> answer = Ask(question, value);
        if (answer) value = *answer;
        return answer.has_value();
    };
    if (!askInto("Business name", settings.m_strName)) return ended();
    // The address a line at a time: each line there now is kept, replaced or cleared; then new
    // lines until an empty one.
    std::vector<std::string> address;
    for (size_t i = 0;; ++i) {
        std::string line = i < settings.m_address.size() ? settings.m_address[i] : "";
        const bool more = i >= settings.m_address.size();
        if (!askInto("Address line " + std::to_string(i + 1) + (more ? " (empty: no more)" : ""), line)) return ended();
        if (line.empty() && more) break;
        if (!line.empty()) address.push_back(line);
    }
    settings.m_address = std::move(address);
    if (!askInto("Phone", settings.m_strPhone) || !askInto("E-mail", settings.m_strEmail) ||
        !askInto("Tax number", settings.m_strTaxNumber))
        return ended();
    for (;;) {
        if (!askInto("Logo (a PNG or SVG file)", settings.m_strLogo)) return ended();
        std::vector<CString> logoWarnings;
        settings.LoadLogo(CQuoteSettings::GetFolder(), logoWarnings);
        if (logoWarnings.empty()) break;
        for (const CString& w : logoWarnings) m_warning(w);
        settings.m_strLogo.clear();
    }
    if (!askInto("Currency symbol", settings.m_strCurrency)) return ended();
    for (;;) {
        std::string days = settings.m_nValidDays ? std::to_string(*settings.m_nValidDays) : "";
        if (!askInto("Days a quote is valid", days)) return ended();
        if (days.empty()) {
            settings.m_nValidDays.reset();
            break;
        }
        if ((settings.m_nValidDays = CQuoteSettings::ParseValidDays(days))) break;
        m_warning(Text("valid days: a whole number from 1 to " + std::to_string(CQuoteSettings::kMaxValidDays)));
    }
    if (!askInto("Footer note", settings.m_strFooter)) return ended();
    settings.Save(path);
    Prompt("Written to " + path.ToUtf8() + "\n");
    return 0;
}
