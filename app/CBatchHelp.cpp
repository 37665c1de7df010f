#include "app/CBatchHelp.h"

#include <algorithm>

#include "afx/AfxResources.h"
#include "afx/CString.h"

#ifndef TALLIVEX_VERSION
#define TALLIVEX_VERSION "1.2"
#endif

const std::string_view CBatchHelp::kUsage =
    "Usage: tallivex [--window | --terminal] [FILE.tx]\n"
    "       tallivex sheet FILE.tx [--format text|csv|json|html|pdf] [--margin PCT]\n"
    "                      [--tax PCT] [--paper a4|letter] [--jobs N]\n"
    "       tallivex quote FILE.tx [--format text|csv|html|pdf] [--margin PCT]\n"
    "                      [--tax PCT] [--paper a4|letter] [--customer TEXT]\n"
    "                      [--number TEXT]\n"
    "       tallivex quote --setup\n"
    "       tallivex import ITEMS.csv OUT.tx [--force]\n"
    "       tallivex export FILE.tx ITEMS.csv [--separator ,|;|tab] [--force]\n"
    "       tallivex --help | --version\n"
    "Each form also takes --documents DIR, the documents folder for this run;\n"
    "\"--\" ends the options (tallivex -- -x.tx opens the list \"-x.tx\").\n";

