/*
 * Makes the benchmarks' list and profile files from item numbers alone, so that an index gives the
 * same item in every run. Fill puts MakeItem's items into a document and FilePath serializes it;
 * RealisticFilePath swaps in other names and writes the records straight to the archive. The file
 * makers reuse a file that exists in the shared folder. They return the same path when the file
 * cannot be opened for writing, so the caller learns of that only on reading.
 */
#include "bench/CBenchList.h"

#include <sys/stat.h>

#include <string_view>

#include "afx/CArchive.h"
#include "bench/CBenchFolder.h"
#include "model/CProfile.h"
#include "model/CTallivexDoc.h"

namespace {

constexpr std::u16string_view kMaterials[] = {
    u"Pine board", u"Copper pipe", u"Drywall", u"Roof shingle", u"Floor tile", u"Plâtre fin",
    u"Cedar post", u"Brass hinge", u"Wood screw", u"Concrete mix", u"PVC elbow", u"Béton armé",
    u"Glass pane", u"Steel beam", u"Insulation", u"Paint white"};
constexpr int kMaterialCount = static_cast<int>(std::size(kMaterials));

// Half outside ASCII; the Latin ones fit the narrow form (Windows-1252).
constexpr std::u16string_view kRealisticMaterials[] = {
    u"Pine board 2x4", u"B\u00E9ton arm\u00E9 C25", u"Copper pipe 15mm", u"\u03A4\u03C3\u03B9\u03BC\u03AD\u03BD\u03C4\u03BF",
    u"Roof shingle", u"\u0426\u0435\u043C\u0435\u043D\u0442 \u041C500", u"Drywall 12.5", u"\u77F3\u818F\u677F 9mm",
    u"Floor tile 30x30", u"Dachziegel r\u00F6tlich", u"Wood screw 4x40", u"\u6DF7\u51DD\u571F\u7802\u5757",
    u"Insulation roll", u"Azulejo cer\u00E1mico", u"PVC elbow 90", u"Peinture \u00E9cru \u20AC",
    u"Steel beam IPE", u"Tuy\u00E8re cuivr\u00E9e", u"Glass pane 4mm", u"\u5408\u677F 12mm \U0001F527",
};
constexpr int kRealisticCount = static_cast<int>(std::size(kRealisticMaterials));

// Accepts units up to U+00FF, which are written as their own value, and the euro sign, which
// RealisticFilePath maps separately. An emoji fails on its first surrogate.
bool FitsNarrow(std::u16string_view name) {
    for (char16_t u : name)
        if (u > 0xFF && u != 0x20AC) return false;
    return true;
}

std::u16string Digits(int n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

CLineItem CBenchList::MakeItem(int i, bool bShortNames) {
    CLineItem item;
    std::u16string name;
    if (bShortNames) {
        name = u"M";
        name += Digits(i % 1000000);
    } else {
        // The name cycles through the 16 materials while the number runs on: item 18 is "Drywall
        // #18".
        name = kMaterials[i % kMaterialCount];
        name += u" #";
        name += Digits(i % 100000);
    }
    item.m_strName = CString(std::move(name));
    // The price climbs by 37 cents an item and wraps below 1000.00: item 3 costs 1.11, item 2703
    // costs 0.11. The product is an int, so i may go up to 58,040,098.
    item.m_dPrice = static_cast<double>((i * 37) % 100000) / 100.0;
    // Runs from 1.00 to 40.75 in quarters: item 7 gets 8 + 0.75 = 8.75.
    item.m_dQty = static_cast<double>(i % 40 + 1) + 0.25 * static_cast<double>(i % 4);
    // Every third item, item 0 included, has dimensions whose product is its quantity: item 3 has
    // 4.75, as 2.5 by 1.9.
    if (i % 3 == 0) {
        item.m_dWidth = 2.5;
        item.m_dHeight = item.m_dQty / 2.5;
    }
    item.m_dTotal = item.m_dQty * item.m_dPrice;
    return item;
}

void CBenchList::Fill(CTallivexDoc& doc, int nItems, bool bShortNames) {
    for (int i = 0; i < nItems; ++i) doc.AddItem(MakeItem(i, bShortNames));
}

std::string CBenchList::FilePath(int nItems, bool bShortNames) {
    // Count and name style are both part of the file name, so lists of different shape never share
    // a file.
    const std::string path =
        CBenchFolder::Shared().FilePath("list-" + std::to_string(nItems) + (bShortNames ? "-short" : "") + ".tx");
    if (Exists(path)) return path;
    CTallivexDoc doc;
    Fill(doc, nItems, bShortNames);
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite)) return path;
    CArchive ar(&file, CArchive::store, 4096);
    doc.Serialize(ar);
    // The archive closes first, because closing it writes out what its buffer still holds and
    // needs the file open.
    ar.Close();
    file.Close();
    return path;
}

std::u16string CBenchList::RealisticName(int i) {
    std::u16string name(kRealisticMaterials[i % kRealisticCount]);
    name += u" #";
    name += Digits(i % 100000);
    return name;
}

// Whole cycles of the 20 names alternate: records 0 to 19 may be narrow, 20 to 39 are not. As 15
// of the 20 names fit, 15 of every 40 records are narrow. Record 0 is, record 20 with the same
// material is not.
bool CBenchList::IsNarrowRecord(int i) { return (i / kRealisticCount) % 2 == 0 && FitsNarrow(RealisticName(i)); }

std::string CBenchList::RealisticFilePath(int nItems) {
    const std::string path = CBenchFolder::Shared().FilePath("list-" + std::to_string(nItems) + "-realistic.tx");
    if (Exists(path)) return path;
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite)) return path;
    CArchive ar(&file, CArchive::store, 1 << 16);
    for (int i = 0; i < nItems; ++i) {
        CLineItem item = MakeItem(i);
        const std::u16string name = RealisticName(i);
        if (IsNarrowRecord(i)) {
            // A narrow string is a length byte and then one byte a unit. These names stay far
            // below 255 units, so one byte holds the length. The euro sign is 0x80 in
            // Windows-1252.
            ar << static_cast<BYTE>(name.size());
            for (char16_t u : name) ar << static_cast<BYTE>(u == 0x20AC ? 0x80 : u);
        } else {
            ar << CString(name);
        }
        // The numbers carry no tags, so their order is the format.
        ar << item.m_dPrice << item.m_dQty << item.m_dWidth << item.m_dHeight << item.m_dTotal;
    }
    ar.Close();
    file.Close();
    return path;
}

std::string CBenchList::ProfileFolder() {
    const std::string folder = CBenchFolder::Shared().GetPath();
    const std::string path = folder + "/TallivexProfile.dat";
    if (Exists(path)) return folder;
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite)) return folder;
    CProfile profile;
    profile.m_dSalesTax = kSalesTax;
    profile.m_dProfitMargin = kProfitMargin;
    CArchive ar(&file, CArchive::store, 4096);
    // Serialized to this path rather than saved with Save, so the file lands here whatever
    // documents folder this process uses.
    profile.Serialize(ar);
    ar.Close();
    file.Close();
    return folder;
}
