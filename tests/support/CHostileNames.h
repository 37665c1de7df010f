// Material names made to break the terminal or the table that shows them: escape sequences (title,
// clipboard and palette writes, terminal reports, tmux pass-through), every C0 and C1 control,
// bidi, zero-width and combining characters, invalid UTF-16, wide characters, and names of 65,534
// units. Most start with a marker of their own ("TVX042"), so that a row, and any leak of the raw
// sequence into a terminal's output, can be told apart.
#pragma once

#include <string>
#include <vector>

class CHostileNames {
public:
    struct Name {
        std::string strKind;   // what the name tries: "OSC 52 clipboard write"
        std::u16string text;
        std::string strMarker;  // "TVX042", or empty when the name does not start with one
        // The name's raw bytes (its UTF-8, lone surrogates as three bytes each) from the marker
        // through its first control: they must never reach the terminal. Empty when the name
        // holds nothing that a terminal acts on, or has no marker to tell its bytes apart.
        std::string strLeak;
    };

    // Every name; without the names of 65,534 units and more when bLong is false.
    static std::vector<Name> Make(bool bLong = true);

    // A list file of one item per name, written by the list's own save: item i costs i + 1 and
    // counts 1, so its row tells which name it is.
    static void WriteList(const std::string& path, const std::vector<Name>& names);
    // The same list with every name that fits a byte per unit in the file's narrow form (its
    // bytes 80..9F read as Windows-1252, the five that code page leaves out as C1 controls).
    static void WriteNarrowList(const std::string& path, const std::vector<Name>& names);

    // UTF-8 as a careless writer would make it: a lone surrogate becomes its three-byte form.
    static std::string LooseUtf8(const std::u16string& text);
};
