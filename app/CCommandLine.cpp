#include "app/CCommandLine.h"

#include <algorithm>

namespace {

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void CCommandLine::Walk(const std::vector<std::string_view>& words, std::initializer_list<std::string_view> valued,
                        const std::function<void(const Word&)>& each) {
    bool onlyOperands = false;
    for (size_t i = 0; i < words.size(); ++i) {
        Word word;
        word.text = words[i];
        word.nIndex = i;
        if (onlyOperands || word.text.size() < 2 || word.text[0] != '-') {
            word.bOperand = true;
        } else if (word.text == "--") {
            word.bEndOfOptions = true;
            onlyOperands = true;
        } else {
            word.name = word.text.substr(0, word.text.find('='));
            if (IsOneOf(word.name, valued)) {
                if (word.name.size() < word.text.size()) word.value = word.text.substr(word.name.size() + 1);
                else if (i + 1 < words.size()) word.value = words[++i];
                else word.bMissing = true;
            }
        }
        each(word);
    }
}

bool CCommandLine::SplitCommand(const std::vector<std::string_view>& args, std::initializer_list<std::string_view> valued,
                                std::initializer_list<std::string_view> flags, Split& split, std::string& strError) {
    bool ok = true;
    Walk(args, valued, [&](const Word& word) {
        if (!ok || word.bEndOfOptions) return;
        if (word.bOperand) {
            split.operands.push_back(word.text);
        } else if (word.text == "--help" || word.text == "-h") {
            split.bHelp = true;
        } else if (IsOneOf(word.name, valued)) {
            if (word.bMissing) {
                strError = std::string(word.name) + " needs a value";
                ok = false;
            } else {
                split.options.emplace_back(word.name, word.value);
            }
        } else if (IsOneOf(word.text, flags)) {
            split.options.emplace_back(word.text, std::string_view());
        } else {
            strError = "unknown option " + std::string(word.text);
            ok = false;
        }
    });
    return ok;
}

bool CCommandLine::Parse(int argc, char** argv, std::string& strError) {
    const std::vector<std::string_view> words(argv + std::min(argc, 1), argv + argc);
    bool ok = true;
    bool ended = false;
    Walk(words, {"--documents"}, [&](const Word& word) {
        // After "--" the words are the command's own, whatever they look like.
        ended |= word.bEndOfOptions;
        if (!ok) return;
        if (ended || word.bOperand || word.name != "--documents") {
            m_words.push_back(word.text);
            return;
        }
        if (word.bMissing || word.value.empty()) {
            strError = "--documents needs a folder";
            ok = false;
            return;
        }
        m_documents = word.value;
    });
    return ok;
}
