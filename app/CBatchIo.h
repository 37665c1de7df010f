// What the batch commands share: their exit statuses, standard output and the error line, the
// usage error, and the checks and reads of the files they are given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "afx/CString.h"
#include "model/CTallivexList.h"

class CBatchIo {
public:
    // Exit status 0: done; 1: a file could not be read, written or understood; 2: a usage error.
    static constexpr int kExitDone = 0;
    static constexpr int kExitFileError = 1;
    static constexpr int kExitUsage = 2;

    // All of the text, however many writes it takes; a failed write throws CFileException.
    static void WriteStandardOutput(std::string_view text);
    // One line on standard error, whatever the message holds: file names and values from files are
    // shown with every control as a visible symbol.
    static void WriteErrorLine(const CString& message);
    // The message and the usage lines on standard error; returns kExitUsage.
    static int UsageError(const CString& message);
    // The message on standard error; returns kExitFileError.
    static int FileError(const CString& message);
    // tallivex --help on standard output; returns kExitDone.
    static int ShowHelp();

    static CString Text(std::string_view utf8);
    // The text with A..Z as a..z.
    static std::string Lower(std::string_view s);
    // "a4" or "letter", case ignored.
    static bool ParsePaper(std::string_view value, short& paper);

    // Reads the whole file; its length is only a hint, what is read is what counts.
    static std::string ReadWholeFile(const CString& path);
    // Reads a list file as the list screen reads it: the document's Serialize on a loading archive.
    // Throws the archive's exception for a damaged file.
    static void ReadList(const CString& path, CTallivexList& doc);
    // Whether the profile file holds a profile, read as the document's profile reads it.
    static bool HasReadableProfile();
    static bool Exists(const CString& path);
    // A file that a list file cannot be: its first bytes are text with no zero byte, where every list
    // made by the program has them (the wide names' units, most doubles).
    static bool LooksLikeText(const CString& path);
    // The list file import writes: a name without an extension gets ".tx", as Save As gives it, so that
    // the document list shows it. A name that is there already (a folder, a device) is taken as it is.
    static CString ListFileName(const CString& path);
    // The file a command writes, as its command line names it: "-" is standard output.
    static CString OutputPath(std::string_view operand);
    // Why a command may not write its output where it was told, or nothing: the output is another name
    // for its input (the same path, a link, the descriptor the shell opened on it), or an existing file
    // that only --force replaces. A stream (standard output, a descriptor's name) replaces nothing.
    static std::optional<CString> RefuseOutput(const CString& input, const CString& output, bool force, const char16_t* inputIs);
};
