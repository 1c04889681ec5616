// UTF-8 from a caller who said its texts are UTF-8: whatever the bytes, decoding reads none past
// the length and writes no more units than bytes, never yields a lone surrogate, marks exactly the
// ill-formed inputs, and a well-formed input comes back byte for byte when encoded again.
#include "fuzz_input.h"
#include "utf8.h"

#include <string>
#include <vector>

namespace {

std::string EncodeUtf8(const char16_t* units, size_t count)
{
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | c >> 6);
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | c >> 12);
            bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | c >> 18);
            bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly sized blocks: the sanitizer sees a read past the input or a write past the units.
    std::unique_ptr<char[]> in(new char[size]);
    if (size != 0)
        memcpy(in.get(), data, size);
    std::unique_ptr<char16_t[]> out(new char16_t[size]);
    bool valid = false;
    const size_t n = DecodeUtf8(in.get(), size, out.get(), &valid);
    REQUIRE(n <= size);

    for (size_t i = 0; i < n; ++i) {
        const char16_t u = out[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            REQUIRE(i + 1 < n && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF);
            ++i;
        } else {
            REQUIRE(!(u >= 0xDC00 && u <= 0xDFFF));
        }
    }
    if (valid) {
        REQUIRE(EncodeUtf8(out.get(), n) == std::string(in.get(), size));
    } else {
        REQUIRE(std::u16string(out.get(), n).find(u'?') != std::u16string::npos);
    }
    // The NUL-terminated check agrees wherever the input holds no NUL of its own.
    if (memchr(data, 0, size) == nullptr) {
        std::string text(in.get(), size);
        REQUIRE(IsValidUtf8(text.c_str()) == valid);
    }
    return 0;
}
