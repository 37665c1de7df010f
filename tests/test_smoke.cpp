/*
 * Checks that the costing sheet writes an amount with two decimals.
 */
#include <gtest/gtest.h>

#include "sheet/CCostingSheet.h"

TEST(Smoke, Builds) { EXPECT_EQ(CCostingSheet::AmountText(1.0), CString(u"1.00")); }
