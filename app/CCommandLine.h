// The program's command line, read once: the documents folder for this run (--documents DIR or
// --documents=DIR, which every form takes before "--"), then the command word and the words after
// it. Every reader of the words walks them through Walk, which alone knows that "--" ends the
// options.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CCommandLine {
public:
    // One word as Walk sees it: an operand; "--", which ends the options; or an option with its
    // name (before any "="), and for a valued option its value (bMissing when none follows).
    struct Word {
        std::string_view text;
        std::string_view name;
        std::string_view value;
        size_t nIndex = 0;  // in the words walked
        bool bOperand = false;
        bool bEndOfOptions = false;
        bool bMissing = false;
    };

    // A command's arguments: its options in their order (a flag with an empty value), its
    // operands, and whether --help or -h came before "--".
    struct Split {
        std::vector<std::string_view> operands;
        std::vector<std::pair<std::string_view, std::string_view>> options;
        bool bHelp = false;
    };

    // Reads argv (argv[0] the program). FALSE with the message when --documents has no folder.
    bool Parse(int argc, char** argv, std::string& strError);

    // Calls each(word) for the words in order; an option named in valued takes a value: "--name=value",
    // or the next word, whatever it is.
    static void Walk(const std::vector<std::string_view>& words, std::initializer_list<std::string_view> valued,
                     const std::function<void(const Word&)>& each);
    // The command's arguments by its valued options and flags; FALSE with the message for an
    // unknown option or a valued one without its value, the first in order.
    static bool SplitCommand(const std::vector<std::string_view>& args, std::initializer_list<std::string_view> valued,
                             std::initializer_list<std::string_view> flags, Split& split, std::string& strError);

    std::optional<std::string_view> m_documents;  // the folder --documents named
    std::vector<std::string_view> m_words;        // every word after argv[0] but --documents and its folder
    // The command word, or empty when there is none.
    std::string_view Command() const { return m_words.empty() ? std::string_view() : m_words[0]; }
    // The words after the command word.
    std::vector<std::string_view> CommandArgs() const {
        return m_words.empty() ? std::vector<std::string_view>() : std::vector<std::string_view>(m_words.begin() + 1, m_words.end());
    }
};
