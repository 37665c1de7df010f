// The profile reader on any bytes in the profile file's place: the first 16 bytes are the two
// percentages, bit for bit; a shorter file changes nothing; the next save writes exactly 16 bytes.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "afx/AfxWin.h"
#include "fuzz/CScratchFolder.h"
#include "model/CProfile.h"
#include "res/Resources.h"

namespace {

const CScratchFolder& Scratch() {
    static const CScratchFolder folder;
    return folder;
}

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "profile file finding: %s\n", what);
    std::abort();
}

// Puts the value together from single bytes, lowest first, so the expected bits do not depend on
// the machine's byte order. It reads eight bytes without a length, so the caller must know they
// are there.
std::uint64_t LoadLE(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

constexpr std::uint64_t kTaxBefore = 0x7FF4000000000123;  // signalling NaNs: any arithmetic would show
constexpr std::uint64_t kMarginBefore = 0xFFF4000000000456;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AfxSetModule(TallivexModule());
    // The folder is pointed into the scratch folder first, because the next line creates whatever
    // folder AfxGetDocumentsFolder names.
    setenv("TALLIVEX_DOCUMENTS", Scratch().PathOf("docs").c_str(), 1);
    AfxCreateFolder(AfxGetDocumentsFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    CProfile profile;
    const std::string path = CProfile::GetProfilePath().ToPathBytes();
    if (path != Scratch().PathOf("docs/TallivexProfile.dat")) Finding("the profile is not in the documents folder");
    // Two unlike patterns go in before Load, so a short file that changes a field shows below.
    profile.m_dSalesTax = std::bit_cast<double>(kTaxBefore);
    profile.m_dProfitMargin = std::bit_cast<double>(kMarginBefore);
    CScratchFolder::WriteFile(path, data, size);

    profile.Load();
    const bool whole = size >= 16;
    const std::uint64_t tax = whole ? LoadLE(data) : kTaxBefore;
    const std::uint64_t margin = whole ? LoadLE(data + 8) : kMarginBefore;
    // The bits are compared, not the doubles: a NaN is unequal even to itself, and -0.0 equals
    // 0.0.
    if (std::bit_cast<std::uint64_t>(profile.m_dSalesTax) != tax ||
        std::bit_cast<std::uint64_t>(profile.m_dProfitMargin) != margin)
        Finding("the percentages are not the file's first 16 bytes");

    profile.Save();
    const std::vector<std::uint8_t> saved = CScratchFolder::ReadFile(path);
    // The size is checked first, as the next line reads 16 bytes. After a short input they must
    // hold the two patterns put in above.
    if (saved.size() != 16) Finding("the saved profile is not 16 bytes");
    if (LoadLE(saved.data()) != tax || LoadLE(saved.data() + 8) != margin) Finding("the saved bytes differ");
    return 0;
}
