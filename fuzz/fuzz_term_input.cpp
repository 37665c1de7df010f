// The terminal's input decoder on any bytes. The input is a script: a first byte of settings (bit
// 0: not UTF-8), then reads, each a length byte, a byte of the time since the read before (in
// steps of 8 ms, so that an Esc delay, a mouse report's wait and a paste's end all pass), and
// that many bytes. The decoder must give the same events whether each read comes whole or a
// byte at a time, keep every event within its bounds, and hold nothing once input has ended.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "afx/AfxUtf.h"
#include "afx/CTermInputDecoder.h"
#include "res/Resources.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "terminal input finding: %s\n", what);
    std::abort();
}

struct CRead {
    std::string_view bytes;
    long long nAtMs;
};

std::string Describe(const CEvent& e) {
    std::string s = std::to_string(e.type) + " " + std::to_string(e.nKey) + " " + std::to_string(e.nMods) + " " +
                    std::to_string(e.nRow) + " " + std::to_string(e.nCol) + " " + std::to_string(e.action) + " " +
                    std::to_string(e.nButton) + " " + std::to_string(e.nClicks) + " ";
    s += AfxUtf16ToUtf8(e.text.View());
    return s;
}

// The decoder of a terminal that names a key and a report of its own, made once and copied.
const CTermInputDecoder& Prototype(bool bUtf8) {
    static const auto make = [](bool utf8) {
        CTermInputDecoder d(25, utf8);
        d.AddKey("\033[11^", AfxKey::F1, MOD_CONTROL);
        d.AddIgnored("\033[I");
        d.AddCommonKeys();
        return d;
    };
    static const CTermInputDecoder utf8 = make(true), narrow = make(false);
    return bUtf8 ? utf8 : narrow;
}

std::vector<std::string> Decode(const std::vector<CRead>& reads, bool bUtf8, bool bByteByByte) {
    CTermInputDecoder d = Prototype(bUtf8);
    std::vector<std::string> events;
    auto take = [&] {
        while (d.HasEvent()) {
            const CEvent e = d.TakeEvent();
            if (e.type == CEvent::key && !AfxIsScalarValue(static_cast<char32_t>(e.nKey)) && e.nKey <= AfxKey::Base)
                Finding("a key that is no character");
            if (e.type == CEvent::mouse && (e.nRow < 0 || e.nCol < 0)) Finding("a mouse event off the screen");
            if (e.type == CEvent::paste && e.text.View().size() > CTermInputDecoder::MAX_PASTE + 8)
                Finding("a paste longer than the decoder keeps");
            events.push_back(Describe(e));
        }
    };
    for (const CRead& read : reads) {
        d.Idle(read.nAtMs);
        if (bByteByByte) {
            for (char c : read.bytes) d.Feed(std::string_view(&c, 1), read.nAtMs);
        } else {
            d.Feed(read.bytes, read.nAtMs);
        }
        take();
    }
    d.Finish();
    take();
    if (d.Deadline() != -1 || d.InPaste()) Finding("the decoder holds input after its end");
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AfxSetModule(TallivexModule());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool utf8 = (data[0] & 1) == 0;
    std::vector<CRead> reads;
    long long now = 0;
    for (size_t i = 1; i + 2 <= size;) {
        const size_t n = data[i];
        now += 8LL * data[i + 1];
        i += 2;
        const size_t take = std::min(n, size - i);
        reads.push_back({std::string_view(reinterpret_cast<const char*>(data + i), take), now});
        i += take;
    }
    if (Decode(reads, utf8, false) != Decode(reads, utf8, true)) Finding("the reads' cuts change the events");
    return 0;
}
