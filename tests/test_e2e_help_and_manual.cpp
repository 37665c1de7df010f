// The manual page and `tallivex --help` name the same keys and the same files: every key the
// manual's KEYS section sets in bold, and every file its FILES section names, is in the help.
// Both follow the key table that the key screen (F1) shows: the manual names, screen by screen,
// exactly the table's keys, and the help gives every entry of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <map>
#include <vector>

#include "afx/AfxResources.h"
#include "afx/CString.h"
#include "tests/support/CChildProcess.h"

namespace {

std::string HelpText() { return CChildProcess::Output(TALLIVEX_BINARY " --help"); }

// The arguments of a font macro line (".B", ".BR", ".IB" ...), quotes removed, "\-" as "-".
std::vector<std::string> MacroArguments(const std::string& line) {
    std::vector<std::string> args;
    std::string arg;
    bool quoted = false, any = false;
    for (size_t i = line.find(' '); i != std::string::npos && i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) args.push_back(arg);
            arg.clear();
            any = false;
        } else if (c == '\\' && i + 1 < line.size() && line[i + 1] == '-') {
            arg += '-';
            ++i;
            any = true;
        } else {
            arg += c;
            any = true;
        }
    }
    if (any) args.push_back(arg);
    return args;
}

struct Manual {
    std::set<std::string> keys;     // the bold words of KEYS
    std::set<std::string> files;    // the names of FILES, without the documents folder
    std::set<std::string> options;  // the options of SYNOPSIS ("--jobs")
    std::map<std::string, std::set<std::string>> tagKeys;  // the bold keys of each .TP tag, by .SS screen
};

Manual ReadManual() {
    Manual manual;
    std::ifstream in(TALLIVEX_SOURCE_DIR "/docs/tallivex.1");
    std::string section, screen;
    bool tag = false;
    for (std::string line; std::getline(in, line);) {
        const bool afterTP = tag;
        tag = line.starts_with(".TP");
        if (line.starts_with(".SH ")) section = line.substr(4);
        if (line.starts_with(".SS ")) screen = line.substr(4);
        if (section == "SYNOPSIS") {
            for (size_t at = line.find("\\-\\-"); at != std::string::npos; at = line.find("\\-\\-", at + 4)) {
                size_t end = at + 4;
                while (end < line.size() && (std::islower(static_cast<unsigned char>(line[end])) || line[end] == '-')) ++end;
                manual.options.insert("--" + line.substr(at + 4, end - at - 4));
            }
        }
        const std::vector<std::string> args = MacroArguments(line);
        if (section == "KEYS" && (line.starts_with(".B ") || line.starts_with(".BR "))) {
            const size_t step = line.starts_with(".B ") ? 1 : 2;  // .BR: bold, roman, bold ...
            for (size_t i = 0; i < args.size(); i += step) manual.keys.insert(args[i]);
            if (afterTP)
                for (size_t i = 0; i < args.size(); i += step) manual.tagKeys[screen].insert(args[i]);
        } else if (section == "FILES" && line.starts_with(".IB ")) {
            std::string name;
            for (const std::string& a : args) name += a;
            manual.files.insert(name.substr(name.find('/') + 1));
        }
    }
    return manual;
}

TEST(HelpAndManual, NameTheSameKeysAndFiles) {
    const Manual manual = ReadManual();
    ASSERT_GT(manual.keys.size(), 20u);
    EXPECT_TRUE(manual.keys.contains("Ctrl+Q") && manual.keys.contains("Insert") && manual.keys.contains("[ok]"));
    EXPECT_EQ(manual.files, (std::set<std::string>{"NAME.tx", "TallivexProfile.dat", ".NAME.tvx-XXXXXX",
                                                   "NAME (recovered DATE).tx", ".tallivex-recovered"}));
    const std::string help = HelpText();
    for (const std::string& key : manual.keys) EXPECT_NE(help.find(key), std::string::npos) << key;
    for (const std::string& file : manual.files) EXPECT_NE(help.find(file), std::string::npos) << file;
}

