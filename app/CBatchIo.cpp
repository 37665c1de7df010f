#include "app/CBatchIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "afx/AfxPrint.h"
#include "afx/CArchive.h"
#include "afx/CDisplayText.h"
#include "afx/CFile.h"
#include "afx/CFileIdentity.h"
#include "app/CBatchHelp.h"
#include "model/CProfile.h"

void CBatchIo::WriteStandardOutput(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            throw CFileException(CFileException::CauseFromErrno(err), err, u"standard output", u"write failed");
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
}

void CBatchIo::WriteErrorLine(const CString& message) {
    const std::string line = "tallivex: " + CDisplayText::ToTerminal(message.View()) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

CString CBatchIo::Text(std::string_view utf8) { return CString::FromUtf8(utf8); }

std::string CBatchIo::Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool CBatchIo::ParsePaper(std::string_view value, short& paper) {
    const std::string lower = CBatchIo::Lower(value);
    if (lower == "a4") paper = DMPAPER_A4;
    else if (lower == "letter") paper = DMPAPER_LETTER;
    else return false;
    return true;
}

std::string CBatchIo::ReadWholeFile(const CString& path) {
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead, &error)) throw error;
    std::string text;
    constexpr UINT kChunk = 1u << 20;
    if (file.GetLength() < (ULONGLONG{1} << 32)) text.reserve(static_cast<size_t>(file.GetLength()));
    for (;;) {
        const size_t old = text.size();
        text.resize(old + kChunk);
        const UINT got = file.Read(text.data() + old, kChunk);
        text.resize(old + got);
        if (got == 0) break;
    }
    file.Close();
    return text;
}

void CBatchIo::ReadList(const CString& path, CTallivexList& doc) {
    CFile file;
    CFileException openError;
    if (!CArchive::SerializeFile(file, path, CFile::modeRead, [&doc](CArchive& ar) { doc.Serialize(ar); }, &openError))
        throw openError;
}

bool CBatchIo::HasReadableProfile() {
    CFile file;
    CProfile profile;
    try {
        return CArchive::SerializeFile(file, CProfile::GetProfilePath(), CFile::modeRead,
                                       [&profile](CArchive& ar) { profile.Serialize(ar); }) != FALSE;
    } catch (const CException&) {
        return false;
    }
}

bool CBatchIo::Exists(const CString& path) {
    struct stat st {};
    return lstat(path.ToPathBytes().c_str(), &st) == 0;
}

bool CBatchIo::LooksLikeText(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    char head[512];
    const UINT got = file.Read(head, sizeof head);
    file.Close();
    return got > 0 && std::find(head, head + got, '\0') == head + got;
}

CString CBatchIo::ListFileName(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    const CString leaf = path.Mid(slash + 1);
    if (leaf.IsEmpty() || leaf.Find(u'.') >= 0 || CBatchIo::Exists(path)) return path;
    return path + u".tx";
}

CString CBatchIo::OutputPath(std::string_view operand) {
    return operand == "-" ? CString(u"/dev/stdout") : CString::FromPathBytes(operand);
}

std::optional<CString> CBatchIo::RefuseOutput(const CString& input, const CString& output, bool force, const char16_t* inputIs) {
    if (CFileIdentity::Of(output).IsSameFile(CFileIdentity::Of(input)))
        return output + u": the same file as " + inputIs + u" " + input + u"; name another file to write";
    if (!force && CFile::StreamDescriptor(output) < 0 && CBatchIo::Exists(output))
        return output + u": the file exists; give --force to replace it";
    return std::nullopt;
}

int CBatchIo::UsageError(const CString& message) {
    CBatchIo::WriteErrorLine(message);
    std::fwrite(CBatchHelp::kUsage.data(), 1, CBatchHelp::kUsage.size(), stderr);
    return kExitUsage;
}

int CBatchIo::FileError(const CString& message) {
    CBatchIo::WriteErrorLine(message);
    return kExitFileError;
}

int CBatchIo::ShowHelp() {
    CBatchIo::WriteStandardOutput(CBatchHelp::HelpText());
    return kExitDone;
}
