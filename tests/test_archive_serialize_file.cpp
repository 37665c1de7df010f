// CArchive::SerializeFile, through which every whole file is read and written: the exchange gets an
// archive in the direction of the open mode, a file that cannot be opened runs no exchange, and a
// write that fails part-way leaves the file at the path exactly as it was, with nothing beside it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "afx/CArchive.h"
#include "afx/CFile.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"

TEST(SerializeFile, WritesThenReadsInTheOpenModesDirection) {
    CTempFolder folder;
    {
        CFile file;
        EXPECT_TRUE(CArchive::SerializeFile(file, folder.CPathOf("a.dat"), CFile::modeCreate | CFile::modeWrite,
                                            [](CArchive& ar) {
                                                EXPECT_TRUE(ar.IsStoring());
                                                ar << 1.5;
                                            }));
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(CFileBytes::Read(folder.PathOf("a.dat")), CFileBytes::Double(1.5));
    CFile file;
    double d = 0.0;
    EXPECT_TRUE(CArchive::SerializeFile(file, folder.CPathOf("a.dat"), CFile::modeRead, [&](CArchive& ar) {
        EXPECT_TRUE(ar.IsLoading());
        ar >> d;
    }));
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(file.IsOpen());
}

TEST(SerializeFile, AFileThatCannotBeOpenedRunsNoExchange) {
    CTempFolder folder;
    const struct {
        const char* name;
        std::string path;
        UINT mode;
    } cases[] = {
        {"missing file read", folder.PathOf("none.dat"), CFile::modeRead},
        {"write into a missing folder", folder.PathOf("none/a.dat"), CFile::modeCreate | CFile::modeWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        CFileException error;
        bool ran = false;
        EXPECT_FALSE(CArchive::SerializeFile(file, CString::FromPathBytes(c.path), c.mode, [&](CArchive&) { ran = true; }, &error));
        EXPECT_FALSE(ran);
        EXPECT_NE(error.m_lOsError, 0);
    }
    EXPECT_EQ(folder.Listing(), "");
}

TEST(SerializeFile, AFailedWriteLeavesTheOldFileAndNothingBesideIt) {
    CTempFolder folder;
    CFileBytes::Write(folder.PathOf("a.dat"), CFileBytes::Hex("01 02 03"));
    CFile file;
    EXPECT_THROW(CArchive::SerializeFile(file, folder.CPathOf("a.dat"), CFile::modeCreate | CFile::modeWrite,
                                         [](CArchive& ar) {
                                             for (int i = 0; i < 1000; ++i) ar << 2.0;  // past the buffer
                                             throw std::runtime_error("the exchange fails");
                                         }),
                 std::runtime_error);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(CFileBytes::Read(folder.PathOf("a.dat")), CFileBytes::Hex("01 02 03"));
    EXPECT_EQ(folder.Listing(), "a.dat");
}