// The commands that the manual's COMMANDS section describes are the batch forms of the help's usage.
TEST(HelpAndManual, NameTheSameCommands) {
    std::set<std::string> described;
    std::ifstream in(TALLIVEX_SOURCE_DIR "/docs/tallivex.1");
    std::string section, previous;
    for (std::string line; std::getline(in, line); previous = line) {
        if (line.starts_with(".SH ")) section = line.substr(4);
        if (section == "COMMANDS" && previous == ".TP" && line.starts_with(".B ")) described.insert(line.substr(3));
    }
    std::set<std::string> used;
    const std::string text = HelpText();
    std::istringstream help(text.substr(std::min(text.find("Usage:"), text.size())));
    for (std::string line; std::getline(help, line) && !line.empty();) {
        const size_t at = line.find("tallivex ");
        if (at == std::string::npos) continue;
        const std::string word = line.substr(at + 9, line.find(' ', at + 9) - at - 9);
        if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') used.insert(word);
    }
    EXPECT_EQ(described, (std::set<std::string>{"sheet", "quote", "import", "export"}));
    EXPECT_EQ(used, described);
}

std::vector<std::string> SplitKeys(const std::string& keys) {
    std::vector<std::string> out;
    for (size_t at = 0; at <= keys.size();) {
        const size_t end = std::min(keys.find(", ", at), keys.size());
        out.push_back(keys.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

TEST(HelpAndManual, FollowTheKeyTableScreenByScreen) {
    std::map<std::string, std::set<std::string>> table;
    std::string help = HelpText();
    for (const AFX_KEY_HELP& k : AfxGetResources().keyHelp) {
        const std::string screen = CString(k.lpszScreen).ToUtf8(), keys = CString(k.lpszKeys).ToUtf8();
        SCOPED_TRACE(screen + ": " + keys);
        for (const std::string& key : SplitKeys(keys)) EXPECT_TRUE(table[screen].insert(key).second) << "twice: " << key;
        // The help gives the entry's keys and the first words of what they do, in the table's order.
        const size_t at = help.find("    " + keys);
        ASSERT_NE(at, std::string::npos);
        const std::string does = CString(k.lpszDoes).ToUtf8();
        EXPECT_NE(help.find(does.substr(0, std::min<size_t>(does.size(), 20)), at), std::string::npos);
        help.erase(0, at);
    }
    EXPECT_EQ(ReadManual().tagKeys, table);
    EXPECT_TRUE(table["Everywhere"].contains("F1") && table["List screen"].contains("Ctrl+F"));
}

// The README's key table gives every key of the key table, on the rows of the same screen.
TEST(HelpAndManual, TheReadmeKeyTableFollowsTheKeyTable) {
    std::map<std::string, std::string> readme;  // screen -> the Key cells of its rows
    std::ifstream in(TALLIVEX_SOURCE_DIR "/README.md");
    bool inKeys = false;
    std::string screen;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("### ")) inKeys = line == "### Keys";
        if (!inKeys || !line.starts_with("| ")) continue;
        const size_t second = line.find(" | ", 1), third = line.find(" | ", second + 3);
        if (second == std::string::npos || third == std::string::npos) continue;
        const std::string where = second > 2 ? line.substr(2, second - 2) : std::string();
        if (where != "Where" && !where.starts_with("---") && !where.empty()) screen = where;
        readme[screen] += line.substr(second + 3, third - second - 3) + "; ";
    }
    for (const AFX_KEY_HELP& k : AfxGetResources().keyHelp) {
        std::string where = CString(k.lpszScreen).ToUtf8();
        where[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(where[0])));
        for (const std::string& key : SplitKeys(CString(k.lpszKeys).ToUtf8()))
            EXPECT_NE(readme[where].find(key), std::string::npos) << where << ": " << key;
    }
}

// Every option the manual's synopsis gives is in the help's usage, and the other way round.
TEST(HelpAndManual, NameTheSameOptions) {
    const Manual manual = ReadManual();
    EXPECT_TRUE(manual.options.contains("--jobs") && manual.options.contains("--format") && manual.options.contains("--documents"));
    const std::string help = HelpText();
    const std::string usage = help.substr(0, help.find("\n\n", help.find("Usage:")));
    std::set<std::string> inUsage;
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < usage.size() && (std::islower(static_cast<unsigned char>(usage[end])) || usage[end] == '-')) ++end;
        inUsage.insert(usage.substr(at, end - at));
    }
    EXPECT_EQ(inUsage, manual.options);
}

}  // namespace
