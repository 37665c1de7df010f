// Thrown when the user has already been told what is wrong (a field that holds no number): it
// stops the data exchange and says nothing more.
#pragma once

#include "afx/CException.h"

class CUserException : public CException {
public:
    CString GetErrorMessage() const override { return CString(); }
};
