// The number grammar that the dialogs' number fields and the CSV import share: an optional sign,
// then digits with an optional decimal point and an optional exponent, or inf, infinity or nan in
// any case. Each reader trims its text and makes its decimal comma a point first, and decides for
// itself what a number past a double's range is.
#pragma once

#include <string_view>

enum class AfxNumberScan { ok, invalid, outOfRange };

// Whether text is the lower-case ASCII word, in any case: "NaN" is "nan".
bool AfxEqualsNoCase(std::string_view text, std::string_view lower);

// On ok the number is in value; otherwise value is left as it was.
AfxNumberScan AfxScanNumber(std::string_view text, double& value);
