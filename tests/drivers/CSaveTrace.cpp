/*
 * Turns strace's text log into steps that tests can search by call and path. The constructor cuts
 * the log into lines, ParseLine makes a step of each call it recognises, and CountOf and
 * OrdinalsOf query the resulting list. The Take helpers consume the argument text from the front,
 * so they must be called in the order the arguments stand in the line.
 */
#include "tests/drivers/CSaveTrace.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// strace's quoted string at the start of text: the string without quotes; text moves past it.
std::string TakeQuoted(std::string_view& text) {
    // A backslash is dropped and the character after it kept, so an escaped quote doesn't end the
    // string. Without an opening quote the result is empty and text stays where it is.
    std::string out;
    if (text.empty() || text[0] != '"') return out;
    size_t i = 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    text.remove_prefix(std::min(text.size(), i + 1));
    return out;
}

// The path strace -y shows after a descriptor: 3</tmp/x> gives /tmp/x.
std::string PathAfterDescriptor(std::string_view text) {
    const size_t open = text.find('<');
    const size_t close = text.find('>', open);
    if (open == std::string_view::npos || close == std::string_view::npos) return {};
    return std::string(text.substr(open + 1, close - open - 1));
}

// One argument of a call, up to the next ", " at its level.
std::string_view TakeArgument(std::string_view& text) {
    // The last argument has no comma after it and takes all that is left.
    const size_t comma = text.find(", ");
    std::string_view arg = text.substr(0, comma);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 2);
    return arg;
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    return folder + "/" + name;
}

// Parsing stops at the first character that isn't part of the number: "-1 ENOENT" gives -1, and
// text that starts with no number gives 0.
long long Number(std::string_view text) {
    long long n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

}  // namespace

CSaveTrace::CSaveTrace(std::string_view log) {
    while (!log.empty()) {
        const size_t end = log.find('\n');
        const std::string_view line = log.substr(0, end);
        log.remove_prefix(end == std::string_view::npos ? log.size() : end + 1);
        Step step;
        if (ParseLine(line, step)) m_steps.push_back(std::move(step));
    }
}

int CSaveTrace::CountOf(std::string_view call) const {
    int n = 0;
    for (const Step& s : m_steps) n += s.strCall == call;
    return n;
}

std::vector<int> CSaveTrace::OrdinalsOf(std::string_view call, std::string_view pathPart) const {
    std::vector<int> ordinals;
    int n = 0;
    for (const Step& s : m_steps) {
        if (s.strCall != call) continue;
        // Counted before the path is checked, so the numbers run over all calls of the kind:
        // writes to a, b and a give 2 for b.
        ++n;
        if (s.strPath.find(pathPart) != std::string::npos) ordinals.push_back(n);
    }
    return ordinals;
}

bool CSaveTrace::ParseLine(std::string_view line, Step& step) {
    // The process id and spaces before each call when strace follows children (-f)
    size_t start = 0;
    while (start < line.size() && std::isdigit(static_cast<unsigned char>(line[start]))) ++start;
    if (start > 0) {
        while (start < line.size() && line[start] == ' ') ++start;
        line.remove_prefix(start);
    }
    const size_t paren = line.find('(');
    // Exit and signal notes are not calls, yet some hold a parenthesis, as in "(core dumped)".
    if (paren == std::string_view::npos || line.substr(0, 3) == "+++" || line.substr(0, 3) == "---") return false;
    step.strCall = std::string(line.substr(0, paren));
    std::string_view args = line.substr(paren + 1);

    // The last match counts, since quoted data may hold the same text: write(1, "f(x) = 2", 8) = 8
    // gives 8.
    const size_t equals = line.rfind(") = ");
    std::string_view result;
    if (equals == std::string_view::npos || line.find("<unfinished ...>") != std::string_view::npos) {
        step.bFinished = false;
    } else {
        result = line.substr(equals + 4);
        // A question mark stands where the call returned no value, as with exit_group.
        step.nResult = result.substr(0, 1) == "?" ? 0 : Number(result);
        step.bFinished = result.substr(0, 1) != "?";
        args = line.substr(paren + 1, equals - paren - 1);
    }

    if (step.strCall == "openat") {
        const std::string folder = PathAfterDescriptor(TakeArgument(args));
        const std::string name = TakeQuoted(args);
        if (args.substr(0, 2) == ", ") args.remove_prefix(2);
        step.strFlags = std::string(TakeArgument(args));
        // The returned descriptor's path is preferred; a failed or unfinished open has none and
        // falls back to the folder and name asked for.
        step.strPath = step.nResult >= 0 && !result.empty() ? PathAfterDescriptor(result) : std::string();
        if (step.strPath.empty()) step.strPath = Joined(folder, name);
    } else if (step.strCall == "write" || step.strCall == "fsync" || step.strCall == "fdatasync") {
        step.strPath = PathAfterDescriptor(TakeArgument(args));
        if (step.strCall == "write") {
            // Searched from the end because the written data may itself contain a comma and a
            // space.
            const size_t comma = args.rfind(", ");
            if (comma != std::string_view::npos) step.nCount = Number(args.substr(comma + 2));
        }
    } else if (step.strCall == "rename") {
        step.strPath = TakeQuoted(args);
        if (args.substr(0, 2) == ", ") args.remove_prefix(2);
        step.strPath2 = TakeQuoted(args);
    } else if (step.strCall == "renameat" || step.strCall == "renameat2") {
        const std::string from = PathAfterDescriptor(TakeArgument(args));
        step.strPath = Joined(from, TakeQuoted(args));
        if (args.substr(0, 2) == ", ") args.remove_prefix(2);
        const std::string to = PathAfterDescriptor(TakeArgument(args));
        step.strPath2 = Joined(to, TakeQuoted(args));
    }
    return true;
}
