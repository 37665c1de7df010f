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
        name = kMaterials[i % kMaterialCount];
        name += u" #";
        name += Digits(i % 100000);
    }
    item.m_strName = CString(std::move(name));
    item.m_dPrice = static_cast<double>((i * 37) % 100000) / 100.0;
    item.m_dQty = static_cast<double>(i % 40 + 1) + 0.25 * static_cast<double>(i % 4);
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
    const std::string path =
        CBenchFolder::Shared().FilePath("list-" + std::to_string(nItems) + (bShortNames ? "-short" : "") + ".tx");
    if (Exists(path)) return path;
    CTallivexDoc doc;
    Fill(doc, nItems, bShortNames);
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite)) return path;
    CArchive ar(&file, CArchive::store, 4096);
    doc.Serialize(ar);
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
    profile.Serialize(ar);
    ar.Close();
    file.Close();
    return folder;
}
