// The manual page and `tallivex --help` name the same keys and the same files: every key the
// manual's KEYS section sets in bold, and every file its FILES section names, is in the help.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string HelpText() {
    std::string out;
    if (FILE* p = popen(TALLIVEX_BINARY " --help", "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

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
};

Manual ReadManual() {
    Manual manual;
    std::ifstream in(TALLIVEX_SOURCE_DIR "/docs/tallivex.1");
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH ")) section = line.substr(4);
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
