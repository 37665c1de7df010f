// Runs a storing or loading step through a real CFile and a 4096-byte CArchive, as the program does,
// with the file's bytes in memory on the test's side.
#pragma once

#include <string>

#include "afx/CArchive.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"

class CArchiveOnFile {
public:
    template <typename Step>
    Bytes Store(Step step) {
        CFile file;
        if (!file.Open(m_folder.CPathOf("archive.bin"), CFile::modeCreate | CFile::modeWrite))
            throw std::runtime_error("cannot create the archive file");
        CArchive ar(&file, CArchive::store, 4096);
        step(ar);
        ar.Close();
        file.Close();
        return CFileBytes::Read(m_folder.PathOf("archive.bin"));
    }

    // Exceptions of the step leave here, as they leave the program's readers.
    template <typename Step>
    void Load(const Bytes& bytes, Step step) {
        CFileBytes::Write(m_folder.PathOf("archive.bin"), bytes);
        CFile file;
        if (!file.Open(m_folder.CPathOf("archive.bin"), CFile::modeRead))
            throw std::runtime_error("cannot open the archive file");
        CArchive ar(&file, CArchive::load, 4096);
        step(ar);
        ar.Close();
        file.Close();
    }

    const CTempFolder& Folder() const { return m_folder; }

private:
    CTempFolder m_folder;
};