namespace {

constexpr std::string_view kHelp =
    "\n"
    "With no command, the list screen starts: with FILE.tx open, or with the\n"
    "document list of the documents folder. It takes one list file at most; a\n"
    "first word close to a command that is not a file is taken for a mistyped\n"
    "command. --window shows it in a desktop window, --terminal in the terminal;\n"
    "with neither, the terminal when standard input and output are one, else a\n"
    "window when there is a display.\n"
    "\n"
    "sheet   Prints the costing sheet of a list file: one row per item (Material,\n"
    "        Price, Qty, Total), then the TOTAL, PROFIT MARGIN and SALES TAX rows.\n"
    "        The two percentages come from the profile file TallivexProfile.dat in\n"
    "        the documents folder ($TALLIVEX_DOCUMENTS, else the XDG documents\n"
    "        folder, else ~/Documents); --margin and --tax replace them for this run.\n"
    "          --format text   the columns aligned (the default)\n"
    "          --format csv    RFC 4180, UTF-8, CRLF line ends: a header row, then\n"
    "                          one row per row of the table\n"
    "          --format json   an object with \"columns\", \"items\" (every field of\n"
    "                          every item, raw), \"profile\" and \"rows\" (the cells\n"
    "                          as the table shows them); infinities and NaN, which\n"
    "                          JSON cannot hold, are the strings \"inf\", \"-inf\", \"nan\"\n"
    "          --format html   a printable page: the list's name and today's date,\n"
    "                          the table with the numbers right-aligned, escaped\n"
    "                          so that no name is read as markup\n"
    "          --format pdf    that page as PDF with page numbers, to a file:\n"
    "                          tallivex sheet FILE.tx --format pdf > quote.pdf\n"
    "                          (needs Qt 6 and the print library libafx_qtprint.so;\n"
    "                          10,000 items at most)\n"
    "          --paper a4|letter\n"
    "                          the paper of html and pdf (default: the locale's,\n"
    "                          LC_PAPER: Letter where it is 216 mm wide, else A4);\n"
    "                          text, csv and json have none and refuse it\n"
    "          --jobs N        the threads that format a large list (default: the\n"
    "                          processors, at most 8); --jobs 1 uses one\n"
    "        Text, CSV, HTML and PDF show names as the table does: control, bidi\n"
    "        and other invisible characters become visible symbols. JSON keeps\n"
    "        every name exactly and writes such characters as \\u escapes.\n"
    "        In CSV, a name that starts with =, +, -, @, a tab or a carriage\n"
    "        return gets a leading ' (and quotes), so that a spreadsheet shows it\n"
    "        as text and never runs it as a formula; a name with a ; is quoted.\n"
    "        The number cells are left as they are: -5.00 is a number.\n"
    "        Without a readable profile file, and unless both --margin and --tax\n"
    "        are given, a warning on standard error says that the missing\n"
    "        percentages are 0 %; the exit status stays 0.\n"
    "\n"
    "quote   Prints the quote to hand the customer: each item with its unit price\n"
    "        (the margin folded in), its quantity and its amount, then Subtotal,\n"
    "        Sales tax and Total, in whole cents that add up; the margin itself\n"
    "        never shows. On top, the business from the settings file, the list's\n"
    "        title, the quote's --number, today's date and the --customer; below,\n"
    "        how long the quote is valid and a footer. --margin, --tax and --paper\n"
    "        as for sheet; --format text (the default), csv, html or pdf. An item\n"
    "        whose price or quantity is inf or nan, or a figure too large to hold,\n"
    "        stops the quote with status 1.\n"
    "          --setup         asks on the terminal for the business name, address,\n"
    "                          phone, e-mail, tax number, logo (PNG or SVG),\n"
    "                          currency symbol, the days a quote is valid and a\n"
    "                          footer, and writes $XDG_CONFIG_HOME/tallivex/quote.conf\n"
    "                          (~/.config/tallivex/quote.conf)\n"
    "\n"
    "import  Builds a list file from a CSV file as spreadsheets save it (RFC 4180,\n"
    "        UTF-8 with or without a byte order mark, CRLF or LF). The separator\n"
    "        is the header row's: a comma, a semicolon or a tab; with a semicolon\n"
    "        or a tab a number may have a decimal comma (18,75). The header names\n"
    "        the columns Material (or Description, Item, Name), Price (or Unit\n"
    "        price, Rate) and Qty (or Quantity), and optionally Width, Height and\n"
    "        Total, in any order, case and spaces ignored; empty columns after the\n"
    "        last named one are ignored. Text that is not UTF-8 is read as\n"
    "        Windows-1252, with a warning. An empty Width or Height is 0; an empty\n"
    "        or missing Qty, with Width and Height given, is Width x Height, as\n"
    "        Calc sets it; an empty or missing Total is Qty x Price. Numbers: an\n"
    "        optional sign, digits with an optional decimal point and exponent, or\n"
    "        inf or nan; no thousands separator or currency sign. A Material that\n"
    "        starts with ' and then =, +, -, @, a tab or a carriage return (after\n"
    "        any further ') loses that first ', a spreadsheet's mark of text. A bad\n"
    "        row stops the import with its line, column and text and what to write\n"
    "        instead, and nothing is written. OUT without an extension gets .tx.\n"
    "        An existing OUT is replaced only with --force.\n"
    "\n"
    "export  Writes the CSV that import reads: the header Material, Price, Qty,\n"
    "        Width, Height, Total, then every item with all six fields, in UTF-8\n"
    "        with CRLF line ends; numbers are the shortest text that reads back\n"
    "        to the same double (inf, -inf, nan, -nan included). --separator ;\n"
    "        (or tab) separates the fields so and writes decimal commas, as the\n"
    "        spreadsheets of many countries read them; the default is a comma. A\n"
    "        name is kept exactly; one that a spreadsheet would take for a formula\n"
    "        gets the leading ' that import takes off again, so export then import\n"
    "        gives back the same list file. A list that CSV cannot hold exactly (a\n"
    "        name with a lone UTF-16 surrogate, a NaN with a payload) is refused\n"
    "        and nothing is written. An existing ITEMS.csv is replaced only with\n"
    "        --force, and only once the new file is complete.\n"
    "\n"
    "OUT.tx and ITEMS.csv may be streams: - (standard output), /dev/stdout,\n"
    "/dev/stderr, /dev/fd/N, /proc/self/fd/N, or a link to one. The bytes go to\n"
    "that descriptor where the shell pointed it (>> appends), with no --force;\n"
    "on a terminal, export shows names as sheet does and import writes nothing.\n"
    "Another name for the input (the same path, a link, a hard link) is refused.\n"
    "\n";

// After the keys, which come from the key table.
constexpr std::string_view kHelpFiles =
    "Files, in the documents folder\n"
    "  NAME.tx                   a list\n"
    "  TallivexProfile.dat       the pricing profile, 16 bytes\n"
    "  .NAME.tvx-XXXXXX          a save in progress\n"
    "  NAME (recovered DATE).tx  a list with unsaved changes when the program was\n"
    "                            ended from outside; .tallivex-recovered notes\n"
    "                            where, for the next start. When the documents\n"
    "                            folder cannot take it: the list's own folder,\n"
    "                            else $XDG_STATE_HOME/tallivex (~/.local/state)\n"
    "\n"
    "Exit status: 0 done; 1 a file could not be read, written or understood, or\n"
    "unsaved changes could not be kept when the program was ended; 2 a usage error.\n";

// The key table as --help gives it: a heading for each screen, then each entry's keys and what they
// do, the meaning wrapped at 78 columns (under the keys when these are long).
std::string KeysHelp() {
    constexpr size_t kKeyColumn = 22, kWidth = 78;
    std::string out = "Keys (F1, or ? where it cannot be typed, shows those of the screen you are on)\n";
    std::string screen;
    for (const AFX_KEY_HELP& k : AfxGetResources().keyHelp) {
        const std::string name = CString(k.lpszScreen).ToUtf8();
        if (name != screen) {
            out += "  " + name + "\n";
            screen = name;
        }
        const std::string keys = CString(k.lpszKeys).ToUtf8();
        std::string line = "    " + keys;
        if (keys.size() > kKeyColumn) {
            out += line + "\n";
            line.clear();
        }
        const std::string indent(4 + kKeyColumn + 2, ' ');
        line.resize(indent.size(), ' ');
        const std::string does = CString(k.lpszDoes).ToUtf8();
        bool first = true;
        for (size_t at = 0; at < does.size();) {
            const size_t end = std::min(does.find(' ', at), does.size());
            const std::string word = does.substr(at, end - at);
            if (!first && line.size() + 1 + word.size() > kWidth) {
                out += line + "\n";
                line = indent;
                first = true;
            }
            line += (first ? "" : " ") + word;
            first = false;
            at = end + 1;
        }
        out += line + "\n";
    }
    return out + "\n";
}

}  // namespace

std::string CBatchHelp::HelpText() {
    return std::string("Tallivex " TALLIVEX_VERSION ": costing sheets of material lists.\n\n") + std::string(kUsage) +
           std::string(kHelp) + KeysHelp() + std::string(kHelpFiles);
}
